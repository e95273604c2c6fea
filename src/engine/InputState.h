#pragma once
// A polled snapshot of keyboard and mouse. Window events write the current
// keys as they arrive; once a frame updateInput rolls them into the previous
// keys, so a press is "triggered" for one update and "held" after it. A press
// and release that both arrive between two updates still count as down for
// the update after them: the release waits for the roll-over.

#include <array>
#include <cstdint>

#include "engine/Vec2.h"
#include "platform/keys.h"

namespace plat {
class Window;
}

struct InputState {
    std::array<uint8_t, plat::vk::kKeyCount> currentKeys{};
    std::array<uint8_t, plat::vk::kKeyCount> previousKeys{};
    Vec2 mouseClientPos{0.0f, 0.0f};  // back-buffer pixels, origin top-left
    Vec2 mouseScreenPos{0.0f, 0.0f};  // virtual screen, origin at the centre, y up
    Vec2 mouseWorldPos{0.0f, 0.0f};
    float mouseWheel = 0.0f;  // the last wheel delta, multiples of 120
    // Keys pressed since the last roll-over, and those of them already
    // released again (they read as down until the roll-over).
    std::array<uint8_t, plat::vk::kKeyCount> pressedSinceRollOver{};
    std::array<uint8_t, plat::vk::kKeyCount> releaseAtRollOver{};
    bool capsLock = false;  // polled with the modifiers at the roll-over

    void reset() { *this = InputState{}; }
};

InputState& inputState();
void initInput();
// The frame's roll-over: previous keys, the polled modifiers, the mouse.
void updateInput(const plat::Window& window);

bool isKeyHeld(int vk);
// Down at this poll, and down at the previous one.
bool isKeyDown(int vk);
bool wasKeyDown(int vk);
bool isKeyTriggered(int vk);

// From window events; codes outside 0..255 are ignored.
void onKeyDown(int vk);
void onKeyUp(int vk);
// A mouse move or button change: position in back-buffer pixels and the
// buttons down after it (plat::MouseButtonBits).
void onMouseMessage(float x, float y, unsigned buttons);
void onMouseWheel(int delta);

// The current mouse position in world coordinates through the camera.
Vec2 screenToWorld();
// A world point onto the virtual screen, in place.
void worldToScreen(Vec2& point);
