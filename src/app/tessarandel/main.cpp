// The game: the SDL backend under the shell.
#include <cstdio>
#include <memory>

#include "InterimServices.h"
#include "engine/Application.h"
#include "engine/PlaceholderScreen.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/SdlWindow.h"

#if __has_include("platform/sdl/GlGraphics.h")
#include "platform/sdl/GlGraphics.h"
static std::unique_ptr<plat::Graphics> makeGraphics(plat::Window& w) { return plat::createGlGraphics(w); }
#else
#include "platform/sdl/InterimGraphics.h"
static std::unique_ptr<plat::Graphics> makeGraphics(plat::Window& w) { return plat::createInterimGraphics(w); }
#endif

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    plat::SdlSystem system;
    plat::SdlWindow window;
    std::unique_ptr<plat::Graphics> graphics = makeGraphics(window);

    OfflineNetwork network;
    SilentSound sound;
    InterimDraw draw(*graphics);
    EngineServices services;
    services.network = &network;
    services.sound = &sound;
    services.draw = &draw;
    services.makeScreen = placeholderScreens(&draw);

    int code;
    {
        Application app(system, window, *graphics, services);
        code = app.run();
    }
    graphics.reset();  // the device goes before the window that holds its context
    return code;
}
