#pragma once
// The headless game with the front end and the in-game screen on the game's
// own services. A test puts it into a running game of one to four slots,
// speaks for the other players by injecting their datagrams from their
// slots' addresses, and reads what this peer sent.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness/lib/Harness.h"
#include "net/GamePacket.h"

class ScreenMainGame;

namespace harness {

struct GameSetup {
    int players = 1;     // slots 0..players-1 are used
    int localSlot = 0;   // this peer's slot (0 hosts)
    std::array<int, 4> classes{};  // HeroClass by slot
    int levelByte = 1;
    int32_t roomId = 4242;
    // The in-game screen seeds the random numbers from the wall clock as it
    // is built; a headless game takes this seed in its place, right after,
    // so it plays the same whenever it starts and however busy the machine.
    uint32_t seed = 1;
};

// "10.0.0.<slot + 1>": where the player of a slot sends from.
std::string slotAddress(int slot);

class GameHarness : public Harness {
public:
    GameHarness();
    ~GameHarness();

    // Fills the room as the lobby leaves it, takes the game start and runs
    // the fade and the start barrier (SPACE here, ready heartbeats from the
    // others) until the game runs and the start grace is over. False when
    // the game did not come up within its frames.
    bool enterGame(const GameSetup& setup);
    // The same for a game of any LevelId (LevelByte = id - 1), levels no
    // lobby choice reaches included.
    bool enterLevel(int levelId, GameSetup setup = {});
    // Asks the current screen for another one and steps until it is there.
    bool switchTo(ScreenId id, int limit = 600);

    ScreenMainGame* game() const;
    // A datagram from `slot`'s address to this peer's port 1337, handled
    // before the call returns.
    void injectFrom(int slot, const GamePacket& packet);
    // A ready heartbeat from every other used slot.
    void heartbeatsFromPeers();
    // Frames with the other players' heartbeats once every half second.
    void play(int frames);
    // A left click at a back-buffer pixel as a button takes it: a frame over
    // it, two frames held (a press reads as held from its second), let go.
    void clickAt(float px, float py);
    // What this peer sent since the last clearSent, of one type.
    std::vector<GamePacket> sentOfType(PacketType type) const;
    void clearSent() { sockets.clearSent(); }

    GameSetup setup;
    // Runs right after this peer took the game start, before its set-up.
    std::function<void(GameHarness&)> onGameStart;

private:
    float heartbeatClock_ = 0.0f;
};

}  // namespace harness
