#pragma once
// The ordinary enemy kinds, by group. Each group's register function puts its
// factories into the manager's kind table (installEnemyKinds calls them).

// The slimes (0, 1, 10), the hatchling (14) and the egg (13).
void registerSlimeKinds();
// The target board (6) and the timed objects that boss attacks leave (7, 8).
void registerStandingKinds();
// The burrower (2), the exploder (3) and the drainer (4).
void registerRoamerKinds();

// The countdowns that every timed object of a kind shares: each object
// standing spends it, and a new one of the kind restarts it.
struct TimedObjectClock {
    float large = 0.0f;  // kind 7
    float small = 0.0f;  // kind 8
    void reset() { *this = TimedObjectClock{}; }
};
TimedObjectClock& timedObjectClock();
