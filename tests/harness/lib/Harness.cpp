#include "harness/lib/Harness.h"

#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/PlaceholderScreen.h"
#include "engine/Random.h"
#include "engine/GraphicsResources.h"
#include "engine/ShellDraw.h"
#include "engine/ShellSound.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "frontend/FrontendApp.h"
#include "voice/VoiceChat.h"

namespace harness {

namespace {
// Runs at both ends of a harness's life, so a case neither inherits state from the one before nor
// leaves its own behind. The fixed seed makes random sequences repeat.
void resetProcessState() {
    resetShellState();
    inputState().reset();
    resetCamera();
    srand15(1);
    transport().reset();
    roomState().reset();
    voiceState().reset();
    soundState().reset();
    // The factory a harness installs captures its `this`, so it must not outlive that harness.
    setAudioFactory(nullptr);
    resetGraphicsResources();
}
}  // namespace

bool RecordingDraw::initGraphics(bool deviceReset) {
    ++(deviceReset ? resetLoads : fullLoads);
    return inner ? inner->initGraphics(deviceReset) : true;
}

void RecordingDraw::releaseGraphics(bool deviceReset) {
    ++(deviceReset ? resetReleases : fullReleases);
    if (inner) inner->releaseGraphics(deviceReset);
}

void RecordingDraw::drawSprites(const std::vector<Sprite*>& list) {
    for (const Sprite* s : list) {
        // Inactive or unused sprites are left out of the record only; `inner` still gets the full
        // list.
        if (!s->active || !s->inUse) continue;
        sprites.push_back({s->texture, s->frame, s->layer, s->blendMode, s->frameWidth, s->frameHeight,
                           s->cameraFlags, s->x, s->y, s->alpha});
    }
    if (inner) inner->drawSprites(list);
}

void RecordingDraw::drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align) {
    if (inner) inner->drawText(font, text, x, y, argb, align);
    else graphics_.drawText(font, text, x, y, argb, align);
}

Harness::Harness(Options options) {
    // Has to precede the set-up below, since it clears the audio factory and resets the room state
    // that receives a hook there.
    resetProcessState();
    setFrameSeconds(1.0 / 60.0);
    services.network = &network;
    services.sound = &sound;
    services.draw = &draw;
    if (options.gameServices) {
        setUdpSocketFactory(&sockets);
        setVoiceDevices([] { return std::make_unique<plat::NullWaveIn>(); }, &voicePlayback);
        setAudioFactory([this]() -> std::unique_ptr<plat::Audio> {
            auto device = std::make_unique<plat::NullAudio>();
            // A borrowed pointer: the caller of the factory owns the device, and `audio` stays
            // null until one is made.
            audio = device.get();
            return device;
        });
        roomState().hooks.clearScreenFading = [] { shellState().screenFading = false; };
        gameNetwork_ = std::make_unique<frontend::RoomLayerNetwork>();
        gameSound_ = std::make_unique<ShellSound>();
        gameDraw_ = std::make_unique<ShellDraw>(graphics, system);
        draw.inner = gameDraw_.get();
        services.network = gameNetwork_.get();
        services.sound = gameSound_.get();
    }
    services.makeScreen = options.factory ? std::move(options.factory) : placeholderScreens(&draw);
    app = std::make_unique<Application>(system, window, graphics, services);
}

Harness::~Harness() {
    app.reset();
    gameDraw_.reset();
    resetProcessState();
    // The factory points at the member `sockets`, which ends with this object.
    setUdpSocketFactory(nullptr);
}

bool Harness::start() { return app->startup(); }

bool Harness::step(int frames) {
    bool running = true;
    for (int i = 0; i < frames && running; ++i) {
        graphics.clearRecords();
        draw.sprites.clear();
        running = app->runFrame();
    }
    return running;
}

int Harness::finish() { return app->shutdown(); }

bool Harness::drewText(const std::string& text) const {
    for (const plat::RecordedText& t : graphics.texts)
        if (t.text == text) return true;
    return false;
}

}  // namespace harness
