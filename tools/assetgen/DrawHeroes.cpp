// Hero sheets (right-facing frames drawn, left-facing frames mirrored) and the class portraits.
#include "Figure.h"
#include "Kit.h"

namespace art {

void drawHeroSheet(Sheet& s) {
  int cls = s.def.tex - 6;
  s.each(192, 192, [&](int f, Canvas&) {
    if ((f / 10) % 2 == 1) return;  // odd rows face left: mirrored below
    s.one(192, 192, f, [&](Canvas& c) { heroFigure(c, cls, {cls == 2 ? 70.0f : 84.0f, 180}, 1.05f, heroPose(cls, f)); });
  });
  for (int f : s.frames(192, 192))
    if ((f / 10) % 2 == 1)
      s.one(192, 192, f, [&](Canvas& c) { heroFigure(c, cls, {cls == 2 ? 70.0f : 84.0f, 180}, 1.05f, heroPose(cls, f - 10)); }, true);
}

static void portrait(Canvas& c, int cls, float w, float h) {
  Rgba col = classColour(cls);
  float r = w * 0.12f;
  roundRect(c, 2, 2, w - 2, h - 2, r, Linear{{0, 0}, {0, h}, shade(col, 0.9f), shade(col, 0.3f)});
  glow(c, {w / 2, h * 0.4f}, w * 0.6f, hex(0xFFFFFF, 0.35f));
  // The figure scaled so that head and shoulders fill the frame.
  // Head and shoulders: the head centre sits about 104 units above the feet.
  float scale = 0.011f * w;
  Pose pose = heroPose(cls, 0);
  Canvas fig{int(w), int(h)};
  heroFigure(fig, cls, {w / 2 - 8 * scale, 0.42f * h + 104 * scale}, scale, pose);
  c.paste(fig, 0, 0);
  roundRectLine(c, 2.5f, 2.5f, w - 2.5f, h - 2.5f, r, std::max(2.0f, w / 32), pal::gold);
}

void drawPortraits(Sheet& s) {
  if (s.def.tex == 10) {
    s.each(128, 160, [&](int f, Canvas& c) { portrait(c, f, 128, 160); });
  } else {
    s.each(64, 64, [&](int f, Canvas& c) { portrait(c, f - 4, 64, 64); });
  }
}

}  // namespace art
