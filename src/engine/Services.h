#pragma once
// The run-long services the shell starts, stops and reads, seen from the
// engine. The engine never includes the game folders: the application wires
// these to the transport, the player slots, the sound table and the drawing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameScreen.h"

class Sprite;

// The game transport and the player slots with the start barrier's state.
class NetworkService {
public:
    virtual ~NetworkService() = default;
    virtual void initNetwork() = 0;  // also creates the voice chat
    virtual void stopNetwork() = 0;
    virtual void pumpPendingSends(float dt) = 0;
    virtual void initPlayerSlots() = 0;

    virtual int localSlot() const = 0;
    virtual bool isSlotUsed(int slot) const = 0;
    virtual bool isSlotReady(int slot) const = 0;
    virtual float connectGrace() const = 0;
    // Barrier state that travels in the local player's heartbeats.
    virtual bool localReady() const = 0;
    virtual void setLocalReady(bool ready) = 0;
    virtual bool peerWaitOver() const = 0;
    virtual void setPeerWaitOver(bool over) = 0;
    virtual float readyWaitTimer() const = 0;
    virtual void setReadyWaitTimer(float seconds) = 0;
};

// The sound table and its music group.
class SoundService {
public:
    virtual ~SoundService() = default;
    virtual void loadSounds() = 0;     // also starts the sound system
    virtual void releaseSounds() = 0;  // groups, system and table
    virtual void update() = 0;         // once a frame
    virtual float musicGroupVolume() const = 0;
    virtual void setMusicGroupVolume(float volume) = 0;
    virtual float musicVolume() const = 0;  // the player's chosen music level
    virtual bool volumeEdited() const = 0;
    virtual void setVolumeEdited(bool edited) = 0;
};

// Graphics resources and the drawing the shell itself does.
class DrawService {
public:
    virtual ~DrawService() = default;
    // `deviceReset`: only what a display switch loses, else everything.
    virtual bool initGraphics(bool deviceReset) = 0;
    virtual void releaseGraphics(bool deviceReset) = 0;
    virtual void drawSprites(const std::vector<Sprite*>& sprites) = 0;
    // A text in font `font` (FontId) at back-buffer pixel (x, y), with
    // plat::TextAlign flags.
    virtual void drawText(int font, const std::string& text, int x, int y, uint32_t argb,
                          unsigned align) = 0;
    // The width in pixels of `text` in font `font`; 0 before the fonts exist.
    virtual int measureText(int, const std::string&) { return 0; }
    // At the start of a frame: the last frame's duration as measured (long
    // frames included), for the effect clocks.
    virtual void setFrameTime(float) {}
    // Just before the frame is presented.
    virtual void endFrame() {}
};

// Builds the screen of an id (2..5, 7..9); nullptr when there is none.
using ScreenFactory = std::function<std::unique_ptr<GameScreen>(ScreenId id)>;

struct EngineServices {
    NetworkService* network = nullptr;
    SoundService* sound = nullptr;
    DrawService* draw = nullptr;
    ScreenFactory makeScreen;
};
