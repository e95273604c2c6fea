/*
 * Finds a font file for a face name, scales it to a requested cell size and serves its glyphs from
 * one texture. Font::create does the search, the metric arithmetic and the atlas allocation once;
 * glyph then renders each code point on first request and caches the result. Glyphs are packed
 * left to right on shelves that grow downwards, and nothing is evicted. Text is walked with
 * nextCodePoint, which supplies the keys for glyph. Creation, the first use of a glyph and
 * destruction all call GL, so the context must be current.
 */
#include "platform/sdl/GlFont.h"

#include <fontconfig/fontconfig.h>
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace plat::gl {

namespace {

// Faces the game asks for by their Windows names, and what stands in for them.
const char* fallbackFamily(const std::string& face) {
    if (face == "Consolas") return "Inconsolata";
    if (face == "Calibri") return "Carlito";
    return nullptr;
}

// bold tells whether the file found is already heavy, which decides if create has to thicken the
// outlines itself.
struct Match { std::string file; int index = 0; bool bold = false; };

bool findFace(const std::string& face, int weight, Match& out) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    if (const char* alt = fallbackFamily(face))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(alt));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must run before the match: they apply the configuration's rules and fill
    // in the properties left unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    bool ok = false;
    if (found) {
        FcChar8* file = nullptr;
        int index = 0, matchedWeight = FC_WEIGHT_REGULAR;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(found, FC_INDEX, 0, &index);
            FcPatternGetInteger(found, FC_WEIGHT, 0, &matchedWeight);
            // The string belongs to the found pattern, so it is copied before the pattern is
            // destroyed.
            out.file = reinterpret_cast<const char*>(file);
            out.index = index;
            out.bold = matchedWeight >= FC_WEIGHT_DEMIBOLD;
            ok = true;
        }
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return ok;
}

}  // namespace

// Needs i < text.size() on entry, and moves i at least one byte, so a loop over the text ends even
// on bad input.
uint32_t nextCodePoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    // extra is the number of continuation bytes the lead byte announces; -1 marks a stray
    // continuation byte.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) return 0xFFFD;
    // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so
    // cp goes 0x2, 0x82, 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // i stays on the offending byte, so the next call reads it as a new start.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

// The caller owns the result and must delete it before the FreeType library is closed. A width of
// 0 keeps the face's natural proportions.
Font* Font::create(FT_Library library, const std::string& face, int height, int width, int weight) {
    if (height <= 0 || height > 512 || width < 0 || width > 512) return nullptr;
    Match match;
    if (!findFace(face, weight, match)) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(library, match.file.c_str(), match.index, &ft) != 0) return nullptr;
    if (!FT_IS_SCALABLE(ft)) { FT_Done_Face(ft); return nullptr; }

    Font* font = new Font();
    font->face_ = ft;
    font->file_ = match.file;
    // Thickening is only for a bold request that matched a lighter file; doing it to a bold file
    // would embolden twice.
    font->embolden_ = weight >= 600 && !match.bold;
    font->fixedPitch_ = FT_IS_FIXED_WIDTH(ft);

    // The height is the cell (ascent + descent as the Windows metrics give
    // them); the width is the average character width.
    const double upem = ft->units_per_EM;
    // FreeType gives the descender as a negative number below the baseline, hence the sign change.
    double ascentUnits = ft->ascender, descentUnits = -ft->descender;
    double averageUnits = upem * 0.5;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
        if (os2->xAvgCharWidth > 0) averageUnits = os2->xAvgCharWidth;
    }
    if (font->fixedPitch_ && ft->max_advance_width > 0) averageUnits = ft->max_advance_width;
    const double cellUnits = std::max(1.0, ascentUnits + descentUnits);
    // Scales the em so that the whole cell fills the height. With 1000 units per em and a 900 +
    // 300 cell, height 24 gives emY 20 and an ascent of 18. Width 12 with an average of 500 units
    // gives emX 24.
    const double emY = height * upem / cellUnits;
    const double emX = width > 0 ? width * upem / averageUnits : emY;
    // Sizes are in 1/64 point, and at 72 dpi a point is a pixel, so an em of 20 pixels is passed
    // as 1280.
    FT_Set_Char_Size(ft, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                     static_cast<FT_F26Dot6>(std::lround(emY * 64)), 72, 72);
    font->lineHeight_ = height;
    font->ascent_ = static_cast<int>(std::lround(ascentUnits * emY / upem));
    // Fixed pitch keeps one cell for every character, bold or not, so that
    // columns line up between fonts of equal size.
    if (font->fixedPitch_) font->fixedAdvance_ = width > 0 ? width : static_cast<int>(std::lround(emY / 2));

    glGenTextures(1, &font->atlas_);
    glBindTexture(GL_TEXTURE_2D, font->atlas_);
    std::vector<unsigned char> blank(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    // Rows are tightly packed bytes, while GL's default expects each row to start on a multiple of
    // four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, blank.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return font;
}

Font::~Font() {
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (face_) FT_Done_Face(face_);
}

const Glyph& Font::glyph(uint32_t codePoint) {
    auto it = glyphs_.find(codePoint);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (FT_Load_Char(face_, codePoint, FT_LOAD_DEFAULT) == 0) {
        FT_GlyphSlot slot = face_->glyph;
        // Rounds 1/64 pixels to whole ones: 672, which is 10.5 pixels, becomes 704 >> 6 = 11.
        int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (embolden_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The strength is 1/24 of the em in 1/64 pixels, so a 24 pixel em gains 64, one pixel.
            // It must happen before rendering, which replaces the outline with a bitmap.
            FT_Pos strength = FT_MulFix(face_->units_per_EM, face_->size->metrics.y_scale) / 24;
            FT_Outline_Embolden(&slot->outline, strength);
            if (!fixedPitch_) advance += static_cast<int>((strength + 32) >> 6);
        }
        // Set before rendering, so a glyph that gets no bitmap still moves the pen.
        g.advance = fixedPitch_ ? fixedAdvance_ : advance;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            // Starts a new shelf when the row is full. The extra texel keeps neighbours apart: a
            // shelf at y 1 with height 20 is followed by one at y 22.
            if (shelfX_ + w + 1 > kAtlasSize) {
                shelfX_ = 1;
                shelfY_ += shelfHeight_ + 1;
                shelfHeight_ = 0;
            }
            // A space has an empty bitmap and takes no room in the atlas.
            if (w > 0 && h > 0 && w < kAtlasSize && shelfY_ + h + 1 <= kAtlasSize) {
                std::vector<unsigned char> pixels(static_cast<size_t>(w) * h);
                // FreeType's rows may be padded to pitch bytes, so they are copied one by one into
                // a tight buffer.
                for (int row = 0; row < h; ++row)
                    std::copy_n(bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch, w,
                                pixels.begin() + static_cast<std::ptrdiff_t>(row) * w);
                glBindTexture(GL_TEXTURE_2D, atlas_);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, w, h, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
                const float inv = 1.0f / kAtlasSize;
                g.u0 = shelfX_ * inv; g.v0 = shelfY_ * inv;
                g.u1 = (shelfX_ + w) * inv; g.v1 = (shelfY_ + h) * inv;
                g.width = w; g.height = h;
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                shelfX_ += w + 1;
                shelfHeight_ = std::max(shelfHeight_, h);
            }
        }
    }
    // Failed and empty glyphs are cached too, so they are not tried again. References into an
    // unordered_map survive later insertions, so the caller may keep this one while the font
    // lives.
    return glyphs_.emplace(codePoint, g).first->second;
}

}  // namespace plat::gl
