// The level editor: the game's shell and screens on the SDL backend, with the
// editor screen first instead of the splash screens.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "combat/TalentAttributes.h"
#include "editor/EditorPlatform.h"
#include "editor/ScreenEditor.h"
#include "engine/Application.h"
#include "engine/PlaceholderScreen.h"
#include "engine/ShellDraw.h"
#include "engine/ShellSound.h"
#include "engine/ShellState.h"
#include "engine/VisualEffects.h"
#include "game/IngameApp.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "frontend/FrontendApp.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/ImguiGl3Renderer.h"
#include "platform/sdl/PosixUdpSocket.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/SdlWindow.h"

namespace {

constexpr int kExitDataMissing = 2;

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    plat::SdlSystem system;
    // Esc leads to the main menu and on into games, which need the talents.
    if (std::optional<std::string> problem = talentAttributesProblem(kTalentAttributesFile)) {
        system.messageBox("Talent Error", "Could not read the talent attributes\n" + *problem);
        return kExitDataMissing;
    }
    plat::SdlWindow window;
    std::unique_ptr<plat::Graphics> graphics = plat::createGlGraphics(window);

    plat::PosixUdpSocketFactory sockets;
    setUdpSocketFactory(&sockets);
    setAudioFactory(plat::createSdlAudio);
    roomState().hooks.clearScreenFading = [] { shellState().screenFading = false; };
    EffectWorldLinks effectLinks;
    effectLinks.talentAttribute = [](int i) { return talentAttributes().at(i); };
    setEffectWorldLinks(effectLinks);

    editorPlatform().window = &window;
    editorPlatform().makePanelRenderer = [&graphics] { return plat::createImguiGl3Renderer(*graphics); };

    frontend::RoomLayerNetwork network;
    ShellSound sound;
    ShellDraw draw(*graphics, system);
    EngineServices services;
    services.network = &network;
    services.sound = &sound;
    services.draw = &draw;
    services.makeScreen =
        editorScreens(&draw, frontend::frontendScreens(ingameScreens(&draw, placeholderScreens(&draw))));
    wireIngame();

    int code;
    {
        Application app(system, window, *graphics, services);
        if (app.startup()) {
            app.manager()->nextId = ScreenIdEditor;
            if (app.deviceCreated())
                while (app.runFrame()) {
                }
        }
        code = app.shutdown();
    }
    if (draw.dataMissing()) code = kExitDataMissing;
    editorPlatform().reset();
    setUdpSocketFactory(nullptr);
    setAudioFactory(nullptr);
    return code;
}
