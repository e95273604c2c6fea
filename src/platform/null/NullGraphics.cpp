/*
 * Records draws instead of rendering them, and counts draw calls by a batching rule. Textures,
 * effects and fonts are indices into lists that only grow, and render targets share the texture
 * list. The blend mode and transform setters store current state, which drawQuad copies into a
 * record along with the effect's parameters, so later changes leave earlier records untouched.
 * Text, clears, presents and back-buffer copies close the open batch, so the next quad starts a
 * new draw call.
 */
#include "platform/null/NullGraphics.h"

#include <algorithm>

namespace plat {

int NullGraphics::loadTexture(const std::string& path) {
    for (const std::string& bad : failingPaths)
        if (path.find(bad) != std::string::npos) return -1;
    auto it = sizes.find(path);
    textureSizes_.push_back(it != sizes.end() ? it->second : defaultSize);
    loadedTextures.push_back(path);
    return static_cast<int>(textureSizes_.size()) - 1;
}

TextureSize NullGraphics::textureSize(int texture) const {
    if (texture < 0 || texture >= static_cast<int>(textureSizes_.size())) return {};
    return textureSizes_[texture];
}

int NullGraphics::createRenderTarget(int width, int height) {
    textureSizes_.push_back({width, height});
    // The placeholder name keeps loadedTextures in step with textureSizes_, so one index fits
    // both.
    loadedTextures.push_back("<render target>");
    return static_cast<int>(textureSizes_.size()) - 1;
}

int NullGraphics::loadEffect(const std::string& path) {
    for (const std::string& bad : failingPaths)
        if (path.find(bad) != std::string::npos) return -1;
    effectParams_.emplace_back();
    loadedEffects.push_back(path);
    return static_cast<int>(effectParams_.size()) - 1;
}

bool NullGraphics::effectValid(int effect) const {
    if (effect < 0 || effect >= static_cast<int>(loadedEffects.size())) return false;
    for (const std::string& bad : invalidEffects)
        if (loadedEffects[effect].find(bad) != std::string::npos) return false;
    return true;
}

void NullGraphics::setEffectFloat(int effect, const char* name, float value) {
    if (effect >= 0 && effect < static_cast<int>(effectParams_.size()))
        effectParams_[effect].floats[name] = value;
}

void NullGraphics::setEffectTexture(int effect, const char* name, int texture) {
    if (effect >= 0 && effect < static_cast<int>(effectParams_.size()))
        effectParams_[effect].textures[name] = texture;
}

void NullGraphics::setTextureTransform(float su, float sv, float ou, float ov) {
    su_ = su; sv_ = sv; ou_ = ou; ov_ = ov;
}

void NullGraphics::drawQuad(int effect, int pass) {
    RecordedQuad q;
    q.effect = effect;
    q.pass = pass;
    q.blendMode = blendMode_;
    q.world = world_;
    q.su = su_; q.sv = sv_; q.ou = ou_; q.ov = ov_;
    if (effect >= 0 && effect < static_cast<int>(effectParams_.size())) {
        q.floats = effectParams_[effect].floats;
        q.textures = effectParams_[effect].textures;
    }
    // The backend's batching rule: same effect, blend mode, textures and
    // uniform values as the quad before, and nothing else drawn in between.
    bool joins = batching_ && batchOpen_ && !quads.empty();
    if (joins) {
        const RecordedQuad& last = quads.back();
        joins = last.effect == q.effect && last.blendMode == q.blendMode && last.textures == q.textures;
        for (auto it = q.floats.begin(); joins && it != q.floats.end(); ++it) {
            // A parameter in vertexParams may differ without a split: alpha going from 0.5 to 0.2
            // still joins, while the same change in an unlisted float starts a new call.
            if (vertexParams.count(it->first)) continue;
            auto old = last.floats.find(it->first);
            joins = old != last.floats.end() && old->second == it->second;
        }
    }
    if (!joins) ++stats_.drawCalls;
    ++stats_.quads;
    // From zeroed stats, the first quad raises drawCalls to 1 and records index 0; a second that
    // joins it also records 0.
    q.drawCall = stats_.drawCalls - 1;
    batchOpen_ = true;
    quads.push_back(std::move(q));
}

void NullGraphics::releaseFont(int font) {
    if (font >= 0 && font < static_cast<int>(fonts_.size())) releasedFonts.push_back(fonts_[font].face);
}

int NullGraphics::createFont(const std::string& face, int height, int width, int) {
    // Matches the whole face name, unlike the substring test used for texture and effect paths.
    for (const std::string& bad : failingPaths)
        if (face == bad) return -1;
    fonts_.push_back({face, height, width});
    return static_cast<int>(fonts_.size()) - 1;
}

void NullGraphics::drawText(int font, const std::string& text, int x, int y, uint32_t argb,
                            unsigned align) {
    texts.push_back({font, text, x, y, argb, align});
    batchOpen_ = false;
    ++stats_.drawCalls;
}

// A fixed-pitch guess: every character one font width, every line one height.
void NullGraphics::measureText(int font, const std::string& text, int& width, int& height) {
    int w = 8, h = 16;
    if (font >= 0 && font < static_cast<int>(fonts_.size())) { w = fonts_[font].width; h = fonts_[font].height; }
    // "ab\nabc" in an 8 by 16 font gives 3 columns and 2 lines, so 24 by 32. Empty text is 0 wide
    // but still one line high.
    int lines = 1, column = 0, widest = 0;
    for (char c : text) {
        if (c == '\n') { ++lines; column = 0; continue; }
        widest = std::max(widest, ++column);
    }
    width = widest * w;
    height = lines * h;
}

}  // namespace plat
