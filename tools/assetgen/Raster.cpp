/*
 * Turns shapes into pixels on a premultiplied float canvas. The distance functions return pixels,
 * negative inside, which Canvas::fill samples at pixel centres and converts to coverage as 0.5
 * minus the distance. The glows bypass fill and hand their own falloff to over() as coverage. No
 * state is kept between calls, so equal inputs give equal pictures.
 */
#include "Raster.h"

namespace art {

void Canvas::paste(const Canvas& src, int x, int y, bool mirror, float opacity) {
  for (int sy = 0; sy < src.h; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= h) continue;
    for (int sx = 0; sx < src.w; ++sx) {
      int dx = x + (mirror ? src.w - 1 - sx : sx);
      if (dx < 0 || dx >= w) continue;
      const float* s = src.at(sx, sy);
      float a = s[3] * opacity;
      if (a <= 0) continue;
      float* d = at(dx, dy);
      // The source colour already contains its own alpha, so only opacity scales it; multiplying
      // by a would darken soft edges.
      for (int i = 0; i < 3; ++i) d[i] = s[i] * opacity + d[i] * (1 - a);
      d[3] = a + d[3] * (1 - a);
    }
  }
}

void Canvas::multiplyAlpha(float k) {
  for (float& v : px) v *= k;
}

float sdSegment(P p, P a, P b) {
  P pa = p - a, ba = b - a;
  // Clamping t makes the ends round: from (0,0) to (10,0), the point (13,4) gets t = 1 and
  // distance 5. The floor on the divisor lets a == b act as a single point.
  float t = clamp01(dot(pa, ba) / std::max(1e-6f, dot(ba, ba)));
  return len(pa - ba * t);
}

float sdEllipse(P p, P c, float rx, float ry, float angle) {
  P q = rot(p - c, -angle);
  float k0 = len(P{q.x / rx, q.y / ry});
  float k1 = len(P{q.x / (rx * rx), q.y / (ry * ry)});
  // At the centre the formula below would be 0 / 0. Elsewhere it approximates the distance, exact
  // along the axes: rx = 10 and q = (12,0) give 1.2 * 0.2 / 0.12 = 2.
  if (k1 < 1e-6f) return -std::min(rx, ry);
  return k0 * (k0 - 1) / k1;
}

float sdPolygon(P p, const std::vector<P>& v) {
  size_t n = v.size();
  float d = dot(p - v[0], p - v[0]);
  float s = 1;
  // j trails i and starts at the last vertex, so the closing edge is included. v must not be
  // empty.
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    P e = v[j] - v[i], w = p - v[i];
    P b = w - e * clamp01(dot(w, e) / std::max(1e-6f, dot(e, e)));
    d = std::min(d, dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // Each edge crossed by a horizontal ray from p flips the sign, for either winding. The
    // half-open y test counts a shared vertex once.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float sdRoundBox(P p, float x0, float y0, float x1, float y1, float r) {
  P c{(x0 + x1) / 2, (y0 + y1) / 2};
  // The box shrinks by r here and the final - r grows it back with round corners, so r should not
  // exceed half the shorter side.
  P b{(x1 - x0) / 2 - r, (y1 - y0) / 2 - r};
  P q{std::fabs(p.x - c.x) - b.x, std::fabs(p.y - c.y) - b.y};
  P m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

void glow(Canvas& c, P ctr, float r, Rgba col, float power) {
  int x0 = std::max(0, int(ctr.x - r)), y0 = std::max(0, int(ctr.y - r));
  int x1 = std::min(c.w, int(ctr.x + r) + 1), y1 = std::min(c.h, int(ctr.y + r) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float d = len(P{x + 0.5f, y + 0.5f} - ctr) / r;
      // The test also keeps a negative base out of pow. With power 2, half the radius gives
      // coverage 0.25.
      if (d < 1) c.over(x, y, col, std::pow(1 - d, power));
    }
}

void glowRing(Canvas& c, P ctr, float r, float hw, Rgba col) {
  float m = r + hw;
  int x0 = std::max(0, int(ctr.x - m)), y0 = std::max(0, int(ctr.y - m));
  int x1 = std::min(c.w, int(ctr.x + m) + 1), y1 = std::min(c.h, int(ctr.y + m) + 1);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      float d = std::fabs(len(P{x + 0.5f, y + 0.5f} - ctr) - r) / hw;
      if (d < 1) c.over(x, y, col, (1 - d) * (1 - d));
    }
}

std::vector<P> starPoints(P ctr, float rOut, float rIn, int n, float rot0) {
  std::vector<P> v;
  for (int i = 0; i < 2 * n; ++i) {
    // Even points are outer and odd ones inner, pi / n apart: n = 5 gives 10 points at 36 degree
    // steps.
    float a = rot0 + i * kPi / n, r = (i & 1) ? rIn : rOut;
    v.push_back({ctr.x + r * std::cos(a), ctr.y + r * std::sin(a)});
  }
  return v;
}

std::vector<P> regularPoints(P ctr, float r, int n, float rot0) {
  std::vector<P> v;
  for (int i = 0; i < n; ++i) {
    float a = rot0 + i * 2 * kPi / n;
    v.push_back({ctr.x + r * std::cos(a), ctr.y + r * std::sin(a)});
  }
  return v;
}

uint32_t hash32(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float valueNoise(float x, float y, int period, uint32_t seed) {
  int xi = int(std::floor(x)), yi = int(std::floor(y));
  float fx = x - xi, fy = y - yi;
  // C++ % keeps the sign, so -1 % 4 is -1; adding period gives 3. Wrapping the right and lower
  // neighbours too is what makes the edges tile.
  auto wrap = [period](int v) { return ((v % period) + period) % period; };
  auto v = [&](int a, int b) { return hashUnit(wrap(a), wrap(b), seed); };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = v(xi, yi) + (v(xi + 1, yi) - v(xi, yi)) * sx;
  float bot = v(xi, yi + 1) + (v(xi + 1, yi + 1) - v(xi, yi + 1)) * sx;
  return top + (bot - top) * sy;
}

float fbm(float x, float y, int period, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise(x, y, period, seed + o * 1013u);
    norm += amp;
    // Doubling period with the coordinates keeps each octave tiling over the original period.
    // Dividing by norm restores the 0..1 range, so octaves must be at least 1.
    x *= 2, y *= 2, period *= 2, amp *= 0.5f;
  }
  return sum / norm;
}

}  // namespace art
