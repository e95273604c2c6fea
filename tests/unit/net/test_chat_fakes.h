#pragma once
// Front-end tests on the engine's own services: the keyboard and mouse are
// the input state, texts go to a recording DrawService (fixed-width), and the
// display switch is counted.

#include <array>
#include <string>
#include <vector>

#include "engine/InputState.h"
#include "engine/Services.h"
#include "engine/ShellState.h"
#include "engine/UIButton.h"

struct DrawnText {
    int font;
    std::string text;
    int x, y;
    uint32_t colour;
};

struct FakeFrontend : DrawService {
    std::array<uint8_t, 256>& down = inputState().currentKeys;
    std::array<uint8_t, 256>& was = inputState().previousKeys;
    bool& caps = inputState().capsLock;
    float& mx = inputState().mouseScreenPos.x;
    float& my = inputState().mouseScreenPos.y;
    int pixelsPerChar = 10;
    std::vector<DrawnText> drawn;
    std::vector<std::vector<Sprite*>> spriteLists;
    int fullscreenToggles = 0;

    FakeFrontend() { inputState().reset(); }
    ~FakeFrontend() override {
        inputState().reset();  // our input must not outlive us
        if (shellState().draw == this) shellState().draw = nullptr;
        shellState().fullscreenToggle = nullptr;
    }

    bool initGraphics(bool) override { return true; }
    void releaseGraphics(bool) override {}
    void drawSprites(const std::vector<Sprite*>& list) override { spriteLists.push_back(list); }
    void drawText(int font, const std::string& t, int x, int y, uint32_t c, unsigned) override {
        drawn.push_back({font, t, x, y, c});
    }
    int measureText(int, const std::string& t) override {
        return static_cast<int>(t.size()) * pixelsPerChar;
    }

    // Draws through us and counts display switches.
    void install() {
        shellState().draw = this;
        shellState().fullscreenToggle = [this] {
            ++fullscreenToggles;
            shellState().fullscreenMode = !shellState().fullscreenMode;
        };
    }
    void releaseAllKeys() {
        down.fill(0);
        was.fill(0);
    }
    int texts(const std::string& t) const {
        int n = 0;
        for (const auto& d : drawn) n += d.text == t;
        return n;
    }
    // The end of a frame: this poll becomes the previous one.
    void roll() { was = down; }
};
