#pragma once
// A face found through fontconfig, rasterised by FreeType at the asked cell
// height, average width and weight into a glyph atlas texture.

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <unordered_map>

namespace plat::gl {

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
    int width = 0, height = 0;             // bitmap pixels
    int left = 0, top = 0;                 // bitmap offset from the pen on the baseline
    int advance = 0;                       // whole pixels
};

class Font {
public:
    static constexpr int kAtlasSize = 1024;

    // nullptr when no face can be found or opened.
    static Font* create(FT_Library library, const std::string& face, int height, int width, int weight);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The glyph of a code point, rasterised on first use (a full atlas gives
    // an empty glyph that still advances).
    const Glyph& glyph(uint32_t codePoint);
    GLuint atlas() const { return atlas_; }
    int lineHeight() const { return lineHeight_; }
    int ascent() const { return ascent_; }
    const std::string& file() const { return file_; }

private:
    Font() = default;
    FT_Face face_ = nullptr;
    GLuint atlas_ = 0;
    int lineHeight_ = 0, ascent_ = 0;
    bool embolden_ = false;
    bool fixedPitch_ = false;
    int fixedAdvance_ = 0;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    std::string file_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
};

// Code points of UTF-8 text; a bad byte reads as U+FFFD.
uint32_t nextCodePoint(const std::string& text, size_t& i);

}  // namespace plat::gl
