#pragma once
// The desert chase: the Snake surfaces at certain zones, flees east three
// times as the party wears it down (opening a gate on its way and dropping
// an item), burrows into a hole and waits there with some of its hit points
// back; the last round is fought in a walled arena. Won when the Snake dies.

class Props;

constexpr int kDesertChaseLevelId = 4;

struct DesertChaseState {
    int snakeEnemy = 0;  // the Snake's network id, 0 until found
    bool snakeFirstSurfacing = true;
    float victoryDelay = 0.0f;
    Props* portal = nullptr;  // the prop at the arena's far end
    void reset() { *this = DesertChaseState{}; }
};
DesertChaseState& desertChaseState();

// The level's builder (LevelId 4).
void buildDesertChase();

void startDesertChase();
bool snakeFound(float dt);
bool snakeOpenStartGate(float dt);
void snakeSurfaces();
bool snakeHurtFirst(float dt);
bool snakeHurtSecond(float dt);
bool snakeHurtThird(float dt);
void snakeFleeFirst();
void snakeFleeSecond();
void snakeFleeThird();
bool snakeBurrowFirst(float dt);
bool snakeBurrowSecond(float dt);
bool snakeBurrowThird(float dt);
bool snakeArenaClosed(float dt);
bool snakeVictory(float dt);
