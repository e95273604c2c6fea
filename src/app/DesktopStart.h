#pragma once
// What the game and the level editor both set up before their screens: the
// SDL system, the window with its graphics, the sockets, the sound, the
// shell's links and the engine's services over them (the screens are each
// program's own). Declared first in main, so it goes last.
#include <memory>
#include <optional>
#include <string>

#include "combat/TalentAttributes.h"
#include "engine/Services.h"
#include "engine/ShellDraw.h"
#include "engine/ShellSound.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "frontend/FrontendApp.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/PosixUdpSocket.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/SdlWindow.h"

// The game's data is missing or incomplete (the box said which file).
constexpr int kExitDataMissing = 2;

struct DesktopStart {
    plat::SdlSystem system;
    // Opened only once the talent check has passed, as its box stands alone.
    std::unique_ptr<plat::SdlWindow> window;
    std::unique_ptr<plat::Graphics> graphics;
    plat::PosixUdpSocketFactory sockets;
    frontend::RoomLayerNetwork network;
    ShellSound sound;
    std::unique_ptr<ShellDraw> draw;
    EngineServices services;

    DesktopStart() = default;
    DesktopStart(const DesktopStart&) = delete;
    DesktopStart& operator=(const DesktopStart&) = delete;
    ~DesktopStart() {
        setUdpSocketFactory(nullptr);
        setAudioFactory(nullptr);
    }

    // False, after its box, when the talent table cannot be read: a partial
    // one would build heroes without hit points. Otherwise the graphics exist
    // and the shell is wired to this process's sockets and sound; only
    // services.makeScreen is left to set.
    bool open() {
        if (std::optional<std::string> problem = talentAttributesProblem(kTalentAttributesFile)) {
            system.messageBox("Talent Error", "Could not read the talent attributes\n" + *problem);
            return false;
        }
        window = std::make_unique<plat::SdlWindow>();
        graphics = plat::createGlGraphics(*window);
        setUdpSocketFactory(&sockets);
        setAudioFactory(plat::createSdlAudio);
        roomState().hooks.clearScreenFading = [] { shellState().screenFading = false; };
        // The HUD and the bar come with the in-game screen; effects read talents now.
        EffectWorldLinks effectLinks;
        effectLinks.talentAttribute = [](int i) { return talentAttributes().at(i); };
        setEffectWorldLinks(effectLinks);
        draw = std::make_unique<ShellDraw>(*graphics, system);
        services.network = &network;
        services.sound = &sound;
        services.draw = draw.get();
        return true;
    }
};
