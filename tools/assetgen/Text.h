// Text for button faces, titles and digits, rasterised from an installed TrueType face.
#pragma once
#include <string>
#include <vector>

#include "Raster.h"

namespace art {

class Font {
 public:
  // Throws std::runtime_error when the file cannot be read or parsed.
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Width in pixels of s at pixel height px.
  float measure(const std::string& s, float px) const;
  // Draws s with its baseline box centred vertically on cy; align -1 left at x, 0 centred on x, 1 right at x.
  // outline > 0 adds a rim of that many pixels in outlineCol behind the letters.
  void draw(Canvas& c, const std::string& s, float x, float cy, float px, Rgba col, int align = 0,
            float outline = 0, Rgba outlineCol = {0, 0, 0, 1}) const;
  // The largest height (up to px) at which s fits into maxWidth.
  float fit(const std::string& s, float px, float maxWidth) const;

 private:
  std::vector<unsigned char> data_;
  void* info_;
};

}  // namespace art
