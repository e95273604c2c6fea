/*
 * Sets up SDL video, a window and its GL context as one unit, and takes them down together. The
 * create function is the way in: it returns an object only when all three steps worked, so the
 * other methods use both handles unchecked. The caller then draws, swaps and pumps events in its
 * own loop.
 */
#include "platform/sdl/GlWindow.h"

#include <SDL.h>

#include <cstdio>

namespace plat {

std::unique_ptr<GlWindow> GlWindow::create(const std::string& title, int width, int height, bool visible) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when the window and context are made, so they must be set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags);
    if (!window) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "GL 3.3 core context: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Interval 0 means swaps do not wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);
    std::unique_ptr<GlWindow> w(new GlWindow());
    w->window_ = window;
    w->context_ = context;
    return w;
}

GlWindow::~GlWindow() {
    // Reverse order of creation: the context goes before its window, and video last.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::drawableSize(int& width, int& height) {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void GlWindow::swapBuffers() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

bool GlWindow::pumpEvents() {
    SDL_Event e;
    bool open = true;
    // Drains the whole queue even after a quit event.
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) open = false;
    return open;
}

}  // namespace plat
