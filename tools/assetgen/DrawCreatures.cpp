// Small enemies: slimes, the burrower, the exploder, the drainer, the hatchling and the target board.
#include "Kit.h"

namespace art {

namespace {

// Paints sprite cells for small enemies and a target board by stacking simple shapes, with ink
// laid under the colour it outlines. Helpers in the unnamed namespace draw one pose from a few
// numbers such as squash, depth or bite, and the functions after them turn a sheet's frame number
// into those numbers. Creature poses face right, so a left-facing frame is mapped to its
// right-facing twin, drawn on a fresh cell and pasted with the left flag set. Later shapes cover
// earlier ones, so the order of calls inside a helper is part of the picture.
const Rgba kInk = hex(0x15121A);

// The ink ellipse is 2.5 pixels larger on both radii, so what the coloured ellipse leaves
// uncovered becomes the outline. The highlight sits up and to the left of m, and the gradient
// reaches 1.4 times the larger radius, which puts the dark end towards the lower right.
void outlined(Canvas& c, P m, float rx, float ry, Rgba col, float ang = 0) {
  ellipse(c, m, rx + 2.5f, ry + 2.5f, kInk, ang);
  ellipse(c, m, rx, ry, Radial{m - P{rx * 0.35f, ry * 0.45f}, std::max(rx, ry) * 1.4f, shade(col, 1.35f), shade(col, 0.65f)}, ang);
}

// Expects look to be about unit length. The pupil moves 0.4 r along it and has radius 0.5 r, so it
// ends 0.9 r from the centre, inside the white; a look longer than 1.25 would push it past the
// rim.
void eye(Canvas& c, P m, float r, P look, bool angry) {
  circle(c, m, r + 1.5f, kInk);
  circle(c, m, r, hex(0xFFFFFF));
  circle(c, m + look * (r * 0.4f), r * 0.5f, kInk);
  circle(c, m + look * (r * 0.4f) - P{r * 0.2f, r * 0.2f}, r * 0.15f, hex(0xFFFFFF));
  if (angry) capsule(c, m + P{-r, -r * 1.2f}, m + P{r, -r * 0.6f}, 2, kInk);
}

// A slime facing right. squash > 0 flattens; lunge leans forward; mood 0 calm, 1 attacking, 2 hurt, 3 dead.
void slime(Canvas& c, P base, float size, Rgba col, float squash, float lunge, int mood, bool crown) {
  if (mood == 3) {  // a puddle with a last bubble
    ellipse(c, base + P{0, -size * 0.15f}, size * 1.25f, size * 0.3f, Solid{withAlpha(shade(col, 0.8f), 0.9f)});
    ellipse(c, base + P{-size * 0.3f, -size * 0.2f}, size * 0.5f, size * 0.12f, Solid{withAlpha(shade(col, 1.4f), 0.6f)});
    circle(c, base + P{size * 0.4f, -size * 0.35f}, size * 0.12f, withAlpha(shade(col, 1.3f), 0.8f));
    // Leaves before the face and crown are reached, so a dead slime has neither, even when crown
    // is true.
    return;
  }
  // Height and width trade against each other so the body seems to keep its volume. With size 58
  // and squash 0.5, ry is 39.15 and rx is 65.25; a negative squash makes it tall and narrow.
  float ry = size * (0.8f - 0.25f * squash), rx = size * (1.0f + 0.25f * squash);
  // Lifting the centre by ry keeps the underside resting on base whatever the squash. A lunge of 1
  // also moves the body forward by 0.3 of its size.
  P m = base + P{lunge * size * 0.3f, -ry};
  Rgba body = mood == 2 ? mix(col, hex(0xFFFFFF), 0.45f) : col;
  outlined(c, m, rx, ry, withAlpha(body, 0.95f), lunge * 0.25f);
  ellipse(c, m + P{-rx * 0.35f, -ry * 0.45f}, rx * 0.3f, ry * 0.18f, Solid{hex(0xFFFFFF, 0.55f)}, -0.4f);
  P eyeL = m + P{rx * 0.2f, -ry * 0.2f}, eyeR = m + P{rx * 0.6f, -ry * 0.22f};
  float er = size * 0.16f;
  if (mood == 2) {
    for (P e : {eyeL, eyeR}) {
      capsule(c, e - P{er, er}, e + P{er, er}, 2.5f, kInk);
      capsule(c, e + P{-er, er}, e + P{er, -er}, 2.5f, kInk);
    }
  } else {
    eye(c, eyeL, er, {1, 0}, mood == 1);
    eye(c, eyeR, er, {1, 0}, mood == 1);
  }
  if (mood == 1) {
    P mo = m + P{rx * 0.55f, ry * 0.25f};
    ellipse(c, mo, size * 0.22f, size * 0.16f, kInk);
    polygon(c, {mo + P{-size * 0.15f, -size * 0.1f}, mo + P{-size * 0.05f, 0}, mo + P{0, -size * 0.12f}}, hex(0xFFFFFF));
  } else if (mood == 0) {
    capsule(c, m + P{rx * 0.3f, ry * 0.25f}, m + P{rx * 0.6f, ry * 0.2f}, 2, kInk);
  }
  if (crown) {
    // The crown hangs from the centre and ry, so it follows squash and lunge, but it does not turn
    // with the body's tilt.
    P t = m + P{0, -ry};
    polygon(c, {t + P{-size * 0.4f, 4}, t + P{-size * 0.45f, -size * 0.35f}, t + P{-size * 0.2f, -size * 0.12f},
                t + P{0, -size * 0.42f}, t + P{size * 0.2f, -size * 0.12f}, t + P{size * 0.45f, -size * 0.35f}, t + P{size * 0.4f, 4}},
            Linear{t - P{0, size * 0.4f}, t, hex(0xFFE070), hex(0xC08A20)});
  }
}

// The burrower rising from its hole (right-facing): depth 0 up, 1 under the ground.
void burrower(Canvas& c, float depth, float attack, bool mound) {
  P hole{96, 168};
  ellipse(c, hole, 58, 15, Solid{hex(0x3A2816)});
  ellipse(c, hole + P{0, -2}, 46, 10, Solid{hex(0x140C06)});
  if (mound) {  // moving underground: a travelling heap of earth
    polygon(c, {{30, 170}, {60, 140 + depth * 6}, {100, 128 + depth * 6}, {140, 142}, {166, 170}}, Linear{{0, 128}, {0, 170}, hex(0x8A6A44), hex(0x4A3420)});
    for (int i = 0; i < 5; ++i) circle(c, {50.0f + i * 24, 150.0f + (i % 2) * 8}, 6, hex(0x6A5034));
    return;
  }
  float rise = (1 - depth) * 110;
  // The body gets its own layer because its lower part is erased further down; erasing on c would
  // also wipe out the hole already painted there.
  Canvas body(192, 192);
  // Segmented body from the hole upward, bending forward when it attacks.
  P prev = hole;
  for (int i = 0; i < 5; ++i) {
    float t = (i + 1) / 5.0f;
    // The bend grows with t squared, so the base stays planted while the top swings. At attack 1
    // the five segments shift by 1.2, 4.8, 10.8, 19.2 and 30 pixels; a negative attack leans the
    // body back.
    P p = hole + P{attack * 30 * t * t, -rise * t};
    float r = 24 - 2 * i;
    outlined(body, p, r, r * 0.85f, i % 2 ? hex(0xC07A58) : hex(0xA05E44));
    ellipse(body, p + P{r * 0.35f, 0}, r * 0.4f, r * 0.5f, Solid{hex(0xF0C8A0, 0.7f)});
    prev = p;
  }
  // After the loop prev holds the topmost segment, so the head follows both the rise and the bend.
  P head = prev + P{6 + attack * 10, -6};
  outlined(body, head, 28, 22, hex(0xC8845E));
  polygon(body, {head + P{14, 2}, head + P{40 + attack * 8, 10}, head + P{14, 18}}, hex(0xF4EEDC));  // tusks
  polygon(body, {head + P{10, 8}, head + P{34 + attack * 14, 22}, head + P{8, 20}}, hex(0xE8E0C8));
  circle(body, head + P{4, -8}, 5, hex(0xFF5030));
  circle(body, head + P{4, -8}, 2, hex(0xFFE0A0));
  // Only what stands above the ground is seen.
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 192; ++x)
      if (y > 166 - (x > 40 && x < 152 ? 0 : 100)) {
        // Clears four channels per pixel: from row 167 down in columns 41 to 151, and from row 67
        // down in the other columns.
        float* q = body.at(x, y);
        q[0] = q[1] = q[2] = q[3] = 0;
      }
  c.paste(body, 0, 0);
  // The near rim goes on after the paste so that it covers the foot of the body and makes it seem
  // to come out of the hole.
  ellipse(c, hole + P{0, 4}, 60, 10, Solid{hex(0x6A4E30)});
  for (int i = 0; i < 6; ++i) circle(c, hole + P{-50.0f + i * 20, 4.0f + (i % 2) * 3}, 5, hex(0x8A6A44));
}

void exploder(Canvas& c, float step, bool angry) {
  P m{96, 112 - 6 * step};
  glow(c, m, 90, hex(0xFF6020, 0.35f));
  for (int i = 0; i < 2; ++i) {
    // The feet move towards each other by 6 pixels per step while the body rises by the same
    // amount. They start at x 78 and 114, meet at 96 on step 3 and have crossed by step 4.
    P foot = P{78.0f + i * 36, 166} + P{(i ? -1.0f : 1.0f) * 6 * step, 0};
    capsule(c, m + P{-16.0f + i * 32, 30}, foot, 8, kInk);
    capsule(c, m + P{-16.0f + i * 32, 30}, foot, 5.5f, hex(0x6A2A10));
  }
  circle(c, m, 50, kInk);
  circle(c, m, 47, Radial{m - P{18, 20}, 70, hex(0xFF8A40), hex(0x8A1A08)});
  for (int i = 0; i < 6; ++i) capsule(c, m + rot(P{30, 0}, i * 1.05f), m + rot(P{44, 0}, i * 1.05f + 0.3f), 2, hex(0xFFD040, 0.8f));
  capsule(c, m + P{-8, -46}, m + P{-20, -72}, 4, hex(0x5A4028));
  glow(c, m + P{-20, -76}, 18, hex(0xFFE060, 0.95f));
  circle(c, m + P{-20, -76}, 4, hex(0xFFFFFF));
  eye(c, m + P{10, -8}, 10, {1, 0.2f}, true);
  eye(c, m + P{34, -6}, 8, {1, 0.2f}, true);
  polygon(c, {m + P{6, 16}, m + P{44, 12}, m + P{36, 26}, m + P{14, 28}}, kInk);
  polygon(c, {m + P{12, 17}, m + P{18, 22}, m + P{24, 16}, m + P{30, 22}, m + P{36, 14}}, hex(0xFFF0C0));
  (void)angry;
}

void drainer(Canvas& c, float bob, bool draining) {
  P m{96, 92 + bob * 6};
  glow(c, m, 90, hex(0x8A40D0, 0.35f));
  for (int i = 0; i < 5; ++i) {  // trailing tendrils
    // Adding i to the phase makes neighbouring tendrils sway out of step, and the fixed -12 in the
    // tip position trails them behind a body that faces right.
    float x = -30 + i * 15.0f, sw = 8 * std::sin(bob * 3 + i);
    taper(c, m + P{x, 30}, m + P{x * 1.2f + sw - 12, 74}, 9, 1.5f, kInk);
    taper(c, m + P{x, 30}, m + P{x * 1.2f + sw - 12, 74}, 7, 0.5f, hex(0x5A2A8A));
  }
  polygon(c, {m + P{-46, 30}, m + P{-36, -20}, m + P{0, -54}, m + P{40, -30}, m + P{48, 16}, m + P{30, 40}, m + P{-20, 44}}, kInk);
  polygon(c, {m + P{-42, 28}, m + P{-33, -18}, m + P{0, -50}, m + P{37, -28}, m + P{44, 14}, m + P{28, 37}, m + P{-20, 40}},
          Linear{m - P{0, 50}, m + P{0, 40}, hex(0x9A6AD8), hex(0x3A1A5A)});
  ellipse(c, m + P{-10, -26}, 14, 7, Solid{hex(0xFFFFFF, 0.25f)}, -0.4f);
  for (float dx : {8.0f, 30.0f}) {
    ellipse(c, m + P{dx, -14}, 8, 5, kInk);
    ellipse(c, m + P{dx, -14}, 6, 3.5f, hex(0xFFE040));
  }
  // The leech mouth, wide open while draining.
  float open = draining ? 16 : 7;
  ellipse(c, m + P{26, 12}, 14, open, kInk);
  for (int i = 0; i < 5; ++i) {
    // The ring of teeth shrinks with the mouth: its radius is 12 when open is 16 and 5.25 when
    // open is 7.
    P t = m + P{26, 12} + rot(P{12, 0}, i * 2 * kPi / 5) * (open / 16);
    circle(c, t, 2.5f, hex(0xFFF0E0));
  }
  if (draining) glow(c, m + P{50, 12}, 36, hex(0xFF60A0, 0.8f));
}

void hatchling(Canvas& c, float run, float bite) {
  P m{92, 128};
  // One full swing per unit of run, so run values 0, 0.25, 0.5 and 0.75 give about 0, 1, 0 and -1.
  float sw = std::sin(run * 2 * kPi);
  // Tail, legs, body, head.
  taper(c, m + P{-20, 4}, m + P{-70, 20 + 8 * sw}, 12, 3, kInk);
  taper(c, m + P{-20, 4}, m + P{-70, 20 + 8 * sw}, 9.5f, 1.5f, hex(0x4E9A3A));
  for (int i = 0; i < 2; ++i) {
    // The two pairs of legs swing in opposite directions, up to 12 pixels either way.
    float ph = (i ? 1.0f : -1.0f) * sw * 12;
    for (float x : {-14.0f, 18.0f}) {
      capsule(c, m + P{x, 12}, m + P{x + ph, 40}, 7, kInk);
      capsule(c, m + P{x, 12}, m + P{x + ph, 40}, 5, i ? hex(0x3E7E2E) : hex(0x5AAA44));
    }
  }
  ellipse(c, m, 36, 22, kInk);
  ellipse(c, m, 33.5f, 19.5f, Linear{m - P{0, 20}, m + P{0, 20}, hex(0x7ACA5A), hex(0x3A7A2A)});
  for (int i = 0; i < 4; ++i) polygon(c, {m + P{-22.0f + i * 12, -17}, m + P{-16.0f + i * 12, -30}, m + P{-10.0f + i * 12, -17}}, hex(0xE8C050));
  // A bite pushes the head forward and up. Values above 1 occur and simply stretch the pose
  // further.
  P h = m + P{40 + 10 * bite, -14 - 4 * bite};
  ellipse(c, h, 26, 17, kInk, bite * 0.3f);
  ellipse(c, h, 23.5f, 14.5f, Radial{h - P{8, 8}, 30, hex(0x9ADA7A), hex(0x4A8A3A)}, bite * 0.3f);
  if (bite > 0) {
    polygon(c, {h + P{6, 4}, h + P{30, -2 + 14 * bite}, h + P{30, 10 + 14 * bite}}, kInk);
    for (int i = 0; i < 3; ++i) polygon(c, {h + P{12.0f + i * 6, 6}, h + P{15.0f + i * 6, 12}, h + P{18.0f + i * 6, 6}}, hex(0xFFFFFF));
  }
  eye(c, h + P{6, -6}, 6, {1, 0}, bite > 0);
}

void targetBoard(Canvas& c, int state) {
  if (state == 2) {  // destroyed: broken planks on the ground
    ellipse(c, {96, 170}, 60, 10, Solid{hex(0x000000, 0.3f)});
    roundRect(c, 88, 120, 104, 172, 3, hex(0x6A4424));
    polygon(c, {{30, 172}, {60, 150}, {90, 160}, {70, 176}}, hex(0xC83A2E));
    polygon(c, {{110, 174}, {128, 146}, {160, 154}, {150, 176}}, hex(0xF0E8D8));
    polygon(c, {{70, 150}, {92, 138}, {110, 150}, {92, 160}}, hex(0x9A6A3A));
    return;
  }
  float tilt = state == 1 ? 0.12f : 0;
  ellipse(c, {96, 172}, 40, 8, Solid{hex(0x000000, 0.3f)});
  roundRect(c, 89, 100, 103, 174, 3, hex(0x6A4424));
  P m{96 + tilt * 40, 82};
  const uint32_t rings[5] = {0xC83A2E, 0xF0E8D8, 0xC83A2E, 0xF0E8D8, 0xC83A2E};
  circle(c, m, 62, kInk);
  circle(c, m, 59, hex(0x9A6A3A));
  // Painted from radius 52 down to 12, because each smaller disc must cover the middle of the one
  // before.
  for (int i = 0; i < 5; ++i) circle(c, m, 52 - i * 10.0f, hex(rings[i]));
  if (state == 1) {
    glow(c, m, 60, hex(0xFFFFFF, 0.6f));
    polygon(c, starPoints(m + P{10, -6}, 26, 8, 6), hex(0xFFF0A0));
  }
}

}  // namespace

void drawSlime(Sheet& s) {
  Rgba col = hex(0x5ACB3E);
  s.each(192, 192, [&](int f, Canvas& c) {
    bool left = (f >= 5 && f <= 9) || f == 11 || f == 13;
    // Frames 5 to 9 repeat 0 to 4, and from 10 on an odd frame shares the pose of the even one
    // before it: 13 becomes 12, the hurt pose, and 11 becomes 10, which falls through to the
    // puddle.
    int b = f >= 10 ? (f % 2 == 0 ? f : f - 1) : (f >= 5 ? f - 5 : f);  // right-facing equivalent
    Canvas cell(192, 192);
    P base{96, 172};
    if (b <= 2) slime(cell, base, 58, col, std::sin(b * 2.1f) * 0.5f + 0.15f, 0, 0, false);
    else if (b <= 4) slime(cell, base, 58, col, b == 3 ? 0.5f : -0.3f, b == 3 ? 0.2f : 1.0f, 1, false);
    else if (b == 12) slime(cell, base, 58, col, 0.6f, -0.3f, 2, false);
    else slime(cell, base, 58, col, 0, 0, 3, false);
    c.paste(cell, 0, 0, left);
  });
}

void drawBigSlime(Sheet& s) {
  Rgba col = hex(0x3A8ACB);
  s.each(192, 192, [&](int f, Canvas& c) {
    bool left = (f >= 5 && f <= 8) || f == 12 || f == 13 || f == 16;
    Canvas cell(192, 192);
    P base{96, 176};
    // Frames 0 to 4 keep their number and 5 to 8 become 0 to 3; later frames get -1 and skip the
    // idle pose.
    int k = f <= 8 ? f % 5 : -1;
    // Quarter turns of the sine give squash 0.1, 0.4, 0.1 and -0.2, and k = 4 comes back to 0.1.
    if (k >= 0) slime(cell, base, 74, col, 0.3f * std::sin(k * kPi / 2) + 0.1f, 0, 0, true);
    else if (f >= 10 && f <= 13) slime(cell, base, 74, col, f % 2 ? -0.3f : 0.5f, f % 2 ? 1.0f : 0.2f, 1, true);
    else slime(cell, base, 74, col, 0, 0, 3, false);
    c.paste(cell, 0, 0, left);
  });
}

void drawBurrower(Sheet& s) {
  s.each(192, 192, [&](int f, Canvas& c) {
    if (f == 23) {  // the lob shot: a clod of earth
      circle(c, {96, 96}, 24, kInk);
      circle(c, {96, 96}, 21, Radial{{86, 86}, 30, hex(0xA8845A), hex(0x4A3420)});
      for (int i = 0; i < 4; ++i) circle(c, P{96, 96} + rot(P{12, 0}, i * 1.7f), 4, hex(0x3A2816));
      return;
    }
    // The mound is painted straight onto c with no mirroring; depth 1 merely lowers its top by 6
    // pixels.
    if (f <= 1) return burrower(c, float(f), 0, true);
    bool left = f < 15;
    int b = left ? f + 10 : f;  // right-facing frame number 15..22
    Canvas cell(192, 192);
    // Frames 15 to 18 sink through depths 0, 0.28, 0.56 and 0.84. Frames 19 to 22 run attack from
    // -0.5, a lean back, through 0 and 0.5 to 1.
    if (b >= 15 && b <= 18) burrower(cell, (b - 15) * 0.28f, 0, false);
    else burrower(cell, 0, (b - 20) * 0.5f, false);
    c.paste(cell, 0, 0, left);
  });
}

void drawExploder(Sheet& s) {
  s.each(192, 192, [&](int f, Canvas& c) {
    Canvas cell(192, 192);
    exploder(cell, float(f % 5), true);
    c.paste(cell, 0, 0, f < 5);
  });
}

void drawDrainer(Sheet& s) {
  s.each(192, 192, [&](int f, Canvas& c) {
    bool left = f < 5 || f == 10;
    Canvas cell(192, 192);
    // These two frames share one draining pose and differ in direction; the others take their bob
    // from f % 5.
    if (f == 10 || f == 15) drainer(cell, 0.5f, true);
    else drainer(cell, float(f % 5), false);
    c.paste(cell, 0, 0, left);
  });
}

void drawTargetBoard(Sheet& s) {
  s.each(192, 192, [&](int f, Canvas& c) { targetBoard(c, f == 0 ? 0 : f == 12 ? 1 : 2); });
}

void drawHatchling(Sheet& s) {
  s.each(192, 192, [&](int f, Canvas& c) {
    bool left = (f >= 5 && f <= 8) || f >= 15;
    int b = left ? f - 5 : f;
    Canvas cell(192, 192);
    // Running uses quarter steps. For biting, b = 10 gives a third and b = 12 gives 1, so left
    // frame 15 shows the same bite as right frame 10.
    if (b <= 3) hatchling(cell, b / 4.0f, 0);
    else hatchling(cell, 0, (b - 9) / 3.0f);
    c.paste(cell, 0, 0, left);
  });
}

}  // namespace art
