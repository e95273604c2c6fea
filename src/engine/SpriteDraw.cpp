#include "engine/SpriteDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Camera.h"
#include "engine/CoveredParts.h"
#include "engine/GraphicsResources.h"
#include "engine/Random.h"

namespace {

// Reset with the graphics resources (setPaintedLater of nothing).
struct CoverState {
    std::vector<PixelRect> paintedLater;
};
CoverState& coverState() {
    static CoverState state;
    return state;
}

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

struct Placed {
    const Sprite* sprite;
    plat::Mat4 world;
    float su, sv, ou, ov;   // texture transform
    plat::TextureSize size;
};

// The frame's top-left texel in its sheet.
void frameOrigin(const Placed& p, int& x, int& y) {
    x = static_cast<int>(std::lround(p.ou * static_cast<float>(p.size.width)));
    y = static_cast<int>(std::lround(p.ov * static_cast<float>(p.size.height)));
}

// Everything drawSorted skips: hidden, unknown ids, no mark, outside the view.
bool drawable(plat::Graphics& dev, const Sprite& s) {
    // Ids and sizes come from level and editor files: check before use.
    if (s.frameWidth <= 0 || s.frameHeight <= 0) return false;
    if (textureHandle(s.texture) < 0 || effectHandle(s.shader) < 0 || !knownShader(s.shader)) return false;
    if (leavesNoMark(s)) return false;
    plat::TextureSize size = dev.textureSize(textureHandle(s.texture));
    return size.width > 0 && size.height > 0;
}

// A point of the quad (its own units, -0.5..0.5, y up) in back-buffer pixels.
void toPixels(const plat::Mat4& world, float u, float v, float& x, float& y) {
    world.apply(u, v, x, y);
    x += 512.0f;
    y = 384.0f - y;
}

// The box in back-buffer pixels round the part u0..u1 x v0..v1 of the quad.
struct PixelBox {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};
PixelBox boxOf(const plat::Mat4& world, float u0, float v0, float u1, float v1) {
    PixelBox b;
    const float corners[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    for (int i = 0; i < 4; ++i) {
        float x, y;
        toPixels(world, corners[i][0], corners[i][1], x, y);
        b.minX = i == 0 ? x : std::min(b.minX, x), b.maxX = i == 0 ? x : std::max(b.maxX, x);
        b.minY = i == 0 ? y : std::min(b.minY, y), b.maxY = i == 0 ? y : std::max(b.maxY, y);
    }
    return b;
}

// The quad's corners in back-buffer pixels, when it stands upright and unflipped.
bool pixelEdges(const plat::Mat4& world, CoverEdges& e) {
    if (world.m[0][1] != 0.0f || world.m[1][0] != 0.0f || !(world.m[0][0] > 0.0f) || !(world.m[1][1] > 0.0f))
        return false;
    toPixels(world, -0.5f, 0.5f, e.left, e.top);
    toPixels(world, 0.5f, -0.5f, e.right, e.bottom);
    return true;
}

bool tintOnly(const Sprite& s) { return s.shader == 3 || s.shader == 4; }

// The frame's largest opaque part found by trimming rows off its top and
// bottom and then columns off its sides (a panel with a ragged top edge
// keeps its solid body); empty when none.
bool opaquePart(plat::Graphics& dev, int tex, int& x, int& y, int& w, int& h) {
    while (h > 0 && !dev.texelsOpaque(tex, x, y, w, 1)) ++y, --h;
    while (h > 0 && !dev.texelsOpaque(tex, x, y + h - 1, w, 1)) --h;
    while (w > 0 && h > 0 && !dev.texelsOpaque(tex, x, y, 1, h)) ++x, --w;
    while (w > 0 && h > 0 && !dev.texelsOpaque(tex, x + w - 1, y, 1, h)) --w;
    return w > 0 && h > 0 && dev.texelsOpaque(tex, x, y, w, h);
}

// The pixels a quad surely paints over whatever lies beneath: opaque texels
// drawn at full alpha, blending or not. Filtering reads a texel beyond the
// opaque part for the pixels within half a texel of its edge, so a side
// whose outer texels are not opaque loses that strip when it blends.
PixelRect coverOf(plat::Graphics& dev, const Placed& p) {
    const Sprite& s = *p.sprite;
    CoverEdges e;
    if (!tintOnly(s) || s.alpha != 1.0f || (s.blendMode != 0 && s.blendMode != 1) || !pixelEdges(p.world, e))
        return {};
    constexpr float kSmallest = 64.0f * 64.0f;  // too small to hide much
    if ((e.right - e.left) * (e.bottom - e.top) < kSmallest) return {};
    const int tex = textureHandle(s.texture);
    int frameX, frameY;
    frameOrigin(p, frameX, frameY);
    int x = frameX, y = frameY, w = s.frameWidth, h = s.frameHeight;
    if (!opaquePart(dev, tex, x, y, w, h)) return {};
    // From the frame's texels to pixels.
    const float perX = (e.right - e.left) / static_cast<float>(s.frameWidth);
    const float perY = (e.bottom - e.top) / static_cast<float>(s.frameHeight);
    const float frameLeft = e.left, frameTop = e.top;
    e.left = frameLeft + perX * static_cast<float>(x - frameX);
    e.right = frameLeft + perX * static_cast<float>(x - frameX + w);
    e.top = frameTop + perY * static_cast<float>(y - frameY);
    e.bottom = frameTop + perY * static_cast<float>(y - frameY + h);
    if (s.blendMode == 1) {
        if (!dev.texelsOpaque(tex, x - 1, y - 1, 1, h + 2)) e.insetLeft = 0.5f * perX;
        if (!dev.texelsOpaque(tex, x + w, y - 1, 1, h + 2)) e.insetRight = 0.5f * perX;
        if (!dev.texelsOpaque(tex, x - 1, y - 1, w + 2, 1)) e.insetTop = 0.5f * perY;
        if (!dev.texelsOpaque(tex, x - 1, y + h, w + 2, 1)) e.insetBottom = 0.5f * perY;
    }
    return surelyCovered(e);
}

// The pixels a quad may touch: its corners' box, widened to whole pixels.
PixelRect touched(const plat::Mat4& world) {
    const PixelBox b = boxOf(world, -0.5f, 0.5f, 0.5f, -0.5f);
    // Far off the screen a quad touches nothing worth cutting.
    const auto edge = [](float v) { return static_cast<int>(std::clamp(v, -8192.0f, 8192.0f)); };
    return {edge(std::floor(b.minX)) - 1, edge(std::floor(b.minY)) - 1, edge(std::ceil(b.maxX)) + 1,
            edge(std::ceil(b.maxY)) + 1};
}

// Effects whose alpha is zero where the frame's texels are clear, drawn
// blending by that alpha (alpha or additive): such fragments leave their
// pixel exactly as it was. Outlines draw a grown copy: left whole.
bool clearLeavesNoMark(const Sprite& s) {
    switch (s.shader) {
    case 3: case 4: return s.blendMode == 1 || s.blendMode == 2;
    case 11: case 12: return true;  // always alpha blended
    default: return false;
    }
}

// Filtering reads the two texels around a sample's position; a hair more
// covers the rounding of interpolated coordinates.
constexpr float kFilterReach = 0.5f + 1.0f / 16.0f;

// The pixels outside which the quad changes nothing: its frame's texels that
// are not clear (the ring around the frame counts: filtering reads it, and
// wrapping brings in the neighbouring frames) widened by the filter's reach.
PixelRect markedBox(plat::Graphics& dev, const Placed& p) {
    const Sprite& s = *p.sprite;
    int x, y;
    frameOrigin(p, x, y);
    const plat::TexelRect r = dev.unclearBounds(textureHandle(s.texture), x - 1, y - 1, s.frameWidth + 2,
                                                s.frameHeight + 2);
    if (r.empty()) return {};
    const float w = static_cast<float>(s.frameWidth), h = static_cast<float>(s.frameHeight);
    // In the frame's texels (the ring's first texel is at -1).
    const float left = std::max(0.0f, static_cast<float>(r.x - 1) - kFilterReach);
    const float right = std::min(w, static_cast<float>(r.x - 1 + r.width) + kFilterReach);
    const float top = std::max(0.0f, static_cast<float>(r.y - 1) - kFilterReach);
    const float bottom = std::min(h, static_cast<float>(r.y - 1 + r.height) + kFilterReach);
    const PixelBox b = boxOf(p.world, left / w - 0.5f, 0.5f - top / h, right / w - 0.5f, 0.5f - bottom / h);
    // Every pixel whose centre (at i + 0.5) lies within the box or a hair outside.
    constexpr float kMargin = 1.0f / 16.0f;
    const auto first = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -8192.0f, 8192.0f) - kMargin - 0.5f)); };
    const auto end = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -8192.0f, 8192.0f) + kMargin - 0.5f)) + 1; };
    return {first(b.minX), first(b.minY), end(b.maxX), end(b.maxY)};
}

// The pixels of an upright quad that sample only clear texels: holes it
// leaves unchanged, from the frame's clear blocks.
void addClearHoles(plat::Graphics& dev, const Placed& p, const CoverEdges& e, std::vector<PixelRect>& holes) {
    const Sprite& s = *p.sprite;
    int x, y;
    frameOrigin(p, x, y);
    const int block = std::max(8, (std::max(s.frameWidth, s.frameHeight) + 2) / 32);
    const float perX = (e.right - e.left) / static_cast<float>(s.frameWidth);
    const float perY = (e.bottom - e.top) / static_cast<float>(s.frameHeight);
    for (const plat::TexelRect& b :
         dev.clearBlocks(textureHandle(s.texture), x - 1, y - 1, s.frameWidth + 2, s.frameHeight + 2, block)) {
        CoverEdges c;
        c.left = e.left + perX * static_cast<float>(b.x - 1);
        c.right = e.left + perX * static_cast<float>(b.x - 1 + b.width);
        c.top = e.top + perY * static_cast<float>(b.y - 1);
        c.bottom = e.top + perY * static_cast<float>(b.y - 1 + b.height);
        c.insetLeft = c.insetRight = perX * kFilterReach;
        c.insetTop = c.insetBottom = perY * kFilterReach;
        const PixelRect hole = surelyCovered(c);
        if (!hole.empty()) holes.push_back(hole);
    }
}

// The quad's corners in back-buffer pixels, in order around it.
void quadCorners(const plat::Mat4& world, float (&out)[4][2]) {
    const float corners[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) toPixels(world, corners[i][0], corners[i][1], out[i][0], out[i][1]);
}

// The parts of a quad worth drawing, clipped, in place of the whole: less
// what later opaque quads hide (large tinted quads) and less what its clear
// texels leave unchanged. False when it is best drawn whole.
bool visibleParts(plat::Graphics& dev, const std::vector<Placed>& placed, const std::vector<PixelRect>& cover,
                  size_t i, std::vector<PixelRect>& parts) {
    const Placed& p = placed[i];
    const Sprite& s = *p.sprite;
    const PixelRect shown = intersect(touched(p.world), {0, 0, plat::kBackBufferWidth, plat::kBackBufferHeight});
    if (shown.empty()) return false;
    constexpr long long kLarge = 128 * 128;  // smaller quads are only trimmed to their marks
    const bool large = shown.area() >= kLarge;
    PixelRect reach = shown;
    std::vector<PixelRect> holes;
    if (clearLeavesNoMark(s)) {
        reach = intersect(reach, markedBox(dev, p));
        CoverEdges e;
        if (large && pixelEdges(p.world, e)) addClearHoles(dev, p, e, holes);
    }
    if (large && tintOnly(s)) {
        for (const PixelRect& r : coverState().paintedLater) {
            const PixelRect c = intersect(r, reach);
            if (!c.empty()) holes.push_back(c);
        }
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const PixelRect c = intersect(cover[j], reach);
            if (!c.empty()) holes.push_back(c);
        }
    }
    // Most quads (tiles, figures) have nothing to leave out.
    const bool whole = reach.left == shown.left && reach.top == shown.top && reach.right == shown.right &&
                       reach.bottom == shown.bottom;
    if (whole && holes.empty()) return false;
    if (reach.empty()) parts.clear();
    else if (holes.empty()) parts.assign(1, reach);
    else parts = subtractRects(reach, holes);
    // Each part is a draw of its own: past a point they cost more than they save.
    constexpr size_t kMostParts = 48;
    if (parts.size() > kMostParts) return false;
    float corners[4][2];
    quadCorners(p.world, corners);
    double left = areaInside(corners, shown);
    for (const PixelRect& r : parts) left -= areaInside(corners, r);
    // What a draw costs the software renderer's main thread, in pixels it
    // shades; a clipped quad also splits the batch it would have joined.
    constexpr double kPixelsPerDraw = 2048.0;
    if (left < kPixelsPerDraw * static_cast<double>(parts.size() + 1)) return false;
    graphicsResources().pixelsLeftOut += static_cast<long long>(left);
    return true;
}

// The sprites drawSorted draws, in its order, with their transforms.
std::vector<Placed> placeSprites(plat::Graphics& dev, std::vector<const Sprite*>& list) {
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

    std::vector<Placed> placed;
    placed.reserve(list.size());
    for (const Sprite* sp : list) {
        const Sprite& s = *sp;
        if (!drawable(dev, s)) continue;
        const float w = static_cast<float>(s.frameWidth) * s.scaleX;
        const float h = static_cast<float>(s.frameHeight) * s.scaleY;
        if (s.cameraFlags != 0) {
            bool overlapX = s.x - w * 0.5f < cx + viewHalfW && s.x + w * 0.5f > cx - viewHalfW;
            bool overlapY = s.y - h * 0.5f < cy + viewHalfH && s.y + h * 0.5f > cy - viewHalfH;
            if (!overlapX || !overlapY) continue;
        }
        Placed p{sp, {}, 0, 0, 0, 0, dev.textureSize(textureHandle(s.texture))};
        p.su = static_cast<float>(s.frameWidth) / static_cast<float>(p.size.width);
        p.sv = static_cast<float>(s.frameHeight) / static_cast<float>(p.size.height);
        // A frame wider than its sheet still has one column (no division by zero).
        const int columns = std::max(1, static_cast<int>(1.0f / p.su));
        p.ou = p.su * static_cast<float>(s.frame % columns);
        p.ov = p.sv * static_cast<float>(s.frame / columns);
        p.world = plat::Mat4::scaling(w, h) * plat::Mat4::rotationZ(s.angle) *
                  plat::Mat4::translation(s.x + s.offsetX, s.y + s.offsetY);
        if (s.cameraFlags & CameraTranslate) p.world = p.world * cameraTranslate;
        if (s.cameraFlags & CameraScale) p.world = p.world * cameraScale;
        if (s.cameraFlags & CameraRotate) p.world = p.world * cameraRotate;
        placed.push_back(p);
    }
    return placed;
}

void drawSorted(std::vector<const Sprite*>& list) {
    GraphicsResources& gr = graphicsResources();
    plat::Graphics* dev = gr.device;
    if (!dev) return;
    const std::vector<Placed> placed = placeSprites(*dev, list);

    std::vector<PixelRect> cover(placed.size());
    if (gr.leaveOutCovered)
        for (size_t i = 0; i < placed.size(); ++i) cover[i] = coverOf(*dev, placed[i]);

    std::vector<PixelRect> parts;
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        const Sprite& s = *p.sprite;
        if (s.blendMode != gr.currentBlendMode) setBlendMode(s.blendMode);
        dev->setTextureTransform(p.su, p.sv, p.ou, p.ov);
        setWorldTransform(p.world);
        if (gr.leaveOutCovered && visibleParts(*dev, placed, cover, i, parts)) {
            // The whole quad each time, clipped to one part: its pixels come
            // out as when drawn whole. With no part it is still drawn, clipped
            // to nothing, for the effects' clocks.
            if (parts.empty()) parts.push_back({});
            for (const PixelRect& r : parts) {
                dev->setClip(r.left, r.top, r.right - r.left, r.bottom - r.top);
                applySpriteEffect(s);
            }
            dev->clearClip();
            continue;
        }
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

std::vector<PixelRect> surelyPaintedBy(const std::vector<Sprite*>& sprites) {
    GraphicsResources& gr = graphicsResources();
    std::vector<PixelRect> out;
    if (!gr.device || !gr.leaveOutCovered) return out;
    std::vector<const Sprite*> list;
    for (const Sprite* s : sprites)
        if (s && s->inUse && s->active) list.push_back(s);
    for (const Placed& p : placeSprites(*gr.device, list)) {
        const PixelRect c = coverOf(*gr.device, p);
        if (!c.empty()) out.push_back(c);
    }
    return out;
}

void setPaintedLater(std::vector<PixelRect> rects) { coverState().paintedLater = std::move(rects); }
const std::vector<PixelRect>& paintedLater() { return coverState().paintedLater; }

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
