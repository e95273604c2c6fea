#pragma once
// The drawing device: a 1024 x 768 back buffer in which every screen draws,
// textures, effects with named parameters, the unit quad, fonts and text.
// The real backend is OpenGL 3.3 core; the null backend records every call.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Matrix.h"

namespace plat {

constexpr int kBackBufferWidth = 1024;
constexpr int kBackBufferHeight = 768;

// Text alignment flags (combine one horizontal and one vertical).
enum TextAlign : unsigned {
    AlignLeft = 0,
    AlignCenter = 1,
    AlignRight = 2,
    AlignTop = 0,
    AlignVCenter = 4,
};

// Texture pixels, top-left origin.
struct TexelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

struct TextureSize {
    int width = 0;   // after rounding up to powers of two
    int height = 0;
};

// What went wrong creating the unit quad's buffers.
enum class QuadStatus { Ok, VertexBufferFailed, VertexLockFailed, IndexBufferFailed };

// Counters since the last resetStats (the benchmark and the batching tests read them).
struct GraphicsStats {
    int drawCalls = 0;  // draw calls sent to the device
    int quads = 0;      // quads drawn (sprites and glyphs)
};

class Graphics {
public:
    virtual ~Graphics() = default;

    // Device: false when it cannot be created (the caller reports it).
    virtual bool createDevice() = 0;
    virtual void beginFrame() = 0;                 // back buffer as target
    virtual void clear(uint32_t argb) = 0;
    virtual void present() = 0;                    // back buffer to the window, scaled
    // Around a display-mode switch: device resources go and come back.
    virtual void onDeviceLost() = 0;
    virtual void onDeviceReset() = 0;

    // Textures: a handle >= 0, or -1 when the file cannot be loaded. Images
    // keep their pixel size and sit at the top-left of a power-of-two texture.
    virtual int loadTexture(const std::string& path) = 0;
    virtual TextureSize textureSize(int texture) const = 0;
    // True when every texel of the rectangle (texture pixels, top-left
    // origin, wrapping around the texture as sampling does) has full alpha,
    // so that a quad showing it hides what lies beneath. False when unknown.
    virtual bool texelsOpaque(int /*texture*/, int /*x*/, int /*y*/, int /*width*/, int /*height*/) const {
        return false;
    }
    // The smallest rectangle, relative to the given one, that holds every
    // texel of it (wrapping as above) whose alpha is not zero: where an
    // effect's alpha is the texel's times something and the quad blends by
    // it, the quad changes no pixel that samples only outside it. Empty when
    // every texel is clear; the whole rectangle when unknown.
    virtual TexelRect unclearBounds(int /*texture*/, int /*x*/, int /*y*/, int width, int height) const {
        return {0, 0, width, height};
    }
    // Disjoint rectangles, relative to the given one, of texels whose alpha
    // is zero, found in blocks of `block` texels; none when unknown.
    virtual std::vector<TexelRect> clearBlocks(int /*texture*/, int /*x*/, int /*y*/, int /*width*/,
                                               int /*height*/, int /*block*/) const {
        return {};
    }
    virtual void releaseTexture(int texture) = 0;
    // A render-target texture, and the copy of the whole back buffer into it
    // (stretched, unfiltered); -1 when it cannot be created.
    virtual int createRenderTarget(int width, int height) = 0;
    virtual void copyBackBufferTo(int renderTarget) = 0;

    // Effects: -1 when the file cannot be loaded; `effectValid` is false when
    // it loaded but cannot run here (its slot then stays empty). Unknown
    // parameter names are ignored.
    virtual int loadEffect(const std::string& path) = 0;
    virtual bool effectValid(int effect) const = 0;
    virtual void releaseEffect(int effect) = 0;
    virtual void setEffectFloat(int effect, const char* name, float value) = 0;
    virtual void setEffectTexture(int effect, const char* name, int texture) = 0;
    virtual int effectPassCount(int effect) const = 0;

    // The unit quad: corners (-0.5..0.5), texture coordinates 0..1.
    virtual QuadStatus createQuad() = 0;
    virtual void releaseQuad() = 0;
    // The quad through `effect`'s pass, with the current transforms and blend
    // mode. Consecutive quads with equal effect, textures, blend mode and
    // uniform parameters may go out in one draw call; the picture is the same.
    virtual void setBlendMode(int mode) = 0;     // 0 off, 1 alpha, 2 additive
    virtual void setWorldTransform(const Mat4& m) = 0;
    // (u, v) -> (u * su + ou, v * sv + ov)
    virtual void setTextureTransform(float su, float sv, float ou, float ov) = 0;
    virtual void drawQuad(int effect, int pass) = 0;
    // Quads drawn from now on change only this rectangle of back-buffer
    // pixels (top-left origin), each pixel exactly as without it, until
    // `clearClip`; clears, copies and the present ignore it.
    virtual void setClip(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual void clearClip() {}
    // Sends the quads still held for batching to the device, so that another
    // renderer (the editor's panel) can draw over them on the back buffer.
    virtual void submitBatched() {}

    // Fonts by face, pixel height, average width and weight (400 normal, 700
    // bold); -1 when no face can be found.
    virtual int createFont(const std::string& face, int height, int width, int weight) = 0;
    virtual void releaseFont(int font) = 0;
    // Text at back-buffer pixel (x, y), origin top-left, never clipped; `\n`
    // starts a line. Left/top: the text starts at the point; centre: centred
    // on it; right: ends at it.
    virtual void drawText(int font, const std::string& text, int x, int y, uint32_t argb,
                          unsigned align) = 0;
    virtual void measureText(int font, const std::string& text, int& width, int& height) = 0;

    // The back buffer as 1024 x 768 RGBA rows, top row first.
    virtual bool readBackBuffer(uint8_t* rgba) = 0;

    // One draw call per quad when off (for comparing pictures and speed).
    virtual void setBatching(bool on) = 0;
    virtual GraphicsStats stats() const = 0;
    virtual void resetStats() = 0;
};

}  // namespace plat
