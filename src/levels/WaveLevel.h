#pragma once
// The defence level: fifteen waves from four spawn points around the origin,
// a countdown announced before each, potions after each cleared wave; won
// once the last wave is cleared, lost when every hero is down. The host runs
// the waves; clients see enemies, items and texts through their messages.

#include <span>

constexpr int kWaveLevelId = 31;
constexpr int kWaveCount = 15;

struct WaveEnemy {
    int kind = 0;      // EnemyKind
    int affinity = 0;  // 1 BLACK, 2 WHITE
    float x = 0, y = 0;
    bool drop = false;  // a random potion or scroll when it dies
};

// The enemies of wave 1..15 in spawn order; empty for any other number.
std::span<const WaveEnemy> waveEnemies(int wave);

// Where the potions of a cleared wave fall: x in [x0, x0 + width), likewise y.
struct PotionArea {
    float x0 = 0, width = 0, y0 = 0, height = 0;
};
// The areas after clearing `wave`, one potion each; empty before wave 1 and
// after wave 15 (none drop then).
std::span<const PotionArea> potionAreas(int wave);

struct WaveLevelState {
    int waveNumber = 0;          // the wave last started (1..15)
    float waveCountdown = 5.0f;  // seconds until the next wave
    int countdownStarts = 0;     // announcers started since the last wave began (<= 6)
    int potionsDroppedFor = 0;   // the last cleared wave whose potions fell
    void reset() { *this = WaveLevelState{}; }
};
WaveLevelState& waveLevelState();

// The level's builder: resets the state and appends the level's triggers to
// the level events: on the host the potions, the waves and six countdown
// announcers; on every peer the victory and the defeat.
void buildWaveLevel();

// The level's conditions and actions.
bool waveCountdownDone(float dt);
void spawnWave();
bool countdownMayStart(float dt);
bool waveJustCleared(float dt);
void dropWavePotions();
bool allWavesCleared(float dt);
void waveVictory();
bool allHeroesDown(float dt);
void waveDefeat();
void announceWave();
void announceFour();
void announceThree();
void announceTwo();
void announceOne();
void announceFight();
