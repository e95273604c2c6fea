#pragma once
// TEMPORARY, remove when the OpenGL graphics backend lands: a device that only
// clears the window and shows the frame, so the shell runs on a real display.
// Compiled only while platform/sdl/GlGraphics.h does not exist.

#if !__has_include("platform/sdl/GlGraphics.h")
#include <memory>

#include "platform/Graphics.h"
#include "platform/Window.h"

namespace plat {
std::unique_ptr<Graphics> createInterimGraphics(Window& window);
}
#endif
