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
#include "platform/null/NullGraphics.h"
#include "platform/null/NullSystem.h"
#include "platform/null/NullWindow.h"

namespace harness {

struct DrawnSprite {
    int texture = 0, frame = 0, layer = 0, blendMode = 0;
    uint8_t cameraFlags = 0;
    float x = 0, y = 0, alpha = 0;
};

// Drawing that remembers the sprites of each frame; texts go to the null
// graphics' record with the font id as given.
class RecordingDraw : public DrawService {
public:
    explicit RecordingDraw(plat::NullGraphics& graphics) : graphics_(graphics) {}
    std::vector<DrawnSprite> sprites;
    int fullLoads = 0, resetLoads = 0, fullReleases = 0, resetReleases = 0;

    bool initGraphics(bool deviceReset) override {
        ++(deviceReset ? resetLoads : fullLoads);
        return true;
    }
    void releaseGraphics(bool deviceReset) override { ++(deviceReset ? resetReleases : fullReleases); }
    void drawSprites(const std::vector<Sprite*>& list) override;
    void drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align) override {
        graphics_.drawText(font, text, x, y, argb, align);
    }

private:
    plat::NullGraphics& graphics_;
};

class Harness {
public:
    // Screens come from `factory`; by default every screen is a placeholder.
    explicit Harness(ScreenFactory factory = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    plat::NullSystem system;
    plat::NullWindow window;
    plat::NullGraphics graphics;
    OfflineNetwork network;
    SilentSound sound;
    RecordingDraw draw{graphics};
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
};

}  // namespace harness
