#pragma once
// Rooms and player slots: four slots (0 is the host), the room state around
// them, and the per-frame connection keeping: heartbeats, liveness timers,
// freeing silent slots, and the start grace.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "combat/TalentProfile.h"  // kDefaultTalentCode

struct PlayerSlotTable {
    std::array<bool, 4> used{};
    std::array<float, 4> liveness{};
    std::array<std::string, 4> ip{"0.0.0.0", "0.0.0.0", "0.0.0.0", "0.0.0.0"};
    std::array<std::string, 4> name{"None", "None", "None", "None"};
    std::array<uint8_t, 4> heroClass{};
    std::array<bool, 4> ready{};
};

// What the room layer needs from other parts of the game; the application
// wires these in. An empty hook means that part is not there.
struct RoomHooks {
    // initPlayerSlots clears the screen manager's fade-running flag.
    std::function<void()> clearScreenFading;
    // True while the in-game waiting overlay exists and is hidden.
    std::function<bool()> waitingOverlayHidden;
    // A line in the local chat (text, sender, colour).
    std::function<void(const std::string&, int, uint32_t)> addChatLine;
    // Bits 0..14 of `code` replaced by the talents of `slot`'s class.
    std::function<uint32_t(uint32_t code, int slot)> packTalentCode;
};

struct RoomState {
    PlayerSlotTable slots;
    std::atomic<int32_t> roomId{0};  // also read by the receive thread
    int32_t localSlot = 0;
    uint8_t localHeroClass = 0;
    bool localReady = false;
    bool peerWaitOver = false;
    float readyWaitTimer = 5.0f;
    float connectGrace = 0.0f;
    float heartbeatClock = 0.0f;
    std::string localPlayerName = "Player";
    RoomHooks hooks;
    void reset();  // program-start state, hooks removed
};
RoomState& roomState();

constexpr float kHeartbeatLiveness = 4.0f;
constexpr float kStartLiveness = 2.0f;
constexpr float kStartGrace = 15.0f;

// Slots afresh and the room state of a new lobby (roomId and localSlot kept).
void initPlayerSlots();

bool isSlotUsed(int slot);
bool isSlotReady(int slot);
std::string getSlotName(int slot);
void setSlotName(int slot, const std::string& name);
void setSlotClass(int slot, uint8_t heroClass);
uint8_t getSlotClass(int slot);
float getSlotLiveness(int slot);  // 0 for a slot outside 0..3
std::string getSlotAddress(int slot);

// Takes the slot for the peer at `address`. Only a dotted unicast address of
// another machine counts: anything else (an unparsable text, 0.0.0.0, a
// broadcast address, loopback, one of this machine's own addresses) leaves
// the slot as it was and returns false.
bool occupySlot(int slot, const std::string& address);
void freeSlot(int slot);
void refreshSlotTimer(int slot);
int countUsedSlots();

// Whether a PlayerInfo naming `slot` may change it here: never the local
// slot, and never slot 0, which only the host holds and the host never
// announces that way.
bool acceptsPlayerInfoSlot(int slot);

void sendPlayerInfo(int32_t roomId, int slot);
void sendRoomAdvert(bool hostUpdate, const std::string& roomName);
void sendGameStart();

// The game start rule: the receive queues and pending sends are cleared, the
// host sends GameStart; then every used slot gets 2 s of liveness and the
// start grace becomes 15 s.
void applyGameStartRule(bool isHost);

// The per-frame connection keeping.
void updateConnections(float dt);
