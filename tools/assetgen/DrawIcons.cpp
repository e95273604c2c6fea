// Skill icons and item icons (64 x 64).
#include "Kit.h"

namespace art {

namespace {

// Paints the 64 x 64 pictures for skills and items, choosing the motif by frame number.
// Sheet::each hands both draw functions a frame and a canvas, and a switch on the frame lays down
// shapes in order, so later shapes cover earlier ones. Skill frames start from a shared coloured
// base, item frames do not. Lettering needs the sheet's font, so the caller adds it after the item
// picture is done.
void iconBase(Canvas& c, Rgba col) {
  roundRect(c, 3, 3, 61, 61, 10, Radial{{24, 20}, 60, shade(col, 1.1f), shade(col, 0.35f)});
  roundRectLine(c, 3.5f, 3.5f, 60.5f, 60.5f, 10, 2.5f, pal::gold);
}

void plus(Canvas& c, P m, float r, Rgba col) {
  roundRect(c, m.x - r, m.y - r * 0.32f, m.x + r, m.y + r * 0.32f, r * 0.15f, col);
  roundRect(c, m.x - r * 0.32f, m.y - r, m.x + r * 0.32f, m.y + r, r * 0.15f, col);
}

void flame(Canvas& c, P m, float s) {
  // The point at (-6, -8) lies inside the straight left edge and cuts a notch, which makes the
  // flame lopsided. With m = (32, 36) and s = 1 the shape spans y 10 to 56.
  polygon(c, {m + P{0, -26 * s}, m + P{14 * s, -4 * s}, m + P{12 * s, 12 * s}, m + P{0, 20 * s}, m + P{-12 * s, 12 * s}, m + P{-14 * s, -4 * s}, m + P{-6 * s, -8 * s}},
          Linear{m - P{0, 26 * s}, m + P{0, 20 * s}, hex(0xFF5010), hex(0xFFB030)});
  polygon(c, {m + P{0, -8 * s}, m + P{7 * s, 6 * s}, m + P{0, 18 * s}, m + P{-7 * s, 6 * s}}, hex(0xFFF0A0));
}

void skillIcon(Canvas& c, int f) {
  const Rgba white = pal::ivory, steel = hex(0xD0D8E4);
  P m{32, 32};
  // Four frames in a row share a base colour: f = 9 fails the first two tests, passes f < 12 and
  // gets the blue one. A frame above 15 would match no case below and show just the violet base.
  iconBase(c, f < 4 ? hex(0xA83228) : f < 8 ? hex(0x3A9A50) : f < 12 ? hex(0x2E6A8A) : hex(0x5A3AB8));
  switch (f) {
    case 0:  // Hook
      for (int i = 0; i < 4; ++i) ellipse(c, {14.0f + i * 7, 14.0f + i * 7}, 4, 2.5f, Solid{steel}, kPi / 4);
      // Fill functions give a signed distance, negative inside. This one is a band of half-width
      // 3.5 around radius 12; returning 10 in the upper left quarter counts as outside and opens
      // the ring where the chain comes in.
      c.fill(20, 20, 60, 60, [](float x, float y) {
        float d = std::fabs(len(P{x - 40, y - 40}) - 12) - 3.5f;
        return (y < 40 && x < 40) ? 10.0f : d;
      }, Solid{steel});
      arrowHead(c, {28, 44}, 7, -kPi / 2, steel);
      break;
    case 1:  // Stomp: a boot over shock lines
      roundRect(c, 22, 10, 38, 34, 3, steel);
      roundRect(c, 18, 30, 46, 40, 4, steel);
      for (int i = 0; i < 3; ++i) capsule(c, {12.0f + i * 4, 48.0f + i * 4}, {52.0f - i * 4, 48.0f + i * 4}, 1.8f, hex(0xFFE070));
      break;
    case 2:  // Rush
      for (int i = 0; i < 3; ++i) capsule(c, {10, 20.0f + i * 12}, {30, 20.0f + i * 12}, 2, withAlpha(white, 0.6f));
      polygon(c, {{56, 32}, {32, 12}, {32, 24}, {24, 24}, {24, 40}, {32, 40}, {32, 52}}, white);
      break;
    case 3:  // Protect: a shield
      polygon(c, {{14, 12}, {50, 12}, {48, 36}, {32, 54}, {16, 36}}, steel);
      polygon(c, {{19, 16}, {45, 16}, {44, 34}, {32, 48}, {20, 34}}, hex(0xC84A3A));
      plus(c, {32, 30}, 9, hex(0xE8C050));
      break;
    case 4:  // Chain Heal
      for (P p : {P{18, 20}, P{32, 40}, P{46, 22}}) plus(c, p, 9, white);
      capsule(c, {18, 20}, {32, 40}, 1.5f, hex(0xB0FFB0));
      capsule(c, {32, 40}, {46, 22}, 1.5f, hex(0xB0FFB0));
      break;
    case 5:  // Reverse: circling arrows
      // The test on x blanks a 12-wide strip through a ring of radius 17, leaving two arcs. The
      // heads sit in the gaps near y 15 and 49 (32 - 17 and 32 + 17) and point right and left, so
      // the motion reads clockwise.
      c.fill(0, 0, 64, 64, [](float x, float y) { return std::fabs(x - 32) < 6 ? 10.0f : std::fabs(len(P{x - 32, y - 32}) - 17) - 3.5f; }, Solid{white});
      arrowHead(c, {36, 15}, 7, 0, white);
      arrowHead(c, {28, 49}, 7, kPi, white);
      break;
    case 6:  // Innoculate: a drop with a plus
      polygon(c, {{32, 8}, {46, 32}, {18, 32}}, hex(0x9AF0FF));
      circle(c, {32, 38}, 15, hex(0x9AF0FF));
      plus(c, {32, 38}, 8, hex(0x2A6A7A));
      break;
    case 7:  // Heal Blast
      polygon(c, starPoints(m, 26, 12, 8), hex(0xB0FFB0, 0.8f));
      plus(c, m, 11, white);
      break;
    case 8:  // Pierce
      capsule(c, {8, 32}, {50, 32}, 2.5f, white);
      arrowHead(c, {52, 32}, 9, 0, white);
      for (int i = 0; i < 3; ++i) circle(c, {20.0f + i * 11, 32}, 5, hex(0xFF8060, 0.7f));
      break;
    case 9:  // Blast
      polygon(c, starPoints(m, 26, 13, 9), hex(0xFF8A30));
      polygon(c, starPoints(m, 15, 8, 9), hex(0xFFF0A0));
      break;
    case 10:  // Jump
      arrowHead(c, {32, 18}, 14, -kPi / 2, white);
      roundRect(c, 27, 24, 37, 42, 3, white);
      for (int i = 0; i < 3; ++i) capsule(c, {18.0f + i * 14, 54}, {22.0f + i * 14, 48}, 1.5f, withAlpha(white, 0.6f));
      break;
    case 11:  // Rapid
      for (int i = 0; i < 3; ++i) {
        float y = 18.0f + i * 14;
        ellipse(c, {36, y}, 12, 4.5f, Linear{{24, 0}, {48, 0}, hex(0xB08030), hex(0xFFF0B0)});
        capsule(c, {10, y}, {20, y}, 1.5f, withAlpha(white, 0.5f));
      }
      break;
    case 12:  // Vortex
      // t sets distance, angle and dot size together, which gives a spiral. At k = 30, t is 0.5: 6
      // radians, 14 units from the centre and a radius of 2.75. The whole run makes nearly two
      // turns.
      for (int k = 0; k < 60; ++k) {
        float t = k / 60.0f, a = t * 12;
        circle(c, m + rot(P{2 + 24 * t, 0}, a), 1.5f + 2.5f * t, hex(0xD0B8FF, 0.9f));
      }
      break;
    case 13: flame(c, {32, 36}, 1.0f); break;  // Flames
    case 14:  // Shield
      circle(c, m, 22, hex(0xB8A8FF, 0.35f));
      ring(c, m, 22, 3.5f, hex(0xD8D0FF));
      circle(c, {24, 24}, 5, hex(0xFFFFFF, 0.7f));
      break;
    case 15:  // Chain Nova
      for (int i = 0; i < 6; ++i) {
        P d = rot(P{24, 0}, i * kPi / 3);
        capsule(c, m, m + d, 2.5f, hex(0xC8F0FF));
        circle(c, m + d, 4, hex(0xFFFFFF));
      }
      circle(c, m, 7, hex(0xFFFFFF));
      break;
  }
}

void potion(Canvas& c, Rgba liquid) {
  roundRect(c, 26, 6, 38, 18, 2, hex(0xA07040));
  roundRect(c, 24, 14, 40, 24, 3, hex(0xDDE8F0, 0.8f));
  circle(c, {32, 40}, 19, hex(0x101018));
  circle(c, {32, 40}, 17, hex(0xDDE8F0, 0.5f));
  // max() of two distances keeps what is inside both: the circle of radius 15 and the area below y
  // 32, the liquid's surface. At (32, 28) the values are -3 and 4, so the result 4 is outside and
  // the glass stays empty there.
  c.fill(10, 24, 54, 60, [](float x, float y) { return std::max(len(P{x - 32, y - 40}) - 15, 32 - y); },
         Linear{{0, 30}, {0, 58}, shade(liquid, 1.3f), shade(liquid, 0.6f)});
  ellipse(c, {24, 34}, 4, 7, Solid{hex(0xFFFFFF, 0.6f)}, 0.4f);
}

void crystal(Canvas& c, P m, float s) {
  std::vector<P> v{m + P{0, -22 * s}, m + P{10 * s, -6 * s}, m + P{6 * s, 20 * s}, m + P{-6 * s, 20 * s}, m + P{-10 * s, -6 * s}};
  polygon(c, v, Linear{m - P{10 * s, 0}, m + P{10 * s, 0}, hex(0x90F0FF), hex(0x2A78C8)});
  polygon(c, {m + P{0, -22 * s}, m + P{10 * s, -6 * s}, m + P{0, 0}, m + P{-10 * s, -6 * s}}, hex(0xD8FAFF, 0.7f));
}

void itemIcon(Canvas& c, int f) {
  P m{32, 32};
  // Frames with no case, such as 9, leave the canvas as it came.
  switch (f) {
    case 0: potion(c, hex(0xE03030)); break;
    case 1: potion(c, hex(0xF0D030)); polygon(c, {{34, 26}, {26, 42}, {32, 42}, {28, 54}, {38, 36}, {32, 36}}, hex(0xFFFFFF)); break;
    case 2: potion(c, hex(0xE8B030)); polygon(c, starPoints({32, 42}, 11, 5, 5), hex(0xFFFFFF)); break;
    case 3:  // scroll of regeneration
      roundRect(c, 14, 14, 50, 50, 3, hex(0xEADBB0));
      capsule(c, {10, 14}, {54, 14}, 5, hex(0xC8A870));
      capsule(c, {10, 50}, {54, 50}, 5, hex(0xC8A870));
      plus(c, m, 10, hex(0x3AA050));
      break;
    case 4: potion(c, hex(0xF07020)); break;
    case 5:  // vampiric: dark red with fangs
      potion(c, hex(0x8A1030));
      polygon(c, {{26, 36}, {29, 48}, {32, 36}}, hex(0xFFFFFF));
      polygon(c, {{33, 36}, {36, 48}, {39, 36}}, hex(0xFFFFFF));
      break;
    case 6: case 7: case 8: {  // crystal shards: one, two, three
      // n is 1 to 3 and the offsets are centred on m: two shards sit at -7 and 7, three at -14, 0
      // and 14. The case has braces because C++ forbids jumping to a later label past an
      // initialised variable.
      int n = f - 5;
      glow(c, m, 30, hex(0x80E0FF, 0.5f));
      for (int i = 0; i < n; ++i) crystal(c, m + P{(i - (n - 1) / 2.0f) * 14, i == 1 ? -2.0f : 4.0f}, n == 1 ? 1.1f : 0.75f);
      break;
    }
    case 10:  // empty slot
      roundRectLine(c, 8, 8, 56, 56, 8, 2, hex(0xFFFFFF, 0.25f));
      break;
  }
  if (f == 4) {  // double damage: "x2"
    roundRect(c, 22, 36, 42, 50, 3, hex(0x000000, 0.35f));
  }
}

}  // namespace

void drawSkillIcons(Sheet& s) { s.each(64, 64, [](int f, Canvas& c) { skillIcon(c, f); }); }

void drawItemIcons(Sheet& s) {
  s.each(64, 64, [&](int f, Canvas& c) {
    itemIcon(c, f);
    // Must come after itemIcon, or the dark plate would tint the letters.
    if (f == 4) s.font.draw(c, "x2", 32, 43, 18, hex(0xFFFFFF), 0, 1.5f, pal::ink);
  });
}

}  // namespace art
