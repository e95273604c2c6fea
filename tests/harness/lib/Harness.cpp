#include "harness/lib/Harness.h"

#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/PlaceholderScreen.h"
#include "engine/Random.h"
#include "engine/ShellState.h"

namespace harness {

namespace {
void resetProcessState() {
    resetShellState();
    inputState().reset();
    resetCamera();
    srand15(1);
}
}  // namespace

void RecordingDraw::drawSprites(const std::vector<Sprite*>& list) {
    for (const Sprite* s : list) {
        if (!s->active || !s->inUse) continue;
        sprites.push_back({s->texture, s->frame, s->layer, s->blendMode, s->cameraFlags, s->x, s->y, s->alpha});
    }
}

Harness::Harness(ScreenFactory factory) {
    resetProcessState();
    setFrameSeconds(1.0 / 60.0);
    services.network = &network;
    services.sound = &sound;
    services.draw = &draw;
    services.makeScreen = factory ? std::move(factory) : placeholderScreens(&draw);
    app = std::make_unique<Application>(system, window, graphics, services);
}

Harness::~Harness() {
    app.reset();
    resetProcessState();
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
