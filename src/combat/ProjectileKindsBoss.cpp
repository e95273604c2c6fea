// The bosses' own attacks: the giant slime's strike, thrown slime, two
// homing attacks, lunge and wide slam, the Snake's dash and harden (55-62),
// then the hold and the boss shot (63, 64).
//
// Kinds 55-62 belong to their caster: they look it up by network id every
// frame and end when it has died, and in their first frame they tell it
// which attack they are, so that every peer animates what the host cast.

#include <cmath>

#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Hits.h"
#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "engine/DamageNumbers.h"
#include "engine/Helpers.h"
#include "engine/VisualEffects.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/Trap.h"

using namespace kinds;

namespace {

constexpr int kSmallSlime = 10, kDashTrap = 5;
constexpr int kAnimating = 3;  // the caster's attack step while its attack animates

Enemy* casterOf(const Projectile& p) { return findEnemy(p.owner); }

bool isHost() { return hookLocalSlot() == 0; }

Human* heroOfExtra(const Projectile& p) {
    return p.extra >= 0 && p.extra <= 3 ? ObjectRef::hero(p.extra).getHero() : nullptr;
}

void hitsHeroes(Projectile& p, float box, float radius) {
    p.hitsHeroes = true;
    p.collisionFlags = 7;
    p.boxHeight = p.boxWidth = box;
    p.radius = radius;
}

// The common set-up of 55-62: the caster is the anchor.
void owned(Projectile& p) {
    if (findEnemy(p.owner)) p.anchor = ObjectRef::enemy(p.owner);
}

// The common step of 55-62. False when the projectile has ended.
bool casterStep(Projectile& p, int attack) {
    Enemy* caster = casterOf(p);
    if (caster && caster->hp <= 0.0f) p.life = -0.5f;
    if (!caster && p.kind == 62) p.life = -0.5f;
    if (p.phase == 0) {
        if (caster) {
            caster->animatedAttack = attack;
            caster->attackStep = kAnimating;
        }
        p.phase = 1;
    }
    return p.life > 0.0f;
}

// Sprite moved one step along the heading; what the step was.
Vec2 stepAlong(Projectile& p, float dt) {
    const Vec2 step = p.heading * (p.speed * dt);
    p.sprite->x += step.x;
    p.sprite->y += step.y;
    return step;
}

// The hit common to most boss attacks: no revive pushback.
void plainHit(Projectile& p, Human& hero, const HeroContact& c) { standardHeroHit(hero, p, c.local, false); }

// --- Strike (55) ------------------------------------------------------------------

void setupStrike(Projectile& p) {
    look(p, 20, 128, 128, 40, 1.4f);
    p.sprite->angle = facingRotation(p.heading);
    p.sprite->layer = 102;
    hitsHeroes(p, 20.0f, 80.0f);
    p.speed = 300.0f;
    p.life = 5.0f;
    p.damage = p.power * 100.0f;
    owned(p);
}

void updateStrike(Projectile& p, float dt) {
    if (!casterStep(p, 2)) return;
    moveAlong(p, dt);
    if (p.life < 1.0f) p.sprite->alpha -= dt;
}

void strikeHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    if (p.phase != 1) return;
    plainHit(p, hero, c);
    p.life = 0.0f;
}

// --- Thrown slime (56) ------------------------------------------------------------

void setupThrown(Projectile& p) {
    const Vec2 at = p.getPosition();
    look(p, 20, 128, 128, 41, 0.5f);
    p.secondSprite.acquire(20, 128, 128, 19, at.x + p.direction.x, at.y + p.direction.y, 1.0f);
    hitsHeroes(p, 12.0f, 24.0f);
    p.speed = 300.0f;
    p.life = 5.0f;
    p.damage = p.power * 35.0f;
    owned(p);
}

// Flies to its landing mark; `direction` keeps what is left of the way.
void updateThrown(Projectile& p, float dt) {
    if (!casterStep(p, 3)) return;
    if (p.phase == 1) {
        p.direction -= stepAlong(p, dt);
        const float left = p.direction.length();
        p.sprite->angle = 0.02f * left;
        if (left <= 10.0f) {
            if (isHost()) spawnEnemy(kSmallSlime, AffinityBlack, p.getX(), p.getY());
            p.phase = 2;
        }
    } else {
        p.secondSprite.release();
        p.life = 0.0f;
    }
}

void thrownHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    if (p.phase != 1) return;
    plainHit(p, hero, c);
    p.phase = 2;
    if (!isHost()) return;
    for (int i = 0; i < 2; ++i) spawnEnemy(kSmallSlime, AffinityBlack, p.getX(), p.getY());
}

// --- Homing attacks (57, 58) ------------------------------------------------------

// The sheet of 57 is drawn turned; its turn is added as the angle is (a
// value in radians plus 90).
float homingRotation(Vec2 h) {
    const float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, -h.x)));
    return h.y <= 0.0f ? a + 90.0f : 90.0f - a;
}

void setupHoming(Projectile& p, int frame, int size, float damageFactor) {
    look(p, 20, size, size, frame, 1.0f);
    hitsHeroes(p, 32.0f, 32.0f);
    p.speed = 600.0f;
    p.life = 3.3333333f;
    p.damage = p.power * damageFactor;
    owned(p);
}

void setupMarkHoming(Projectile& p) {
    setupHoming(p, 21, 64, 0.0f);
    p.sprite->angle = homingRotation(p.heading);
}

void setupSummonHoming(Projectile& p) {
    setupHoming(p, 42, 128, 20.0f);
    p.sprite->angle = facingRotation(p.heading);
}

void homeOn(Projectile& p, float dt) {
    if (Human* hero = heroOfExtra(p)) {
        p.direction = hero->getPosition() - p.getPosition();
        p.heading = unit(p.direction);
        p.sprite->angle = p.kind == 57 ? homingRotation(p.heading) : facingRotation(p.heading);
        if (hero->crippled) p.life = 0.0f;
    }
    stepAlong(p, dt);
}

void updateMarkHoming(Projectile& p, float dt) {
    if (casterStep(p, 5)) homeOn(p, dt);
}

void updateSummonHoming(Projectile& p, float dt) {
    if (casterStep(p, 4)) homeOn(p, dt);
}

// Nine large timed objects close round the hero it caught.
void markHomingHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    if (p.phase != 1) return;
    plainHit(p, hero, c);
    p.life = 0.0f;
    hero.velocity = {0.0f, 0.0f};
    if (!isHost()) return;
    const Vec2 n = unit(hero.getPosition() - p.getPosition());
    const Vec2 across{30.0f * n.y, -30.0f * n.x};
    Vec2 at = hero.getPosition() + n - across * 4.0f;
    Vec2 v = n;
    for (int i = 0; i < 9; ++i) {
        spawnEnemy(EnemyLargeTimedObject, AffinityNeutral, at.x, at.y);
        if (i < 4) {
            at += across + v * 5.0f;
            v += n;
        } else {
            at += across - v * 5.0f;
            v -= n;
        }
    }
}

void summonHomingHitHero(Projectile& p, Human& hero, const HeroContact&) {
    if (p.phase != 1) return;
    const float amount = hero.adjustIncomingDamage(p.damage);
    hero.setHP(hero.getHP() - amount);  // the owner's next hero state tells the others
    spawnDamagePopup(PopupDamageTaken, popupNumber(amount), nullptr, hero.getX(), hero.getY());
    p.life = 0.0f;
    if (isHost()) spawnEnemy(EnemySmallTimedObject, AffinityNeutral, p.getX(), p.getY());
}

// --- Lunge (59) -------------------------------------------------------------------

void setupLunge(Projectile& p) {
    look(p, 20, 64, 64, 1, 1.0f);
    p.sprite->active = false;
    hitsHeroes(p, 6.0f, 6.0f);
    p.speed = 1500.0f;
    p.life = 0.33333334f;
    p.travelled = 0.0f;
    p.reach = 200.0f;
    p.damage = p.power * 150.0f;
    owned(p);
}

// Flies its reach; a hero it caught is thrown on along the way it came.
void updateLunge(Projectile& p, float dt) {
    if (!casterStep(p, 6)) return;
    switch (p.phase) {
    case 1:
        if (Enemy* caster = casterOf(p)) caster->applyStatusEffect(43, 0.1f, 3.0f);
        moveAlong(p, dt);
        p.travelled += p.speed * dt;
        if (p.travelled >= p.reach) p.phase = 4;
        break;
    case 2:
        if (Human* hero = p.target.getHero()) p.heading = unit(hero->getPosition() - p.getPosition());
        p.phase = 3;
        break;
    case 3:
        if (Human* hero = p.target.getHero()) {
            hero->sprite->x += p.heading.x * 500.0f * dt;
            hero->sprite->y += p.heading.y * 500.0f * dt;
        }
        p.reach -= 300.0f * dt;
        if (p.reach <= 0.0f) p.phase = 4;
        break;
    default: p.life = 0.0f; break;
    }
}

void lungeHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    if (p.phase != 1) return;
    p.target = ObjectRef::hero(c.slot);
    p.phase = 2;
    plainHit(p, hero, c);
    spawnEffect(28, p.getPosition(), {0.0f, 0.0f}, 0);
}

// --- Wide slam (60) ---------------------------------------------------------------

void setupWideSlam(Projectile& p) {
    look(p, 20, 64, 64, 1, 16.0f);
    p.sprite->active = false;
    spawnEffect(25, p.getPosition(), {0.0f, 0.0f}, 0);
    p.hitsHeroes = true;
    p.collisionFlags = 7;
    p.radius = 640.0f;
    p.life = 16.0f;
    p.damage = p.power * 200.0f;
    owned(p);
}

// Two passes alive: phase 1, then phase 2, in which it hits.
void updateWideSlam(Projectile& p, float) {
    if (!casterStep(p, 9)) return;
    if (p.phase == 1)
        p.phase = 2;
    else
        p.life = -0.1f;
}

void wideSlamHitHero(Projectile& p, Human& hero, const HeroContact&) {
    if (p.phase != 2) return;
    const float amount = hero.adjustIncomingDamage(p.damage);
    hero.setHP(hero.getHP() - amount);
    hero.velocity = {0.0f, 0.0f};
    spawnDamagePopup(PopupDamageTaken, popupNumber(amount), nullptr, hero.getX(), hero.getY());
    hero.applyStatusEffect(2, 0.5f, 0.0f);
}

// --- Dash (61) --------------------------------------------------------------------

void setupDash(Projectile& p) {
    look(p, 20, 64, 64, 1, 1.0f);
    p.sprite->active = false;
    p.emitter = spawnEffect(p.direction.x < 0.0f ? 26 : 27, p.getPosition(), {0.0f, 0.0f}, 0);
    hitsHeroes(p, 200.0f, 200.0f);
    p.speed = 1000.0f;
    p.life = p.lifeSpan = 5.0f;
    p.travelled = 0.0f;
    p.reach = 800.0f;
    p.damage = p.power * 200.0f;
    owned(p);
}

// The enemy it first touched (the Snake it was spawned on) is carried along
// the dash; the host lays a trap behind it every 0.03 s.
void updateDash(Projectile& p, float dt) {
    if (!casterStep(p, 8)) return;
    if (Enemy* caster = casterOf(p))
        p.emitter.setPosition(caster->getPosition() + Vec2{caster->sprite->offsetX, caster->sprite->offsetY});
    if (p.phase == 2) {
        Enemy* carried = p.target.kind == ObjectRef::Enemy ? findEnemy(p.target.id) : nullptr;
        if (!carried) {
            p.phase = 3;
            return;
        }
        carried->sprite->frame = p.heading.x <= 0.0f ? 17 : 12;
        if (isHost()) {
            p.timer -= dt;
            if (p.timer < 0.0f) {
                if (Trap* trap = createTrap(carried->getPosition(), kDashTrap, 0.0f, 0))
                    carried->trapIds.push_back(trap->id);
                p.timer = 0.03f;
            }
        }
        carried->setPosition(carried->getPosition() + p.heading * (p.speed * dt));
        p.reach = p.direction.length() + 50.0f;
        p.travelled += p.speed * dt;
        if (p.travelled >= p.reach - 140.0f) p.phase = 3;
    } else if (p.phase == 3) {
        p.life = 0.0f;
    }
}

// Each hero at most once.
void dashHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    for (int slot : p.hitList)
        if (slot == c.slot) return;
    p.hitList.push_back(c.slot);
    standardHeroHit(hero, p, c.local, true);
}

// --- Harden (62) ------------------------------------------------------------------

void setupHarden(Projectile& p) {
    look(p, 20, 64, 64, 1, 1.0f);
    p.sprite->active = false;
    p.radius = 0.0f;
    p.life = p.lifeSpan = 3.0f;
    owned(p);
}

void updateHarden(Projectile& p, float) {
    if (!casterStep(p, 7)) return;
    if (Enemy* caster = casterOf(p)) caster->applyStatusEffect(44, 8.0f, reductionToDefence(0.7f));
    p.life = 0.0f;
}

// --- Hold (63) --------------------------------------------------------------------

void setupHold(Projectile& p) {
    const Vec2 at = p.getPosition();
    look(p, 68, 384, 384, 5, 1.0f);
    p.sprite->offsetY = 80.0f;
    spawnEffect(48, at + Vec2{0.0f, 80.0f}, {0.0f, 0.0f}, 0);
    hitsHeroes(p, 48.0f, 48.0f);
    p.speed = 600.0f;
    p.life = 3.0f;
    p.damage = p.power * 50.0f;
    if (Human* hero = heroOfExtra(p)) {
        p.sprite->x = hero->getX();
        p.sprite->y = hero->getY();
        hero->velocity = {0.0f, 0.0f};
        p.direction = {0.0f, 0.0f};
        if (hero->crippled) p.life = 0.0f;
    }
}

// Keeps its hero on the spot until the hero gets away or falls.
void updateHold(Projectile& p, float) {
    Enemy* caster = casterOf(p);
    if (caster && caster->hp <= 0.0f) {
        p.life = 0.0f;
        return;
    }
    if (p.phase == 0) {
        if (p.life > 1.9f && p.life <= 2.4f) p.sprite->frame = 6;
        if (p.life <= 1.9f) p.sprite->frame = 7;
    }
    if (Human* hero = heroOfExtra(p)) {
        if (distanceSquared(hero->getPosition(), p.getPosition()) >= 150.0f || hero->crippled) {
            p.life = 0.0f;
        } else {
            hero->sprite->x = p.getX();
            hero->sprite->y = p.getY();
        }
    }
    p.direction = {0.0f, 0.0f};
}

// Hurts once.
void holdHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    if (p.collisionFlags == 0) return;
    plainHit(p, hero, c);
    p.life = 2.0f;
    p.collisionFlags = 0;
}

// --- Boss shot (64) ---------------------------------------------------------------

void setupShot(Projectile& p) {
    look(p, 20, 128, 128, 40, 1.0f);
    p.sprite->angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, p.heading.x)));
    hitsHeroes(p, 25.0f, 40.0f);
    p.speed = 500.0f;
    p.life = p.direction.length() * 0.002f;
    p.damage = p.power * 20.0f;
}

void shotHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    plainHit(p, hero, c);
    hero.knockBack = p.getVelocity() * 2.4f;
    p.collisionFlags = 0;
}

}  // namespace

void addBossKinds(ProjectileKindTable& t) {
    t[55] = {setupStrike, updateStrike, strikeHitHero};
    t[56] = {setupThrown, updateThrown, thrownHitHero};
    t[57] = {setupMarkHoming, updateMarkHoming, markHomingHitHero};
    t[58] = {setupSummonHoming, updateSummonHoming, summonHomingHitHero};
    t[59] = {setupLunge, updateLunge, lungeHitHero};
    t[60] = {setupWideSlam, updateWideSlam, wideSlamHitHero};
    t[61] = {setupDash, updateDash, dashHitHero};
    t[62] = {setupHarden, updateHarden, nullptr};
    t[63] = {setupHold, updateHold, holdHitHero};
    t[64] = {setupShot, moveAlong, shotHitHero};
}
