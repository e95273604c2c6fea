#include "engine/InputState.h"

#include <cmath>

#include "engine/Camera.h"
#include "platform/Graphics.h"
#include "platform/Window.h"

namespace {
InputState state;

bool validKey(int vk) { return vk >= 0 && vk < plat::vk::kKeyCount; }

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
}

void updateInput(const plat::Window& window) {
    state.previousKeys = state.currentKeys;
    // Polled after the copy: their previous value is last frame's poll.
    for (int vk : {plat::vk::LeftShift, plat::vk::RightShift, plat::vk::LeftControl,
                   plat::vk::RightControl, plat::vk::Alt})
        state.currentKeys[vk] = window.isKeyDown(vk) ? 1 : 0;
    state.mouseWorldPos = screenToWorld();
    state.mouseScreenPos = clientToScreen(state.mouseClientPos);
}

bool isKeyHeld(int vk) { return validKey(vk) && state.currentKeys[vk] == 1 && state.previousKeys[vk] == 1; }
bool isKeyTriggered(int vk) {
    return validKey(vk) && state.currentKeys[vk] == 1 && state.previousKeys[vk] == 0;
}

void onKeyDown(int vk) {
    if (validKey(vk)) state.currentKeys[vk] = 1;
}
void onKeyUp(int vk) {
    if (validKey(vk)) state.currentKeys[vk] = 0;
}

void onMouseMessage(float x, float y, unsigned buttons) {
    state.mouseClientPos = {x, y};
    state.currentKeys[plat::vk::LeftButton] = (buttons & plat::MouseLeft) ? 1 : 0;
    state.currentKeys[plat::vk::RightButton] = (buttons & plat::MouseRight) ? 1 : 0;
}

void onMouseWheel(int delta) { state.mouseWheel = static_cast<float>(delta); }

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
