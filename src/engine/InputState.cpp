/*
 * Gathers window events into one shared state and answers key queries by comparing two snapshots.
 * Events pass through press and release, which write the current keys, so a new press reads as
 * triggered until the next updateInput copies it into the previous keys. Game logic that should
 * see a short click therefore has to query before that call.
 */
#include "engine/InputState.h"

#include <cmath>

#include "engine/Camera.h"
#include "platform/Graphics.h"
#include "platform/Window.h"

namespace {
InputState state;

bool validKey(int vk) { return vk >= 0 && vk < plat::vk::kKeyCount; }

void press(int vk) {
    // A repeated key-down for a key already held is not a new press. One whose release is still
    // waiting only reads as down, so pressing it again does count.
    if (state.currentKeys[vk] == 0 || state.releaseAtRollOver[vk]) state.pressedSinceRollOver[vk] = 1;
    state.currentKeys[vk] = 1;
    // Cancels a waiting release, or the roll-over would lift a key that is down again.
    state.releaseAtRollOver[vk] = 0;
}

// A key pressed since the last roll-over stays down until it, so the update
// in between sees a click shorter than a frame.
void release(int vk) {
    if (state.pressedSinceRollOver[vk])
        state.releaseAtRollOver[vk] = 1;
    else
        state.currentKeys[vk] = 0;
}

// The window reports the mouse in back-buffer pixels whatever its own size
// (it maps through the letterbox), so the client area here is 1024 x 768.
Vec2 clientToScreen(Vec2 client) {
    return {client.x - plat::kBackBufferWidth * 0.5f, plat::kBackBufferHeight * 0.5f - client.y};
}
}  // namespace

InputState& inputState() { return state; }

void initInput() {
    state.currentKeys.fill(0);
    state.previousKeys.fill(0);
    state.mouseClientPos = {0.0f, 0.0f};
    state.pressedSinceRollOver.fill(0);
    state.releaseAtRollOver.fill(0);
}

void updateInput(const plat::Window& window) {
    // The copy comes before the waiting releases are applied, so after a short click the key reads
    // as previously down and now up.
    state.previousKeys = state.currentKeys;
    for (int vk = 0; vk < plat::vk::kKeyCount; ++vk)
        if (state.releaseAtRollOver[vk]) state.currentKeys[vk] = 0;
    // From here on, releasing a key that was held across the roll-over takes effect at once.
    state.pressedSinceRollOver.fill(0);
    state.releaseAtRollOver.fill(0);
    // Polled after the copy: their previous value is last frame's poll.
    for (int vk : {plat::vk::LeftShift, plat::vk::RightShift, plat::vk::LeftControl,
                   plat::vk::RightControl, plat::vk::Alt})
        state.currentKeys[vk] = window.isKeyDown(vk) ? 1 : 0;
    state.capsLock = window.capsLockOn();
    state.mouseWorldPos = screenToWorld();
    state.mouseScreenPos = clientToScreen(state.mouseClientPos);
}

bool isKeyHeld(int vk) { return validKey(vk) && state.currentKeys[vk] == 1 && state.previousKeys[vk] == 1; }
bool isKeyDown(int vk) { return validKey(vk) && state.currentKeys[vk] != 0; }
bool wasKeyDown(int vk) { return validKey(vk) && state.previousKeys[vk] != 0; }
bool isKeyTriggered(int vk) {
    return validKey(vk) && state.currentKeys[vk] == 1 && state.previousKeys[vk] == 0;
}

void onKeyDown(int vk) {
    if (validKey(vk)) press(vk);
}
void onKeyUp(int vk) {
    if (validKey(vk)) release(vk);
}

void onMouseMessage(float x, float y, unsigned buttons) {
    state.mouseClientPos = {x, y};
    const struct { int vk; unsigned bit; } kButtons[] = {
        {plat::vk::LeftButton, plat::MouseLeft}, {plat::vk::RightButton, plat::MouseRight}};
    // Each message carries the state of both buttons, so a plain move repeats it; press does not
    // take a held button for a new click.
    for (auto b : kButtons) {
        if (buttons & b.bit)
            press(b.vk);
        else
            release(b.vk);
    }
}

// Replaces the last delta and does not add to it.
void onMouseWheel(int delta) { state.mouseWheel = static_cast<float>(delta); }

// Undoes worldToScreen in reverse order: zoom, rotation, then camera position. With zoom 2, angle
// 0 and the camera at (100, 0), client point (612, 384) becomes (100, 0), then (50, 0), then (150,
// 0).
Vec2 screenToWorld() {
    const Camera& camera = getCamera();
    Vec2 p = clientToScreen(state.mouseClientPos);
    p.x /= camera.zoom;
    p.y /= camera.zoom;
    float c = std::cos(camera.angle), s = std::sin(camera.angle);
    return {p.x * c - p.y * s + camera.position.x, p.x * s + p.y * c + camera.position.y};
}

void worldToScreen(Vec2& point) {
    const Camera& camera = getCamera();
    float x = point.x - camera.position.x, y = point.y - camera.position.y;
    float c = std::cos(camera.angle), s = std::sin(camera.angle);
    point.x = (x * c + y * s) * camera.zoom;
    point.y = (-x * s + y * c) * camera.zoom;
}
