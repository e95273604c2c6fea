#pragma once
// The three story bosses: the Wolf (kind 5), the Keeper of the Forest (11)
// and the Snake (12). Their own values are public: the projectiles that act
// for them and the level scripts read and steer them, always after looking
// the boss up again by network id (asWolf / asKeeper / asSnake of findEnemy).

#include "combat/Enemy.h"

// The bosses' own states (the shared ones are in Enemy.h).
enum BossState : int {
    KeeperFlight = 11,
    KeeperWindUp = 12,
    KeeperLanding = 13,
    KeeperLob = 14,
    KeeperEruption = 17,
    KeeperVolley = 18,
    WolfHowl = 19,
    WolfPounce = 20,
    SnakeSurfacing = 21,
    SnakeHunting = 22,
    SnakeSummoning = 23,
    SnakeFleeing = 26,
};

// Chases and bites like a slime, pounces when its pounce timer (the ability
// timer) has run out, and howls for two slimes of the other colour.
class Wolf : public Enemy {
public:
    float summonInterval = 9.0f;  // 6.5 s from 40 % hit points on
    float summonTimer = 4.5f;     // a howl may come once it passes 1.5 intervals
    bool introDone = true;        // a level script clears it to play the howl once

    Wolf(int networkId, float x, float y, int affinity);

protected:
    void updateKind(float dt) override;
    void enterState(int s) override;
};

// Stands and shoots; changes place only by leaping onto a hero. Every tenth
// of its hit points lost brings a leap with a colour swap and two burrowers.
// The eruptions still to come on its line are Enemy::eruptionsLeft.
class Keeper : public Enemy {
public:
    Vec2 shotOrigin{0.0f, 100.0f};  // added to the position for lobs and bolts
    float swapThreshold = 0.9f;     // hit-point share below which the next swap comes
    float areaCooldown = 5.0f;
    int attackCounter = 0;
    int specialCounter = 0;   // volley or eruption in phases 2 and 3, by parity
    bool eruptionFired = false;
    Vec2 firstEruptionPoint;
    float ringTimer = 0.0f;
    bool ringPending = false;
    bool swapSummonPending = false;  // host: two burrowers due in the wind-up
    bool lobDone = false;
    float windUpTimer = 0.0f;
    bool tintApplied = false;
    bool sideToggle = true;
    bool areaAnimationDue = false;
    bool deathEffect1Done = false, deathEffect2Done = false;
    bool fadedOut = false;  // the death fade is nearly over; the level script waits for it

    Keeper(int networkId, float x, float y, int affinity);

protected:
    void updateKind(float dt) override;
    void enterState(int s) override;
};

// Hunts along paths, bites, spits, dashes and trails traps; at every eighth
// of its hit points lost it swaps colour and lays eggs. Its step is chosen by
// `mode`, which every state change but hurt copies. The traps it laid are
// Enemy::trapIds; its flight's end point is Enemy::dashTarget.
class Snake : public Enemy {
public:
    int mode = SnakeSurfacing;
    float summonThreshold = 0.0f;  // 0.75 of the maximum at set-up
    float tickTimer = 0.0f;
    int tickCount = 0;
    bool eggToggle = false;  // the next egg is BLACK when set
    bool deathEffect1Done = false, deathEffect2Done = false;
    float fadeTimer = 0.0f;
    bool fadedOut = false;

    Snake(int networkId, float x, float y, int affinity);

protected:
    void updateKind(float dt) override;
    void enterState(int s) override;
};

// The boss behind an enemy, or null for another kind (or null).
Wolf* asWolf(Enemy* e);
Keeper* asKeeper(Enemy* e);
Snake* asSnake(Enemy* e);

// Kind table entries (installEnemyKinds calls them).
void registerWolfKind();
void registerKeeperKind();
void registerSnakeKind();

