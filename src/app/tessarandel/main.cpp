// The game: the shell on the SDL backend, wired to the game's services.
#include <cstdio>
#include <memory>

#include "app/DesktopStart.h"
#include "engine/Application.h"
#include "engine/PlaceholderScreen.h"
#include "game/IngameApp.h"
#include "levels/Tutorial.h"
#include "frontend/FrontendApp.h"
#include "frontend/FrontendHooks.h"
#include "voice/VoiceChat.h"
#include "platform/sdl/SdlWave.h"

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    DesktopStart start;
    if (!start.open()) return kExitDataMissing;
    // The voice chat is built in initNetwork, before the sound system starts.
    std::unique_ptr<plat::WaveOutFactory> voicePlayback = plat::createSdlWaveOutFactory();
    setVoiceDevices(plat::createSdlWaveIn, voicePlayback.get());

    ShellDraw* draw = start.draw.get();
    // Screens not built yet stay placeholders.
    start.services.makeScreen = frontend::frontendScreens(ingameScreens(draw, placeholderScreens(draw)));
    wireIngame();
    frontend::frontendHooks().startTutorial = startTutorial;

    int code;
    {
        Application app(start.system, *start.window, *start.graphics, start.services);
        code = app.run();
    }
    if (draw->dataMissing()) code = kExitDataMissing;
    setVoiceDevices(nullptr, nullptr);
    return code;
}
