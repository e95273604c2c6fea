/*
 * Paints the shared interface pieces straight onto a Canvas, each built up in layers from back to
 * front. button lays its label over a panel, while the other helpers stand alone and keep no
 * state. backdrop covers every pixel, so with opaque colours it has to come before anything else
 * on its canvas.
 */
#include "Kit.h"

namespace art {

void panel(Canvas& c, float x0, float y0, float x1, float y1, float r, Rgba top, Rgba bottom, Rgba rim,
           float rimWidth) {
  // The shadow fades with the panel: a top alpha of 0.5 gives 0.175.
  roundRect(c, x0 + 2, y0 + 4, x1 + 2, y1 + 4, r, Solid{hex(0x000000, 0.35f * top.a)});
  roundRect(c, x0, y0, x1, y1, r, Linear{{0, y0}, {0, y1}, top, bottom});
  roundRectLine(c, x0 + rimWidth / 2, y0 + rimWidth / 2, x1 - rimWidth / 2, y1 - rimWidth / 2, r, rimWidth, rim);
  roundRectLine(c, x0 + rimWidth + 2, y0 + rimWidth + 2, x1 - rimWidth - 2, y1 - rimWidth - 2, std::max(1.0f, r - 3),
                1.2f, withAlpha(shade(rim, 1.5f), 0.35f * rim.a));
}

void button(Canvas& c, const Font& font, const std::string& label, int state, float x0, float y0, float x1, float y1) {
  Rgba top = state == 0 ? hex(0x3B4466) : state == 1 ? hex(0x58669A) : hex(0x232842);
  Rgba bot = state == 0 ? hex(0x1E2236) : state == 1 ? hex(0x2E365A) : hex(0x30385C);
  Rgba rim = state == 1 ? hex(0xFFD76A) : pal::gold;
  // Face and label move down together by 2 px, and the pressed gradient is darker at the top, so
  // the button looks sunken.
  float push = state == 2 ? 2 : 0;
  panel(c, x0, y0 + push, x1, y1 + push, (y1 - y0) * 0.3f, top, bot, rim, 3);
  if (state == 1) roundRect(c, x0 + 6, y0 + 6, x1 - 6, (y0 + y1) / 2, 8, Solid{hex(0xFFFFFF, 0.10f)});
  float px = font.fit(label, (y1 - y0) * 0.5f, (x1 - x0) - 24);
  font.draw(c, label, (x0 + x1) / 2, (y0 + y1) / 2 + push, px, state == 1 ? hex(0xFFF3C8) : pal::ivory, 0, 2,
            hex(0x0A0A12, 0.8f));
}

void arrowHead(Canvas& c, P ctr, float size, float dir, Rgba col) {
  P a = ctr + rot(P{size, 0}, dir), b = ctr + rot(P{-size * 0.7f, size * 0.8f}, dir),
    d = ctr + rot(P{-size * 0.7f, -size * 0.8f}, dir);
  polygon(c, {a, b, d}, col);
}

void essenceDrop(Canvas& c, P ctr, float r, bool white) {
  Rgba body = white ? hex(0xF8F6EE) : hex(0x1A1424);
  Rgba rim = white ? hex(0xB8B2A0) : hex(0x6E5A9A);
  glow(c, ctr, r * 2.2f, withAlpha(white ? hex(0xFFFFFF) : hex(0x7A4AC8), 0.5f));
  // The rim is a larger triangle and circle under the body's. For r 10 the drop is 25.5 high, with
  // its tip 16 above ctr.
  polygon(c, {{ctr.x, ctr.y - r * 1.6f}, {ctr.x + r * 0.8f, ctr.y - r * 0.1f}, {ctr.x - r * 0.8f, ctr.y - r * 0.1f}}, rim);
  circle(c, ctr, r * 0.95f, rim);
  polygon(c, {{ctr.x, ctr.y - r * 1.4f}, {ctr.x + r * 0.68f, ctr.y - r * 0.1f}, {ctr.x - r * 0.68f, ctr.y - r * 0.1f}},
          body);
  circle(c, ctr, r * 0.8f, body);
  circle(c, {ctr.x - r * 0.3f, ctr.y - r * 0.2f}, r * 0.22f, hex(0xFFFFFF, white ? 0.9f : 0.5f));
}

void backdrop(Canvas& c, Rgba top, Rgba bottom, float vignette) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Reaches exactly 1 on the last row, so the canvas needs at least two rows.
      float t = y / float(c.h - 1);
      Rgba col = mix(top, bottom, t);
      float dx = (x - c.w / 2.0f) / (c.w / 2.0f), dy = (y - c.h / 2.0f) / (c.h / 2.0f);
      // Corners darken by the full vignette and edge middles by half: 0.4 gives 0.6 and 0.8.
      float v = 1 - vignette * clamp01((dx * dx + dy * dy) * 0.5f);
      c.over(x, y, shade(col, v), 1);
    }
}

void motes(Canvas& c, Rng& rng, int n, Rgba col, float rMin, float rMax, float yMax) {
  for (int i = 0; i < n; ++i) {
    // The order of the range calls decides the picture for a given seed.
    P p{rng.range(0, float(c.w)), rng.range(0, yMax)};
    float r = rng.range(rMin, rMax);
    glow(c, p, r, withAlpha(col, col.a * rng.range(0.3f, 1.0f)));
  }
}

}  // namespace art
