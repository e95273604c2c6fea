// Three enemies with state machines of their own: the burrower roams
// underground and surfaces to lob, the exploder runs at heroes and blows
// itself up, the drainer holds a life-draining beam and dashes away when hurt.

#include <algorithm>
#include <cmath>

#include "combat/Casting.h"
#include "combat/Collision.h"
#include "combat/Enemy.h"
#include "combat/EnemyKinds.h"
#include "combat/EnemyManager.h"
#include "engine/Random.h"
#include "world/Environment.h"
#include "world/Human.h"

namespace {

// States of these kinds.
constexpr int kBurrow = 3, kEmerge = 4, kRoam = 5, kStrike = 6, kTunnel = 7;  // burrower; 5-7 drainer too
constexpr int kExRoam = 8, kExChase = 9, kFuse = 10;                          // exploder

constexpr int kLobSkill = 5, kExplosionSkill = 12, kBurstSkill = 13, kDrainSkill = 14, kDashSkill = 15;
constexpr uint32_t kHurtTint = 0xE11414;

// The player slot of the hero an enemy last found, for casts aimed at it.
int targetSlotOf(const Enemy& e) {
    const Human* hero = e.targetHero();
    auto& h = worldHooks();
    if (!hero || (h.controlledHero && h.controlledHero() == hero)) return hookLocalSlot();
    if (h.worldHeroes) {
        const std::vector<Human*> heroes = h.worldHeroes();
        for (size_t slot = 0; slot < heroes.size(); ++slot)
            if (heroes[slot] == hero) return static_cast<int>(slot);
    }
    return hookLocalSlot();
}

// What the three share: their set-up, roaming, and the death step.
class Roamer : public Enemy {
public:
    Roamer(int id, float x, float y, int kind, int affinity, int texture, float scale, float box, float bodyRadius,
           float auraScale, float auraDrop, const std::array<int, 10>& anims, int initialState)
        : Enemy(id, x, y, kind, affinity) {
        setBody(texture, 192, 192, 0, scale);
        boxHeight = boxWidth = box;
        radius = bodyRadius;
        aura->scaleX = aura->scaleY = auraScale;
        auraOffset = auraDrop;
        setAnimations(anims);
        state = previousState = initialState;
    }

protected:
    void resetRepath() { repathTimer = repathBase + 0.1f * static_cast<float>(rand15()) / 32767.0f; }

    void stop() {
        velocity = {0.0f, 0.0f};
        moving = false;
        path.clear();
    }

    // Head for a hero within twice the screen, or wander; a hero within
    // `attackFactor` starts the attack in `attackState`.
    void roam(float dt, float attackFactor, int attackState) {
        steer(dt);
        if (isHost() && (repathTimer <= 0.0f || !moving)) {
            if (findTarget(moveTarget, 2.0f)) {
                resetRepath();
                requestPath(moveTarget, 1, 2.0f);
            } else {
                wanderTimer -= dt;
                if (wanderTimer <= 0.0f) wander(400.0f, getPosition());
            }
        }
        if (findTarget(attackPoint, attackFactor)) {
            stop();
            setState(attackState);
        }
    }

    void play(int leftSlot, bool loop) { setAnimation(animationFor(leftSlot), loop); }

    // The animation of `shown` (the state, or what a hurt one shows): the
    // hurt pose while stunned; the walk in the two moving states; in the
    // attack state the attack while attacking (once per attack unless it
    // loops), else the stand; death, then the fade.
    void animate(float dt, int shown, int moveA, int moveB, bool strikeLoops) {
        if (isStunned() && state != EnemyDead) {
            play(AnimHurtLeft, false);
            return;
        }
        if (shown == moveA || shown == moveB) {
            play(AnimMoveLeft, true);
        } else if (shown == kStrike) {
            const int attack = animationFor(AnimAttackLeft);
            if (!strikeLoops && attacking && sprite->animation == attack && sprite->finished) attacking = false;
            if (attacking)
                setAnimation(attack, strikeLoops);
            else
                play(AnimStandLeft, true);
        } else if (shown == EnemySpawning) {
            play(AnimStandLeft, true);
        } else if (shown == EnemyHurt) {
            play(AnimHurtLeft, false);
        } else if (shown == EnemyDead) {
            play(AnimDeathLeft, false);
            if (sprite->finished) fadeOut(dt, 2.0f);
        }
    }

    bool nearHero(float factor) {
        Vec2 seen;
        return findTarget(seen, factor) != nullptr;
    }
};

class Burrower : public Roamer {
public:
    Burrower(int id, float x, float y, int affinity)
        : Roamer(id, x, y, EnemyBurrower, affinity, 12, 1.0f, 64.0f, 32.0f, 0.6f, 45.0f,
                 {34, 35, 40, 41, 42, 43, 44, 45, 46, 47}, kRoam) {
        abilityTimer = 6.0f;
        wanderTimer = 0.0f;
    }

protected:
    static constexpr float kTunnelTime = 0.8f;
    static constexpr float kTunnelSpeed = 120.0f;

    void updateKind(float dt) override {
        if (state == EnemyHurt) {
            hurt(dt);
        } else if (!isStunned()) {
            switch (state) {
            case kRoam: roam(dt, 0.765625f, kEmerge); break;
            case kEmerge:
                if (finished(38, 39)) {
                    collisionFlags = 7;
                    setState(kStrike);
                }
                break;
            case kStrike: strike(); break;
            case kBurrow:
                if (finished(36, 37)) {
                    // Underground shots pass through it; pushes still act.
                    collisionFlags = 1;
                    setState(kindTimer == kTunnelTime ? kTunnel : kRoam);
                }
                break;
            case kTunnel: tunnel(dt); break;
            default: break;
            }
        }
        animate(dt);
    }

    void enterState(int s) override {
        if (s == kTunnel) {
            kindTimer = kTunnelTime;
            if (!speedBoost_) baseSpeed += kTunnelSpeed;
            speedBoost_ = true;
        }
        commonStateEntry(s);
    }

private:
    // Set while the tunnelling speed is added, so it is taken off once.
    bool speedBoost_ = false;

    bool finished(int left, int right) const {
        return (sprite->animation == left || sprite->animation == right) && sprite->finished;
    }

    void strike() {
        velocity = {0.0f, 0.0f};
        if (!findTarget(attackPoint, 0.8125f)) {
            setState(kBurrow);
            return;
        }
        if (attackTimer < 0.0f) {
            attacking = true;
            const Vec2 p = getPosition();
            if (isHost())
                castSkill(kLobSkill, targetSlotOf(*this), damage, p.x, p.y, attackPoint.x - p.x, attackPoint.y - p.y,
                          networkId, affinity);
            facingLeft = p.x > attackPoint.x;
            attackTimer = attackSpeed;
        }
    }

    // Away from the nearest hero for at most 0.8 s, out early when nobody is
    // close for its last 0.4 s.
    void tunnel(float dt) {
        steer(dt);
        if (!moving) repathTimer = 0.0f;
        if (isHost() && repathTimer <= 0.0f) {
            resetRepath();
            Vec2 hero;
            if (findTarget(hero, 2.0f)) {
                moveTarget = getPosition() * 2.0f - hero;
                requestPath(moveTarget, 1, 2.0f);
            } else {
                kindTimer = 0.0f;
            }
        }
        kindTimer -= dt;
        if (kindTimer <= 0.0f || (kindTimer <= 0.4f && !nearHero(0.765625f))) {
            kindTimer = 0.0f;
            abilityTimer = 6.0f;
            stop();
            setState(kRoam);
            if (speedBoost_) baseSpeed -= kTunnelSpeed;
            speedBoost_ = false;
        }
    }

    void hurt(float dt) {
        hurtTimer -= dt;
        if (hurtTimer < 0.0f) {
            if (abilityTimer <= 0.0f) {
                kindTimer = kTunnelTime;
                setState(kBurrow);
            } else {
                setState(previousState);
            }
            hurtTimer = hurtDuration;
        }
    }

    // A hurt burrower goes on showing what it was doing.
    void animate(float dt) {
        const int shown = state == EnemyHurt ? previousState : state;
        if (!isStunned() && (shown == kBurrow || shown == kEmerge)) {
            const int left = shown == kBurrow ? 36 : 38;
            setAnimation(facingLeft ? left : left + 1, false);
            return;
        }
        Roamer::animate(dt, shown, kRoam, kTunnel, false);
    }
};

class Exploder : public Roamer {
public:
    Exploder(int id, float x, float y, int affinity)
        : Roamer(id, x, y, EnemyExploder, affinity, 13, 1.0f, 64.0f, 32.0f, 0.5f, 25.0f,
                 {48, 49, 48, 49, 0, 0, 50, 51, 52, 53}, kExRoam) {}

protected:
    void updateKind(float dt) override {
        if (!isStunned()) {
            switch (state) {
            case kExRoam: roamAlone(dt); break;
            case kExChase: chase(dt); break;
            case kFuse: burn(dt); break;
            case EnemyHurt:
                hurtTimer -= dt;
                if (hurtTimer < 0.0f) {
                    sprite->colour = kHurtTint;
                    fuse_ = 0.0f;
                    setState(kExChase);
                    hurtTimer = hurtDuration;
                }
                break;
            default: break;
            }
        }
        if (state == EnemyDead) hp = 0.0f;
        animate(dt, state, kExRoam, kExChase, false);
        if (state != kFuse) pulse(dt);
    }

    void enterState(int s) override {
        if (s == EnemyHurt) {
            commonStateEntry(s);
            applyStatusEffect(kStunEffect, 0.075f, 0.0f);
        } else if (s == EnemyDead) {
            // Killed before its fuse burnt down: only the burst, and it is
            // gone. The kill was announced where its hit points fell (a hit,
            // a tick), and a received one is never announced again.
            if (!exploded_) {
                castFromSelf(kBurstSkill, {0.0f, 0.0f});
                facingLeft = getX() > attackPoint.x;
                hp = 0.0f;
                markRemoved();
            }
            velocity = knockBack = {0.0f, 0.0f};
        }
    }

private:
    float fuse_ = 0.4f;  // the first fuse after spawning is the short one
    bool growing_ = true;
    bool exploded_ = false;

    void roamAlone(float dt) {
        steer(dt);
        if (isHost() && repathTimer <= 0.0f && !nearHero(2.0f)) {
            wanderTimer -= dt;
            if (wanderTimer <= 0.0f) wander(400.0f, getPosition());
        }
        if (nearHero(2.0f)) setState(kExChase);
    }

    void chase(float dt) {
        steer(dt);
        if (isHost()) {
            bool found = false;
            if (repathTimer <= 0.0f)
                found = findTarget(moveTarget, 2.0f) != nullptr;
            else if (!moving)
                found = findTarget(moveTarget, 3.0f) != nullptr;
            if (found) {
                resetRepath();
                requestPath(moveTarget, 1, 2.0f);
            }
        }
        if (findTarget(attackPoint, 0.2f))
            setState(kFuse);
        else if (moving ? !nearHero(2.0f) : !nearHero(3.0f))
            setState(kExRoam);
    }

    void burn(float dt) {
        if (fuse_ < 1.0f) {
            fuse_ += 6.0f * dt;
            const float red = std::min(fuse_, 1.0f) * 255.0f;
            sprite->colour = static_cast<uint32_t>(red) << 16;
            velocity = {0.0f, 0.0f};
            sprite->scaleX += 2.0f * dt;
            sprite->scaleY += 2.0f * dt;
        }
        if (fuse_ >= 1.0f && !exploded_) {
            hp = 0.0f;
            exploded_ = true;
            castFromSelf(kExplosionSkill, {0.0f, 0.0f});
            facingLeft = getX() > attackPoint.x;
            sprite->active = false;
            kill();
        }
    }

    void pulse(float dt) {
        const float step = (growing_ ? 3.0f : -3.0f) * dt;
        sprite->scaleX += step;
        sprite->scaleY += step;
        if (growing_ && sprite->scaleX >= 1.1f) growing_ = false;
        if (!growing_ && sprite->scaleX <= 1.0f) growing_ = true;
    }

};

class Drainer : public Roamer {
public:
    Drainer(int id, float x, float y, int affinity)
        : Roamer(id, x, y, EnemyDrainer, affinity, 14, 1.5f, 48.0f, 24.0f, 0.5f, 34.5f,
                 {54, 55, 56, 57, 58, 59, 60, 61, 62, 63}, kRoam) {
        abilityTimer = 3.25f;
    }

protected:
    void updateKind(float dt) override {
        if (state == EnemySpawning) setState(kRoam);
        if (state == EnemyHurt) {
            hurtTimer -= dt;
            if (hp <= 0.0f) {
                setState(EnemyDead);
            } else if (hurtTimer < 0.0f) {
                hurtTimer = 0.0f;
                setState(abilityTimer <= 0.0f ? kTunnel : kRoam);
            }
        } else if (!isStunned()) {
            switch (state) {
            case kRoam: roam(dt, 0.546875f, kStrike); break;
            case kStrike: drain(); break;
            case kTunnel: flee(dt); break;
            default: break;
            }
        }
        animate(dt, state, kRoam, kTunnel, true);
    }

    void enterState(int s) override {
        // The drain pose lasts through a hurt; every new stay in the drain
        // state starts a beam of its own, since the old one may have ended
        // meanwhile and nothing else would end the pose.
        if ((state == kStrike && s != EnemyHurt) || s == kStrike) attacking = false;
        if (s == kTunnel) {
            attacking = false;
            if (abilityTimer > 0.0f) kindTimer = 1.3f;
        }
        commonStateEntry(s);
    }

private:
    void drain() {
        if (attacking) return;
        velocity = knockBack = {0.0f, 0.0f};
        attacking = true;
        const Vec2 p = getPosition();
        if (isHost())
            castSkill(kDrainSkill, targetSlotOf(*this), damage, p.x, p.y, attackPoint.x, attackPoint.y, networkId,
                      affinity);
        facingLeft = p.x > attackPoint.x;
    }

    void flee(float dt) {
        if (abilityTimer <= 0.0f) {
            abilityTimer = 6.5f;
            Vec2 hero;
            if (isHost() && findTarget(hero, 2.0f)) {
                const Vec2 p = getPosition();
                const Vec2 point = dashPoint(p, p + unit(p - hero) * 400.0f);
                castSkill(kDashSkill, 0, 1.0f, p.x, p.y, point.x, point.y, networkId, AffinityNeutral);
            }
            setState(EnemySpawning);
            return;
        }
        kindTimer -= dt;
        wanderTimer -= dt;
        if (wanderTimer <= 0.0f) wander(400.0f, getPosition());
        steer(dt);
        if (kindTimer <= 0.0f) setState(kRoam);
    }

    // The dash ends where it would first cross an obstacle's side.
    static Vec2 dashPoint(Vec2 from, Vec2 to) {
        auto& h = worldHooks();
        Environment* env = h.environment ? h.environment() : nullptr;
        if (!env) return to;
        for (const auto& obstacle : env->obstacles) {
            Vec2 crossing;
            if (obstacle && segmentHitsObjectBox(from, to, *obstacle, &crossing)) to = crossing;
        }
        return to;
    }

};

}  // namespace

void registerRoamerKinds() {
    registerEnemyKind(EnemyBurrower, makeKind<Burrower>);
    registerEnemyKind(EnemyExploder, makeKind<Exploder>);
    registerEnemyKind(EnemyDrainer, makeKind<Drainer>);
}
