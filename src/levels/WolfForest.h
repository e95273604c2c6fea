#pragma once
// The wolf forest (LevelId 2): three gates that open as the party clears what
// the zones release, then an arena that closes behind the party, the Wolf,
// three waves while it howls, and the Wolf itself to kill.

constexpr int kWolfForestLevelId = 2;

struct WolfForestState {
    int wolfPhase = 0;  // 0 before the arena, 1 closed, 2..4 after each wave began
    int wolfId = 0;     // the Wolf's network id; 0 before it came
    int wolfZonesCrossed = 0;
    int wolfEnemiesAtCrossing = 0;
    float gateDelay = 0.5f, gateTimer = 0.5f;
    float waveBreak = 2.5f, waveTimer = 2.5f;
    float spawnInterval = 1.5f, spawnTimer = 1.5f;
    bool waveTimerPaused = true;
    bool breakArmed = false;
    bool pastArenaEnd = false;  // some hero has been beyond x 12512
    void reset() { *this = WolfForestState{}; }
};
WolfForestState& wolfForestState();

// The level's builder: its gates, zone callbacks and the arena chain.
void buildWolfForest();

void startWolfForest();
bool wolfOpenStartGate(float dt);
void wolfZoneCrossed();
bool wolfOpenSecondGate(float dt);
bool wolfOpenThirdGate(float dt);
bool wolfArenaReached(float dt);
void wolfTrapArena();
bool wolfWaveBreak(float dt);
bool wolfFirstWave(float dt);
bool wolfSecondWave(float dt);
bool wolfLastWave(float dt);
bool wolfDefeated(float dt);
void wolfVictory();
