/*
 * Loads a TrueType file into memory and renders strings from it with stb_truetype. Measuring and
 * drawing advance the pen by the same widths and kerning, so alignment and fitting agree with what
 * is drawn. Drawing gathers the whole string in one coverage mask, then blends the optional rim
 * and the letters from that mask onto the canvas.
 */
#include "Text.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if __has_include(<stb/stb_truetype.h>)
#include <stb/stb_truetype.h>
#else
#include <stb_truetype.h>
#endif

namespace art {

Font::Font(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open font " + path);
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Stays in a local until parsing succeeds, because a constructor that throws never runs the
  // destructor. The parsed info points into data_, so those bytes must stay unchanged while the
  // Font lives.
  auto* info = new stbtt_fontinfo;
  if (data_.empty() || !stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
    delete info;
    throw std::runtime_error("cannot parse font " + path);
  }
  info_ = info;
}

Font::~Font() { delete static_cast<stbtt_fontinfo*>(info_); }

float Font::measure(const std::string& s, float px) const {
  auto* info = static_cast<const stbtt_fontinfo*>(info_);
  float scale = stbtt_ScaleForPixelHeight(info, px), w = 0;
  // Each byte is taken as one code point, so a multi-byte UTF-8 character would count as several
  // glyphs. The cast keeps bytes above 127 from turning negative.
  for (size_t i = 0; i < s.size(); ++i) {
    int adv, lsb;
    stbtt_GetCodepointHMetrics(info, (unsigned char)s[i], &adv, &lsb);
    w += adv * scale;
    if (i + 1 < s.size()) w += scale * stbtt_GetCodepointKernAdvance(info, (unsigned char)s[i], (unsigned char)s[i + 1]);
  }
  return w;
}

float Font::fit(const std::string& s, float px, float maxWidth) const {
  float w = measure(s, px);
  // Width grows in proportion to px, so one division is enough: 200 wide at px 40 with maxWidth
  // 150 gives 30.
  return w > maxWidth ? px * maxWidth / w : px;
}

void Font::draw(Canvas& c, const std::string& s, float x, float cy, float px, Rgba col, int align, float outline,
                Rgba outlineCol) const {
  auto* info = static_cast<const stbtt_fontinfo*>(info_);
  float scale = stbtt_ScaleForPixelHeight(info, px);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
  float width = measure(s, px);
  float left = align < 0 ? x : align == 0 ? x - width / 2 : x - width;
  // Cap height sits about 0.7 of the ascent; centre the capitals on cy.
  float baseline = cy + ascent * scale * 0.35f;
  // Leaves room for the rim, which would otherwise be cut off at the mask border; an outline of
  // 1.5 gives 4.
  int pad = int(std::ceil(outline)) + 2;
  int mw = int(width) + 2 * pad + 4, mh = int(px * 1.6f) + 2 * pad;
  int ox = int(std::floor(left)) - pad, oy = int(std::floor(baseline - ascent * scale)) - pad;
  std::vector<float> mask(size_t(mw) * mh, 0.0f);
  float pen = left - ox;
  for (size_t i = 0; i < s.size(); ++i) {
    int ch = (unsigned char)s[i];
    int adv, lsb;
    stbtt_GetCodepointHMetrics(info, ch, &adv, &lsb);
    // The fraction of the pen position goes into the glyph rendering, so letter spacing is not
    // rounded to whole pixels.
    float fx = pen - std::floor(pen);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(info, ch, scale, scale, fx, 0, &x0, &y0, &x1, &y1);
    int gw = x1 - x0, gh = y1 - y0;
    if (gw > 0 && gh > 0) {
      std::vector<unsigned char> g(size_t(gw) * gh);
      stbtt_MakeCodepointBitmapSubpixel(info, g.data(), gw, gh, gw, scale, scale, fx, 0, ch);
      int bx = int(std::floor(pen)) + x0, by = int(std::floor(baseline)) - oy + y0;
      for (int yy = 0; yy < gh; ++yy)
        for (int xx = 0; xx < gw; ++xx) {
          int mx = bx + xx, my = by + yy;
          if (mx < 0 || my < 0 || mx >= mw || my >= mh) continue;
          float& m = mask[size_t(my) * mw + mx];
          // Overlapping neighbours add up to at most full coverage, and a translucent colour is
          // still blended only once per pixel.
          m = std::min(1.0f, m + g[size_t(yy) * gw + xx] / 255.0f);
        }
    }
    pen += adv * scale;
    if (i + 1 < s.size()) pen += scale * stbtt_GetCodepointKernAdvance(info, ch, (unsigned char)s[i + 1]);
  }
  // The rim goes down first so the letters cover its inside. Each pixel takes the strongest nearby
  // coverage, fading over the last pixel: with outline 2, a distance of 1 keeps it all and a
  // distance of 2 keeps half.
  if (outline > 0) {
    int r = int(std::ceil(outline));
    for (int y = 0; y < mh; ++y)
      for (int x = 0; x < mw; ++x) {
        float m = 0;
        for (int dy = -r; dy <= r; ++dy)
          for (int dx = -r; dx <= r; ++dx) {
            int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= mw || sy >= mh) continue;
            float d = std::sqrt(float(dx * dx + dy * dy));
            float k = clamp01(outline + 0.5f - d);
            m = std::max(m, mask[size_t(sy) * mw + sx] * k);
          }
        c.over(ox + x, oy + y, outlineCol, m);
      }
  }
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x) c.over(ox + x, oy + y, col, mask[size_t(y) * mw + x]);
}

}  // namespace art
