/*
 * Draws the four heroes and supplies the poses for their numbered sheet frames. heroPose turns a
 * class and frame number into joint angles and offsets; heroFigure turns those into joint
 * positions and paints the parts from the far side to the near side. Coordinates stay in figure
 * units until Pen scales and shifts them onto the canvas. Painting order is the only depth there
 * is, so moving a draw call changes what covers what.
 */
#include "Figure.h"

#include <cmath>

namespace art {

namespace {

const Rgba kInk = hex(0x15121A);
const Rgba kSkin = hex(0xF0C39A);
const float kLine = 2.2f;  // outline width in figure units

// Figure space: origin on the ground between the feet, y down, 1 unit = 1 px at scale 1.
struct Pen {
  // Held by reference, so a Pen must not outlive its canvas. Below, o is where the figure origin
  // lands on the canvas and k is pixels per figure unit.
  Canvas& c;
  P o;
  float k;
  P t(P p) const { return o + p * k; }
  // The ink goes down first with both radii larger by kLine, and the colour covers its middle,
  // leaving an even rim. With ra 8 at scale 2 the ink radius is 20.4 px and the colour 16 px.
  void limb(P a, P b, float ra, float rb, Rgba col) const {
    taper(c, t(a), t(b), (ra + kLine) * k, (rb + kLine) * k, kInk);
    taper(c, t(a), t(b), ra * k, rb * k, Linear{t(a) - P{ra * k, 0}, t(a) + P{ra * k, 0}, shade(col, 1.15f), shade(col, 0.8f)});
  }
  void disc(P p, float r, Rgba col) const {
    circle(c, t(p), (r + kLine) * k, kInk);
    circle(c, t(p), r * k, Radial{t(p + P{-r * 0.35f, -r * 0.4f}), r * 1.5f * k, shade(col, 1.25f), shade(col, 0.8f)});
  }
  void oval(P p, float rx, float ry, Rgba col, float ang = 0) const {
    ellipse(c, t(p), (rx + kLine) * k, (ry + kLine) * k, kInk, ang);
    ellipse(c, t(p), rx * k, ry * k, Radial{t(p + P{-rx * 0.3f, -ry * 0.4f}), std::max(rx, ry) * 1.5f * k, shade(col, 1.2f), shade(col, 0.8f)}, ang);
  }
  void poly(const std::vector<P>& v, Rgba col, bool outline = true) const {
    std::vector<P> w;
    float y0 = 1e9f, y1 = -1e9f;
    // w is in canvas pixels for drawing, while y0 and y1 stay in figure units because the gradient
    // below passes them through t itself.
    for (P p : v) w.push_back(t(p)), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    if (outline) {
      float x0 = 1e9f, yy0 = 1e9f, x1 = -1e9f, yy1 = -1e9f;
      for (P p : w) x0 = std::min(x0, p.x), yy0 = std::min(yy0, p.y), x1 = std::max(x1, p.x), yy1 = std::max(yy1, p.y);
      float r = kLine * k;
      // The ink is the polygon's distance field grown by r, so the box must also be r wider on
      // every side or the outline would be cut off.
      c.fill(x0 - r, yy0 - r, x1 + r, yy1 + r, [&](float x, float y) { return sdPolygon({x, y}, w) - r; }, Solid{kInk});
    }
    polygon(c, w, Linear{t(P{0, y0}), t(P{0, y1}), shade(col, 1.15f), shade(col, 0.82f)});
  }
  void line(P a, P b, float r, Rgba col) const { capsule(c, t(a), t(b), r * k, col); }
  void glowAt(P p, float r, Rgba col) const { glow(c, t(p), r * k, col); }
};

// 0 gives (0, 1), down; kPi / 2 gives (1, 0), forward; kPi gives (0, -1), up. The result has unit
// length, so callers multiply it by a plain distance.
P dirOf(float ang) { return {std::sin(ang), std::cos(ang)}; }

struct Look {
  Rgba body, bodyDark, legs, boots, arms, trim;
};

// The Mage is the default branch, so a class value outside the enum also gets this palette.
Look lookOf(int cls) {
  switch (cls) {
    case Knight: return {hex(0xB33A2E), hex(0x7E2219), hex(0x8C96A6), hex(0x4E5664), hex(0xA8B2C2), hex(0xE8C050)};
    case Healer: return {hex(0xF4F0E2), hex(0xC9C2A8), hex(0xE8E2CC), hex(0x8A6A48), hex(0xF4F0E2), hex(0x48B060)};
    case Gunner: return {hex(0x3E8C4C), hex(0x275C30), hex(0x6B5236), hex(0x3A2C20), hex(0x3E8C4C), hex(0xD8A040)};
    default: return {hex(0x5A46C8), hex(0x3A2C8A), hex(0x3A2C8A), hex(0x2A2040), hex(0x5A46C8), hex(0xF0C850)};
  }
}

void sword(const Pen& p, P hand, float ang) {
  // d runs from grip to tip and n is square to it. Each part is placed as a distance along and a
  // distance across, so the whole sword turns with ang.
  P d = dirOf(ang), n{-d.y, d.x};
  P tip = hand + d * 54;
  p.poly({hand + d * 8 + n * 4.5f, tip - d * 8 + n * 3.5f, tip, tip - d * 8 - n * 3.5f, hand + d * 8 - n * 4.5f}, hex(0xDDE4EE));
  p.line(hand + d * 10, tip - d * 10, 1.0f, hex(0xFFFFFF, 0.7f));
  p.limb(hand + n * 11 + d * 6, hand - n * 11 + d * 6, 3, 3, hex(0xE8C050));
  p.limb(hand - d * 8, hand + d * 4, 3, 3, hex(0x6A4020));
  p.disc(hand - d * 10, 3.5f, hex(0xE8C050));
}

void staff(const Pen& p, P hand, float ang, bool mage, float glowK) {
  P d = dirOf(ang);
  // The angle points to the foot of the staff, the opposite of the sword. At -0.3 the top lies
  // about 18 units forward of the hand and 59 above it, so a negative angle tips the head of the
  // staff forward.
  P top = hand - d * 62, bottom = hand + d * 36;
  p.limb(bottom, top, 3, 3.5f, mage ? hex(0x5A3A22) : hex(0x9A7040));
  if (mage) {
    p.limb(top, top - d * 8 + P{-d.y, d.x} * 8, 3, 2, hex(0x5A3A22));
    // The glow never goes out: glowK 0 still gives radius 18 and alpha 0.55, and glowK 1 gives 28
    // and 0.95.
    p.glowAt(top - d * 10, 18 + 10 * glowK, hex(0xB080FF, 0.55f + 0.4f * glowK));
    p.poly({top - d * 24, top - d * 10 + P{-d.y, d.x} * 8, top + d * 2, top - d * 10 - P{-d.y, d.x} * 8}, hex(0xB98AFF));
  } else {
    p.glowAt(top - d * 8, 18 + 10 * glowK, hex(0xFFF2A0, 0.6f + 0.35f * glowK));
    p.disc(top - d * 8, 7, hex(0xFFF4B8));
    p.limb(top - d * 2 + P{-d.y, d.x} * 9, top - d * 2 - P{-d.y, d.x} * 9, 2, 2, hex(0xE8C050));
  }
}

void gun(const Pen& p, P hand, float ang, bool flash) {
  // For a level gun n points down, so offsets along -n are above the barrel.
  P d = dirOf(ang), n{-d.y, d.x};
  P muzzle = hand + d * 48, stock = hand - d * 26;
  p.poly({stock + n * 7, hand + n * 6, hand + d * 10 + n * 5, hand + d * 10 - n * 3, stock - n * 5}, hex(0x7A5028));
  p.poly({hand + n * 6 + d * 6, muzzle + n * 4.5f, muzzle - n * 4.5f, hand - n * 5 + d * 6}, hex(0x58606C));
  p.limb(hand + d * 14 - n * 4, hand + d * 18 - n * 12, 3, 3, hex(0x3A3E46));
  p.line(hand + d * 10 + n * 2.5f, muzzle + n * 1.5f, 0.8f, hex(0xFFFFFF, 0.5f));
  if (flash) {
    p.glowAt(muzzle + d * 10, 20, hex(0xFFD060, 0.95f));
    // Drawn without ink, since a dark rim would cut the flash off from the glow behind it.
    p.poly({muzzle, muzzle + d * 18 + n * 9, muzzle + d * 12, muzzle + d * 22, muzzle + d * 12 - n * 2, muzzle + d * 16 - n * 10}, hex(0xFFF0A0), false);
  }
}

void shield(const Pen& p, P at, bool high) {
  // w is half the width. The points span 1.3 h, so the raised shield is 39 units tall and the
  // lowered one 44.2.
  float w = 17, h = high ? 30 : 34;
  p.poly({at + P{-w, -h * 0.55f}, at + P{w, -h * 0.55f}, at + P{w * 0.9f, h * 0.2f}, at + P{0, h * 0.75f}, at + P{-w * 0.9f, h * 0.2f}}, hex(0xB33A2E));
  p.poly({at + P{-w + 5, -h * 0.55f + 5}, at + P{w - 5, -h * 0.55f + 5}, at + P{w * 0.9f - 5, h * 0.2f}, at + P{0, h * 0.75f - 7}, at + P{-w * 0.9f + 5, h * 0.2f}}, hex(0xC84A3A), false);
  p.line(at + P{0, -h * 0.45f}, at + P{0, h * 0.6f}, 3, hex(0xE8C050));
  p.line(at + P{-w * 0.75f, -h * 0.15f}, at + P{w * 0.75f, -h * 0.15f}, 3, hex(0xE8C050));
}

// h is the head centre and +x is the way the face looks. The eyes call circle directly to avoid
// the ink rim of disc, so they must convert their centre with p.t and their radius with p.k by
// hand.
void head(const Pen& p, int cls, P h) {
  switch (cls) {
    case Knight:
      p.limb(h + P{-4, -14}, h + P{-22, -26}, 5, 2, hex(0xC0392B));  // plume
      p.limb(h + P{-2, -16}, h + P{-16, -10}, 4, 2, hex(0xA02A20));
      p.disc(h, 17, hex(0xB4BECC));
      p.poly({h + P{2, -4}, h + P{18, -4}, h + P{18, 9}, h + P{4, 10}}, hex(0x9AA4B4));
      p.line(h + P{5, 1}, h + P{17, 1}, 1.8f, kInk);
      p.line(h + P{-14, -2}, h + P{-4, -2}, 1.2f, hex(0x6A7282));
      break;
    case Healer:
      p.disc(h + P{-2, 0}, 18, hex(0xF4F0E2));  // hood
      p.oval(h + P{6, 2}, 11, 13, kSkin);
      circle(p.c, p.t(h + P{11, -1}), 2.2f * p.k, kInk);
      p.line(h + P{-10, -16}, h + P{-2, -17}, 1.5f, hex(0x48B060));
      p.limb(h + P{-8, -17}, h + P{10, -14}, 3, 2.5f, hex(0xE8E2CC));
      break;
    case Gunner:
      p.disc(h, 15, kSkin);
      p.poly({h + P{-17, -2}, h + P{-12, -17}, h + P{10, -18}, h + P{17, -8}, h + P{26, -6}, h + P{24, -3}, h + P{-4, -4}}, hex(0x2E6A3A));
      p.line(h + P{-14, -6}, h + P{16, -6}, 3, hex(0x5A3A22));
      p.disc(h + P{10, -7}, 4.5f, hex(0x9AD8FF));
      circle(p.c, p.t(h + P{10, 2}), 2.2f * p.k, kInk);
      p.limb(h + P{-14, 4}, h + P{-10, 12}, 3, 2, hex(0x6A4020));
      break;
    default:  // Mage: beard, face and the tall hat
      p.poly({h + P{-2, 6}, h + P{16, 6}, h + P{6, 30}}, hex(0xE8E8F0));
      p.disc(h, 14, kSkin);
      circle(p.c, p.t(h + P{8, -1}), 2.2f * p.k, kInk);
      p.poly({h + P{2, 5}, h + P{16, 4}, h + P{8, 24}}, hex(0xE8E8F0));
      p.oval(h + P{0, -10}, 27, 6, hex(0x4A36A8));
      p.poly({h + P{-16, -11}, h + P{14, -11}, h + P{-2, -40}, h + P{-16, -50}, h + P{-10, -36}}, hex(0x4A36A8));
      p.line(h + P{-15, -14}, h + P{13, -14}, 2.5f, hex(0xF0C850));
      // These star points are already in canvas pixels; p.poly would transform them a second time.
      polygon(p.c, starPoints(p.t(h + P{-3, -26}), 5 * p.k, 2 * p.k, 5), hex(0xF0C850));
      break;
  }
}

}  // namespace

void heroFigure(Canvas& c, int cls, P foot, float scale, const Pose& ps) {
  Pen p{c, foot, scale};
  Look lk = lookOf(cls);
  // Legs first, in hip space, so the lower foot can be set on the ground.
  const float thigh = 23, shin = 23;
  float crouch = ps.crouch;
  // Standing (-1) must be told apart from phase 0, where the swing is zero but the near knee is
  // already bent by 0.7.
  float swing = ps.walk >= 0 ? 0.55f * std::sin(ps.walk * 2 * kPi) : 0;
  // The two lifts are half a cycle apart, so each knee bends just while its own leg travels
  // forward.
  float lift1 = ps.walk >= 0 ? 0.7f * std::max(0.0f, std::sin(ps.walk * 2 * kPi + kPi / 2)) : 0;
  float lift2 = ps.walk >= 0 ? 0.7f * std::max(0.0f, std::sin(ps.walk * 2 * kPi - kPi / 2)) : 0;
  struct Leg {
    P hip, knee, foot;
  } legs[2];
  // Crouch turns both thighs forward by 0.6 and bends the knees by 1.3, which leaves the shins 0.7
  // backward and the feet roughly under the hips.
  float angs[2] = {swing + ps.spread + crouch * 0.6f, -swing - ps.spread + crouch * 0.6f};
  float bends[2] = {lift1 + crouch * 1.3f, lift2 + crouch * 1.3f};
  for (int i = 0; i < 2; ++i) {
    legs[i].hip = {i == 0 ? 3.0f : -3.0f, 0};
    legs[i].knee = legs[i].hip + dirOf(angs[i]) * thigh;
    legs[i].foot = legs[i].knee + dirOf(angs[i] - bends[i]) * shin;
  }
  float lowest = std::max(legs[0].foot.y, legs[1].foot.y);
  float breathe = 1.5f * std::sin(ps.breathe * 2 * kPi);
  // Puts the lower foot at y 0, or lift units above it. Straight legs reach 46 below the hip, so
  // the hip goes to -46; at crouch 1 they reach about 36.6, so the body sinks by 9.4. The neck,
  // head and arms are built from the shifted hip and must come after this.
  P hipOff{0, -lowest - ps.lift};
  for (auto& l : legs) l.hip = l.hip + hipOff, l.knee = l.knee + hipOff, l.foot = l.foot + hipOff;
  P hip = P{0, 0} + hipOff;
  // Lean shifts the upper body rather than turning it: 0.8 puts the neck 9.4 units ahead of the
  // hip and the head 6.2 beyond that.
  P neck = hip + P{8 * ps.lean + 3, -40 + breathe * 0.5f};
  P headC = neck + P{3 + 4 * ps.lean, -18 + breathe * 0.3f};
  P shoulderF = neck + P{2, 6}, shoulderB = neck + P{-4, 5};
  // Elbow angles add to the upper arm, so 0.35 and 0.9 give a forearm at 1.25. ps.weapon is
  // absolute: moving the arm carries the weapon along without turning it.
  P elbowF = shoulderF + dirOf(ps.frontArm) * 18, handF = elbowF + dirOf(ps.frontArm + ps.frontElbow) * 17;
  P elbowB = shoulderB + dirOf(ps.backArm) * 18, handB = elbowB + dirOf(ps.backArm + ps.backElbow) * 17;
  bool robe = cls == Healer || cls == Mage;

  auto drawLeg = [&](const Leg& l, float dark) {
    p.limb(l.hip, l.knee, 8, 7, shade(lk.legs, dark));
    p.limb(l.knee, l.foot, 7, 5.5f, shade(lk.legs, dark));
    P toe = l.foot + P{9, 0};
    p.limb(l.foot + P{-3, -2}, toe + P{1, -1}, 6, 4.5f, shade(lk.boots, dark));
  };
  auto drawArm = [&](P s, P e, P h, float dark, Rgba hand) {
    p.limb(s, e, 7, 6, shade(lk.arms, dark));
    p.limb(e, h, 6, 5, shade(lk.arms, dark));
    p.disc(h, 5.5f, hand);
  };

  // Far side: leg, arm (and the far-hand weapon of the Healer and Mage).
  if (!robe) drawLeg(legs[1], 0.75f);
  // Sits between the two legs in painting order, so the near leg covers the far arm.
  drawArm(shoulderB, elbowB, handB, 0.75f, cls == Knight ? hex(0x8C96A6) : kSkin);
  if (!robe) drawLeg(legs[0], 1.0f);

  // Body.
  if (robe) {
    // Measured from the lower foot, so the hem follows crouch and lift. The robe hides the legs,
    // which is why only boots are drawn for these classes.
    float hem = std::max(legs[0].foot.y, legs[1].foot.y) - 4;
    float sw = ps.walk >= 0 ? 5 * std::sin(ps.walk * 2 * kPi) : 0;
    for (const Leg& l : legs) p.limb(l.foot + P{-2, -3}, l.foot + P{8, -2}, 4.5f, 3.5f, lk.boots);
    p.poly({neck + P{-12, 0}, neck + P{12, 0}, hip + P{17 + sw, 0}, P{hip.x + 25 + sw, hem}, P{hip.x - 24 + sw * 0.5f, hem}, hip + P{-16, 0}}, lk.body);
    p.line(P{hip.x - 22 + sw * 0.5f, hem - 3}, P{hip.x + 23 + sw, hem - 3}, 2.5f, lk.trim);
    p.line(neck + P{2, 4}, P{hip.x + 4 + sw * 0.7f, hem - 4}, 2, lk.trim);
    p.line(hip + P{-15, -2}, hip + P{16, -2}, 3, cls == Healer ? hex(0x48B060) : hex(0xF0C850));
  } else {
    p.poly({neck + P{-15, 0}, neck + P{14, 0}, hip + P{14, 3}, hip + P{-14, 3}}, cls == Knight ? hex(0xA8B2C2) : lk.body);
    if (cls == Knight) {  // red tabard with a gold cross, belt
      p.poly({neck + P{-10, 4}, neck + P{11, 4}, hip + P{13, 12}, hip + P{-12, 12}}, lk.body);
      p.line(neck + P{1, 10}, hip + P{1, 4}, 2, lk.trim);
      p.line(neck + P{-4, 18}, neck + P{7, 18}, 2, lk.trim);
      p.line(hip + P{-13, -2}, hip + P{14, -2}, 3, hex(0x5A3A1A));
      p.disc(shoulderF + P{-1, 0}, 10, hex(0xB4BECC));
    } else {  // Gunner: jacket with a bandolier and belt
      p.line(neck + P{-8, 2}, hip + P{9, -4}, 2.8f, hex(0x6A4A24));
      for (int i = 0; i < 4; ++i) p.disc(lerp(neck + P{-8, 2}, hip + P{9, -4}, 0.2f + 0.2f * i), 1.8f, hex(0xE8C050));
      p.line(hip + P{-13, -2}, hip + P{14, -2}, 3, hex(0x3A2A18));
    }
  }
  // Picks an origin that leaves headC on the same canvas point while everything around it grows by
  // 1.15, outlines included.
  Pen hp{c, p.t(headC) - headC * (scale * 1.15f), scale * 1.15f};
  head(hp, cls, headC);

  // Near side: shield and the near-hand weapon.
  if (cls == Knight) {
    // Raised, the shield follows the far hand; lowered, it keeps a fixed place by the neck
    // whatever backArm does.
    P sAt = ps.shieldUp ? handB + P{8, -8} : neck + P{16, 20};
    shield(p, sAt, ps.shieldUp);
  }
  if (cls == Knight) {
    if (ps.throwHook) {
      P d = dirOf(ps.weapon);
      // Three chain links, 15, 24 and 33 units from the hand, turned to lie along d.
      for (int i = 1; i < 4; ++i) p.oval(handF + d * (6.0f + i * 9), 4.5f, 2.5f, hex(0x9AA0AA), std::atan2(d.y, d.x));
      p.poly({handF + d * 48, handF + d * 36 + P{-d.y, d.x} * 8, handF + d * 40, handF + d * 36 - P{-d.y, d.x} * 8}, hex(0xD0D6DE));
    } else {
      sword(p, handF, ps.weapon);
    }
  }
  if (cls == Gunner) gun(p, handF, ps.weapon, ps.flash);
  if (robe) staff(p, handF, ps.weapon, cls == Mage, ps.glow);
  // Painted after the weapon so the hand closes over the grip.
  drawArm(shoulderF, elbowF, handF, 1.0f, cls == Knight ? hex(0xA8B2C2) : kSkin);
  if (ps.glow > 0 && cls != Knight) p.glowAt(handF, 16 * ps.glow, hex(0xFFFFFF, 0.6f));
}

// Starts from the class's resting pose and overwrites the fields a frame needs. A frame that no
// branch matches, such as 5, or 40 for the Healer, returns the resting pose.
Pose heroPose(int cls, int f) {
  Pose p;
  // Resting weapon angles: the sword held up and forward, staffs upright, the gun level.
  float restWeapon = cls == Knight ? 2.4f : cls == Gunner ? kPi / 2 : 0.12f;
  p.weapon = restWeapon;
  if (cls == Gunner) p.frontArm = 0.9f, p.frontElbow = 0.7f, p.backArm = 0.6f, p.backElbow = 0.9f;
  if (cls == Healer || cls == Mage) p.frontArm = 0.35f, p.frontElbow = 0.9f;
  if (cls == Knight) p.frontArm = 0.35f, p.frontElbow = 0.9f;
  if (f <= 1) {
    p.breathe = f * 0.5f;
    p.crouch = f * 0.06f;
  } else if (f <= 4) {  // attack or cast: wind-up, strike, follow-through
    int k = f - 2;
    if (cls == Knight) {
      // The sword sweeps over the top: 4.0 is behind and up, 1.9 forward just above level, 0.8
      // forward and down.
      const float arm[3] = {2.5f, 1.6f, 0.7f}, wpn[3] = {4.0f, 1.9f, 0.8f};
      p.frontArm = arm[k], p.frontElbow = 0.3f - 0.2f * k, p.weapon = wpn[k], p.lean = 0.2f * k;
    } else if (cls == Gunner) {
      p.flash = k == 1;
      p.lean = k == 1 ? -0.3f : 0.1f;
      p.frontArm = 1.2f, p.frontElbow = 0.35f, p.backArm = 1.0f, p.backElbow = 0.5f;
    } else {
      // The staff's head leans back at 0.3, then tips forward at -0.3 on the frame where the glow
      // peaks.
      const float arm[3] = {1.2f, 1.25f, 1.1f}, wpn[3] = {0.3f, -0.3f, -0.2f};
      p.frontArm = arm[k], p.frontElbow = 0.2f, p.weapon = wpn[k];
      p.backArm = 1.0f + 0.3f * k, p.backElbow = 0.3f;
      p.glow = k == 1 ? 1.0f : 0.4f;
      p.lean = 0.15f * k;
    }
  } else if (f >= 20 && f <= 27) {
    // Eight frames cover phases 0 to 0.875. Phase 1 would repeat phase 0, so frame 27 leads
    // straight back to 20.
    p.walk = (f - 20) / 8.0f;
    float sw = std::sin(p.walk * 2 * kPi);
    // Each swinging arm moves against the leg on its side. Arms holding a staff or gun stay still.
    if (cls == Knight) p.frontArm -= 0.35f * sw;
    if (cls != Gunner) p.backArm += 0.35f * sw;
    p.lean = 0.15f;
  } else if (cls == Knight && f >= 40 && f <= 42) {  // Hook: throw forward
    int k = f - 40;
    p.frontArm = 1.5f + 0.2f * k, p.frontElbow = 0.3f - 0.15f * k, p.weapon = 1.65f, p.throwHook = true;
    p.lean = 0.2f + 0.1f * k;
  } else if (cls == Knight && f >= 44 && f <= 47) {  // Stomp: crouch, leap, slam, recover
    int k = f - 44;
    // Only frame 45 leaves the ground. Lift is applied after the feet are grounded, so the crouch
    // does not reduce it.
    const float crouch[4] = {0.8f, 0.1f, 0.9f, 0.3f}, lift[4] = {0, 12, 0, 0};
    p.crouch = crouch[k], p.lift = lift[k], p.spread = k == 2 ? 0.3f : 0;
    p.frontArm = k == 1 ? 2.5f : 1.0f, p.weapon = k == 1 ? 4.0f : 1.4f, p.frontElbow = 0.3f;
  } else if (cls == Knight && f >= 60 && f <= 64) {  // Protect: raise the shield
    int k = f - 60;
    // The shield moves to the hand from frame 62, once the arm has risen to 1.8.
    p.shieldUp = k >= 2;
    p.backArm = 0.8f + 0.5f * k, p.backElbow = 0.5f;
    p.crouch = 0.25f, p.spread = 0.2f;
  } else if (cls == Knight && f == 66) {  // Rush: lunging behind the shield
    // Phase 0.25 is used as a still: the stride is at its widest and neither knee has any walking
    // lift.
    p.lean = 0.8f, p.walk = 0.25f, p.crouch = 0.3f;
    p.frontArm = 0.2f, p.weapon = 2.8f;
  } else if (cls == Gunner && f == 40) {  // Jump: tucked in the air
    p.lift = 30, p.crouch = 0.8f, p.lean = -0.1f;
  } else if (cls == Mage && f >= 40 && f <= 42) {  // Flames: staff forward, channelling
    int k = f - 40;
    p.frontArm = 1.1f, p.frontElbow = 0.1f, p.weapon = -0.35f, p.glow = 0.6f + 0.2f * k;
    p.backArm = 1.3f, p.backElbow = 0.3f, p.lean = 0.1f, p.spread = 0.15f;
  }
  return p;
}

}  // namespace art
