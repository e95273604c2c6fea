#pragma once
// The giant slime (kind 9): a boss that fights by attack patterns in place
// of the generic AI. Its values are public so that tests and level scripts
// can read where it is in a pattern; look it up by network id first.

#include "combat/Enemy.h"

class GiantSlime : public Enemy {
public:
    // Attack steps, and how it moves between attacks.
    enum Step : int { Idle = 0, Aiming = 1, Firing = 2, Animating = 3, Animated = 4, Recovering = 5 };
    enum MoveMode : int { Stand = 0, Chase = 1, Hold = 3 };

    int phase = 0;          // 0 above 70 % hit points, 1 above 40 %, else 2
    int moveMode = Stand;
    int aliveMode = 1;      // 1 fighting, 2 dying
    int attack = 0;         // the attack (2..9) being aimed or fired; 0 none
    bool patternActive = false;
    int pattern = 0;
    int count = -1;         // attacks left in the pattern
    float recovery = 0.0f;
    float flinchTimer = 0.0f;
    bool flinching = false;
    int targetSlot = 0;     // the hero the last search found
    // animatedAttack and attackStep (Enemy) are written by the attacks'
    // projectiles in their first frame.

    GiantSlime(int networkId, float x, float y, int affinity);

protected:
    void updateKind(float dt) override;
    void enterState(int s) override;

private:
    void choosePattern();
    bool aim();
    void aimAndFire();
    void fireAt(int skill, int target, Vec2 direction);
    void stepHandling(float dt);
    void move(float dt);
};

// The giant slime behind an enemy, or null for another kind (or null).
GiantSlime* asGiantSlime(Enemy* e);
