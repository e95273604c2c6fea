// A small anti-aliased software rasteriser for the art generator. Shapes are
// signed-distance functions in pixel space; coverage is the distance clamped
// to one pixel. Pixels are stored premultiplied, colours are given straight.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace art {

struct P {
  float x = 0, y = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
inline P operator*(P a, float k) { return {a.x * k, a.y * k}; }
inline float dot(P a, P b) { return a.x * b.x + a.y * b.y; }
inline float len(P a) { return std::sqrt(dot(a, a)); }
inline P rot(P a, float rad) {
  float c = std::cos(rad), s = std::sin(rad);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}
inline P lerp(P a, P b, float t) { return a + (b - a) * t; }
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float smooth(float e0, float e1, float v) {
  float t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
constexpr float kPi = 3.14159265358979f;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};
// 0xRRGGBB with an opacity.
inline Rgba hex(uint32_t c, float a = 1) {
  return {((c >> 16) & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, (c & 255) / 255.0f, a};
}
inline Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// k < 1 darkens toward black, k > 1 lightens toward white.
inline Rgba shade(Rgba c, float k) {
  if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
  float t = std::min(k - 1, 1.0f);
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
inline Rgba withAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }

class Canvas {
 public:
  Canvas(int width, int height) : w(width), h(height), px(size_t(width) * height * 4, 0.0f) {}
  int w, h;
  std::vector<float> px;  // premultiplied RGBA

  float* at(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
  const float* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
  void over(int x, int y, Rgba c, float cov) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float a = c.a * cov;
    if (a <= 0) return;
    float* p = at(x, y);
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  }
  // Fill the pixels of box (x0,y0)-(x1,y1) where sdf(x, y) < 0; paint(x, y) gives the colour.
  template <class Sdf, class Paint>
  void fill(float x0, float y0, float x1, float y1, Sdf sdf, Paint paint) {
    int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    int ix1 = std::min(w, int(std::ceil(x1)) + 1), iy1 = std::min(h, int(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
      for (int x = ix0; x < ix1; ++x) {
        float fx = x + 0.5f, fy = y + 0.5f;
        float cov = clamp01(0.5f - sdf(fx, fy));
        if (cov > 0) over(x, y, paint(fx, fy), cov);
      }
  }
  // Composite src over this canvas with its top-left at (x, y), optionally mirrored left-right.
  void paste(const Canvas& src, int x, int y, bool mirror = false, float opacity = 1);
  // Keep the picture but fade it (used for ghosts and afterimages).
  void multiplyAlpha(float k);
};

// A paint that is one colour.
struct Solid {
  Rgba c;
  Rgba operator()(float, float) const { return c; }
};
// A linear gradient from colour a at point pa to colour b at point pb.
struct Linear {
  P pa, pb;
  Rgba a, b;
  Rgba operator()(float x, float y) const {
    P d = pb - pa;
    float t = clamp01(dot(P{x, y} - pa, d) / std::max(1e-6f, dot(d, d)));
    return mix(a, b, t);
  }
};
// A radial gradient from colour a at the centre to b at radius r.
struct Radial {
  P c;
  float r;
  Rgba a, b;
  Rgba operator()(float x, float y) const { return mix(a, b, clamp01(len(P{x, y} - c) / r)); }
};

// Signed distances.
float sdSegment(P p, P a, P b);
float sdEllipse(P p, P c, float rx, float ry, float angle);
float sdPolygon(P p, const std::vector<P>& v);
float sdRoundBox(P p, float x0, float y0, float x1, float y1, float r);

// Shapes with any paint.
template <class Paint>
void circle(Canvas& c, P ctr, float r, Paint paint) {
  c.fill(ctr.x - r, ctr.y - r, ctr.x + r, ctr.y + r, [=](float x, float y) { return len(P{x, y} - ctr) - r; }, paint);
}
template <class Paint>
void ellipse(Canvas& c, P ctr, float rx, float ry, Paint paint, float angle = 0) {
  float m = std::max(rx, ry);
  c.fill(ctr.x - m, ctr.y - m, ctr.x + m, ctr.y + m,
         [=](float x, float y) { return sdEllipse(P{x, y}, ctr, rx, ry, angle); }, paint);
}
// A thick line with round ends (width = 2 r).
template <class Paint>
void capsule(Canvas& c, P a, P b, float r, Paint paint) {
  c.fill(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
         [=](float x, float y) { return sdSegment(P{x, y}, a, b) - r; }, paint);
}
// A limb that tapers from radius ra at a to rb at b.
template <class Paint>
void taper(Canvas& c, P a, P b, float ra, float rb, Paint paint) {
  float m = std::max(ra, rb);
  c.fill(std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::max(a.x, b.x) + m, std::max(a.y, b.y) + m,
         [=](float x, float y) {
           P p{x, y}, ab = b - a;
           float t = clamp01(dot(p - a, ab) / std::max(1e-6f, dot(ab, ab)));
           return len(p - (a + ab * t)) - (ra + (rb - ra) * t);
         },
         paint);
}
template <class Paint>
void polygon(Canvas& c, const std::vector<P>& v, Paint paint) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (P p : v) x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  c.fill(x0, y0, x1, y1, [&](float x, float y) { return sdPolygon(P{x, y}, v); }, paint);
}
template <class Paint>
void roundRect(Canvas& c, float x0, float y0, float x1, float y1, float r, Paint paint) {
  c.fill(x0, y0, x1, y1, [=](float x, float y) { return sdRoundBox(P{x, y}, x0, y0, x1, y1, r); }, paint);
}
// An outline of a rounded box, stroke width sw, centred on its edge.
template <class Paint>
void roundRectLine(Canvas& c, float x0, float y0, float x1, float y1, float r, float sw, Paint paint) {
  c.fill(x0 - sw, y0 - sw, x1 + sw, y1 + sw,
         [=](float x, float y) { return std::fabs(sdRoundBox(P{x, y}, x0, y0, x1, y1, r)) - sw / 2; }, paint);
}
template <class Paint>
void ring(Canvas& c, P ctr, float r, float sw, Paint paint) {
  float m = r + sw;
  c.fill(ctr.x - m, ctr.y - m, ctr.x + m, ctr.y + m,
         [=](float x, float y) { return std::fabs(len(P{x, y} - ctr) - r) - sw / 2; }, paint);
}
template <class Paint>
void polyLine(Canvas& c, const std::vector<P>& v, float sw, Paint paint) {
  for (size_t i = 0; i + 1 < v.size(); ++i) capsule(c, v[i], v[i + 1], sw / 2, paint);
}

inline void circle(Canvas& c, P ctr, float r, Rgba col) { circle(c, ctr, r, Solid{col}); }
inline void ellipse(Canvas& c, P ctr, float rx, float ry, Rgba col, float angle = 0) {
  ellipse(c, ctr, rx, ry, Solid{col}, angle);
}
inline void capsule(Canvas& c, P a, P b, float r, Rgba col) { capsule(c, a, b, r, Solid{col}); }
inline void taper(Canvas& c, P a, P b, float ra, float rb, Rgba col) { taper(c, a, b, ra, rb, Solid{col}); }
inline void polygon(Canvas& c, const std::vector<P>& v, Rgba col) { polygon(c, v, Solid{col}); }
inline void roundRect(Canvas& c, float x0, float y0, float x1, float y1, float r, Rgba col) {
  roundRect(c, x0, y0, x1, y1, r, Solid{col});
}
inline void roundRectLine(Canvas& c, float x0, float y0, float x1, float y1, float r, float sw, Rgba col) {
  roundRectLine(c, x0, y0, x1, y1, r, sw, Solid{col});
}
inline void ring(Canvas& c, P ctr, float r, float sw, Rgba col) { ring(c, ctr, r, sw, Solid{col}); }
inline void polyLine(Canvas& c, const std::vector<P>& v, float sw, Rgba col) { polyLine(c, v, sw, Solid{col}); }

// A soft glow: opacity falls from col.a at the centre to 0 at radius r.
void glow(Canvas& c, P ctr, float r, Rgba col, float power = 2);
// A soft glowing ring of radius r and half-width hw.
void glowRing(Canvas& c, P ctr, float r, float hw, Rgba col);
// A star with n points.
std::vector<P> starPoints(P ctr, float rOut, float rIn, int n, float rot0 = -kPi / 2);
std::vector<P> regularPoints(P ctr, float r, int n, float rot0 = -kPi / 2);

// Deterministic hashing and tileable value noise.
uint32_t hash32(uint32_t x);
inline float hashUnit(int x, int y, uint32_t seed) {
  return (hash32(uint32_t(x) * 73856093u ^ hash32(uint32_t(y) * 19349663u ^ seed)) & 0xFFFFFF) / float(0xFFFFFF);
}
// Value noise in 0..1 that repeats every `period` lattice cells in x and y.
float valueNoise(float x, float y, int period, uint32_t seed);
// Fractal sum of octaves, each twice the lattice of the last; still periodic in `period`.
float fbm(float x, float y, int period, int octaves, uint32_t seed);

// A small deterministic generator (one per sheet).
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return uint32_t(s >> 16);
  }
  float unit() { return (next() & 0xFFFFFF) / float(0xFFFFFF); }
  float range(float a, float b) { return a + (b - a) * unit(); }
};

}  // namespace art
