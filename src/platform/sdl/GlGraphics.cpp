/*
 * Quads and text are turned into clip-space vertices on the CPU, queued in one batch, drawn into
 * an off-screen back buffer and finally blitted to the window with bars where the shape differs.
 * Nothing works until createDevice() has succeeded with a GL context current. A queued quad is
 * drawn later, by flush(), which reads textures, uniforms, filter, scissor and framebuffer as they
 * stand at that moment; a method that changes such state while quads wait has to flush first.
 * Textures, effects and fonts are handed out as indices into lists that only grow, so a released
 * index is not given to something else.
 */
#include "platform/sdl/GlGraphics.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <array>
#include <iterator>
#include <map>
#include <vector>

#include "platform/CellRuns.h"
#include "platform/Letterbox.h"
#include "platform/sdl/GlEffect.h"
#include "platform/sdl/GlFont.h"
#include "platform/sdl/GlImage.h"

namespace plat {

namespace {

using gl::Effect;
using gl::Font;

// Eight floats, 32 bytes. The attribute pointers set in createDevice() and the base vertex worked
// out in flush() both depend on this layout and size.
struct Vertex {
    float x, y;       // clip space
    float u, v;
    float params[4];  // the effect's per-vertex floats
};

// A slot in the texture list. An id of 0 marks a slot that has been released, and validTexture()
// turns it away.
struct Texture {
    GLuint id = 0;
    GLuint fbo = 0;   // render targets only
    int width = 0, height = 0;
    // Holds a copy of the back buffer: it stands for the picture stretched
    // over the whole texture, top row first, but keeps the back buffer's own
    // rows, bottom row first, in its lower left corner. Such a copy takes a
    // plain row copy, where the stretched one costs a software renderer more
    // than the rest of a frame; drawing maps texture coordinates onto it.
    bool backBufferCopy = false;
    bool nearest = false;  // sampled unfiltered (back-buffer copies only)
    // One bit a texel over the rounded-up size: set where the image's alpha
    // is full (images only; the padding is transparent).
    std::vector<uint64_t> opaque;
    // The same where the alpha is not zero.
    std::vector<uint64_t> unclear;
    // Expects x and y already wrapped into the texture. For a width of 64, texel (3, 1) is number
    // 67, which is bit 3 of word 1.
    bool bit(const std::vector<uint64_t>& mask, int x, int y) const {
        const size_t at = static_cast<size_t>(y) * width + x;
        return (mask[at / 64] >> (at % 64)) & 1u;
    }
};

// Plain % keeps the sign of v, so the second step lifts negatives: -1 with n = 8 gives 7, and 9
// gives 1. n must be above zero.
int wrapped(int v, int n) { return ((v % n) + n) % n; }

// 16384 quads have 65536 vertices, so the highest index is 65535, the last one a 16-bit index can
// hold.
constexpr int kMaxBatchQuads = 16384;  // 16-bit indices
// Work goes to the driver in pieces of about this many quads. A software
// rasterizer otherwise gets the whole frame as one piece at the read-back or
// present: its threads idle while the frame is built, the main thread then
// waits for them, and the driver grows its per-piece memory to a whole frame
// every frame. Smaller pieces cost more than they save.
constexpr int kQuadsPerSubmit = 512;
// Room for four full batches: 32 bytes * 4 * 16384 * 4 is 8 MiB. A single batch therefore fits
// into an empty stream buffer.
constexpr size_t kStreamBytes = sizeof(Vertex) * 4 * kMaxBatchQuads * 4;

// Rounds up: 300 gives 512, 256 stays 256, and anything below 2 gives 1. The search stops at
// 16384, which is also the answer for larger n.
int powerOfTwo(int n) {
    int p = 1;
    while (p < n && p < (1 << 14)) p <<= 1;
    return p;
}

// Text goes through an effect of its own: the atlas coverage in the text colour.
const char* const kTextEffect =
    "param texture atlas\n"
    "param float red vertex\nparam float green vertex\nparam float blue vertex\nparam float alpha vertex\n"
    "@fragment\n"
    "void main() { fragColor = vec4(red, green, blue, alpha * texture(atlas, uv).r); }\n";

class GlGraphics : public Graphics {
public:
    explicit GlGraphics(GlSurface& surface) : surface_(surface) {}
    // Deletes GL objects, so the context has to be current still when the object goes.
    ~GlGraphics() override { destroy(); }

    bool createDevice() override {
        if (created_) return true;
        // epoxy reports the version as ten times the major number plus the minor one, so 3.3 is
        // 33. It asks the current context.
        if (epoxy_gl_version() < 33) {
            std::printf("OpenGL 3.3 is not available (version %d)\n", epoxy_gl_version());
            return false;
        }
        if (FT_Init_FreeType(&freetype_) != 0) return false;

        glGenTextures(1, &backTexture_);
        glBindTexture(GL_TEXTURE_2D, backTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kBackBufferWidth, kBackBufferHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glGenFramebuffers(1, &backFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, backFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backTexture_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            std::printf("The back buffer framebuffer is incomplete\n");
            return false;
        }

        // One stream of quads; the index pattern of the unit quad repeats.
        glGenVertexArrays(1, &vao_);
        // The vertex array records the index buffer binding and, for each attribute, the vertex
        // buffer bound when its pointer is set. It has to be bound before those calls; flush()
        // then restores the whole set-up by binding vao_.
        glBindVertexArray(vao_);
        glGenBuffers(1, &vbo_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
        std::vector<uint16_t> indices;
        indices.reserve(6 * kMaxBatchQuads);
        for (int q = 0; q < kMaxBatchQuads; ++q) {
            uint16_t b = static_cast<uint16_t>(q * 4);
            // Corners 0, 1, 2 and 0, 3, 1 form two triangles sharing the diagonal from 0 to 1.
            // Quad 2 gets 8, 9, 10, 8, 11, 9. drawQuad() and pushPixelQuad() must write their
            // corners in this order.
            for (uint16_t i : {0, 1, 2, 0, 3, 1}) indices.push_back(static_cast<uint16_t>(b + i));
        }
        glGenBuffers(1, &ibo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(uint16_t), indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(gl::kPositionAttrib);
        glVertexAttribPointer(gl::kPositionAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(gl::kTexcoordAttrib);
        glVertexAttribPointer(gl::kTexcoordAttrib, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(gl::kParamsAttrib);
        glVertexAttribPointer(gl::kParamsAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, params)));

        textEffect_ = gl::buildEffect(kTextEffect, "text");
        if (!textEffect_.valid) return false;
        // A world transform that mirrors a quad reverses its winding; with culling on, such a quad
        // could vanish.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        // appliedBlend_ starts at -1, which matches no mode used here, so this first call really
        // reaches GL.
        applyBlend(0);
        batch_.reserve(4 * 1024);
        // Must come before beginFrame(), which does nothing while the flag is off.
        created_ = true;
        beginFrame();
        return true;
    }

    // flush() binds no framebuffer itself, so the back buffer has to be the bound one whenever
    // quads are drawn. Methods that bind another framebuffer restore it before they return.
    void beginFrame() override {
        if (!created_) return;
        glBindFramebuffer(GL_FRAMEBUFFER, backFbo_);
        glViewport(0, 0, kBackBufferWidth, kBackBufferHeight);
    }

    void clear(uint32_t argb) override {
        if (!created_) return;
        // A scissor would limit glClear to its rectangle. The clip stays off afterwards, so a
        // caller that wants one must set it again.
        clearClip();
        // Queued quads belong before the clear; left waiting, they would appear on top of the
        // cleared picture.
        flush();
        glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                     ((argb >> 24) & 0xFF) / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void present() override {
        if (!created_) return;
        // Blits and clears obey the scissor, so a clip left on would cut the picture. It also
        // means that a clip does not carry over into the next frame.
        clearClip();
        flush();
        int w = 0, h = 0;
        surface_.drawableSize(w, h);
        Letterbox box = fitLetterbox(w, h);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backFbo_);
        glViewport(0, 0, w, h);
        // Bars only where the picture leaves some; a picture at its own size
        // goes unfiltered, which a software renderer copies faster (and
        // filtering at 1:1 changes no pixel).
        const bool whole = box.x == 0 && box.y == 0 && box.width == w && box.height == h;
        const bool oneToOne = box.width == kBackBufferWidth && box.height == kBackBufferHeight;
        if (!whole) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Window rows count from the top, GL rows from the bottom.
        glBlitFramebuffer(0, 0, kBackBufferWidth, kBackBufferHeight, box.x, h - box.y - box.height,
                          box.x + box.width, h - box.y, GL_COLOR_BUFFER_BIT, oneToOne ? GL_NEAREST : GL_LINEAR);
        surface_.swapBuffers();
        // Swapping hands the outstanding work to the driver, so the count towards the next glFlush
        // starts again.
        quadsSinceSubmit_ = 0;
        // The window is still the draw target here, with its own viewport; the next quads must go
        // to the back buffer.
        beginFrame();
    }

    // The context survives a display-mode switch; nothing to do.
    void onDeviceLost() override { flush(); }
    // The back buffer and textures are kept, so binding the target again is enough.
    void onDeviceReset() override { beginFrame(); }

    // Returns a handle, or -1 if there is no device or the image can't be decoded. The image sits
    // in the top left of a texture with power-of-two sides: a 300 by 200 image gets 512 by 256
    // texels, and u = 1 means column 512, not 300.
    int loadTexture(const std::string& path) override {
        if (!created_) return -1;
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        if (!gl::decodeImageFile(path, w, h, pixels)) return -1;
        Texture t;
        t.width = powerOfTwo(w);
        t.height = powerOfTwo(h);
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        // glTexImage2D without data leaves the texels undefined. Zeros make the padding
        // transparent, in line with the masks below, whose padding bits stay 0.
        std::vector<unsigned char> zero(static_cast<size_t>(t.width) * t.height * 4, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero.data());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Repeating matches the wrapping done in the mask queries, so they look at the same texels
        // a quad reads past the edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        t.opaque.assign((static_cast<size_t>(t.width) * t.height + 63) / 64, 0);
        t.unclear.assign(t.opaque.size(), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t alpha = pixels[(static_cast<size_t>(y) * w + x) * 4 + 3];
                // The mask rows are as wide as the texture, while the decoded pixels are only w
                // wide, so the two indices differ from the second row on when w was rounded up.
                const size_t bit = static_cast<size_t>(y) * t.width + x;
                if (alpha == 255) t.opaque[bit / 64] |= uint64_t{1} << (bit % 64);
                if (alpha != 0) t.unclear[bit / 64] |= uint64_t{1} << (bit % 64);
            }
        return addTexture(t);
    }

    // True only when every texel of the rectangle has full alpha. An unknown texture, an empty
    // rectangle or a render target, which has no mask, gives false, meaning "not known to be
    // opaque".
    bool texelsOpaque(int texture, int x, int y, int width, int height) const override {
        if (!validTexture(texture) || width <= 0 || height <= 0) return false;
        const Texture& t = textures_[texture];
        if (t.opaque.empty()) return false;
        // A rectangle larger than the texture meets the same texels again through wrapping, so
        // checking one full turn gives the same answer.
        width = std::min(width, t.width);
        height = std::min(height, t.height);
        const auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
        // Wrapping before the key is built lets rectangles that lie a whole texture apart share
        // one answer.
        x = wrap(x, t.width);
        y = wrap(y, t.height);
        // Sheets ask about the same frames every frame: each answer once.
        const std::array<int, 5> key{texture, x, y, width, height};
        if (auto it = opaqueAnswers_.find(key); it != opaqueAnswers_.end()) return it->second;
        bool all = true;
        for (int j = 0; j < height && all; ++j) {
            const size_t row = static_cast<size_t>(wrap(y + j, t.height)) * t.width;
            for (int i = 0; i < width; ++i) {
                const size_t bit = row + static_cast<size_t>(wrap(x + i, t.width));
                if (!(t.opaque[bit / 64] & (uint64_t{1} << (bit % 64)))) {
                    all = false;
                    break;
                }
            }
        }
        opaqueAnswers_.emplace(key, all);
        return all;
    }

    // Finds the smallest rectangle around the texels whose alpha is not zero, counted from the
    // asked rectangle's corner, not the texture's. If texels 5 to 20 across and 3 to 9 down are
    // the visible ones, the answer is {5, 3, 16, 7}. Where nothing is known, the whole rectangle
    // comes back, so no visible texel is left out.
    TexelRect unclearBounds(int texture, int x, int y, int width, int height) const override {
        const TexelRect whole{0, 0, width, height};
        if (!validTexture(texture) || width <= 0 || height <= 0) return whole;
        const Texture& t = textures_[texture];
        // A frame as large as its image and the ring around it read some texels twice.
        if (t.unclear.empty() || width > 2 * t.width || height > 2 * t.height) return whole;
        x = wrapped(x, t.width);
        y = wrapped(y, t.height);
        const std::array<int, 5> key{texture, x, y, width, height};
        if (auto it = boundsAnswers_.find(key); it != boundsAnswers_.end()) return it->second;
        // The edges start inside out. If no visible texel is found, right stays 0 and left stays
        // at width, which the test after the loop turns into an empty rectangle.
        int left = width, top = height, right = 0, bottom = 0;
        for (int j = 0; j < height; ++j) {
            const int ty = wrapped(y + j, t.height);
            for (int i = 0; i < width; ++i) {
                if (!t.bit(t.unclear, wrapped(x + i, t.width), ty)) continue;
                left = std::min(left, i), right = std::max(right, i + 1);
                top = std::min(top, j), bottom = std::max(bottom, j + 1);
            }
        }
        const TexelRect bounds = right > left ? TexelRect{left, top, right - left, bottom - top} : TexelRect{};
        boundsAnswers_.emplace(key, bounds);
        return bounds;
    }

    // Lists rectangles, made of whole blocks, in which every texel has zero alpha, relative to the
    // asked rectangle. An empty list means that no such block is known, which is also the answer
    // for render targets and unusable arguments.
    std::vector<TexelRect> clearBlocks(int texture, int x, int y, int width, int height, int block) const override {
        if (!validTexture(texture) || width <= 0 || height <= 0 || block <= 0) return {};
        const Texture& t = textures_[texture];
        if (t.unclear.empty() || width > 2 * t.width || height > 2 * t.height) return {};
        x = wrapped(x, t.width);
        y = wrapped(y, t.height);
        const std::array<int, 6> key{texture, x, y, width, height, block};
        if (auto it = blockAnswers_.find(key); it != blockAnswers_.end()) return it->second;
        // Rounded up so that a partial block at the right or bottom edge counts too: a width of 70
        // with blocks of 32 gives 3 columns.
        const int across = (width + block - 1) / block, down = (height + block - 1) / block;
        // Blocks start as clear, and a single texel with some alpha is enough to rule its block
        // out.
        std::vector<char> clear(static_cast<size_t>(across) * down, 1);
        for (int j = 0; j < height; ++j) {
            const int ty = wrapped(y + j, t.height);
            for (int i = 0; i < width; ++i)
                if (t.bit(t.unclear, wrapped(x + i, t.width), ty))
                    clear[static_cast<size_t>(j / block) * across + i / block] = 0;
        }
        std::vector<TexelRect> out;
        const auto open = [&](size_t col, size_t row) { return clear[row * static_cast<size_t>(across) + col] != 0; };
        for (const CellRect& c : openCellRects(static_cast<size_t>(across), static_cast<size_t>(down), open)) {
            const int left = static_cast<int>(c.col) * block, top = static_cast<int>(c.row) * block;
            // Cuts a rectangle that ends in a partial block back to the asked size. For a width of
            // 70 and blocks of 32, the last column starts at 64 and is min(96, 70) - 64 = 6 wide.
            out.push_back({left, top, std::min(static_cast<int>(c.col + c.cols) * block, width) - left,
                           std::min(static_cast<int>(c.row + c.rows) * block, height) - top});
        }
        blockAnswers_.emplace(key, out);
        return out;
    }

    // Gives the stored size; for a loaded image that is the rounded-up one. An unknown handle
    // gives a default TextureSize.
    TextureSize textureSize(int texture) const override {
        if (!validTexture(texture)) return {};
        return {textures_[texture].width, textures_[texture].height};
    }

    void releaseTexture(int texture) override {
        if (!validTexture(texture)) return;
        // Queued quads name their textures by handle and look them up in flush(), so they must be
        // drawn while this one still exists.
        flush();
        Texture& t = textures_[texture];
        // The first number of a key is the texture handle. As handles are not reused, these
        // answers could not be asked for again and would just take up memory.
        for (auto it = opaqueAnswers_.begin(); it != opaqueAnswers_.end();)
            it = it->first[0] == texture ? opaqueAnswers_.erase(it) : std::next(it);
        for (auto it = boundsAnswers_.begin(); it != boundsAnswers_.end();)
            it = it->first[0] == texture ? boundsAnswers_.erase(it) : std::next(it);
        for (auto it = blockAnswers_.begin(); it != blockAnswers_.end();)
            it = it->first[0] == texture ? blockAnswers_.erase(it) : std::next(it);
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.id);
        // Sets the id to 0, which makes the handle invalid from now on, and frees both masks.
        t = Texture{};
    }

    // Returns -1 for sides outside 1 to 8192 or when the framebuffer is incomplete. The content is
    // undefined until copyBackBufferTo() fills it, and with no masks built, the texel queries give
    // their cautious answers.
    int createRenderTarget(int width, int height) override {
        if (!created_ || width <= 0 || height <= 0 || width > 8192 || height > 8192) return -1;
        Texture t;
        t.width = width;
        t.height = height;
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Done before the check so that both outcomes leave the back buffer bound for the next
        // flush().
        glBindFramebuffer(GL_FRAMEBUFFER, backFbo_);
        if (!complete) {
            glDeleteFramebuffers(1, &t.fbo);
            glDeleteTextures(1, &t.id);
            return -1;
        }
        return addTexture(t);
    }

    // Takes the picture as drawn so far. Does nothing for a handle without a framebuffer, such as
    // a loaded image.
    void copyBackBufferTo(int renderTarget) override {
        if (!validTexture(renderTarget) || !textures_[renderTarget].fbo) return;
        // The scissor would cut the blit below. Like clear(), this leaves the clip off for what is
        // drawn next.
        clearClip();
        // Draws what is queued into the picture before it is copied. It also lets waiting quads
        // that sample this target read its old content.
        flush();
        Texture& t = textures_[renderTarget];
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backFbo_);
        // Decided anew at each copy, since drawQuad() goes by this flag when it maps texture
        // coordinates.
        t.backBufferCopy = t.width >= kBackBufferWidth && t.height >= kBackBufferHeight;
        if (t.backBufferCopy) {
            glBindTexture(GL_TEXTURE_2D, t.id);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kBackBufferWidth, kBackBufferHeight);
        } else {
            // Too small for the rows as they are: stretched, and flipped so
            // that the texture's first row is the picture's top, as for images.
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
            glBlitFramebuffer(0, 0, kBackBufferWidth, kBackBufferHeight, 0, t.height, t.width, 0,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, backFbo_);
    }

    // A source that fails to build still takes a slot and gets a handle; effectValid() tells
    // whether it can be used. -1 means no device or an unreadable file.
    int loadEffect(const std::string& path) override {
        if (!created_) return -1;
        std::ifstream in(path, std::ios::binary);
        if (!in) return -1;
        std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        effects_.push_back(gl::buildEffect(source, path));
        return static_cast<int>(effects_.size()) - 1;
    }

    bool effectValid(int effect) const override { return findEffect(effect) != nullptr; }

    void releaseEffect(int effect) override {
        if (effect < 0 || effect >= static_cast<int>(effects_.size())) return;
        // The waiting quads need the program that is about to be destroyed.
        if (batchEffect_ == &effects_[effect]) flush();
        gl::destroyEffect(effects_[effect]);
    }

    void setEffectFloat(int effect, const char* name, float value) override {
        Effect* fx = findEffect(effect);
        gl::EffectParam* p = fx ? fx->find(name) : nullptr;
        if (!p || p->texture) return;
        // Per-vertex values are copied into each quad as it is queued, so a change affects later
        // quads without breaking the batch. That lets a run of quads with different values share
        // one draw call.
        if (p->vertexSlot >= 0) {
            fx->vertexValues[p->vertexSlot] = value;
            return;
        }
        if (p->value == value) return;
        // Uniforms are read in flush(), so the waiting quads have to be drawn before the new value
        // is stored; the other order would give it to them as well.
        if (batchEffect_ == fx) flush();
        p->value = value;
    }

    // Stores just the handle, which flush() turns into a GL texture. Setting the handle that is
    // already there keeps the batch together; unknown names and float parameters are ignored.
    void setEffectTexture(int effect, const char* name, int texture) override {
        Effect* fx = findEffect(effect);
        gl::EffectParam* p = fx ? fx->find(name) : nullptr;
        if (!p || !p->texture || p->textureHandle == texture) return;
        if (batchEffect_ == fx) flush();
        p->textureHandle = texture;
    }

    int effectPassCount(int effect) const override { return findEffect(effect) ? 1 : 0; }

    // Creates no GL object, because quads go through the stream buffer made in createDevice(). It
    // only lets drawQuad() work; text does not need it.
    QuadStatus createQuad() override {
        quadReady_ = created_;
        return created_ ? QuadStatus::Ok : QuadStatus::VertexBufferFailed;
    }
    void releaseQuad() override { flush(); quadReady_ = false; }

    // Needs no flush: the mode reaches GL when a batch is drawn, and startBatch() ends the batch
    // when the next quad has a different one.
    void setBlendMode(int mode) override { blendMode_ = mode; }
    void setWorldTransform(const Mat4& m) override { world_ = m; }
    void setTextureTransform(float su, float sv, float ou, float ov) override {
        su_ = su; sv_ = sv; ou_ = ou; ov_ = ov;
    }

    // Puts one unit quad through the current world and texture transforms and queues it. Both
    // transforms and the per-vertex values are taken now, so changing them afterwards leaves this
    // quad alone.
    void drawQuad(int effect, int pass) override {
        Effect* fx = findEffect(effect);
        if (!fx || pass != 0 || !quadReady_) return;
        Texture* copy = sampledBackBufferCopy(*fx);
        // The unit quad's corners and texture coordinates, in the index order 0, 1, 2, 0, 3, 1.
        static const float corners[4][4] = {
            {-0.5f, 0.5f, 0, 0}, {0.5f, -0.5f, 1, 1}, {-0.5f, -0.5f, 0, 1}, {0.5f, 0.5f, 1, 0}};
        Vertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const float* c = corners[i];
            Vertex& v = quad[i];
            float x, y;
            world_.apply(c[0], c[1], x, y);
            // World units are back-buffer pixels around the centre, with y upwards: an x of half
            // the width lands on 1, the right edge, and 0 on the middle.
            v.x = x / (kBackBufferWidth / 2.0f);
            v.y = y / (kBackBufferHeight / 2.0f);
            v.u = c[2] * su_ + ou_;
            v.v = c[3] * sv_ + ov_;
            if (copy) {
                v.u *= static_cast<float>(kBackBufferWidth) / static_cast<float>(copy->width);
                // The copy holds its bottom row first, hence the flip. For a back buffer of 600
                // rows in a copy of 1000, v = 0 (the picture's top) becomes 0.6 and v = 1 becomes
                // 0.
                v.v = (1.0f - v.v) * static_cast<float>(kBackBufferHeight) / static_cast<float>(copy->height);
            }
            std::copy_n(fx->vertexValues, 4, v.params);
        }
        // May flush to change the filter, so it has to run before this quad's vertices join the
        // batch.
        if (copy) sampleCopyNearest(*copy, mapsTexelsOntoPixels(quad, *copy));
        startBatch(fx, blendMode_);
        batch_.insert(batch_.end(), quad, quad + 4);
        endQuad();
    }

    // A scissor leaves the quads' set-up as it is, so the pixels inside come
    // out as without it, and a software renderer skips the rest.
    void setClip(int x, int y, int width, int height) override {
        if (!created_) return;
        // The scissor applies when quads are drawn, not when they are queued; those already
        // waiting must go out under the previous clip.
        flush();
        glEnable(GL_SCISSOR_TEST);
        // Callers count y from the top, GL from the bottom: y = 10 with height 20 starts 30 rows
        // below the top edge. Negative sizes become 0, which hides everything, as glScissor
        // rejects them and would keep the old rectangle.
        glScissor(x, kBackBufferHeight - y - std::max(height, 0), std::max(width, 0), std::max(height, 0));
        clipOn_ = true;
    }
    void clearClip() override {
        if (!clipOn_) return;
        flush();
        glDisable(GL_SCISSOR_TEST);
        clipOn_ = false;
    }

    int createFont(const std::string& face, int height, int width, int weight) override {
        if (!created_) return -1;
        Font* font = Font::create(freetype_, face, height, width, weight);
        if (!font) return -1;
        // The list takes ownership of the font, and the handle is its position there.
        fonts_.emplace_back(font);
        return static_cast<int>(fonts_.size()) - 1;
    }

    void releaseFont(int font) override {
        if (font < 0 || font >= static_cast<int>(fonts_.size())) return;
        // Glyph quads still waiting may sample the atlas of the font being released.
        flush();
        fonts_[font].reset();
    }

    // Draws in back-buffer pixels from the top left, with alpha blending, whatever world
    // transform, texture transform or blend mode is set for quads. With AlignVCenter, y is the
    // middle of the block: two lines of height 20 start at y - 20. Without it, y is the top.
    void drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align) override {
        Font* f = findFont(font);
        if (!f || text.empty()) return;
        std::vector<int> widths;
        int lines = 0, width = 0;
        layoutLines(*f, text, widths, width, lines);
        int top = y;
        if (align & AlignVCenter) top = y - lines * f->lineHeight() / 2;
        // Red, green, blue, alpha, the order in which the text effect declares its per-vertex
        // parameters.
        const float colour[4] = {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                                 (argb & 0xFF) / 255.0f, ((argb >> 24) & 0xFF) / 255.0f};
        // Glyphs are rasterised (and the atlas filled) before their batch starts.
        for (size_t i = 0; i < text.size();) f->glyph(gl::nextCodePoint(text, i));
        if (atlasTexture_ != f->atlas()) {
            // Every font shares the text effect, and flush() binds whatever atlasTexture_ names,
            // so glyphs from the former atlas must be drawn before the switch.
            if (batchEffect_ == &textEffect_) flush();
            atlasTexture_ = f->atlas();
        }
        int line = 0;
        int penX = lineStart(x, widths[0], align);
        int baseline = top + f->ascent();
        for (size_t i = 0; i < text.size();) {
            uint32_t cp = gl::nextCodePoint(text, i);
            if (cp == '\n') {
                ++line;
                // layoutLines() added one width per line break on top of the first, so the index
                // stays inside the list even when the text ends in a break.
                penX = lineStart(x, widths[static_cast<size_t>(line)], align);
                baseline += f->lineHeight();
                continue;
            }
            const gl::Glyph& g = f->glyph(cp);
            // A glyph without pixels, such as a space, needs no quad but still moves the pen.
            if (g.width > 0) {
                startBatch(&textEffect_, 1);
                pushPixelQuad(penX + g.left, baseline - g.top, g.width, g.height, g, colour);
                endQuad();
            }
            penX += g.advance;
        }
    }

    // An unknown font gives 0 by 0. Empty text counts as one line, so it is 0 wide and one line
    // high; a break at the end adds another line.
    void measureText(int font, const std::string& text, int& width, int& height) override {
        width = height = 0;
        Font* f = findFont(font);
        if (!f) return;
        std::vector<int> widths;
        int lines = 0;
        layoutLines(*f, text, widths, width, lines);
        height = lines * f->lineHeight();
    }

    // rgba must have room for the back buffer's width * height * 4 bytes. Rows are returned top
    // first, and the clip is off afterwards.
    bool readBackBuffer(uint8_t* rgba) override {
        if (!created_ || !rgba) return false;
        clearClip();
        flush();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, backFbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<uint8_t> rows(static_cast<size_t>(kBackBufferWidth) * kBackBufferHeight * 4);
        glReadPixels(0, 0, kBackBufferWidth, kBackBufferHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        const size_t stride = static_cast<size_t>(kBackBufferWidth) * 4;
        // GL delivers the bottom row first, so output row 0 is taken from the last row read.
        for (int r = 0; r < kBackBufferHeight; ++r)
            std::copy_n(rows.data() + stride * (kBackBufferHeight - 1 - r), stride, rgba + stride * r);
        return true;
    }

    // With batching off, endQuad() draws every quad by itself. The flush keeps quads queued under
    // the old setting from waiting any longer.
    void setBatching(bool on) override { flush(); batching_ = on; }
    void submitBatched() override { flush(); }
    // Quads are counted when queued and draw calls when flushed, so the figures match up only once
    // the batch has been drawn.
    GraphicsStats stats() const override { return stats_; }
    void resetStats() override { stats_ = {}; }

private:
    bool validTexture(int t) const {
        return t >= 0 && t < static_cast<int>(textures_.size()) && textures_[t].id != 0;
    }
    int addTexture(const Texture& t) {
        textures_.push_back(t);
        return static_cast<int>(textures_.size()) - 1;
    }
    Effect* findEffect(int e) {
        if (e < 0 || e >= static_cast<int>(effects_.size()) || !effects_[e].valid) return nullptr;
        return &effects_[e];
    }
    const Effect* findEffect(int e) const { return const_cast<GlGraphics*>(this)->findEffect(e); }
    // The back-buffer copy an effect samples, if any (its other textures
    // would be read through the same mapped coordinates).
    Texture* sampledBackBufferCopy(const Effect& fx) {
        for (const gl::EffectParam& p : fx.params)
            if (p.texture && validTexture(p.textureHandle) && textures_[p.textureHandle].backBufferCopy)
                return &textures_[p.textureHandle];
        return nullptr;
    }
    // Each pixel of the quad lands on one texel of `t`, shifted by whole
    // texels (the post pass's picture over itself): every pixel centre then
    // samples a texel centre.
    static bool mapsTexelsOntoPixels(const Vertex (&quad)[4], const Texture& t) {
        float dx = 0, dy = 0;
        for (int i = 0; i < 4; ++i) {
            const float px = (quad[i].x + 1.0f) * (kBackBufferWidth / 2.0f) - quad[i].u * static_cast<float>(t.width);
            const float py = (quad[i].y + 1.0f) * (kBackBufferHeight / 2.0f) - quad[i].v * static_cast<float>(t.height);
            if (i == 0) {
                dx = px, dy = py;
                if (std::abs(dx - std::round(dx)) > 1e-3f || std::abs(dy - std::round(dy)) > 1e-3f) return false;
            } else if (std::abs(px - dx) > 1e-3f || std::abs(py - dy) > 1e-3f) {
                return false;
            }
        }
        return true;
    }
    // Filtering between texel centres mixes nothing in, and an unfiltered
    // read costs a software renderer about half as much.
    void sampleCopyNearest(Texture& t, bool nearest) {
        if (t.nearest == nearest) return;
        // The filter belongs to the texture, so quads already waiting to sample it would otherwise
        // change with it.
        flush();
        t.nearest = nearest;
        glBindTexture(GL_TEXTURE_2D, t.id);
        const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    Font* findFont(int f) {
        if (!created_ || f < 0 || f >= static_cast<int>(fonts_.size())) return nullptr;
        return fonts_[f].get();
    }

    // Adds up the advances line by line. widths starts with one entry, so even empty text has a
    // line and the maximum below is never taken over an empty list.
    void layoutLines(Font& f, const std::string& text, std::vector<int>& widths, int& widest, int& lines) {
        widths.assign(1, 0);
        for (size_t i = 0; i < text.size();) {
            uint32_t cp = gl::nextCodePoint(text, i);
            if (cp == '\n') widths.push_back(0);
            else widths.back() += f.glyph(cp).advance;
        }
        widest = *std::max_element(widths.begin(), widths.end());
        lines = static_cast<int>(widths.size());
    }

    // Right alignment wins if both flags are set. A centred line of odd width rounds down: width
    // 15 at x = 100 starts at 93.
    static int lineStart(int x, int lineWidth, unsigned align) {
        if (align & AlignRight) return x - lineWidth;
        if (align & AlignCenter) return x - lineWidth / 2;
        return x;
    }

    // px and py are the glyph's top left pixel, counted from the top left of the back buffer.
    // Pixel 0 maps to -1 across and to +1 down, since clip space points upwards. Appends four
    // vertices, so startBatch() has to come first.
    void pushPixelQuad(int px, int py, int w, int h, const gl::Glyph& g, const float colour[4]) {
        const auto clipX = [](float p) { return p / (kBackBufferWidth / 2.0f) - 1.0f; };
        const auto clipY = [](float p) { return 1.0f - p / (kBackBufferHeight / 2.0f); };
        const float x0 = clipX(static_cast<float>(px)), x1 = clipX(static_cast<float>(px + w));
        const float y0 = clipY(static_cast<float>(py)), y1 = clipY(static_cast<float>(py + h));
        const Vertex corners[4] = {
            {x0, y0, g.u0, g.v0, {}}, {x1, y1, g.u1, g.v1, {}}, {x0, y1, g.u0, g.v1, {}}, {x1, y0, g.u1, g.v0, {}}};
        for (Vertex v : corners) {
            std::copy_n(colour, 4, v.params);
            batch_.push_back(v);
        }
    }

    // Quads join the open batch while effect and blend mode stay the same;
    // a change of a uniform or texture flushes at the moment it is set.
    void startBatch(Effect* fx, int blend) {
        // flush() draws with the old effect and blend mode, so it must run before they are
        // replaced. The size limit keeps a batch within what 16-bit indices can reach, even if
        // nothing else ends it.
        if (batchEffect_ != fx || batchBlend_ != blend || batch_.size() >= 4u * kMaxBatchQuads) flush();
        batchEffect_ = fx;
        batchBlend_ = blend;
    }
    // To be called after the quad's four vertices are in, as it may draw at once.
    void endQuad() {
        ++stats_.quads;
        if (!batching_) flush();
    }

    // Mode 1 mixes by source alpha, mode 2 adds the source scaled by its alpha, and other values
    // overwrite. The shortcut relies on blending being changed nowhere else in this class.
    void applyBlend(int mode) {
        if (mode == appliedBlend_) return;
        appliedBlend_ = mode;
        switch (mode) {
        case 1: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case 2: glEnable(GL_BLEND); glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        default: glDisable(GL_BLEND); break;
        }
    }

    // Draws the queued quads with the batch's effect and empties the queue; with nothing queued it
    // does no GL work, so callers need not check first.
    void flush() {
        if (batch_.empty() || !batchEffect_) {
            batch_.clear();
            return;
        }
        Effect& fx = *batchEffect_;
        glUseProgram(fx.program);
        for (const gl::EffectParam& p : fx.params) {
            if (p.location < 0) continue;
            if (p.texture) {
                glActiveTexture(GL_TEXTURE0 + p.unit);
                GLuint id = 0;
                // The text effect has no texture handle set; its atlas belongs to the font and is
                // passed as a GL name through atlasTexture_.
                if (&fx == &textEffect_) id = atlasTexture_;
                else if (validTexture(p.textureHandle)) id = textures_[p.textureHandle].id;
                glBindTexture(GL_TEXTURE_2D, id);
            } else if (p.vertexSlot < 0) {
                glUniform1f(p.location, p.value);
            }
        }
        applyBlend(batchBlend_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Batches follow each other in the stream buffer; a full buffer is
        // orphaned, so the driver never waits for a draw still reading it.
        const size_t bytes = batch_.size() * sizeof(Vertex);
        if (streamOffset_ + bytes > kStreamBytes) {
            glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
            streamOffset_ = 0;
        }
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(streamOffset_), static_cast<GLsizeiptr>(bytes),
                        batch_.data());
        // The indices count from 0, and the base vertex moves them to where this batch lies. Three
        // quads are 12 vertices, 384 bytes and 18 indices; at offset 640 they start at vertex 20.
        // Offsets grow in whole vertices, so the division is exact.
        glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(batch_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                                 nullptr, static_cast<GLint>(streamOffset_ / sizeof(Vertex)));
        streamOffset_ += bytes;
        ++stats_.drawCalls;
        quadsSinceSubmit_ += static_cast<int>(batch_.size() / 4);
        batch_.clear();
        // Checked after a draw, so a long batch is still handed over in one piece, however far it
        // passes the limit.
        if (quadsSinceSubmit_ >= kQuadsPerSubmit) {
            glFlush();
            quadsSinceSubmit_ = 0;
        }
    }

    // Order matters: waiting quads are drawn while their programs and textures exist, and fonts go
    // before the FreeType library they were created with. Clearing created_ makes a second call do
    // nothing.
    void destroy() {
        if (!created_) return;
        flush();
        fonts_.clear();
        for (Effect& fx : effects_) gl::destroyEffect(fx);
        gl::destroyEffect(textEffect_);
        // Slots released earlier have an id of 0 and are passed over.
        for (int i = 0; i < static_cast<int>(textures_.size()); ++i) releaseTexture(i);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
        glDeleteFramebuffers(1, &backFbo_);
        glDeleteTextures(1, &backTexture_);
        FT_Done_FreeType(freetype_);
        created_ = false;
    }

    // Only referred to, so the surface must outlive this object.
    GlSurface& surface_;
    bool created_ = false;
    bool quadReady_ = false;
    bool clipOn_ = false;
    FT_Library freetype_ = nullptr;
    GLuint backFbo_ = 0, backTexture_ = 0;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    // Where the next batch goes in the stream buffer, in bytes; flush() returns it to 0 when it
    // replaces the storage.
    size_t streamOffset_ = 0;
    int quadsSinceSubmit_ = 0;  // drawn since the driver last got its work
    std::vector<Texture> textures_;
    // The answer maps are mutable because const queries fill them. They stay right because the
    // masks are not changed after loading.
    mutable std::map<std::array<int, 5>, bool> opaqueAnswers_;  // texture, x, y, width, height
    mutable std::map<std::array<int, 5>, TexelRect> boundsAnswers_;
    mutable std::map<std::array<int, 6>, std::vector<TexelRect>> blockAnswers_;  // ... and block
    std::deque<Effect> effects_;  // stable addresses; released entries stay, invalid
    // A released font leaves an empty slot, which findFont() reports as null.
    std::vector<std::unique_ptr<Font>> fonts_;
    Effect textEffect_;
    // The atlas that queued glyphs will be drawn with.
    GLuint atlasTexture_ = 0;

    // blendMode_ is the mode for coming quads, appliedBlend_ the one GL has now; the open batch
    // has its own in batchBlend_.
    int blendMode_ = 0, appliedBlend_ = -1;
    Mat4 world_ = Mat4::identity();
    float su_ = 1, sv_ = 1, ou_ = 0, ov_ = 0;

    std::vector<Vertex> batch_;
    // Stays set after a flush, even if that effect is then released; it is used for drawing only
    // while batch_ holds vertices.
    Effect* batchEffect_ = nullptr;
    int batchBlend_ = 0;
    bool batching_ = true;
    GraphicsStats stats_;
};


}  // namespace

// Makes no GL calls, so a context is not needed before createDevice().
std::unique_ptr<Graphics> createGlGraphics(GlSurface& surface) {
    return std::make_unique<GlGraphics>(surface);
}

}  // namespace plat
