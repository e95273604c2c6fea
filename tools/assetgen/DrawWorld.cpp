// Ground: the seamless background tiles, the small and large ground tiles and the drifting layer.
#include "Kit.h"

namespace art {

namespace {

// Paints ground cells that repeat without a seam, and a see-through mist layer. ground() first
// covers the whole cell with noise coloured by a GroundStyle; the scatter helpers then add tufts,
// flowers and stones through wrapped(), which repeats each shape one cell over in all directions.
// A seed taken from the sheet feeds both noise and Rng, and one Rng passes by reference through
// the helpers of a cell, so a changed count or call order shifts whatever is scattered after it.
struct GroundStyle {
  Rgba lo, hi, speck;
  int period;        // noise lattice cells across the tile
  float contrast;
};

// An opaque ground that repeats across the cell's width and height.
void ground(Canvas& c, const GroundStyle& g, uint32_t seed) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float u = x / float(c.w) * g.period, v = y / float(c.h) * g.period;
      float n = fbm(u, v, g.period, 4, seed);
      // The factor on the coordinates and on the period must be the same (8 and 8, 40 and 40);
      // otherwise the noise would not close at the cell edge and a seam would show.
      float fine = valueNoise(u * 8, v * 8, g.period * 8, seed + 99);
      float grain = valueNoise(u * 40, v * 40, g.period * 40, seed + 77);
      // Contrast stretches the noise around 0.5: with 1.6 a value of 0.7 becomes 0.82, and clamp01
      // catches what leaves 0 to 1.
      float t = clamp01(0.5f + (n - 0.5f) * g.contrast);
      Rgba col = mix(g.lo, g.hi, t);
      col = shade(col, 0.92f + 0.1f * fine + 0.08f * grain);
      if (grain > 0.8f) col = mix(col, g.speck, 0.6f * smooth(0.8f, 0.95f, grain));
      c.over(x, y, col, 1);
    }
}

// Draws fn at p and at its copies one tile over, so shapes crossing an edge wrap around.
template <class Fn>
void wrapped(Canvas& c, P p, Fn fn) {
  // On a canvas 64 wide, a shape at x 2 is repeated at 66, where its left overhang fills in at the
  // right edge. fn must draw the same thing in all nine calls, so callers take their random values
  // before calling.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) fn(p + P{float(dx * c.w), float(dy * c.h)});
}

void grassTufts(Canvas& c, Rng& rng, int n, Rgba col, float size) {
  for (int i = 0; i < n; ++i) {
    P p{rng.range(0, float(c.w)), rng.range(0, float(c.h))};
    float s = size * rng.range(0.6f, 1.2f);
    Rgba k = shade(col, rng.range(0.8f, 1.2f));
    wrapped(c, p, [&](P q) {
      for (int b = -2; b <= 2; ++b) taper(c, q, q + P{b * s * 0.35f, -s}, s * 0.12f, 0.3f, k);
    });
  }
}

void flowers(Canvas& c, Rng& rng, int n, float size) {
  const uint32_t cols[4] = {0xF4E060, 0xF0F0F8, 0xE070B0, 0x80A0FF};
  for (int i = 0; i < n; ++i) {
    P p{rng.range(0, float(c.w)), rng.range(0, float(c.h))};
    Rgba col = hex(cols[rng.next() % 4]);
    wrapped(c, p, [&](P q) {
      for (int k = 0; k < 5; ++k) circle(c, q + rot(P{size * 0.5f, 0}, k * 2 * kPi / 5), size * 0.4f, col);
      circle(c, q, size * 0.3f, hex(0xF0A020));
    });
  }
}

void pebbles(Canvas& c, Rng& rng, int n, Rgba col, float size) {
  for (int i = 0; i < n; ++i) {
    P p{rng.range(0, float(c.w)), rng.range(0, float(c.h))};
    float rx = size * rng.range(0.6f, 1.3f), ry = rx * rng.range(0.5f, 0.8f);
    Rgba k = shade(col, rng.range(0.8f, 1.2f));
    wrapped(c, p, [&](P q) {
      ellipse(c, q + P{1.5f, 2}, rx, ry, Solid{hex(0x000000, 0.3f)});
      ellipse(c, q, rx, ry, Radial{q - P{rx * 0.3f, ry * 0.4f}, rx * 1.3f, shade(k, 1.3f), shade(k, 0.7f)});
    });
  }
}

// Period 4 puts four noise cells across a tile; kMoss and kRock use 2, which makes their patches
// twice as broad.
const GroundStyle kGrass{hex(0x2F5A24), hex(0x5A8A34), hex(0x8AB050), 4, 1.6f};
const GroundStyle kDarkGrass{hex(0x1E4020), hex(0x3C6A2C), hex(0x6A9040), 4, 1.5f};
const GroundStyle kMoss{hex(0x3A5A2A), hex(0x6A8A3A), hex(0x9AB060), 2, 1.3f};
const GroundStyle kDirt{hex(0x5A4028), hex(0x8A6840), hex(0xA88A60), 4, 1.4f};
const GroundStyle kMud{hex(0x3A2C1E), hex(0x5E4830), hex(0x7A6448), 4, 1.2f};
const GroundStyle kSand{hex(0xC89A5A), hex(0xE8C888), hex(0xF8E4B0), 4, 1.3f};
const GroundStyle kDarkSand{hex(0xA8784A), hex(0xC8A068), hex(0xE0C090), 4, 1.3f};
const GroundStyle kRock{hex(0x6A5A4A), hex(0x9A8670), hex(0xB8A690), 2, 1.6f};

// A stone wall block, drawn to stand on its cell (lit from the top-left).
void wallBlock(Canvas& c) {
  float s = c.w / 64.0f;
  roundRect(c, 2 * s, 2 * s, 62 * s, 62 * s, 4 * s, Linear{{0, 0}, {0, 64 * s}, hex(0x8A8478), hex(0x4A463E)});
  for (int row = 0; row < 4; ++row) {
    float y = (2 + row * 15) * s;
    capsule(c, {3 * s, y + 15 * s}, {61 * s, y + 15 * s}, 1.2f * s, hex(0x2A2620));
    // Odd courses shift by half a brick: even rows have joints at 18 and 50, odd rows one at 34
    // inside the block.
    float off = (row % 2) ? 16 : 0;
    for (float x = 2 + off; x < 62; x += 32) capsule(c, {(x + 16) * s, y}, {(x + 16) * s, y + 15 * s}, 1.2f * s, hex(0x2A2620));
  }
  roundRectLine(c, 3 * s, 3 * s, 61 * s, 61 * s, 4 * s, 2 * s, hex(0x1A1814));
  capsule(c, {6 * s, 5 * s}, {58 * s, 5 * s}, 1 * s, hex(0xFFFFFF, 0.3f));
}

}  // namespace

void drawForestBackground(Sheet& s) {
  s.one(512, 512, 0, [&](Canvas& c) {
    ground(c, GroundStyle{hex(0x27501F), hex(0x4E7E2E), hex(0x7AA048), 4, 1.7f}, s.seed());
    Rng rng(s.seed());
    grassTufts(c, rng, 160, hex(0x3E7A2C), 14);
    flowers(c, rng, 18, 6);
    pebbles(c, rng, 10, hex(0x7A7466), 5);
  });
}

void drawDesertBackground(Sheet& s) {
  s.one(512, 512, 0, [&](Canvas& c) {
    ground(c, kSand, s.seed());
    // Wind ripples that wrap: a sine over a tileable phase.
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x) {
        // x / 128 runs from 0 to 4 over 512 pixels, matching the period of 4, and the sine below
        // makes 24 whole cycles, so the ripples close at the edges.
        float ph = fbm(x / 128.0f, y / 128.0f, 4, 2, s.seed() + 5) * 6;
        float r = std::sin((y / 512.0f) * 2 * kPi * 24 + ph * 2);
        if (r > 0.7f) c.over(x, y, hex(0xFFF0C8), 0.25f * (r - 0.7f) / 0.3f);
        if (r < -0.8f) c.over(x, y, hex(0x8A6030), 0.2f);
      }
    Rng rng(s.seed());
    pebbles(c, rng, 22, hex(0xA08060), 4);
  });
}

static void forestTile(Canvas& c, int kind, uint32_t seed) {
  Rng rng(seed);
  // Sizes scale with k and counts with k * k, which holds the density: a 128 cell has k = 2 and
  // gets 40 tufts of size 16 where a 64 cell gets 10 of size 8.
  float k = c.w / 64.0f;
  switch (kind % 8) {
    case 0: ground(c, kGrass, seed); grassTufts(c, rng, int(10 * k * k), hex(0x4A8A34), 8 * k); break;
    case 1: ground(c, kDarkGrass, seed); grassTufts(c, rng, int(10 * k * k), hex(0x2E5E26), 8 * k); break;
    case 2: ground(c, kGrass, seed); flowers(c, rng, int(4 * k * k), 4 * k); break;
    case 3: ground(c, kMoss, seed); pebbles(c, rng, int(3 * k * k), hex(0x7A7466), 3 * k); break;
    case 4: ground(c, kDirt, seed); pebbles(c, rng, int(4 * k * k), hex(0x8A7A66), 2.5f * k); break;
    case 5: ground(c, kMud, seed); break;
    case 6: ground(c, kDirt, seed); grassTufts(c, rng, int(5 * k * k), hex(0x4A7A2C), 7 * k); break;
    case 7: ground(c, kDarkGrass, seed); flowers(c, rng, int(3 * k * k), 3.5f * k); grassTufts(c, rng, int(6 * k * k), hex(0x2E5E26), 7 * k); break;
  }
}

void drawForestTiles(Sheet& s) {
  s.each(64, 64, [&](int f, Canvas& c) {
    // Returns before a kind is picked; 27 % 8 would otherwise give the moss tile.
    if (f == 27) return wallBlock(c);
    forestTile(c, f, s.seed() + uint32_t(f));
  });
  // The shift by 3 makes large frame 0 a moss tile, and the 1000 added to the seed gives large
  // tiles a different layout from the small ones.
  s.each(128, 128, [&](int f, Canvas& c) { forestTile(c, f + 3, s.seed() + 1000 + uint32_t(f)); });
}

static void desertTile(Canvas& c, int kind, uint32_t seed) {
  Rng rng(seed);
  float k = c.w / 64.0f;
  switch (kind % 6) {
    case 0: ground(c, kSand, seed); break;
    case 1: ground(c, kDarkSand, seed); pebbles(c, rng, int(3 * k * k), hex(0xA08060), 2.5f * k); break;
    case 2: ground(c, kSand, seed); pebbles(c, rng, int(5 * k * k), hex(0x9A8468), 3 * k); break;
    case 3: ground(c, kRock, seed); break;
    case 4: ground(c, kDarkSand, seed); grassTufts(c, rng, int(3 * k * k), hex(0x8A8A40), 7 * k); break;
    case 5: ground(c, kSand, seed); pebbles(c, rng, int(2 * k * k), hex(0xC0A888), 4 * k); break;
  }
}

void drawDesertTiles(Sheet& s) {
  s.each(128, 128, [&](int f, Canvas& c) { desertTile(c, f, s.seed() + uint32_t(f)); });
  s.each(64, 64, [&](int f, Canvas& c) { desertTile(c, f, s.seed() + 500 + uint32_t(f)); });
}

void drawDriftLayer(Sheet& s) {
  // One 2048 x 2048 picture of soft mist that tiles; its four quarters are the four frames.
  Canvas& c = s.canvas;
  // The width serves for both loops, so the canvas has to be square.
  const int n = c.w;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Factor and period are both 6 over the whole picture, so it wraps at its outer edges while
      // the quarters run on into each other.
      float v = fbm(x / float(n) * 6, y / float(n) * 6, 6, 5, s.seed());
      float a = smooth(0.45f, 0.8f, v) * 0.55f;
      if (a > 0.003f) c.over(x, y, hex(0xFFFFFF), a);
    }
}

}  // namespace art
