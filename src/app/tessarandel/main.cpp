// The game: the shell on the SDL backend, wired to the game's services.
#include <cstdio>
#include <memory>

#include "NetworkAdapter.h"
#include "engine/Application.h"
#include "engine/PlaceholderScreen.h"
#include "engine/ShellDraw.h"
#include "engine/ShellSound.h"
#include "engine/ShellState.h"
#include "net/PlayerSlots.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/PosixUdpSocket.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/SdlWindow.h"

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    plat::SdlSystem system;
    plat::SdlWindow window;
    std::unique_ptr<plat::Graphics> graphics = plat::createGlGraphics(window);

    plat::PosixUdpSocketFactory sockets;
    setUdpSocketFactory(&sockets);
    roomState().hooks.clearScreenFading = [] { shellState().screenFading = false; };

    setAudioFactory(plat::createSdlAudio);

    NetworkAdapter network;
    ShellSound sound;
    ShellDraw draw(*graphics, system);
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
    setUdpSocketFactory(nullptr);
    setAudioFactory(nullptr);
    return code;
}
