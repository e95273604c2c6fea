#pragma once
// The headless game: the real application shell and screen manager on the
// null backend, with a fixed frame time and scripted input. A test steps
// frames and reads what was drawn, which screen is current and what the
// services were asked to do. Other subsystems extend it with their readers.

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/OfflineServices.h"
#include "engine/Sprite.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullGraphics.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullUdpSocket.h"
#include "platform/null/NullWave.h"
#include "platform/null/NullWindow.h"

namespace harness {

struct DrawnSprite {
    int texture = 0, frame = 0, layer = 0, blendMode = 0;
    int frameWidth = 0, frameHeight = 0;
    uint8_t cameraFlags = 0;
    float x = 0, y = 0, alpha = 0;
};

// Drawing that remembers the sprites of each frame. With an `inner` drawing
// (the game's own) everything goes on to it; without one, texts go straight
// to the null graphics' record with the font id as given.
class RecordingDraw : public DrawService {
public:
    explicit RecordingDraw(plat::NullGraphics& graphics) : graphics_(graphics) {}
    DrawService* inner = nullptr;
    std::vector<DrawnSprite> sprites;
    int fullLoads = 0, resetLoads = 0, fullReleases = 0, resetReleases = 0;
    float frameTime = -1.0f;  // the last value given to setFrameTime

    bool initGraphics(bool deviceReset) override;
    void releaseGraphics(bool deviceReset) override;
    void drawSprites(const std::vector<Sprite*>& list) override;
    void drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align) override;
    int measureText(int font, const std::string& text) override { return inner ? inner->measureText(font, text) : 0; }
    void setFrameTime(float seconds) override {
        frameTime = seconds;
        if (inner) inner->setFrameTime(seconds);
    }
    void endFrame() override {
        if (inner) inner->endFrame();
    }

private:
    plat::NullGraphics& graphics_;
};

struct Options {
    // Screens come from here; by default every screen is a placeholder.
    ScreenFactory factory;
    // The game's own services on null devices: the transport and player
    // slots over `sockets`, the sound table over a NullAudio, the drawing
    // through the graphics resources into `graphics`. Otherwise scripted
    // stand-ins (`network`, `sound`) and recorded drawing.
    bool gameServices = false;
};

class Harness {
public:
    explicit Harness(Options options);
    explicit Harness(ScreenFactory factory = {}) : Harness(Options{std::move(factory), false}) {}
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    plat::NullSystem system;
    plat::NullWindow window;
    plat::NullGraphics graphics;
    OfflineNetwork network;
    SilentSound sound;
    RecordingDraw draw{graphics};
    plat::NullUdpNetwork sockets;                     // game services only
    plat::NullWaveOutFactory voicePlayback;           // game services only
    plat::NullAudio* audio = nullptr;                 // game services, after start
    std::unique_ptr<Application> app;

    // Start-up as the program does it; false when it must end at once.
    bool start();
    // Every frame lasts this long from now on (1/60 s unless set).
    void setFrameSeconds(double seconds) { system.setSecondsPerRead(seconds); }
    // Runs frames; false once the loop would end. Each frame's records
    // (quads, texts, sprites) replace the previous frame's.
    bool step(int frames = 1);
    // Frames until `done` holds, at most `limit`; false when it never did.
    template <typename Pred>
    bool stepUntil(Pred done, int limit = 1000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!step()) return done();
        }
        return done();
    }
    int finish();  // shutdown; the exit code

    // Input script: events that the next frame's message pump delivers.
    void keyDown(int vk) { window.push(plat::EventType::KeyDown, vk); }
    void keyUp(int vk) { window.push(plat::EventType::KeyUp, vk); }
    void mouse(float x, float y, unsigned buttons = 0) {
        window.pushMouse(plat::EventType::MouseMove, x, y, buttons);
    }
    void closeWindow() { window.push(plat::EventType::Quit); }

    ScreenManager& manager() const { return *app->manager(); }
    ScreenId currentScreenId() const { return manager().currentId; }
    GameScreen* currentScreen() const { return manager().current.get(); }
    float fadeAlpha() const { return manager().fadeSprites.front()->alpha; }
    // Whether the last frame drew this exact text.
    bool drewText(const std::string& text) const;

    EngineServices services;

private:
    std::unique_ptr<NetworkService> gameNetwork_;
    std::unique_ptr<SoundService> gameSound_;
    std::unique_ptr<DrawService> gameDraw_;
};

}  // namespace harness
