// The slimes and the hatchling fight with the shared idle-chase-attack AI;
// the egg only waits, watches and hatches.

#include <algorithm>
#include <cstdio>

#include "combat/Enemy.h"
#include "combat/EnemyKinds.h"
#include "combat/EnemyManager.h"
#include "engine/Random.h"

namespace {

constexpr int kRoarSkill = 10;
constexpr int kRingWaitEffect = 30;  // a slime in its own ring waits until it ends

void setAura(Enemy& e, float scale, float offset) {
    e.aura->scaleX = e.aura->scaleY = scale;
    e.auraOffset = offset;
}

void setBox(Enemy& e, float size, float radius) {
    e.boxHeight = e.boxWidth = size;
    e.radius = radius;
}

// Kinds whose AI pauses while hurt stand still for that time.
void holdWhenHurt(Enemy& e, int s) {
    if (s == EnemyHurt) e.velocity = {0.0f, 0.0f};
}

// The slime's sheet and animations at a scale: kinds 0 and 10.
class SlimeBase : public Enemy {
public:
    SlimeBase(int id, float x, float y, int kind, int affinity, float scale) : Enemy(id, x, y, kind, affinity) {
        setBody(11, 192, 192, 0, scale);
        setAnimations({24, 25, 26, 27, 28, 29, 30, 31, 32, 33});
        state = previousState = EnemyIdle;
    }
};

class Slime : public SlimeBase {
public:
    Slime(int id, float x, float y, int affinity) : SlimeBase(id, x, y, EnemySlime, affinity, 1.0f) {
        setBox(*this, 64.0f, 32.0f);
        setAura(*this, 0.5f, 24.0f);
    }

protected:
    // It keeps chasing while hurt.
    void updateKind(float dt) override { updateGenericEnemy(dt, {6, 0.1f, 0.2f, 1, 2.0f, false}); }
};

class SmallSlime : public SlimeBase {
public:
    SmallSlime(int id, float x, float y, int affinity) : SlimeBase(id, x, y, EnemySmallSlime, affinity, 0.7f) {
        setBox(*this, 64.0f, 25.0f);
        setAura(*this, 0.35f, 17.5f);
    }

protected:
    void updateKind(float dt) override { updateGenericEnemy(dt, {8, 0.1f, 0.2f, 1, 1.0f, true}); }
    void enterState(int s) override {
        commonStateEntry(s);
        holdWhenHurt(*this, s);
    }
};

class BigSlime : public Enemy {
public:
    BigSlime(int id, float x, float y, int affinity) : Enemy(id, x, y, EnemyBigSlime, affinity) {
        setBody(56, 192, 192, 0, 1.2f);
        setBox(*this, 76.8f, 38.4f);
        setAura(*this, 0.6f, 52.8f);
        setAnimations({76, 77, 78, 79, 80, 81, 82, 83, 84, 85});
        state = previousState = EnemyIdle;
        abilityTimer = 4.0f;
    }

protected:
    void updateKind(float dt) override {
        updateGenericEnemy(dt, {9, 0.15f, 0.25f, 1, 2.0f, true});
        // The roar: only while chasing or attacking, never inside a ring.
        if (abilityTimer <= 0.0f && !effectActive(kRingWaitEffect) && (state == EnemyChase || state == EnemyAttack)) {
            castFromSelf(kRoarSkill, {0.0f, 0.0f});
            facingLeft = getX() > attackPoint.x;
            abilityTimer = 8.0f;
        }
    }
    void enterState(int s) override {
        commonStateEntry(s);
        holdWhenHurt(*this, s);
    }
};

// Like the generic AI, but a hatchling with nobody near drifts back around
// the place it hatched.
class Hatchling : public Enemy {
public:
    Hatchling(int id, float x, float y, int affinity) : Enemy(id, x, y, EnemyHatchling, affinity) {
        setBody(67, 192, 192, 0, 1.1f);
        setBox(*this, 64.0f, 38.0f);
        setAura(*this, 0.55f, 33.0f);
        setAnimations({99, 100, 101, 102, 103, 104, 99, 100, 99, 100});
        state = previousState = EnemyIdle;
    }

protected:
    static constexpr GenericAI kAI{6, 0.1f, 0.2f, 1, 2.0f, true};

    void updateKind(float dt) override {
        if ((state == EnemyIdle || state == EnemyChase) && !isStunned()) {
            if (state == EnemyIdle)
                idle(dt);
            else
                chase(dt);
            updateAnimation(dt);
        } else {
            updateGenericEnemy(dt, kAI);
        }
    }
    void enterState(int s) override {
        commonStateEntry(s);
        holdWhenHurt(*this, s);
    }

private:
    void wanderHome(float dt) {
        wanderTimer -= dt;
        if (wanderTimer <= 0.0f) wander(400.0f, spawnPosition);
    }

    void idle(float dt) {
        steer(dt);
        Vec2 seen;
        const bool near = findTarget(seen, 2.0f) != nullptr;
        if (isHost() && !near) {
            if (repathTimer <= 0.0f) wanderHome(dt);
            if (!moving) wanderTick(dt);
        }
        if (near) setState(EnemyChase);
    }

    void chase(float dt) {
        steer(dt);
        if (isHost()) {
            if (repathTimer <= 0.0f && findTarget(moveTarget, 2.0f)) {
                repathTimer = repathBase + 0.1f * static_cast<float>(rand15()) / 32767.0f;
                requestPath(moveTarget, kAI.pathClearance, kAI.pathFactor);
            } else if (!moving) {
                if (findTarget(moveTarget, 3.0f)) {
                    repathTimer = repathBase + 0.1f * static_cast<float>(rand15()) / 32767.0f;
                    requestPath(moveTarget, kAI.pathClearance, kAI.pathFactor);
                } else {
                    wanderHome(dt);
                }
            }
        }
        Vec2 seen;
        if (!findTarget(seen, 2.0f) && state != EnemyIdle) setState(EnemyIdle);
        if (findTarget(attackPoint, kAI.attackEntryFactor)) {
            velocity = {0.0f, 0.0f};
            moving = false;
            if (state != EnemyAttack) setState(EnemyAttack);
        }
    }
};

// Hatches 7 s after it was laid, whoever is near; it never moves or attacks.
class Egg : public Enemy {
public:
    Egg(int id, float x, float y, int affinity) : Enemy(id, x, y, EnemyEgg, affinity) {
        setBody(20, 128, 128, 48, 1.0f);
        sprite->scaleX = 0.8f;
        state = previousState = EnemyIdle;
        wanderTimer = 7.0f;
    }

protected:
    void updateKind(float dt) override {
        velocity = knockBack = {0.0f, 0.0f};
        wanderTimer -= dt;
        if (wanderTimer < 3.0f) sprite->frame = 49;
        if (wanderTimer < 0.3f) {
            sprite->frame = 50;
            sprite->scaleX = std::min(sprite->scaleX + dt * 1.6666666f, 1.2f);
            sprite->scaleY = std::min(sprite->scaleY + dt * 1.6666666f, 1.2f);
            sprite->alpha -= dt * 3.3333333f;
            std::printf("%g\n", static_cast<double>(sprite->alpha));
        }
        if (wanderTimer <= 0.0f && hp > 0.0f) {
            // Hatching is no kill: nothing is announced.
            hp = 0.0f;
            if (isHost()) spawnEnemy(EnemyHatchling, affinity, getX(), getY());
        }

        Vec2 seen;
        switch (state) {
        case EnemyIdle:
            if (findTarget(seen, 1.5f)) setState(EnemyChase);
            break;
        case EnemyChase:
            if (!findTarget(seen, 1.5f)) setState(EnemyIdle);
            else if (findTarget(seen, 0.1f)) setState(EnemyAttack);
            break;
        case EnemyHurt:
            hurtTimer -= dt;
            if (hurtTimer < 0.0f) setState(previousState);
            break;
        default: break;
        }
        if (state != EnemyDead) {
            moveTarget = getPosition();
            path.clear();
        }
    }

    // It has no death animation: it goes as soon as it is dead.
    void enterState(int s) override {
        commonStateEntry(s);
        if (s == EnemyDead && present) markRemoved();
    }
};

template <class Kind>
std::unique_ptr<Enemy> make(int id, float x, float y, int affinity) {
    return std::make_unique<Kind>(id, x, y, affinity);
}

}  // namespace

void registerSlimeKinds() {
    registerEnemyKind(EnemySlime, make<Slime>);
    registerEnemyKind(EnemyBigSlime, make<BigSlime>);
    registerEnemyKind(EnemySmallSlime, make<SmallSlime>);
    registerEnemyKind(EnemyHatchling, make<Hatchling>);
    registerEnemyKind(EnemyEgg, make<Egg>);
}
