#pragma once
// Services of a run with no peers and no sound device: the network reports
// the slots it is told (none by default), the sound keeps volumes in memory.
// The application uses them until the real ones are wired; tests script them.

#include <array>

#include "engine/Services.h"

class OfflineNetwork : public NetworkService {
public:
    std::array<bool, 4> used{};
    std::array<bool, 4> ready{};
    int slot = 0;
    float grace = 0.0f;
    bool ready_ = false;
    bool waitOver = false;
    float waitTimer = 5.0f;
    bool running = false;
    int slotInits = 0;
    float pumpedSeconds = 0.0f;
    int pumps = 0;

    void initNetwork() override { running = true; }
    void stopNetwork() override { running = false; }
    void pumpPendingSends(float dt) override {
        pumpedSeconds += dt;
        ++pumps;
    }
    void initPlayerSlots() override {
        used = {};
        ready = {};
        ++slotInits;
    }
    int localSlot() const override { return slot; }
    bool isSlotUsed(int s) const override { return s >= 0 && s < 4 && used[s]; }
    bool isSlotReady(int s) const override { return s >= 0 && s < 4 && ready[s]; }
    float connectGrace() const override { return grace; }
    bool localReady() const override { return ready_; }
    void setLocalReady(bool r) override { ready_ = r; }
    bool peerWaitOver() const override { return waitOver; }
    void setPeerWaitOver(bool over) override { waitOver = over; }
    float readyWaitTimer() const override { return waitTimer; }
    void setReadyWaitTimer(float seconds) override { waitTimer = seconds; }
};

class SilentSound : public SoundService {
public:
    float groupVolume = 1.0f;
    float music = 1.0f;
    bool edited = false;
    bool loaded = false;
    int updates = 0;

    void loadSounds() override { loaded = true; }
    void releaseSounds() override { loaded = false; }
    void update() override { ++updates; }
    float musicGroupVolume() const override { return groupVolume; }
    void setMusicGroupVolume(float v) override { groupVolume = v; }
    float musicVolume() const override { return music; }
    bool volumeEdited() const override { return edited; }
    void setVolumeEdited(bool e) override { edited = e; }
};
