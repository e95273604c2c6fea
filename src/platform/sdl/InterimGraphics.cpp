// TEMPORARY, see InterimGraphics.h.
#include "platform/sdl/InterimGraphics.h"

#if !__has_include("platform/sdl/GlGraphics.h")
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace plat {

namespace {

// Resource calls answer with their failure values (-1, false, zero sizes) and drawing calls do
// nothing, so only the clear colour reaches the screen. The window is held by reference and must
// outlive the device.
class InterimGraphics : public Graphics {
public:
    explicit InterimGraphics(Window& window) : window_(window) {}

    bool createDevice() override {
        // Needs the window's current 3.3 context.
        return SDL_GL_GetCurrentContext() != nullptr && epoxy_gl_version() >= 33;
    }
    void beginFrame() override {
        int w, h;
        // Asked anew each frame, so the viewport follows a resized window.
        window_.drawableSize(w, h);
        glViewport(0, 0, w, h);
    }
    void clear(uint32_t argb) override {
        // Splits 0xAARRGGBB into the 0 to 1 floats GL wants: 0x80FF0000 gives red 1.0, green and
        // blue 0, alpha 128 / 255, about 0.5.
        glClearColor(((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                     ((argb >> 24) & 255) / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void present() override { window_.swapBuffers(); }
    void onDeviceLost() override {}
    void onDeviceReset() override {}
    int loadTexture(const std::string&) override { return -1; }
    TextureSize textureSize(int) const override { return {}; }
    void releaseTexture(int) override {}
    int createRenderTarget(int, int) override { return -1; }
    void copyBackBufferTo(int) override {}
    int loadEffect(const std::string&) override { return -1; }
    bool effectValid(int) const override { return false; }
    void releaseEffect(int) override {}
    void setEffectFloat(int, const char*, float) override {}
    void setEffectTexture(int, const char*, int) override {}
    int effectPassCount(int) const override { return 0; }
    void setBlendMode(int) override {}
    void setWorldTransform(const Mat4&) override {}
    void setTextureTransform(float, float, float, float) override {}
    void drawQuad(int, int) override {}
    int createFont(const std::string&, int, int, int) override { return -1; }
    void drawText(int, const std::string&, int, int, uint32_t, unsigned) override {}
    // Both outputs are written, so a caller's layout never reads unset sizes.
    void measureText(int, const std::string&, int& w, int& h) override { w = h = 0; }
    bool readBackBuffer(uint8_t*) override { return false; }

private:
    Window& window_;
};

}  // namespace

std::unique_ptr<Graphics> createInterimGraphics(Window& window) {
    return std::make_unique<InterimGraphics>(window);
}

}  // namespace plat
#endif
