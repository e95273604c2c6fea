#pragma once
// The OpenGL 3.3 core graphics device. It draws into a 1024 x 768
// framebuffer; present scales that into the window, letterboxed.

#include <memory>

#include "platform/Graphics.h"

namespace plat {

// What the device needs of the window: a current GL 3.3 core context, the
// drawable size in pixels and a buffer swap.
class GlSurface {
public:
    virtual ~GlSurface() = default;
    virtual void drawableSize(int& width, int& height) = 0;
    virtual void swapBuffers() = 0;
};

std::unique_ptr<Graphics> createGlGraphics(GlSurface& surface);

}  // namespace plat
