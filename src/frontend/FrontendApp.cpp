#include "net/frontend/FrontendApp.h"

#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "engine/UIButton.h"
#include "engine/Sprite.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "net/ScreenLobby.h"
#include "net/ScreenMainMenu.h"
#include "net/ScreenSplash.h"
#include "net/frontend/FrontendPorts.h"
#include "net/frontend/FrontendWiring.h"
#include "voice/VoiceChat.h"

namespace frontend {

ScreenFactory frontendScreens(ScreenFactory others) {
    return [others = std::move(others)](ScreenId id) -> std::unique_ptr<GameScreen> {
        switch (id) {
        case ScreenIdSplashVeltrin: return std::make_unique<ScreenSplashVeltrin>();
        case ScreenIdSplashLogo: return std::make_unique<ScreenSplashLogo>();
        case ScreenIdMainMenu: return std::make_unique<ScreenMainMenu>();
        case ScreenIdLobby: return std::make_unique<ScreenLobby>();
        default: return others ? others(id) : nullptr;
        }
    };
}

void wireFrontend(std::function<bool()> capsLock, DrawService* draw,
                  std::function<int(int, const std::string&)> measure) {
    FrontendPorts& p = ports();
    p.keyDown = [](int vk) {
        return vk >= 0 && vk < static_cast<int>(inputState().currentKeys.size()) &&
               inputState().currentKeys[vk] != 0;
    };
    p.keyWasDown = [](int vk) {
        return vk >= 0 && vk < static_cast<int>(inputState().previousKeys.size()) &&
               inputState().previousKeys[vk] != 0;
    };
    p.capsLock = std::move(capsLock);
    p.measureText = std::move(measure);
    if (draw) {
        p.drawText = [draw](int font, const std::string& text, int x, int y, uint32_t argb,
                            unsigned anchor) { draw->drawText(font, text, x, y, argb, anchor); };
        p.drawSpriteList = [draw](const std::vector<Sprite*>& list) { draw->drawSprites(list); };
        p.drawPoolAndPostPass = [draw] {
            std::vector<Sprite*> list;
            for (AnimatedSprite& s : spritePool()) list.push_back(&s);
            draw->drawSprites(list);
        };
    }
    p.toggleFullscreen = [] { ::toggleFullscreen(); };
    p.fullscreenMode = [] { return shellState().fullscreenMode; };
    p.mouseX = [] { return inputState().mouseScreenPos.x; };
    p.mouseY = [] { return inputState().mouseScreenPos.y; };
    p.playSound = [](int id, int loops, float volume) { ::playSound(id, loops, volume); };
    p.isMenuMusicPlaying = [] { return ::isMenuMusicPlaying(); };
    p.effectsVolume = [] { return soundState().effectsVolume; };
    p.musicVolume = [] { return soundState().musicVolume; };
    p.setEffectsVolume = [](float v) { applyEffectsVolume(v); };
    p.setMusicVolume = [](float v) { applyMusicVolume(v); };
    p.voiceDisabled = [] { return voiceState().voiceDisabled; };
    p.setVoiceDisabled = [](bool off) { voiceState().voiceDisabled = off; };
    p.clearVoicePeers = [] {
        if (voiceState().voiceChat) voiceState().voiceChat->clearPeers();
    };
    wireFrontendToRoomLayer();
}

void RoomLayerNetwork::initNetwork() {
    ::initNetwork();
    wireFrontendToRoomLayer();
}
void RoomLayerNetwork::stopNetwork() { ::stopNetwork(); }
void RoomLayerNetwork::pumpPendingSends(float dt) { ::pumpPendingSends(dt); }
void RoomLayerNetwork::initPlayerSlots() { ::initPlayerSlots(); }
int RoomLayerNetwork::localSlot() const { return roomState().localSlot; }
bool RoomLayerNetwork::isSlotUsed(int slot) const { return ::isSlotUsed(slot); }
bool RoomLayerNetwork::isSlotReady(int slot) const { return ::isSlotReady(slot); }
float RoomLayerNetwork::connectGrace() const { return roomState().connectGrace; }
bool RoomLayerNetwork::localReady() const { return roomState().localReady; }
void RoomLayerNetwork::setLocalReady(bool ready) { roomState().localReady = ready; }
bool RoomLayerNetwork::peerWaitOver() const { return roomState().peerWaitOver; }
void RoomLayerNetwork::setPeerWaitOver(bool over) { roomState().peerWaitOver = over; }
float RoomLayerNetwork::readyWaitTimer() const { return roomState().readyWaitTimer; }
void RoomLayerNetwork::setReadyWaitTimer(float s) { roomState().readyWaitTimer = s; }

}  // namespace frontend
