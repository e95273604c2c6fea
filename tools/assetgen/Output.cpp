#include "Output.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if __has_include(<stb/stb_image_write.h>)
#include <stb/stb_image_write.h>
#else
#include <stb_image_write.h>
#endif

namespace art {

void writeFileAtomic(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::filesystem::path tmp = path;
  tmp += ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  std::filesystem::rename(tmp, path);
}

static unsigned char toByte(float v) { return (unsigned char)(clamp01(v) * 255.0f + 0.5f); }

// Straight-alpha RGBA bytes from the premultiplied canvas.
static std::vector<unsigned char> straightBytes(const Canvas& c) {
  std::vector<unsigned char> out(size_t(c.w) * c.h * 4);
  for (size_t i = 0; i < size_t(c.w) * c.h; ++i) {
    const float* p = &c.px[i * 4];
    float a = p[3];
    unsigned char ab = toByte(a);
    if (ab == 0) continue;  // fully transparent pixels stay 0,0,0,0
    for (int k = 0; k < 3; ++k) out[i * 4 + k] = toByte(p[k] / a);
    out[i * 4 + 3] = ab;
  }
  return out;
}

std::vector<unsigned char> encodePng(const Canvas& c) {
  auto px = straightBytes(c);
  std::vector<unsigned char> png;
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<unsigned char>*>(ctx);
    v->insert(v->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  if (!stbi_write_png_to_func(sink, &png, c.w, c.h, 4, px.data(), c.w * 4)) throw std::runtime_error("PNG encoding failed");
  return png;
}

void writePng(const std::filesystem::path& path, const Canvas& c) { writeFileAtomic(path, encodePng(c)); }

const std::vector<std::string>& shaderTextureNames() {
  static const std::vector<std::string> names = {"noise.png", "fireBase.png", "fireDistortion.png", "fireOpacity.png"};
  return names;
}

void writeShaderTextures(const std::filesystem::path& dir) {
  const int n = 256;
  Canvas noise(n, n), base(n, n), dist(n, n), opac(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float u = x / float(n), v = y / float(n);
      // Greyscale noise that tiles (8 lattice cells across, five octaves).
      float g = fbm(u * 8, v * 8, 8, 5, 0xA11CEu);
      g = clamp01((g - 0.5f) * 1.6f + 0.5f);
      noise.over(x, y, {g, g, g, 1}, 1);
      // Fire base: white-hot at the bottom through yellow and orange to dark red at the top.
      float t = 1 - v;
      Rgba hot = t < 0.35f ? mix(hex(0xFFF6D0), hex(0xFFC23A), t / 0.35f)
                : t < 0.7f ? mix(hex(0xFFC23A), hex(0xE8501A), (t - 0.35f) / 0.35f)
                           : mix(hex(0xE8501A), hex(0x3A0804), (t - 0.7f) / 0.3f);
      base.over(x, y, hot, 1);
      // Distortion: two independent tileable noise fields in red and green.
      float dx = fbm(u * 4, v * 4, 4, 4, 0xD157u), dy = fbm(u * 4, v * 4, 4, 4, 0xD158u);
      dist.over(x, y, {dx, dy, 0.5f, 1}, 1);
      // Opacity: a flame tongue, widest at the bottom, fading at the top and the sides.
      float half = 0.42f * std::pow(clamp01(1.05f - t), 0.7f);
      float side = 1 - smooth(half * 0.6f, half, std::fabs(u - 0.5f));
      float o = clamp01(side * (1 - smooth(0.55f, 1.0f, t)));
      opac.over(x, y, {o, o, o, 1}, 1);
    }
  const auto& names = shaderTextureNames();
  writePng(dir / names[0], noise);
  writePng(dir / names[1], base);
  writePng(dir / names[2], dist);
  writePng(dir / names[3], opac);
}

Canvas drawLogo(int size) {
  Canvas c(size, size);
  float s = size / 32.0f;
  P ctr{16 * s, 16 * s};
  // A diamond split into a BLACK and a WHITE half, with a gold rim: the shared bar of the game.
  auto diamond = [&](float r) {
    return std::vector<P>{{ctr.x, ctr.y - r}, {ctr.x + r, ctr.y}, {ctr.x, ctr.y + r}, {ctr.x - r, ctr.y}};
  };
  polygon(c, diamond(15.5f * s), hex(0xD9A520));
  polygon(c, diamond(13 * s), hex(0xF4F1E8));
  polygon(c, {{ctr.x, ctr.y - 13 * s}, {ctr.x, ctr.y + 13 * s}, {ctr.x - 13 * s, ctr.y}}, hex(0x15121C));
  circle(c, {ctr.x - 5 * s, ctr.y}, 2.6f * s, hex(0xF4F1E8));
  circle(c, {ctr.x + 5 * s, ctr.y}, 2.6f * s, hex(0x15121C));
  return c;
}

void writeIcon(const std::filesystem::path& root) {
  Canvas logo = drawLogo(32);
  writePng(root / "data/textures/logo.png", logo);
  const int n = 32;
  std::vector<unsigned char> ico;
  auto u16 = [&](unsigned v) { ico.push_back(v & 255), ico.push_back((v >> 8) & 255); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  const unsigned pixels = n * n * 4, mask = n * 4;  // the AND mask: 32 rows of 32 bits
  const unsigned dib = 40 + pixels + mask;
  u16(0), u16(1), u16(1);                                   // ICONDIR: reserved, type icon, one image
  ico.push_back(n), ico.push_back(n), ico.push_back(0), ico.push_back(0);
  u16(1), u16(32), u32(dib), u32(6 + 16);                   // planes, bits, size, offset
  u32(40), u32(n), u32(2 * n), u16(1), u16(32), u32(0);     // BITMAPINFOHEADER (height counts the mask)
  u32(pixels + mask), u32(0), u32(0), u32(0), u32(0);
  for (int y = n - 1; y >= 0; --y)                          // bottom-up rows of BGRA
    for (int x = 0; x < n; ++x) {
      const float* p = logo.at(x, y);
      float a = p[3];
      unsigned char ab = toByte(a);
      for (int k = 2; k >= 0; --k) ico.push_back(ab ? toByte(p[k] / a) : 0);
      ico.push_back(ab);
    }
  ico.insert(ico.end(), mask, 0);  // alpha carries the shape; the mask is all opaque
  writeFileAtomic(root / "logo.ico", ico);
}

}  // namespace art
