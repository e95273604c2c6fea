#pragma once
// A plain SDL window with a GL 3.3 core context, for the tools, tests and
// benchmarks that draw without the game's shell.

#include <memory>
#include <string>

#include "platform/sdl/GlGraphics.h"

namespace plat {

class GlWindow : public GlSurface {
public:
    // nullptr (with the reason on stderr) when no window or context can be made.
    static std::unique_ptr<GlWindow> create(const std::string& title, int width, int height, bool visible);
    ~GlWindow() override;
    void drawableSize(int& width, int& height) override;
    void swapBuffers() override;
    // Handles pending window events; false once the window was closed.
    bool pumpEvents();

private:
    GlWindow() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace plat
