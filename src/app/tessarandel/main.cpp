// The game: the shell on the SDL backend, wired to the game's services.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/PlaceholderScreen.h"
#include "game/IngameApp.h"
#include "engine/ShellDraw.h"
#include "engine/ShellSound.h"
#include "engine/ShellState.h"
#include "engine/VisualEffects.h"
#include "combat/TalentAttributes.h"
#include "levels/Tutorial.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "frontend/FrontendApp.h"
#include "frontend/FrontendHooks.h"
#include "voice/VoiceChat.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/PosixUdpSocket.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/SdlWave.h"
#include "platform/sdl/SdlWindow.h"

namespace {

// The game's data is missing or incomplete (the box said which file).
constexpr int kExitDataMissing = 2;

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    plat::SdlSystem system;
    // A partial talent table would build heroes without hit points.
    if (std::optional<std::string> problem = talentAttributesProblem(kTalentAttributesFile)) {
        system.messageBox("Talent Error", "Could not read the talent attributes\n" + *problem);
        return kExitDataMissing;
    }
    plat::SdlWindow window;
    std::unique_ptr<plat::Graphics> graphics = plat::createGlGraphics(window);

    plat::PosixUdpSocketFactory sockets;
    setUdpSocketFactory(&sockets);
    setAudioFactory(plat::createSdlAudio);
    // The voice chat is built in initNetwork, before the sound system starts.
    std::unique_ptr<plat::WaveOutFactory> voicePlayback = plat::createSdlWaveOutFactory();
    setVoiceDevices(plat::createSdlWaveIn, voicePlayback.get());
    roomState().hooks.clearScreenFading = [] { shellState().screenFading = false; };
    // The HUD and the bar come with the in-game screen; effects read talents now.
    EffectWorldLinks effectLinks;
    effectLinks.talentAttribute = [](int i) { return talentAttributes().at(i); };
    setEffectWorldLinks(effectLinks);

    frontend::RoomLayerNetwork network;
    ShellSound sound;
    ShellDraw draw(*graphics, system);
    EngineServices services;
    services.network = &network;
    services.sound = &sound;
    services.draw = &draw;
    // Screens not built yet stay placeholders.
    services.makeScreen = frontend::frontendScreens(ingameScreens(&draw, placeholderScreens(&draw)));
    wireIngame();
    frontend::frontendHooks().startTutorial = startTutorial;

    int code;
    {
        Application app(system, window, *graphics, services);
        code = app.run();
    }
    if (draw.dataMissing()) code = kExitDataMissing;
    setUdpSocketFactory(nullptr);
    setAudioFactory(nullptr);
    setVoiceDevices(nullptr, nullptr);
    return code;
}
