#pragma once
// The ordinary enemy kinds, by group. Each group's register function puts its
// factories into the manager's kind table (installEnemyKinds calls them).

#include <memory>

#include "combat/Enemy.h"

// The factory of a kind class: constructed from (id, x, y, affinity), or
// with the kind number too when one class serves several kinds.
template <class Kind, int kind = -1>
std::unique_ptr<Enemy> makeKind(int id, float x, float y, int affinity) {
    if constexpr (kind < 0)
        return std::make_unique<Kind>(id, x, y, affinity);
    else
        return std::make_unique<Kind>(id, x, y, kind, affinity);
}

// The slimes (0, 1, 10), the hatchling (14) and the egg (13).
void registerSlimeKinds();
// The target board (6) and the timed objects that boss attacks leave (7, 8).
void registerStandingKinds();
// The burrower (2), the exploder (3) and the drainer (4).
void registerRoamerKinds();
// The giant slime (9).
void registerGiantSlime();

// The countdowns that every timed object of a kind shares: each object
// standing spends it, and a new one of the kind restarts it.
struct TimedObjectClock {
    float large = 0.0f;  // kind 7
    float small = 0.0f;  // kind 8
    void reset() { *this = TimedObjectClock{}; }
};
TimedObjectClock& timedObjectClock();
