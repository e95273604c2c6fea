// Enemies that never move of themselves: the practice target board, and the
// timed objects that boss attacks leave on the ground.

#include "combat/Enemy.h"
#include "combat/EnemyKinds.h"
#include "combat/EnemyManager.h"
#include "engine/Random.h"
#include "engine/SoundTable.h"

namespace {

constexpr float kBoardSyncInterval = 0.35f;
constexpr float kTutorialBoardHP = 600.0f;
constexpr int kBoardDeathAnimation = 32;
constexpr int kBoardHurtFrame = 12;

class TargetBoard : public Enemy {
public:
    TargetBoard(int id, float x, float y, int affinity) : Enemy(id, x, y, EnemyTargetBoard, affinity) {
        setBody(18, 192, 192, 0, 0.7f);
        boxHeight = boxWidth = 64.0f;
        radius = 32.0f;
        aura->scaleX = aura->scaleY = 0.56f;
        auraOffset = 61.6f;
        setAnimations({24, 25, 26, 27, 28, 29, 30, 31, 32, 33});
        if (hookInTutorial()) baseMaxHP = baseHP = maxHP = hp = kTutorialBoardHP;
    }

protected:
    void updateKind(float dt) override {
        if (state == EnemyHurt) {
            hurtTimer -= dt;
            if (hurtTimer < 0.0f) {
                setState(previousState);
                hurtTimer = hurtDuration;
            }
        }
        if (state == EnemyDead) {
            setAnimation(kBoardDeathAnimation, false);
            if (sprite->finished) fadeOut(dt, 2.0f);
            return;
        }
        sprite->frame = state == EnemyHurt || isStunned() ? kBoardHurtFrame : 0;
        // Clients keep the board where the host has it; a dead one goes quiet.
        wanderTimer -= dt;
        if (wanderTimer <= 0.0f) {
            wanderTimer = kBoardSyncInterval;
            if (isHost() && hp > 0.0f) sendSync(getPosition());
        }
    }

    void enterState(int s) override {
        if (s == EnemyHurt) {
            playSound(static_cast<int>(SoundId::DummyCrateHurt1) + rand15() % 5);
            hurtTimer = hurtDuration;
        } else if (s == EnemyDead) {
            velocity = knockBack = {0.0f, 0.0f};
        }
    }
};

// Stands until its kind's shared countdown runs out, then fades.
class TimedObject : public Enemy {
public:
    TimedObject(int id, float x, float y, int kind, int affinity) : Enemy(id, x, y, kind, affinity) {
        const bool large = kind == EnemyLargeTimedObject;
        setBody(20, 128, 128, large ? 43 : 42, 1.0f);
        boxHeight = boxWidth = large ? 64.0f : 128.0f;
        radius = large ? 80.0f : 4.0f;
        if (!large) sprite->angle = 90.0f;
        clock() = large ? 5.0f : 2.0f;
    }

protected:
    void updateKind(float dt) override {
        const bool large = kind == EnemyLargeTimedObject;
        if (state == EnemySpawning) {
            // No kill: the object simply runs out, and nothing is announced.
            if (clock() < 0.0f) hp = 0.0f;
            clock() -= dt;
        } else if (state == EnemyDead) {
            if (large) knockBack = {0.0f, 0.0f};
            fadeOut(dt, large ? 2.0f : 4.0f);
        }
    }

    void enterState(int s) override {
        if (s == EnemyDead) velocity = knockBack = {0.0f, 0.0f};
    }

private:
    float& clock() const {
        TimedObjectClock& c = timedObjectClock();
        return kind == EnemyLargeTimedObject ? c.large : c.small;
    }
};

}  // namespace

TimedObjectClock& timedObjectClock() {
    static TimedObjectClock clock;
    return clock;
}

void registerStandingKinds() {
    // Registration runs at every game's start, so no countdown carries over.
    timedObjectClock().reset();
    registerEnemyKind(EnemyTargetBoard, makeKind<TargetBoard>);
    registerEnemyKind(EnemyLargeTimedObject, makeKind<TimedObject, EnemyLargeTimedObject>);
    registerEnemyKind(EnemySmallTimedObject, makeKind<TimedObject, EnemySmallTimedObject>);
}
