#pragma once
// The SDL2 window with its OpenGL 3.3 core context. Fullscreen is desktop
// fullscreen: the graphics backend scales the 1024 x 768 picture to fit,
// and mouse positions are mapped back through the same letterbox.

#include <SDL2/SDL.h>

#include "platform/Window.h"
#include "platform/sdl/GlGraphics.h"

namespace plat {

class SdlWindow : public Window, public GlSurface {
public:
    ~SdlWindow() override;

    bool create(const WindowDesc& desc) override;
    void setTitle(const std::string& title) override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override { return fullscreen_; }
    void showCursor(bool shown) override;

    bool pollEvent(Event& event) override;
    bool isKeyDown(int vk) const override;
    bool capsLockOn() const override;

    void drawableSize(int& width, int& height) const override;
    void drawableSize(int& width, int& height) override {
        static_cast<const SdlWindow&>(*this).drawableSize(width, height);
    }
    void swapBuffers() override;

    // False when the OpenGL 3.3 core context could not be made.
    bool hasGlContext() const { return context_ != nullptr; }

private:
    void toBackBuffer(int wx, int wy, Event& event) const;
    bool translate(const SDL_Event& in, Event& out);

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
    bool fullscreen_ = false;
    bool cursorShown_ = true;
    unsigned buttons_ = 0;
    int clientWidth_ = 1024, clientHeight_ = 768;
};

}  // namespace plat
