#pragma once
// The forest crystals level: crossing certain zones wakes three spawners,
// each destroyed spawner drops a crystal shard (and a potion) and opens the
// next gate; shards carried onto the altar summon the Keeper of the Forest,
// the arena closes behind the party, and the level is won 3.5 s after the
// Keeper falls. Walls and gates run on every peer, spawns and drops on the host.

#include <array>

#include "engine/Vec2.h"

class Props;
class Obstacle;

constexpr int kForestCrystalsLevelId = 3;

// Where the altar stands in the level file (sheet frame 20).
constexpr float kAltarX = 9184.0f, kAltarY = -816.0f;
constexpr int kAltarFrame = 20;

// A woken spawner, found again in the Environment each poll: once it is no
// longer listed it counts as destroyed.
struct CrystalSpawner {
    Obstacle* obstacle = nullptr;
    Vec2 position;
    bool woken = false;
};

struct ForestCrystalsState {
    Props* keeperAltar = nullptr;  // none when the file has no altar
    std::array<CrystalSpawner, 3> keeperSpawners{};
    int keeperEnemy = 0;  // the Keeper's network id, 0 until known
    int keeperShardValue = 0;
    bool keeperSummoned = false;
    bool pulseRising = false;
    float victoryDelay = 0.0f;
    void reset() { *this = ForestCrystalsState{}; }
};
ForestCrystalsState& forestCrystalsState();

// The level's builder (LevelId 3).
void buildForestCrystals();

// The woken spawner of index 0..2 if it is still listed, else null.
Obstacle* crystalSpawner(int index);

// The level's start, zone callbacks, conditions.
void startKeeperForest();
void keeperWakeFirstSpawner();
void keeperWakeSecondSpawner();
void keeperWakeThirdSpawner();
bool keeperOpenStartGate(float dt);
bool keeperFirstShard(float dt);
bool keeperSecondShard(float dt);
bool keeperLastShard(float dt);
bool keeperAltarPulse(float dt);
bool keeperAltarFilled(float dt);
bool keeperSummon(float dt);
bool keeperVictory(float dt);
