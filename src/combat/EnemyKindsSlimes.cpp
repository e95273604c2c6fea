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

// A kind on the generic AI with its parameters. One whose AI pauses while
// hurt also stands still for that time.
class GenericKind : public Enemy {
public:
    GenericKind(int id, float x, float y, int kind, int affinity, const GenericAI& ai)
        : Enemy(id, x, y, kind, affinity), ai_(ai) {
        state = previousState = EnemyIdle;
    }

protected:
    void updateKind(float dt) override { updateGenericEnemy(dt, ai_); }
    void enterState(int s) override {
        commonStateEntry(s);
        if (s == EnemyHurt && ai_.hurtPauses) velocity = {0.0f, 0.0f};
    }
    const GenericAI& ai() const { return ai_; }

private:
    GenericAI ai_;
};

// Kinds 0 and 10: the slime's sheet at their scale. The slime keeps chasing
// while hurt; the small one does not.
class Slime : public GenericKind {
public:
    Slime(int id, float x, float y, int kind, int affinity)
        : GenericKind(id, x, y, kind, affinity,
                      kind == EnemySlime ? GenericAI{6, 0.1f, 0.2f, 1, 2.0f, false}
                                         : GenericAI{8, 0.1f, 0.2f, 1, 1.0f, true}) {
        const bool small = kind == EnemySmallSlime;
        setBody(11, 192, 192, 0, small ? 0.7f : 1.0f);
        setAnimations({24, 25, 26, 27, 28, 29, 30, 31, 32, 33});
        setBox(*this, 64.0f, small ? 25.0f : 32.0f);
        setAura(*this, small ? 0.35f : 0.5f, small ? 17.5f : 24.0f);
    }
};

class BigSlime : public GenericKind {
public:
    BigSlime(int id, float x, float y, int affinity)
        : GenericKind(id, x, y, EnemyBigSlime, affinity, {9, 0.15f, 0.25f, 1, 2.0f, true}) {
        setBody(56, 192, 192, 0, 1.2f);
        setBox(*this, 76.8f, 38.4f);
        setAura(*this, 0.6f, 52.8f);
        setAnimations({76, 77, 78, 79, 80, 81, 82, 83, 84, 85});
        abilityTimer = 4.0f;
    }

protected:
    void updateKind(float dt) override {
        GenericKind::updateKind(dt);
        // The roar: only while chasing or attacking, never inside a ring.
        if (abilityTimer <= 0.0f && !effectActive(kRingWaitEffect) && (state == EnemyChase || state == EnemyAttack)) {
            castFromSelf(kRoarSkill, {0.0f, 0.0f});
            facingLeft = getX() > attackPoint.x;
            abilityTimer = 8.0f;
        }
    }
};

// Like the generic AI, but a hatchling with nobody near drifts back around
// the place it hatched.
class Hatchling : public GenericKind {
public:
    Hatchling(int id, float x, float y, int affinity)
        : GenericKind(id, x, y, EnemyHatchling, affinity, {6, 0.1f, 0.2f, 1, 2.0f, true}) {
        setBody(67, 192, 192, 0, 1.1f);
        setBox(*this, 64.0f, 38.0f);
        setAura(*this, 0.55f, 33.0f);
        setAnimations({99, 100, 101, 102, 103, 104, 99, 100, 99, 100});
    }

protected:
    void updateKind(float dt) override {
        if ((state == EnemyIdle || state == EnemyChase) && !isStunned()) {
            if (state == EnemyIdle)
                idle(dt);
            else
                chase(dt);
            updateAnimation(dt);
        } else {
            GenericKind::updateKind(dt);
        }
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
                requestPath(moveTarget, ai().pathClearance, ai().pathFactor);
            } else if (!moving) {
                if (findTarget(moveTarget, 3.0f)) {
                    repathTimer = repathBase + 0.1f * static_cast<float>(rand15()) / 32767.0f;
                    requestPath(moveTarget, ai().pathClearance, ai().pathFactor);
                } else {
                    wanderHome(dt);
                }
            }
        }
        Vec2 seen;
        if (!findTarget(seen, 2.0f) && state != EnemyIdle) setState(EnemyIdle);
        if (findTarget(attackPoint, ai().attackEntryFactor)) {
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

}  // namespace

void registerSlimeKinds() {
    registerEnemyKind(EnemySlime, makeKind<Slime, EnemySlime>);
    registerEnemyKind(EnemyBigSlime, makeKind<BigSlime>);
    registerEnemyKind(EnemySmallSlime, makeKind<Slime, EnemySmallSlime>);
    registerEnemyKind(EnemyHatchling, makeKind<Hatchling>);
    registerEnemyKind(EnemyEgg, makeKind<Egg>);
}
