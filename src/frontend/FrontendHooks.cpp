#include "net/frontend/FrontendPorts.h"

namespace frontend {

namespace {
FrontendPorts gPorts;
}

FrontendPorts& ports() { return gPorts; }
void resetPorts() { gPorts = FrontendPorts{}; }

bool keyDown(int vk) { return gPorts.keyDown && gPorts.keyDown(vk); }
bool keyWasDown(int vk) { return gPorts.keyWasDown && gPorts.keyWasDown(vk); }
bool keyTriggered(int vk) { return keyDown(vk) && !keyWasDown(vk); }
bool keyHeld(int vk) { return keyDown(vk) && keyWasDown(vk); }

int measureText(int font, const std::string& text) {
    return gPorts.measureText ? gPorts.measureText(font, text) : 0;
}

void drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned anchor) {
    if (gPorts.drawText) gPorts.drawText(font, text, x, y, argb, anchor);
}

std::string slotName(int slot) {
    if (slot < 0 || slot > 3) return {};
    return gPorts.slotName ? gPorts.slotName(slot) : std::string{};
}

int localSlot() { return gPorts.localSlot ? gPorts.localSlot() : 0; }
int32_t currentRoomId() { return gPorts.roomId ? gPorts.roomId() : 0; }

float mouseX() { return gPorts.mouseX ? gPorts.mouseX() : 0.0f; }
float mouseY() { return gPorts.mouseY ? gPorts.mouseY() : 0.0f; }

void playSound(int soundId, int loops, float volume) {
    if (gPorts.playSound) gPorts.playSound(soundId, loops, volume);
}

}  // namespace frontend
