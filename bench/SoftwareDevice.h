#pragma once
// The window and GL device the drawing benchmarks measure: Mesa's software
// renderer at the back-buffer size, so figures compare across machines.

#include <cstdlib>
#include <memory>

#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/GlWindow.h"

inline bool openSoftwareDevice(std::unique_ptr<plat::GlWindow>& window, std::unique_ptr<plat::Graphics>& gfx) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    window = plat::GlWindow::create("bench", plat::kBackBufferWidth, plat::kBackBufferHeight, false);
    if (!window) return false;
    gfx = plat::createGlGraphics(*window);
    return gfx->createDevice();
}
