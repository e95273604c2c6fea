// Large enemies: the Wolf, the Snake and the Keeper of the Forest (with its hold on a hero).
#include "Figure.h"
#include "Kit.h"

namespace art {

namespace {

// Outline colour, laid down before the fills and used again for pupils and mouths.
const Rgba kInk = hex(0x15121A);

// Draws a limb from a to b twice: first in ink, 2.5 wider, then the fill, so a rim of even width
// remains. A radius of 10 is inked at 12.5. The shading runs from above a to below it, whatever
// way the limb points, so light always comes from the top.
void part(Canvas& c, P a, P b, float ra, float rb, Rgba col) {
  taper(c, a, b, ra + 2.5f, rb + 2.5f, kInk);
  taper(c, a, b, ra, rb, Linear{a - P{0, ra}, a + P{0, ra}, shade(col, 1.2f), shade(col, 0.75f)});
}
// Same rim as part, for an ellipse. The highlight sits up and to the left of the centre, and the
// gradient reaches 1.5 times the larger radius.
void blob(Canvas& c, P m, float rx, float ry, Rgba col, float ang = 0) {
  ellipse(c, m, rx + 2.5f, ry + 2.5f, kInk, ang);
  ellipse(c, m, rx, ry, Radial{m - P{rx * 0.3f, ry * 0.5f}, std::max(rx, ry) * 1.5f, shade(col, 1.25f), shade(col, 0.7f)}, ang);
}

// A grey wolf facing right in a 256 cell. run: phase or -1; bite 0..1; howl.
void wolf(Canvas& c, float run, float bite, bool howl) {
  Rgba fur = hex(0x8A8E9A), dark = hex(0x5A5E6A), light = hex(0xC8CCD4);
  P body{126, 150};
  // The legs swing once per cycle, while the absolute cosine lifts the body twice, highest (4)
  // when the legs pass each other at sw = 0. A negative run leaves both at zero.
  float sw = run >= 0 ? std::sin(run * 2 * kPi) : 0, bob = run >= 0 ? 4 * std::fabs(std::cos(run * 2 * kPi)) : 0;
  // The feet add bob back to their offsets, so they stay on one ground line while the body rises:
  // 150 - bob + 62 + bob = 212.
  body.y -= bob;
  // The lunge has no such correction, so the feet move with the body.
  if (bite > 0) body = body + P{4 * bite, -8 * bite};
  // Far legs, tail, body, near legs, head.
  part(c, body + P{40, 10}, body + P{52 - 20 * sw, 62 + bob}, 10, 6, dark);
  part(c, body + P{-42, 8}, body + P{-50 + 20 * sw, 62 + bob}, 12, 6, dark);
  ellipse(c, body + P{52 - 20 * sw + 4, 64 + bob}, 9, 5, kInk);
  ellipse(c, body + P{-50 + 20 * sw + 4, 64 + bob}, 9, 5, kInk);
  P tailTip = body + P{-98, howl ? -40.0f : 6 + 8 * sw};
  part(c, body + P{-56, -8}, tailTip, 12, 8, fur);
  part(c, lerp(body + P{-56, -8}, tailTip, 0.6f), tailTip + P{-6, 0}, 10, 3, light);
  blob(c, body, 66, 30, fur, howl ? -0.15f : 0);
  ellipse(c, body + P{10, 14}, 44, 12, Solid{withAlpha(light, 0.6f)});
  // Near legs swing against the far ones, which makes diagonal pairs: near front and far rear both
  // move by +sw.
  part(c, body + P{34, 10}, body + P{40 + 22 * sw, 64 + bob}, 12, 7, fur);
  part(c, body + P{-36, 10}, body + P{-44 - 22 * sw, 64 + bob}, 14, 7, fur);
  blob(c, body + P{40 + 22 * sw + 5, 66 + bob}, 9, 5, dark);
  blob(c, body + P{-44 - 22 * sw + 5, 66 + bob}, 9, 5, dark);
  blob(c, body + P{48, 4}, 22, 26, light, 0.3f);
  P neck = body + P{52, -18};
  P head = howl ? neck + P{14, -48} : neck + P{30, -14 + 6 * bite};
  part(c, body + P{30, -6}, head, 24, 18, fur);
  // The head's features all pass through rot with this one angle, so ears, eye, snout and jaw turn
  // as a piece.
  float ang = howl ? -1.1f : 0.15f * bite;
  P snout = head + rot(P{30, 6}, ang);
  part(c, head, snout, 17, 9, light);
  polygon(c, {head + rot(P{-10, -14}, ang), head + rot(P{-2, -40}, ang), head + rot(P{8, -14}, ang)}, kInk);
  polygon(c, {head + rot(P{-7, -15}, ang), head + rot(P{-2, -34}, ang), head + rot(P{5, -15}, ang)}, dark);
  circle(c, snout + rot(P{6, -3}, ang), 5, kInk);
  circle(c, head + rot(P{6, -6}, ang), 4.5f, hex(0xFFD040));
  circle(c, head + rot(P{7, -6}, ang), 2, kInk);
  if (bite > 0 || howl) {
    P jaw = head + rot(P{26, 16 + 10 * bite}, ang);
    part(c, head + rot(P{2, 10}, ang), jaw, 8, 5, dark);
    for (int i = 0; i < 3; ++i) polygon(c, {snout + rot(P{-6.0f - i * 7, 7}, ang), snout + rot(P{-3.0f - i * 7, 14}, ang), snout + rot(P{0.0f - i * 7, 7}, ang)}, hex(0xFFFFFF));
  }
}

// The Snake in a 384 cell, facing right, rearing so that its head sits in the top-left quarter.
void snake(Canvas& c, float wave, float bite, bool alt) {
  Rgba scale = hex(0x3E8A3A), belly = hex(0xD8C878);
  P head{112 + 26 * bite, 100 - 10 * bite};
  // The alternative pose has a fixed head position, whatever bite says.
  if (alt) head = P{104, 84};
  // The body as a chain of discs from the tail (bottom right) up through a coil to the neck.
  std::vector<P> spine;
  for (int i = 0; i <= 60; ++i) {
    float t = i / 60.0f;
    // Nine radians per unit of u means that the stretch up to 0.7 covers 6.3 radians, about one
    // full turn of the coil. Wave shifts the discs along it.
    auto coilAt = [&](float u) { return P{210 + 100 * std::cos(u * 9 + wave), 300 + 40 * std::sin(u * 9 + wave)}; };
    P coil = coilAt(t);
    // Starts from the coil's point at 0.7, so body and neck join without a gap.
    P neck = lerp(coilAt(0.7f), head + P{-10, 30}, (t - 0.7f) / 0.3f);
    // The first fifth blends from the tail tip into the coil; at t = 0.1 a disc lies half way
    // between them.
    spine.push_back(t < 0.7f ? lerp(P{340, 330}, coil, std::min(1.0f, t / 0.2f)) : neck);
  }
  // All the ink discs come before any fill; otherwise each disc's rim would cut across its
  // neighbour instead of forming one outline.
  for (size_t i = 0; i < spine.size(); ++i) {
    float t = i / float(spine.size() - 1), r = 8 + 28 * std::sin(std::min(1.0f, t * 1.3f) * kPi * 0.5f);
    circle(c, spine[i], r + 2.5f, kInk);
  }
  for (size_t i = 0; i < spine.size(); ++i) {
    // Must match the radius in the ink pass, or the rim changes width. It grows from 8 at the tail
    // to 36 at about t = 0.77 and then stays there.
    float t = i / float(spine.size() - 1), r = 8 + 28 * std::sin(std::min(1.0f, t * 1.3f) * kPi * 0.5f);
    circle(c, spine[i], r, Radial{spine[i] - P{r * 0.3f, r * 0.5f}, r * 1.4f, shade(scale, 1.2f), shade(scale, 0.7f)});
    if (i % 4 == 0) circle(c, spine[i] + P{0, r * 0.35f}, r * 0.45f, withAlpha(belly, 0.7f));
    if (i % 3 == 0) polygon(c, regularPoints(spine[i] - P{0, r * 0.3f}, r * 0.3f, 4), hex(0x2A5A28));
  }
  // Hood and head.
  blob(c, head + P{-14, 24}, 40, 34, shade(scale, 0.9f));
  ellipse(c, head + P{-14, 28}, 22, 22, Solid{withAlpha(belly, 0.8f)});
  blob(c, head, 44, 30, scale, 0.1f * bite);
  polygon(c, {head + P{-20, -26}, head + P{4, -40}, head + P{12, -24}}, hex(0x2A5A28));
  circle(c, head + P{14, -10}, 9, kInk);
  ellipse(c, head + P{14, -10}, 7, 7, Solid{hex(0xFFE040)});
  ellipse(c, head + P{15, -10}, 2, 6, Solid{kInk});
  if (bite > 0 || alt) {
    float open = alt ? 0.6f : bite;
    polygon(c, {head + P{16, 8}, head + P{58, 2 - 20 * open}, head + P{60, 16 + 24 * open}}, kInk);
    polygon(c, {head + P{28, 6}, head + P{33, 16 + 8 * open}, head + P{38, 6}}, hex(0xFFFFFF));
    capsule(c, head + P{40, 12}, head + P{66, 14 + 6 * open}, 2.5f, hex(0xE0305A));
  } else {
    capsule(c, head + P{30, 10}, head + P{42, 8}, 2, kInk);
  }
}

// The Keeper: a walking tree with a leafy crown and glowing eyes, facing right, in a 192 cell.
void keeper(Canvas& c, float sway, float arm, float crouch, float hurt, float lift) {
  // Hurt works as a switch: any value above 0 gives the same bark colour and the same glow at the
  // end.
  Rgba bark = hurt > 0 ? hex(0xA0705A) : hex(0x6A4A2A), leaf = hex(0x3E8A34);
  // Everything hangs off base, so lift raises the whole figure.
  P base{90, 176 - lift};
  // Crouching lowers the trunk by up to 18 while the feet keep their place.
  P trunk = base + P{0, -60 + 18 * crouch};
  part(c, base + P{-16, 0}, trunk + P{-10, 10}, 10, 14, shade(bark, 0.8f));
  part(c, base + P{18, 0}, trunk + P{10, 10}, 10, 14, bark);
  for (float dx : {-30.0f, -10.0f, 14.0f, 34.0f}) part(c, base + P{dx * 0.5f, -4}, base + P{dx, 2}, 5, 3, shade(bark, 0.7f));
  P top = trunk + P{6 * sway, -46};
  part(c, trunk, top, 30, 24, bark);
  for (int i = 0; i < 4; ++i) capsule(c, trunk + P{-14.0f + i * 9, -8.0f - i * 10}, trunk + P{-10.0f + i * 9, -24.0f - i * 10}, 1.5f, shade(bark, 0.6f));
  P shoulder = top + P{28, 10};
  // Arm is an angle in radians about the shoulder; the fingers use the same one, so they stay in
  // line with the arm.
  P hand = shoulder + rot(P{0, 38}, -arm);
  part(c, top + P{-26, 10}, top + P{-46, 46}, 9, 5, shade(bark, 0.8f));
  for (int i = 0; i < 3; ++i) part(c, top + P{-46, 46}, top + P{-56.0f + i * 8, 60}, 3.5f, 1.5f, shade(bark, 0.8f));
  // The crown: clustered leaf discs.
  Rng rng(61);
  for (int i = 0; i < 14; ++i) {
    P p = top + P{rng.range(-40, 40), rng.range(-34, -8)} + P{4 * sway, 0};
    float r = rng.range(14, 21);
    circle(c, p, r + 2.5f, kInk);
  }
  // A second generator with the same seed must draw x, y and radius in the same order as the
  // first, so that each fill lands on its ink disc. The fixed seed also keeps the crown's shape
  // the same from frame to frame.
  Rng rng2(61);
  for (int i = 0; i < 14; ++i) {
    P p = top + P{rng2.range(-40, 40), rng2.range(-34, -8)} + P{4 * sway, 0};
    float r = rng2.range(14, 21);
    circle(c, p, r, Radial{p - P{r * 0.4f, r * 0.5f}, r * 1.5f, hex(0x7ACA50), shade(leaf, 0.7f)});
  }
  // Face in the trunk.
  P face = top + P{6, 22};
  for (float dx : {-9.0f, 11.0f}) {
    ellipse(c, face + P{dx, 0}, 9, 6.5f, kInk);
    glow(c, face + P{dx, 0}, 16, hex(0xA0FF60, 0.8f));
    ellipse(c, face + P{dx, 0}, 5.5f, 4, hex(0xE8FFB0));
  }
  capsule(c, face + P{-18, -9}, face + P{-2, -5}, 2.5f, kInk);
  capsule(c, face + P{20, -9}, face + P{4, -5}, 2.5f, kInk);
  polygon(c, {face + P{-8, 14}, face + P{18, 12}, face + P{12, 26}, face + P{-4, 26}}, kInk);
  for (int i = 0; i < 3; ++i) polygon(c, {face + P{-4.0f + i * 7, 14}, face + P{-1.0f + i * 7, 20}, face + P{2.0f + i * 7, 14}}, hex(0xE8DCB0));
  // Drawn after the crown and face so that a raised arm passes in front of them.
  part(c, shoulder, hand, 10, 6, bark);
  for (int i = 0; i < 3; ++i) part(c, hand, hand + rot(P{-8.0f + i * 8, 16}, -arm), 4, 1.5f, bark);
  if (hurt > 0) glow(c, top, 80, hex(0xFFFFFF, 0.35f));
}

void rootBurst(Canvas& c, P base, float rise, float spent) {
  Rgba bark = hex(0x6A4A2A);
  ellipse(c, base, 60, 16, Solid{hex(0x2A1C10, 0.8f)});
  for (int i = 0; i < 5; ++i) {
    // Rise scales the height and spent takes away up to 60 percent: the first root stands about 94
    // high at full rise and 37 when spent.
    float x = -44 + i * 22.0f, h = rise * (60 + 40 * std::sin(i * 1.3f + 1)) * (1 - 0.6f * spent);
    part(c, base + P{x, 4}, base + P{x * 0.8f + (i - 2) * 4.0f, -h}, 10, 2, bark);
  }
  for (int i = 0; i < 6; ++i) circle(c, base + P{-50.0f + i * 20, 10.0f + (i % 2) * 3}, 6, hex(0x5A4028));
}

}  // namespace

void drawWolf(Sheet& s) {
  s.each(256, 256, [&](int f, Canvas& c) {
    bool left = f < 8 || (f >= 16 && f <= 18) || f == 24;
    // Left frames borrow the pose of their right-facing partner: 0 becomes 8, 16 becomes 20 and 24
    // becomes 28.
    int b = left ? f + (f < 8 ? 8 : 4) : f;  // right-facing: run 8-13, bite 20-22, howl 28
    Canvas cell(256, 256);
    // Frame 8 stands still; 9 to 13 run at phases 1/6 to 5/6.
    if (b >= 8 && b <= 13) wolf(cell, b == 8 ? -1.0f : (b - 8) / 6.0f, 0, false);
    else if (b >= 20 && b <= 22) wolf(cell, -1, (b - 19) / 3.0f, false);
    else wolf(cell, -1, 0, true);
    // Poses are drawn facing right in a cell of their own, and the last argument mirrors it for
    // the left frames.
    c.paste(cell, 0, 0, left);
  });
}

void drawSnake(Sheet& s) {
  s.each(384, 384, [&](int f, Canvas& c) {
    bool left = (f >= 5 && f <= 8) || (f >= 15 && f <= 17) || f == 20 || f == 21;
    // 5 to 8 become 0 to 3, 15 to 17 become 10 to 12, and 20 and 21 become 22 and 23.
    int b = (f >= 20) ? (left ? f + 2 : f) : (left ? f - 5 : f);  // right: move 0-3, bite 10-12, alt 22-23
    Canvas cell(384, 384);
    if (b <= 3) snake(cell, b * 0.5f, 0, false);
    else if (b <= 12) snake(cell, 0.2f, (b - 9) / 3.0f, false);
    else snake(cell, (b - 22) * 0.8f, 0, true);
    c.paste(cell, 0, 0, left);
  });
}

void drawKeeper(Sheet& s) {
  s.each(192, 192, [&](int f, Canvas& c) {
    // These single frames must return before the row logic, which would give them other poses.
    if (f == 40 || f == 41) return keeper(c, f == 40 ? -1.0f : 1.0f, 1.2f, 0, 0, 14);  // in flight
    if (f == 51) return rootBurst(c, {96, 170}, 0.8f, 0);
    if (f >= 90) return rootBurst(c, {96, 164}, f == 90 ? 0.5f : 1.0f, f == 92 ? 1.0f : 0);
    int row = f / 10, k = f % 10;
    // Right-facing rows: stand 10s, leap 30s, attack 52-54, hurt 80s; the left rows mirror them.
    bool left = row == 0 || row == 2 || row == 6 || row == 7;
    Canvas cell(192, 192);
    // Column k steps the pose: standing sways -1, 0, 1 and the leap crouches 0.4, 0.7, 1.0. Row 5
    // starts at k = 2 and row 6 at 0, so both attacks raise the arm through 1.0, 1.8, 2.6.
    if (row <= 1) keeper(cell, k - 1.0f, 0.3f, 0, 0, 0);
    else if (row <= 3) keeper(cell, 0, 2.4f, 0.4f + 0.3f * k, 0, 0);
    else if (row == 5 || row == 6) keeper(cell, 1, row == 5 ? 1.0f + 0.8f * (k - 2) : 1.0f + 0.8f * k, 0.1f, 0, 0);
    else keeper(cell, -1, 0.5f, 0.2f, 1.0f - 0.3f * k, 0);
    c.paste(cell, 0, 0, left);
  });
}

void drawKeeperPicture(Sheet& s) {
  s.one(192, 192, 0, [](Canvas& c) { keeper(c, 0, 0.3f, 0, 0, 0); });
}

void drawKeeperHold(Sheet& s) {
  s.each(384, 384, [&](int f, Canvas& c) {
    // At 0.5 the root tips stand 140 above the base and up to 45 out; at 1 they reach 240 and
    // close in to 20.
    float close = f == 5 ? 0.5f : 1.0f;
    P base{192, 330};
    ellipse(c, base, 150, 30, Solid{hex(0x2A1C10, 0.6f)});
    for (int i = 0; i < 7; ++i) {  // roots curling up around the held hero
      // Seven roots, from -pi to 0 in steps of pi / 6, spread over the back half of the ellipse.
      float a = -kPi + i * kPi / 6, sway = f == 7 ? 6.0f : 0;
      P start = base + P{130 * std::cos(a), 20 * std::sin(a) + 10};
      P tip = base + P{(70 - 50 * close) * std::cos(a) + sway, -200 * close - 40};
      // Pushing the middle outwards makes each root bow out before it bends in over the hero.
      P mid = lerp(start, tip, 0.5f) + P{std::cos(a) * 40, 0};
      part(c, start, mid, 18, 12, hex(0x6A4A2A));
      part(c, mid, tip, 12, 3, hex(0x7A5A34));
    }
    glow(c, {192, 200}, 150, hex(0x80FF40, 0.25f));
  });
}

}  // namespace art
