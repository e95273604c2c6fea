// Effect sheets: blobs, sparks, rings, beams, bolts, auras, traps and the full-screen glows.
#include "Kit.h"

namespace art {

// Paints effect, level object, prop, aura and screen glow cells from soft glows, rings, stars and
// gradients. Small helpers such as this one build the recurring looks, and the public functions
// hand the sheet a painter for a cell size, which picks its picture by frame number. Frame numbers
// are therefore the contract with whoever uses the sheets, and moving a case moves the picture.
// Within a picture later calls cover earlier ones, so glows usually come first. Pictures with
// random-looking detail take fixed seeds, which keeps them repeatable.
static void sparkle(Canvas& c, P m, float r, Rgba col) {
  glow(c, m, r, withAlpha(col, 0.6f));
  polygon(c, starPoints(m, r * 0.9f, r * 0.18f, 4), shade(col, 1.4f));
  circle(c, m, r * 0.15f, hex(0xFFFFFF));
}

// The halo reaches 1.9 r, so a caller must leave that much room around m; r = 13 in a 64-pixel
// cell needs 24.7 of the 32 available.
static void orb(Canvas& c, P m, float r, Rgba col) {
  glow(c, m, r * 1.9f, withAlpha(col, 0.55f));
  circle(c, m, r, Radial{m - P{r * 0.3f, r * 0.3f}, r * 1.3f, shade(col, 1.7f), col});
  circle(c, m - P{r * 0.35f, r * 0.35f}, r * 0.25f, hex(0xFFFFFF, 0.8f));
}

// Nine shaded discs scattered around m. A disc centre lies at most 0.55 r out and its radius is at
// most 0.55 r, so the puff stays within 1.1 r: r = 28 reaches 30.8 in a cell with 32 to spare, and
// r = 58 reaches 63.8 of 64.
static void puff(Canvas& c, P m, float r, Rgba col, uint32_t seed) {
  Rng rng(seed);
  for (int i = 0; i < 9; ++i) {
    // The values are drawn in sequence from one generator, so an extra draw here changes the rest
    // of the puff as well.
    P o = m + rot(P{r * rng.range(0.2f, 0.55f), 0}, rng.range(0, 2 * kPi));
    float rr = r * rng.range(0.35f, 0.55f);
    circle(c, o, rr, Radial{o - P{rr * 0.3f, rr * 0.4f}, rr * 1.2f, shade(col, 1.3f), withAlpha(shade(col, 0.7f), col.a)});
  }
}

// A frame number without a case gets nothing painted, so a new 64-pixel picture needs a case here.
static void draw64(int f, Canvas& c) {
  P m{32, 32};
  switch (f) {
    case 0: glow(c, m, 31, hex(0x000000, 0.85f), 1.3f); break;  // dark soft blob
    case 1: glow(c, m, 31, hex(0xFFFFFF, 1.0f), 1.3f); break;   // bright soft blob
    case 3: sparkle(c, m, 18, hex(0xFFE9A0)); break;
    case 8:  // rising heal sparkle
      sparkle(c, m, 22, hex(0x9CFF8C));
      roundRect(c, 29, 18, 35, 46, 2, hex(0xFFFFFF, 0.9f));
      roundRect(c, 18, 29, 46, 35, 2, hex(0xFFFFFF, 0.9f));
      break;
    case 9: orb(c, m, 11, hex(0x7AE8FF)); break;  // healer bolt
    case 13:  // bullet, pointing right
      glow(c, m, 22, hex(0xFFC050, 0.5f));
      ellipse(c, m, 14, 5, Linear{{18, 0}, {46, 0}, hex(0xB08030), hex(0xFFF0B0)});
      break;
    case 14: orb(c, m, 13, hex(0x9AD8FF)); break;  // chain nova orb
    case 15:  // blast round
      glow(c, m, 28, hex(0xFF8030, 0.6f));
      circle(c, m, 11, Radial{{28, 28}, 14, hex(0xFFD080), hex(0x803010)});
      break;
    case 16: puff(c, m, 28, hex(0xFF9A30, 0.95f), 16); glow(c, m, 20, hex(0xFFF0A0, 0.8f)); break;
    case 17: case 18: case 19: case 20: {  // mage shield orb, turning
      // A quarter turn per frame: frame 19 gives a = pi, which puts the bright spot on the left.
      // It circles at radius 7 with radius 3, so it stays inside the orb of 12.
      float a = (f - 17) * kPi / 2;
      orb(c, m, 12, hex(0x8A70FF));
      circle(c, m + rot(P{7, 0}, a), 3, hex(0xFFFFFF, 0.9f));
      break;
    }
    case 21: orb(c, m, 12, hex(0x7AFF50)); break;  // giant-slime homing shot
    case 22:  // warning mark
      polygon(c, {{32, 6}, {60, 56}, {4, 56}}, hex(0xFFD020));
      polygon(c, {{32, 14}, {53, 52}, {11, 52}}, hex(0x3A1A00));
      roundRect(c, 29, 24, 35, 41, 2, hex(0xFFD020));
      circle(c, {32, 46.5f}, 3, hex(0xFFD020));
      break;
    case 23: puff(c, m, 27, hex(0x9A8A78, 0.9f), 23); break;  // smoke and debris
    case 28:  // grab mark: a clawed grip
      ring(c, m, 20, 5, hex(0x7A3AA8));
      // Three claws a third of a turn apart, with half a turn added to each angle so that they
      // face back towards the centre.
      for (int i = 0; i < 3; ++i) arrowHead(c, m + rot(P{20, 0}, i * 2 * kPi / 3), 8, i * 2 * kPi / 3 + kPi, hex(0xC080FF));
      break;
    case 29:  // rapid bullet
      glow(c, m, 20, hex(0xFFF080, 0.5f));
      capsule(c, {16, 32}, {48, 32}, 4, Linear{{16, 0}, {48, 0}, hex(0xFFC040, 0.2f), hex(0xFFFFE0)});
      break;
    case 30:  // slow mark: a snowflake
      // Three bars through the centre, 60 degrees apart, give the six arms.
      for (int i = 0; i < 3; ++i) {
        P d = rot(P{22, 0}, i * kPi / 3);
        capsule(c, m - d, m + d, 2.5f, hex(0xA8E4FF));
      }
      circle(c, m, 5, hex(0xFFFFFF));
      break;
    case 31:  // stun mark: circling stars
      ellipse(c, m, 24, 9, Solid{hex(0xFFE060, 0.25f)});
      // An angle step of 2.1 is close to a third of a turn, and the unequal radii of 18 and 7
      // flatten the circle as if seen from the side.
      for (int i = 0; i < 3; ++i) polygon(c, starPoints(m + P{18 * std::cos(i * 2.1f), 7 * std::sin(i * 2.1f)}, 8, 3.5f, 5), hex(0xFFE060));
      break;
    case 144: sparkle(c, m, 22, hex(0x60FF80)); circle(c, m, 8, hex(0xD0FFD0, 0.8f)); break;  // heal over time
    case 145: polygon(c, {{32, 8}, {50, 34}, {38, 34}, {38, 56}, {26, 56}, {26, 34}, {14, 34}}, hex(0xFF5040)); break;
    case 146:  // defence change: a shield
      polygon(c, {{12, 12}, {52, 12}, {50, 34}, {32, 56}, {14, 34}}, hex(0x70A0FF));
      polygon(c, {{18, 17}, {46, 17}, {44, 33}, {32, 48}, {20, 33}}, hex(0xC8DCFF));
      break;
    case 147: case 148: case 149: case 150: {  // snake spit
      // Runs from 0 on frame 147 to 1 on frame 150, while the drop slides left and swells from
      // radius 10 to 12.
      float k = (f - 147) / 3.0f;
      glow(c, m, 26, hex(0x90FF30, 0.5f));
      circle(c, m + P{-4 * k, 2 * k}, 10 + 2 * k, hex(0x70D020));
      circle(c, m + P{10 - 4 * k, -6 + 3 * k}, 4, hex(0xB0FF60));
      break;
    }
    case 151: sparkle(c, m, 24, hex(0xFFFFFF)); break;  // tinted per effect
  }
}

static void draw128(int f, Canvas& c) {
  P m{64, 64};
  switch (f) {
    case 9: glowRing(c, m, 52, 11, hex(0xFFFFFF, 0.9f)); circle(c, m, 56, hex(0xFFFFFF, 0.12f)); break;
    case 10: glowRing(c, m, 56, 8, hex(0xC8FFC0, 0.95f)); circle(c, m, 60, hex(0xA0FFA0, 0.25f)); break;
    case 12: glowRing(c, m, 48, 14, hex(0xB09A78, 0.8f)); break;  // dust ring
    case 13: glowRing(c, m, 54, 9, hex(0xFFF0C0, 0.95f)); glowRing(c, m, 40, 5, hex(0xFFFFFF, 0.6f)); break;
    case 14:  // frost burst
      glow(c, m, 60, hex(0xA8E8FF, 0.6f), 1.2f);
      polygon(c, starPoints(m, 58, 18, 8), Solid{hex(0xE0F8FF, 0.7f)});
      break;
    case 15: glowRing(c, m, 55, 7, hex(0xFFFFFF, 0.9f)); break;
    case 16:  // aura ring under a unit, seen in perspective
      // Dividing y by 0.5 squashes the circle to 50 wide and 25 high, measured from the centre.
      // The result is below zero in the band to be painted, which is about 8 pixels wide at the
      // sides but 4 at the top and bottom.
      c.fill(0, 0, 128, 128, [&](float x, float y) { return std::fabs(len(P{x - 64, (y - 64) / 0.5f}) - 50) - 4; },
             Solid{hex(0xFFFFFF, 0.9f)});
      ellipse(c, m, 50, 25, Solid{hex(0xFFFFFF, 0.18f)});
      break;
    case 17:  // reverse swirl
      for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 40; ++k) {
          // Along each of the three arms t drives radius, angle, dot size and opacity together, so
          // the dots grow larger and denser outwards. The last dot ends near 61 pixels from the
          // centre, inside the 64 available.
          float t = k / 40.0f, a = i * 2 * kPi / 3 + t * 4;
          circle(c, m + rot(P{10 + 46 * t, 0}, a), 2 + 4 * t, hex(0x9AFFB0, 0.25f + 0.5f * t));
        }
      break;
    case 18:  // flicker aura
      for (int i = 0; i < 10; ++i) {
        // Ten spikes evenly spaced; the extra 0.2 radians at the tip slants them like flames.
        float a = i * 2 * kPi / 10;
        taper(c, m + rot(P{34, 0}, a), m + rot(P{58, 0}, a + 0.2f), 7, 1, hex(0xFFD060, 0.8f));
      }
      glowRing(c, m, 36, 10, hex(0xFFE080, 0.6f));
      break;
    case 19:  // landing/warning marker
      ring(c, m, 50, 5, hex(0xFF4030, 0.9f));
      ring(c, m, 30, 3, hex(0xFF4030, 0.7f));
      capsule(c, {64, 8}, {64, 120}, 2, hex(0xFF4030, 0.6f));
      capsule(c, {8, 64}, {120, 64}, 2, hex(0xFF4030, 0.6f));
      break;
    case 22: glowRing(c, m, 50, 12, hex(0xFFFFFF, 0.95f)); break;
    case 23:  // ping (tinted per player)
      ring(c, m, 50, 6, hex(0xFFFFFF));
      ring(c, m, 30, 4, hex(0xFFFFFF, 0.7f));
      circle(c, m, 9, hex(0xFFFFFF));
      break;
    case 40: orb(c, m, 26, hex(0x80E040)); break;
    case 41: {  // thrown slime
      ellipse(c, {64, 70}, 34, 28, Radial{{54, 56}, 44, hex(0xA8F080), hex(0x3A9A28)});
      circle(c, {54, 64}, 5, pal::ink);
      circle(c, {74, 64}, 5, pal::ink);
      circle(c, {50, 56}, 6, hex(0xFFFFFF, 0.5f));
      break;
    }
    case 42: orb(c, m, 20, hex(0xFF60C0)); break;
    case 43:  // large timed object: a ticking bomb
      circle(c, {64, 70}, 40, Radial{{50, 56}, 56, hex(0x5A5A6A), hex(0x151520)});
      capsule(c, {80, 34}, {94, 18}, 4, hex(0x8A6A3A));
      glow(c, {96, 16}, 14, hex(0xFFC040, 0.9f));
      break;
    case 44:  // level-3 stomp field
      circle(c, m, 60, Radial{m, 60, hex(0xFFD080, 0.7f), hex(0xFF8030, 0.0f)});
      glowRing(c, m, 46, 10, hex(0xFFF0C0, 0.8f));
      break;
    case 45: polygon(c, starPoints(m, 60, 24, 12), Radial{m, 60, hex(0xFFFFFF, 0.9f), hex(0xFF8080, 0.2f)}); break;
    case 46: circle(c, m, 60, Radial{m, 60, hex(0x90FF40, 0.5f), hex(0x406010, 0.15f)}); glowRing(c, m, 56, 6, hex(0xC0FF60, 0.8f)); break;
    case 48: case 49: case 50: {  // egg: whole, cracking, hatching
      ellipse(c, {64, 70}, 30, 40, Radial{{54, 54}, 50, hex(0xF4EAD0), hex(0xA89870)});
      for (int i = 0; i < 5; ++i) circle(c, {50.0f + i * 7, 60.0f + (i % 2) * 18}, 3.5f, hex(0x7A9A40));
      // The stages build on each other: frame 49 adds the crack to the whole egg, and frame 50
      // keeps the crack and adds the opening.
      if (f >= 49) polyLine(c, {{40, 58}, {52, 66}, {60, 56}, {70, 68}, {80, 58}, {90, 66}}, 2.5f, hex(0x3A2A10));
      if (f == 50) {
        // The lower edge repeats the points of the crack, so the opening ends exactly on it;
        // change both together.
        polygon(c, {{40, 58}, {52, 66}, {60, 56}, {70, 68}, {80, 58}, {90, 66}, {64, 24}}, hex(0x2A1A08));
        circle(c, {58, 48}, 4, hex(0xFFE040));
        circle(c, {72, 48}, 4, hex(0xFFE040));
      }
      break;
    }
  }
}

// Fills the whole canvas pixel by pixel with a horizontal beam that is brightest on its centre
// line. A wobble of 0 gives a straight beam whatever the seed.
static void drawBeam(Canvas& c, Rgba core, Rgba edge, float wobble, uint32_t seed) {
  for (int x = 0; x < c.w; ++x) {
    // Noise sampled every 24 pixels bends the line gently. Subtracting 0.5 centres the bend, so
    // for noise between 0 and 1 a wobble of 14 moves the line by at most 7 pixels either way.
    float off = wobble * (valueNoise(x / 24.0f, 0, 1000, seed) - 0.5f);
    for (int y = 0; y < c.h; ++y) {
      // Distance from the bent centre line as a share of half the height, taken at the pixel's
      // middle. From d = 1 on there is nothing to paint.
      float d = std::fabs(y + 0.5f - (c.h / 2.0f + off)) / (c.h / 2.0f);
      if (d >= 1) continue;
      // The colour has turned fully into edge by d = 0.5, while the opacity falls with the square:
      // 0.25 at that point and 0 at d = 1.
      c.over(x, y, mix(core, edge, smooth(0, 0.5f, d)), (1 - d) * (1 - d));
    }
  }
}

void drawEffects(Sheet& s) {
  s.each(64, 64, draw64);
  s.each(128, 128, draw128);
  s.one(32, 32, 24, [](Canvas& c) {  // chain link
    ellipse(c, {16, 16}, 13, 8, Solid{hex(0x9AA0AA)});
    ellipse(c, {16, 16}, 8, 3.5f, Solid{hex(0x000000, 0)});
    // Taking the absolute distance to an ellipse and subtracting 2.5 leaves a band 5 pixels thick
    // along its outline, the metal of the link.
    c.fill(0, 0, 32, 32, [](float x, float y) { return std::fabs(sdEllipse({x, y}, {16, 16}, 11, 6, 0)) - 2.5f; },
           Linear{{0, 8}, {0, 24}, hex(0xE0E4EC), hex(0x50545C)});
  });
  s.each(32, 64, [](int f, Canvas& c) {  // flame tongues
    // The tip leans left on frame 4 and right on the others. The inner tongue leans 0.6 as far, so
    // the two keep a common slant.
    float lean = f == 4 ? -3.0f : 3.0f;
    polygon(c, {{16 + lean, 2}, {29, 44}, {24, 60}, {8, 60}, {3, 44}}, Linear{{0, 2}, {0, 62}, hex(0xFF5010, 0.3f), hex(0xFF8A20)});
    polygon(c, {{16 + lean * 0.6f, 20}, {24, 48}, {20, 60}, {12, 60}, {8, 48}}, Linear{{0, 20}, {0, 62}, hex(0xFFC040), hex(0xFFF4C0)});
  });
  s.each(64, 128, [](int f, Canvas& c) {
    if (f == 16) {  // sword swing arc
      for (int k = 0; k < 48; ++k) {
        // Dividing by 47 lets the 48 dots reach both ends of the arc, from -1.2 to 1.2 radians.
        // Their radius follows half a sine wave: 3 at the ends and 10 in the middle, where the
        // stroke just touches the right edge at x = 64.
        float t = k / 47.0f, a = -1.2f + 2.4f * t;
        P p{10 + 44 * std::cos(a), 64 + 56 * std::sin(a)};
        circle(c, p, 3 + 7 * std::sin(t * kPi), hex(0xFFFFFF, 0.15f + 0.6f * std::sin(t * kPi)));
      }
    } else {  // pierce shot: an upward spear of light
      glow(c, {32, 64}, 60, hex(0x80FFC0, 0.4f));
      polygon(c, {{32, 2}, {42, 30}, {36, 126}, {28, 126}, {22, 30}}, Linear{{0, 0}, {0, 128}, hex(0xFFFFFF), hex(0x40E090, 0.2f)});
    }
  });
  s.one(128, 64, 5, [](Canvas& c) {  // hook head, pointing right
    capsule(c, {6, 32}, {80, 32}, 5, hex(0x8A9098));
    polygon(c, {{124, 32}, {84, 10}, {92, 32}, {84, 54}}, Linear{{84, 0}, {124, 0}, hex(0x70767E), hex(0xE8ECF2)});
    c.fill(60, 0, 128, 64, [](float x, float y) {
      float d = std::fabs(len(P{x - 96, y - 32}) - 22) - 3.5f;
      // Raising the distance to at least 10 keeps the left half out of the shape, so half a ring
      // remains on the side of the point.
      return x < 96 ? std::max(d, 10.0f) : d;
    }, Solid{hex(0xC0C6CE)});
  });
  s.each(192, 192, [](int f, Canvas& c) {  // mage shield with 1..5 charges
    // Frame 10 gives one charge and frame 14 gives five; with 0 or less the loop below draws no
    // orb.
    int n = f - 9;
    P m{96, 96};
    glowRing(c, m, 78, 14, hex(0x9A80FF, 0.7f));
    circle(c, m, 82, hex(0x8A70FF, 0.12f));
    // The spacing is a fifth of a turn for any n, starting at the top, so orbs already shown keep
    // their place when a charge is added. The halo reaches 78 + 17.1 = 95.1 pixels, just inside
    // the 96 of the cell.
    for (int i = 0; i < n; ++i) orb(c, m + rot(P{78, 0}, -kPi / 2 + i * 2 * kPi / 5), 9, hex(0xB8A8FF));
  });
  s.each(256, 64, [](int f, Canvas& c) {
    if (f == 1) {  // hit-flash streak
      polygon(c, {{4, 32}, {180, 20}, {252, 32}, {180, 44}}, Linear{{0, 0}, {256, 0}, hex(0xFFFFFF, 0.1f), hex(0xFFFFFF)});
      glow(c, {200, 32}, 40, hex(0xFFF0C0, 0.7f));
    } else if (f == 6) {
      drawBeam(c, hex(0xFFFFFF), hex(0xFF6040), 0, 6);
    } else {
      // The sign of the wobble flips the direction of the bend, and the frame number as seed gives
      // each frame its own shape.
      drawBeam(c, hex(0xF0FFF0), hex(0x40E070), f == 18 ? 14.0f : -14.0f, uint32_t(f));
    }
  });
}

void drawLevelObjects(Sheet& s) {
  s.each(128, 128, [](int f, Canvas& c) {
    P m{64, 64};
    if (f <= 3) {  // spike trap: 0 down, 3 fully raised
      roundRect(c, 14, 70, 114, 110, 8, Linear{{0, 70}, {0, 110}, hex(0x5A5A62), hex(0x2A2A30)});
      roundRectLine(c, 14, 70, 114, 110, 8, 2, hex(0x15151A));
      // The spikes grow by 16 pixels per frame, so their tips stand at y 72, 56 and 40 on frames 1
      // to 3; frame 0 shows holes instead.
      float h = f * 16.0f;
      for (int i = 0; i < 4; ++i) {
        float x = 28 + i * 24;
        if (f == 0) {
          circle(c, {x, 90}, 5, hex(0x101014));
        } else {
          polygon(c, {{x, 88 - h}, {x + 8, 92}, {x - 8, 92}}, Linear{{x - 8, 0}, {x + 8, 0}, hex(0xE8ECF0), hex(0x6A707A)});
        }
      }
    } else if (f == 4) {  // poison particle field
      ellipse(c, {64, 84}, 56, 28, Radial{{64, 84}, 56, hex(0x70E040, 0.55f), hex(0x407020, 0.05f)});
      for (int i = 0; i < 7; ++i) circle(c, {24.0f + i * 13, 80.0f + (i % 3) * 6}, 5, hex(0xA0FF60, 0.6f));
    } else if (f == 5) {  // turret trap
      ellipse(c, {64, 98}, 44, 16, Solid{hex(0x000000, 0.3f)});
      roundRect(c, 34, 64, 94, 100, 8, Linear{{0, 64}, {0, 100}, hex(0x7A7E88), hex(0x30323A)});
      circle(c, {64, 60}, 24, Radial{{56, 50}, 32, hex(0x9AA0AA), hex(0x3A3C44)});
      roundRect(c, 64, 52, 116, 66, 4, hex(0x2A2C32));
      circle(c, {64, 60}, 7, hex(0xFF4030));
    } else if (f == 6) {
      puff(c, m, 58, hex(0x80C040, 0.6f), 6);
    } else if (f == 16) {  // passable decoration: a fern bush
      for (int i = 0; i < 9; ++i) {
        // Fans nine fronds around straight up, which is -pi / 2 because y grows downwards. The
        // outermost lean 1.32 radians, about 76 degrees, to either side.
        float a = -kPi / 2 + (i - 4) * 0.33f;
        taper(c, {64, 110}, P{64, 110} + rot(P{70, 0}, a), 10, 2, Solid{i % 2 ? hex(0x3E8A38) : hex(0x2E6A2C)});
      }
    } else if (f == 20) {  // crystal altar
      roundRect(c, 20, 86, 108, 118, 6, Linear{{0, 86}, {0, 118}, hex(0x9A968C), hex(0x4A4840)});
      roundRect(c, 34, 70, 94, 90, 4, hex(0x7A766C));
      polygon(c, {{64, 10}, {82, 44}, {64, 76}, {46, 44}}, Linear{{46, 0}, {82, 0}, hex(0x80E8FF), hex(0x2A70C0)});
      glow(c, {64, 44}, 40, hex(0x9AF0FF, 0.5f));
    } else if (f == 21) {  // portal (and the green revive flash)
      glow(c, m, 64, hex(0x60FF80, 0.6f), 1.2f);
      for (int k = 0; k < 60; ++k) {
        // Ten radians make a little over one and a half turns, with the dots growing as the spiral
        // widens.
        float t = k / 60.0f, a = t * 10;
        circle(c, m + rot(P{6 + 44 * t, 0}, a), 2 + 3 * t, hex(0xD0FFD8, 0.6f));
      }
      ring(c, m, 52, 5, hex(0x9AFFB0, 0.9f));
    } else if (f == 23) {  // destructible crate
      ellipse(c, {66, 108}, 46, 10, Solid{hex(0x000000, 0.35f)});
      roundRect(c, 22, 28, 106, 108, 4, Linear{{0, 28}, {0, 108}, hex(0xC08A4A), hex(0x7A5028)});
      roundRectLine(c, 24, 30, 104, 106, 4, 6, hex(0x5A3A1A));
      capsule(c, {28, 34}, {100, 102}, 5, hex(0x8A5E30));
      capsule(c, {28, 68}, {100, 68}, 3, hex(0x5A3A1A));
    } else if (f >= 32 && f <= 37) {  // rising particles, growing then fading
      // From 0 on frame 32 to 1 on frame 37. Over that span the particle climbs from y 90 to 40,
      // its glow widens from 24 to 34 and fades from 0.9 to 0.3, and its core shrinks from 6 to 3.
      float t = (f - 32) / 5.0f;
      glow(c, {64, 90 - 50 * t}, 24 + 10 * t, hex(0xA0FF60, 0.9f - 0.6f * t));
      circle(c, {64, 90 - 50 * t}, 6 - 3 * t, hex(0xE0FFB0, 0.9f - 0.5f * t));
    }
  });
}

void drawProps(Sheet& s) {
  s.each(64, 64, [](int f, Canvas& c) {
    if (f == 0 || f == 8) {  // tombstone (8: under the mouse)
      if (f == 8) glow(c, {32, 34}, 32, hex(0xFFF0A0, 0.6f));
      ellipse(c, {32, 58}, 22, 5, Solid{hex(0x000000, 0.35f)});
      c.fill(0, 0, 64, 64, [](float x, float y) {
        float body = sdRoundBox({x, y}, 16, 14, 48, 58, 2);
        float top = len(P{x - 32, y - 22}) - 16;
        // Above y = 22 the outline is a circle and below it a box. The circle's radius of 16
        // equals half the box width, from 16 to 48, so the sides meet without a step.
        return y < 22 ? top : body;
      }, Linear{{0, 8}, {0, 58}, f == 8 ? hex(0xC8C8D0) : hex(0xA0A0A8), hex(0x4A4A52)});
      roundRect(c, 29, 20, 35, 44, 1.5f, hex(0x3A3A40));
      roundRect(c, 23, 26, 41, 31, 1.5f, hex(0x3A3A40));
    } else if (f == 3) {  // enemy spawner / small level-end pickup: a rune stone
      ellipse(c, {32, 56}, 24, 6, Solid{hex(0x000000, 0.35f)});
      polygon(c, {{32, 4}, {52, 22}, {46, 56}, {18, 56}, {12, 22}}, Linear{{0, 4}, {0, 56}, hex(0x6A5A8A), hex(0x2A2038)});
      glow(c, {32, 30}, 18, hex(0xC080FF, 0.8f));
      polygon(c, starPoints({32, 30}, 10, 4, 4), hex(0xF0D8FF));
    } else if (f == 4) {  // tutorial pointing arrow (down)
      roundRect(c, 24, 4, 40, 34, 3, hex(0xFFE45A));
      polygon(c, {{32, 62}, {10, 32}, {54, 32}}, hex(0xFFE45A));
      // Traces shaft and head as one outline, and repeats the first point at the end to close it.
      polyLine(c, {{24, 4}, {40, 4}, {40, 32}, {54, 32}, {32, 62}, {10, 32}, {24, 32}, {24, 4}}, 2, hex(0x7A5A10));
    }
  });
}

void drawAuras(Sheet& s) {
  s.each(256, 256, [](int f, Canvas& c) {
    P m{128, 128};
    // Frames up to 5 are the white set and later ones the dark set, so the pair 5 and 6 is one
    // mark in two colours.
    bool white = f <= 5;
    Rgba col = white ? hex(0xFFFFF0) : hex(0x5A2A9A);
    if (f == 5 || f == 6) {  // glow and immunity mark
      glow(c, m, 126, withAlpha(col, 0.8f), 1.2f);
      ring(c, m, 70, 6, withAlpha(white ? hex(0xFFFFFF) : hex(0x9A60E0), 0.9f));
      return;
    }
    // White frames 0 to 4 and dark frames 8 to 12 share the same five steps.
    int k = white ? f : f - 8;  // 0..4: the aura rises, frame 4 is the essence marker
    float t = k / 4.0f;
    // Dividing y by 0.45 lays the ring flat: 90 wide and 40.5 high, measured from its centre at y
    // = 170.
    c.fill(0, 0, 256, 256, [&](float x, float y) { return std::fabs(len(P{x - 128, (y - 170) / 0.45f}) - 90) - 6; },
           Solid{withAlpha(col, 0.7f)});
    for (int i = 0; i < 7; ++i) {
      // The wisps are an even 40 high at t = 0. As t grows, the sine term of i spreads them, and
      // at t = 1 they stand between 58 and 130 high.
      float x = 60 + i * 23, h = 40 + 90 * t * (0.6f + 0.4f * std::sin(i * 1.7f));
      taper(c, {x, 176}, {x + 6 * std::sin(i + t * 3), 176 - h}, 9, 2, Solid{withAlpha(col, 0.45f + 0.3f * t)});
    }
    if (k == 4) essenceDrop(c, {128, 70}, 22, white);
  });
}

// Covers the cell with one colour, dark on frame 0 and white otherwise, whose opacity grows from
// the middle to the corners.
static void screenGlow(Sheet& s, float strength) {
  s.each(512, 384, [&](int f, Canvas& c) {
    Rgba col = f == 0 ? hex(0x140824) : hex(0xFFFFFF);
    for (int y = 0; y < 384; ++y)
      for (int x = 0; x < 512; ++x) {
        float dx = (x - 256) / 256.0f, dy = (y - 192) / 192.0f;
        float d = std::sqrt(dx * dx + dy * dy) / 1.4142f;  // 0 in the middle, 1 in the corners
        // The second term is a base opacity for the whole picture, and a lower strength raises it.
        // Strength 0.9 runs from 0.04 in the middle to 0.94 in the corners, while 0.6 runs from
        // 0.16 to 0.76.
        c.over(x, y, col, clamp01(strength * std::pow(d, 1.6f) + (1 - strength) * 0.4f));
      }
  });
}

// A high strength leaves the middle of the screen almost clear and darkens or brightens the
// borders.
void drawScreenGlow(Sheet& s) { screenGlow(s, 0.9f); }
// The lower strength gives a flatter wash that also tints the middle.
void drawScreenFlash(Sheet& s) { screenGlow(s, 0.6f); }

void drawDrainBeam(Sheet& s) {
  // Both wobble and seed depend on the frame, so successive frames bend further and differently:
  // 10 on frame 0, 14 on frame 1.
  s.each(256, 64, [](int f, Canvas& c) { drawBeam(c, hex(0xFFC0E0), hex(0xA01040), 10 + 4.0f * f, 65 + uint32_t(f)); });
}

}  // namespace art
