#include "engine/SpriteDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/Random.h"

namespace {

void drawPasses(plat::Graphics& dev, int fx) {
    for (int pass = 0; pass < dev.effectPassCount(fx); ++pass) dev.drawQuad(fx, pass);
}

void blendThroughCache(int mode) {
    if (graphicsResources().currentBlendMode != mode) setBlendMode(mode);
}

void setSpriteTint(plat::Graphics& dev, int fx, const Sprite& s) {
    dev.setEffectTexture(fx, "color_tex", textureHandle(s.texture));
    dev.setEffectFloat(fx, "alpha", s.alpha);
    dev.setEffectFloat(fx, "red", static_cast<float>((s.colour >> 16) & 0xFF) / 255.0f);
    dev.setEffectFloat(fx, "green", static_cast<float>((s.colour >> 8) & 0xFF) / 255.0f);
    dev.setEffectFloat(fx, "blue", static_cast<float>(s.colour & 0xFF) / 255.0f);
}

void setWhite(plat::Graphics& dev, int fx, float alpha) {
    dev.setEffectFloat(fx, "alpha", alpha);
    dev.setEffectFloat(fx, "red", 1.0f);
    dev.setEffectFloat(fx, "green", 1.0f);
    dev.setEffectFloat(fx, "blue", 1.0f);
}

// A copy 8 screen units larger in a flat colour, then the sprite itself.
void drawOutlined(plat::Graphics& dev, int fx, const Sprite& s, float red, float green) {
    GraphicsResources& gr = graphicsResources();
    setBlendMode(1);
    plat::Mat4 world = gr.worldTransform;
    plat::Mat4 grown = world;
    grown.m[0][0] += 8.0f;
    grown.m[1][1] += 8.0f;
    dev.setEffectTexture(fx, "color_tex", textureHandle(s.texture));
    dev.setEffectFloat(fx, "alpha", 1.0f);
    dev.setEffectFloat(fx, "red", red);
    dev.setEffectFloat(fx, "green", green);
    dev.setEffectFloat(fx, "blue", 0.0f);
    setWorldTransform(grown);
    drawPasses(dev, fx);
    setWorldTransform(world);
    int tint = effectHandle(3);
    if (tint < 0) return;
    setSpriteTint(dev, tint, s);
    drawPasses(dev, tint);
}

// The ids applySpriteEffect knows; any other draws nothing.
bool knownShader(int id) {
    switch (id) {
    case 2: case 3: case 4: case 5: case 7: case 10: case 11: case 12: case 13: case 14: return true;
    default: return false;
    }
}

// A fully transparent tinted sprite that blends changes no pixel, and the
// tint effects keep no state between sprites; full-screen panels faded out
// to alpha 0 would otherwise cost the software renderer a screenful each.
bool leavesNoMark(const Sprite& s) {
    return s.alpha == 0.0f && (s.blendMode == 1 || s.blendMode == 2) && (s.shader == 3 || s.shader == 4);
}

void drawSorted(std::vector<const Sprite*>& list) {
    GraphicsResources& gr = graphicsResources();
    plat::Graphics* dev = gr.device;
    if (!dev) return;
    std::stable_sort(list.begin(), list.end(),
                     [](const Sprite* a, const Sprite* b) { return a->layer < b->layer; });

    const Camera& cam = getCamera();
    const float cx = std::trunc(cam.position.x);
    const float cy = std::trunc(cam.position.y);
    const float viewHalfW = 1.1f * 1024.0f / cam.zoom * 0.5f;
    const float viewHalfH = 1.1f * 768.0f / cam.zoom * 0.5f;
    const plat::Mat4 cameraTranslate = plat::Mat4::translation(-cx, -cy);
    const plat::Mat4 cameraScale = plat::Mat4::scaling(cam.zoom, cam.zoom);
    const plat::Mat4 cameraRotate = plat::Mat4::rotationZ(-cam.angle);

    for (const Sprite* sp : list) {
        const Sprite& s = *sp;
        // Ids and sizes come from level and editor files: check before use.
        if (s.frameWidth <= 0 || s.frameHeight <= 0) continue;
        if (textureHandle(s.texture) < 0 || effectHandle(s.shader) < 0 || !knownShader(s.shader)) continue;
        if (leavesNoMark(s)) continue;

        const float w = static_cast<float>(s.frameWidth) * s.scaleX;
        const float h = static_cast<float>(s.frameHeight) * s.scaleY;
        if (s.cameraFlags != 0) {
            bool overlapX = s.x - w * 0.5f < cx + viewHalfW && s.x + w * 0.5f > cx - viewHalfW;
            bool overlapY = s.y - h * 0.5f < cy + viewHalfH && s.y + h * 0.5f > cy - viewHalfH;
            if (!overlapX || !overlapY) continue;
        }

        plat::TextureSize size = dev->textureSize(textureHandle(s.texture));
        if (size.width <= 0 || size.height <= 0) continue;
        if (s.blendMode != gr.currentBlendMode) setBlendMode(s.blendMode);

        const float su = static_cast<float>(s.frameWidth) / static_cast<float>(size.width);
        const float sv = static_cast<float>(s.frameHeight) / static_cast<float>(size.height);
        // A frame wider than its sheet still has one column (no division by zero).
        const int columns = std::max(1, static_cast<int>(1.0f / su));
        const int column = s.frame % columns;
        const int row = s.frame / columns;
        dev->setTextureTransform(su, sv, su * static_cast<float>(column), sv * static_cast<float>(row));

        plat::Mat4 world = plat::Mat4::scaling(w, h) * plat::Mat4::rotationZ(s.angle) *
                           plat::Mat4::translation(s.x + s.offsetX, s.y + s.offsetY);
        if (s.cameraFlags & CameraTranslate) world = world * cameraTranslate;
        if (s.cameraFlags & CameraScale) world = world * cameraScale;
        if (s.cameraFlags & CameraRotate) world = world * cameraRotate;
        setWorldTransform(world);
        applySpriteEffect(s);
    }
}

int countNewlines(const std::string& text, size_t from, size_t to) {
    to = std::min(to, text.size());
    if (from >= to) return 0;
    return static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                       text.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
}

std::string padded(int lines, int columns, const std::string& body, int trailingLines) {
    std::string out(static_cast<size_t>(std::max(0, lines)), '\n');
    out.append(static_cast<size_t>(std::max(0, columns)), ' ');
    out += body;
    out.append(static_cast<size_t>(std::max(0, trailingLines)), '\n');
    return out;
}

}  // namespace

void drawSprites(const std::vector<Sprite*>& sprites) {
    std::vector<const Sprite*> list;
    list.reserve(sprites.size());
    for (const Sprite* s : sprites)
        if (s && s->inUse && s->active) list.push_back(s);
    drawSorted(list);
}

void drawSpritePool(const std::vector<AnimatedSprite>& sprites) {
    std::vector<const Sprite*> list;
    list.reserve(sprites.size());
    for (const AnimatedSprite& s : sprites)
        if (s.inUse && s.active) list.push_back(&s);
    drawSorted(list);
}

void applySpriteEffect(const Sprite& s) {
    GraphicsResources& gr = graphicsResources();
    plat::Graphics* dev = gr.device;
    int fx = effectHandle(s.shader);
    if (!dev || fx < 0) return;
    switch (s.shader) {
    case 2:
        dev->setEffectFloat(fx, "blur_width", 1024.0f);
        dev->setEffectFloat(fx, "blur_height", 1024.0f);
        break;
    case 3:
    case 4:
        setSpriteTint(*dev, fx, s);
        break;
    case 5:
        setBlendMode(1);
        if (!gr.fireTimeAdvanced) {
            gr.fireTimeAdvanced = true;
            gr.fireTime += gr.frameTime;
        }
        dev->setEffectFloat(fx, "time_0_X", gr.fireTime);
        dev->setEffectTexture(fx, "fire_base_tex", shaderTextureHandle(2));
        dev->setEffectTexture(fx, "fire_distortion_tex", shaderTextureHandle(3));
        dev->setEffectTexture(fx, "fire_opacity_tex", shaderTextureHandle(4));
        break;
    case 7:
        blendThroughCache(1);
        setWhite(*dev, fx, 0.5f);
        break;
    case 10:
        dev->setEffectFloat(fx, "Bumpyness", static_cast<float>(rand15()) / 32767.0f);
        break;
    case 11:
        blendThroughCache(1);
        dev->setEffectTexture(fx, "color_tex", textureHandle(s.texture));
        setWhite(*dev, fx, s.alpha);
        break;
    case 12:
        blendThroughCache(1);
        gr.noiseTime += gr.frameTime;
        if (gr.noiseTime > 1.0f) gr.noiseTime = 0.0f;
        dev->setEffectTexture(fx, "color_tex", textureHandle(s.texture));
        dev->setEffectTexture(fx, "noise", shaderTextureHandle(1));
        dev->setEffectFloat(fx, "time", gr.noiseTime);
        setWhite(*dev, fx, s.alpha);
        break;
    case 13:
        drawOutlined(*dev, fx, s, 1.0f, 0.0f);
        return;
    case 14:
        drawOutlined(*dev, fx, s, 0.0f, 1.0f);
        return;
    default:
        return;
    }
    drawPasses(*dev, fx);
}

void drawMarkupText(const std::string& text, int plainFont, float x, float y, int runFont) {
    plat::Graphics* dev = graphicsResources().device;
    if (!dev) return;
    const int px = static_cast<int>(x + 512.0f);
    const int py = static_cast<int>(384.0f - y);
    const int plain = fontHandle(plainFont);
    const int run = fontHandle(runFont);
    auto draw = [&](int font, const std::string& piece, uint32_t argb) {
        if (font >= 0) dev->drawText(font, piece, px, py, argb, plat::AlignLeft | plat::AlignTop);
    };

    int carriedLines = 0, carriedColumn = 0;
    size_t s = 0;
    size_t plainStart = 0;
    for (;;) {
        size_t e = text.find("@0x", s);
        if (e == std::string::npos) break;
        size_t c = text.find('@', e + 1);
        if (c == std::string::npos) break;  // malformed: the rest is drawn plain
        size_t z = text.find("@/@", c + 1);
        if (z == std::string::npos) break;
        const uint32_t colour =
            static_cast<uint32_t>(std::strtoul(text.substr(e + 1, c - e - 1).c_str(), nullptr, 16));
        const std::string runText = text.substr(c + 1, z - c - 1);

        const int line = countNewlines(text, 0, e);
        size_t lineStart = text.rfind('\n', e == 0 ? 0 : e - 1);
        lineStart = (lineStart == std::string::npos || e == 0) ? 0 : lineStart + 1;
        int closers = 0;
        for (size_t p = text.find("@/@", lineStart); p != std::string::npos && p < e;
             p = text.find("@/@", p + 3))
            ++closers;
        // Marks before the line start can make this negative: clamp at column 0.
        const int column = std::max(0, static_cast<int>(e - lineStart) - 15 * closers);

        const int after = countNewlines(text, z + 3, text.size());
        draw(run, padded(line, column, runText, after), colour);
        draw(plain,
             padded(carriedLines, carriedColumn, text.substr(plainStart, e - plainStart),
                    countNewlines(runText, 0, runText.size()) + after),
             0xFFFFFFFFu);
        carriedLines = line;
        carriedColumn = column + static_cast<int>(runText.size());
        plainStart = s = z + 3;
    }
    draw(plain, padded(carriedLines, carriedColumn, text.substr(s), 0), 0xFFFFFFFFu);
}
