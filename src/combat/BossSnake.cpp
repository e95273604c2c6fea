// The Snake: the third story level's boss. The level script hides it,
// surfaces it, sends it fleeing and buries it; between those commands it
// hunts the heroes, bites, spits, dashes, trails traps, and at every eighth
// of its hit points lost swaps its colour and lays eggs. The host makes every
// decision of the hunt and the summoning; clients steer toward the move
// targets the host sends and follow the casts.

#include <algorithm>

#include "combat/BossCommon.h"
#include "combat/Bosses.h"
#include "combat/Casting.h"
#include "combat/EnemyKinds.h"
#include "combat/EnemyManager.h"
#include "engine/Camera.h"
#include "engine/Helpers.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/Trap.h"

namespace {

constexpr int kBiteSkill = 7, kSwapSkill = 28, kAlternateSkill = 29, kSpitSkill = 30, kDashSkill = 71;
constexpr int kAltLeft = 105, kAltRight = 106, kSurfacing = 99;
constexpr int kTrailTrap = 5;
constexpr float kFleeArrival = 192.0f * 192.0f;

bool host() { return Enemy::isHost(); }

// Only traps that still stand stay listed, so the list never outgrows them.
void pruneTraps(Enemy& e) {
    auto gone = [](int id) {
        const Trap* t = findTrap(id);
        return !t || t->dead;
    };
    e.trapIds.erase(std::remove_if(e.trapIds.begin(), e.trapIds.end(), gone), e.trapIds.end());
}

// Host: a trail trap under the Snake, listed as its own.
void layTrap(Snake& s) {
    if (!host()) return;
    if (Trap* t = createTrap({s.getX(), s.getY() - 45.0f}, kTrailTrap, 0.0f, 0u)) {
        pruneTraps(s);
        s.trapIds.push_back(t->id);
    }
}

void removeOwnTraps(Snake& s) {
    if (host()) {
        pruneTraps(s);
        for (int id : s.trapIds) removeTrap(id);
    }
    s.trapIds.clear();
}

// A cast on itself: the colour swap or the alternate animation.
void castOnSelf(Snake& s, int skill) {
    castSkill(skill, s.networkId, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, s.networkId, AffinityNeutral);
}

void playAttack(Snake& s) { s.setAnimation(s.animations[s.facingLeft ? AnimAttackLeft : AnimAttackRight], false); }

void hunt(Snake& s, float dt) {
    if (host()) {
        const Vec2 me = s.getPosition();
        if (s.summonThreshold > s.hp) {
            s.summonThreshold = s.hp - 0.125f * s.maxHP;
            if (s.state != SnakeSummoning) s.setState(SnakeSummoning);
            s.path.clear();
        } else {
            if (s.repathTimer <= 0.0f) {
                if (s.findTarget(s.moveTarget, 0.3f)) {
                    s.repathTimer = s.repathBase + randomRange(0.0f, 0.1f);
                    s.requestPath(me, 1, 1.5f);
                } else if (s.findTarget(s.moveTarget, 1.5f)) {
                    s.repathTimer = s.repathBase + randomRange(0.0f, 0.1f);
                    s.requestPath(s.moveTarget, 1, 1.5f);
                }
            }
            if (s.findTarget(s.attackPoint, 0.38f) && s.attackTimer < 0.0f) {
                s.attacking = true;
                castSkill(kBiteSkill, 0, s.damage, me.x, me.y, s.attackPoint.x - me.x, s.attackPoint.y - me.y,
                          s.networkId, s.affinity);
                s.facingLeft = me.x > s.attackPoint.x;
                s.attackTimer = s.attackSpeed;
                playAttack(s);
                s.requestPath(me, 1, 1.5f);
            }
            s.repathTimer -= dt;
            s.tickTimer -= dt;
            if (s.tickTimer <= 0.0f) {
                ++s.tickCount;
                s.tickTimer = 0.5f;
                if (s.tickCount % 11 == 0) {
                    const Vec2 p = randomLivingHeroNear(me.x, me.y);
                    castSkill(kSpitSkill, 0, s.damage, me.x, me.y + 50.0f, p.x - me.x, p.y - me.y, s.networkId,
                              AffinityNeutral);
                    playAttack(s);
                }
                if (s.tickCount % 17 == 0) {
                    const Vec2 d = unit(randomLivingHeroNear(me.x, me.y) - me) * 500.0f;
                    castSkill(kDashSkill, 0, s.damage, me.x, me.y, d.x, d.y, s.networkId, AffinityNeutral);
                }
            }
            s.wanderTimer -= dt;
            if (s.wanderTimer <= 0.0f) {
                s.wanderTimer = 0.5f;
                layTrap(s);
            }
        }
    }
    s.steer(dt);
}

void summoning(Snake& s, float dt) {
    if (!host()) return;
    s.wanderTimer -= dt;
    if (s.wanderTimer <= 0.0f) {
        s.wanderTimer = 0.0f;
        s.mode = SnakeHunting;  // the state stays 23
        castOnSelf(s, kAlternateSkill);
    }
    // The enemy update lowers the repath timer each frame already: an egg a
    // second, two or three in all.
    if (s.repathTimer <= 0.0f) {
        s.repathTimer = 1.0f;
        spawnEnemy(EnemyEgg, s.eggToggle ? AffinityBlack : AffinityWhite, s.getX(), s.getY());
        s.eggToggle = !s.eggToggle;
    }
}

void flee(Snake& s, float dt) {
    // Only the host knows the dash target; clients steer after its syncs
    // and are buried by its cast.
    if (host()) {
        s.wanderTimer -= dt;
        if (s.wanderTimer <= 0.0f) {
            s.requestPath(s.dashTarget, 1, 10.0f);
            s.wanderTimer = 0.09f;
            layTrap(s);
        }
    }
    s.steer(dt);
    if (host() && !s.moving && distanceSquared(s.moveTarget, s.dashTarget) < kFleeArrival) s.setState(EnemySpawning);
}

void animateDeath(Snake& s, float dt) {
    AnimatedSprite& body = *s.sprite;
    const int alternate = s.facingLeft ? kAltLeft : kAltRight;
    const Vec2 at = s.getPosition();
    if (!s.deathEffect1Done) {
        s.deathEffect1Done = true;
        removeOwnTraps(s);
        s.fadeTimer = 4.0f;
        s.wanderTimer = 4.0f;
        s.collisionFlags = 0;
        spawnEffect(55, at, {0.0f, 0.0f}, 0);
    }
    if (s.fadeTimer > 0.0f) {
        s.fadeTimer -= dt;
        body.secondsPerFrame = 0.1f + 0.05f * s.fadeTimer;
        s.setAnimation(alternate, true);
        s.aura->scaleX = s.aura->scaleY = 0.0f;
        s.glow->scaleX = s.glow->scaleY = 0.0f;
        return;
    }
    getCamera().shake(10.0f, 0.8f);
    if (!s.deathEffect2Done) {
        s.deathEffect2Done = true;
        playSound(SoundId::DeathSFX);
        spawnEffect(53, at, {0.0f, 0.0f}, 0);
        spawnEffect(54, at, {0.0f, 0.0f}, 0);
    }
    s.setAnimation(alternate, true);
    boss::fadeAway(s, dt, s.fadedOut);
}

void animate(Snake& s, float dt) {
    AnimatedSprite& body = *s.sprite;
    auto pair = [&](int leftSlot, bool loop) {
        s.setAnimation(s.animations[static_cast<size_t>(leftSlot + (s.facingLeft ? 0 : 1))], loop);
    };
    switch (s.mode) {
    case SnakeSurfacing: s.setAnimation(kSurfacing, false); break;
    case SnakeHunting:
    case SnakeSummoning:
        if (s.alternateAnimation) {
            if (body.animation != kAltLeft && body.animation != kAltRight)
                s.setAnimation(s.facingLeft ? kAltLeft : kAltRight, true);
        } else {
            const bool attackPlaying = (body.animation == s.animations[AnimAttackLeft] ||
                                        body.animation == s.animations[AnimAttackRight]) &&
                                       !body.finished;
            if (!attackPlaying) pair(AnimMoveLeft, true);
        }
        break;
    case SnakeFleeing: pair(AnimMoveLeft, true); break;
    case EnemyDead: animateDeath(s, dt); break;
    default: break;
    }
}

}  // namespace

Snake::Snake(int id, float x, float y, int affinity) : Enemy(id, x, y, EnemySnake, affinity) {
    setBody(54, 384, 384, 0, 1.5f);
    aura->scaleX = aura->scaleY = 0.75f;
    auraOffset = 37.5f;
    hpBarScale = 0.9f;
    hpBarOffset = 80.0f;
    boxWidth = boxHeight = 64.0f;
    radius = 90.0f;
    setAnimations({99, 100, 101, 102, 103, 104, 101, 102, 101, 102});
    state = previousState = SnakeSurfacing;
    mode = SnakeSurfacing;
    wanderTimer = 1.0f;
    hurtTimer = 0.0f;  // the first hurt lasts a frame
    summonThreshold = 0.75f * maxHP;
}

void Snake::enterState(int s) {
    switch (s) {
    case SnakeSurfacing:
        wanderTimer = 1.0f;
        mode = s;
        break;
    case SnakeSummoning:
        // Only the host's hunt comes here; the casts carry it to the others.
        if (host()) {
            castOnSelf(*this, kSwapSkill);
            castOnSelf(*this, kAlternateSkill);
        }
        wanderTimer = 2.5f;
        mode = s;
        break;
    case SnakeFleeing:
        if (host()) removeOwnTraps(*this);
        wanderTimer = 0.0f;
        mode = s;
        break;
    case EnemyHurt: playSound(SoundId::PlantBossHit); break;
    case EnemyDead:
        setAnimation(animations[facingLeft ? AnimDeathLeft : AnimDeathRight], false);
        velocity = {0.0f, 0.0f};
        mode = s;
        break;
    default: mode = s; break;
    }
}

void Snake::updateKind(float dt) {
    if (state == EnemyHurt) {
        hurtTimer -= dt;
        if (hurtTimer < 0.0f) {
            state = mode;
            hurtTimer = hurtDuration;
        }
    }
    const int living = enemyManager().countLivingPlayers ? enemyManager().countLivingPlayers() : 0;
    if (!isStunned() && living >= 1) {
        switch (mode) {
        case SnakeSurfacing:
            wanderTimer -= dt;
            if (wanderTimer <= 0.0f) {
                wanderTimer = 0.0f;
                mode = SnakeHunting;  // the state stays 21 until the next change
            }
            break;
        case SnakeHunting: hunt(*this, dt); break;
        case SnakeSummoning: summoning(*this, dt); break;
        case SnakeFleeing: flee(*this, dt); break;
        default: break;
        }
    }
    if (hp > 0.0f) showHealthBar(sprite->active);
    animate(*this, dt);
}

Snake* asSnake(Enemy* e) { return dynamic_cast<Snake*>(e); }

void registerSnakeKind() { registerEnemyKind(EnemySnake, makeKind<Snake>); }
