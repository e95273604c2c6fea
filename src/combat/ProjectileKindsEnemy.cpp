// What ordinary enemies and the turret trap throw at heroes: the lob (5),
// turret flames (6-9), slime shots and strikes (10-13), the big slime's roar
// ring (14), the ring that rides an enemy (15), the slam and its warning mark
// (16, 17), the grab (18), the life drain (21) and the blink (22).
//
// Enemies are named by network id and looked up every frame: one that is
// gone counts as dead, so what it anchors ends.

#include <algorithm>
#include <cmath>

#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Hits.h"
#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "combat/SkillExecutor.h"
#include "engine/DamageNumbers.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/Hooks.h"
#include "world/Human.h"

using namespace kinds;

namespace {

constexpr int kGrabbing = 20;  // the Wolf's pounce holds what it grabbed
constexpr int kRoam = 5, kFlee = 7;  // the drainer's states after a drain
constexpr int kSnake = 12;

Enemy* enemyOf(const ObjectRef& ref) { return ref.kind == ObjectRef::Enemy ? findEnemy(ref.id) : nullptr; }

// Most of these hit heroes with a square box and a circle.
void hitsHeroes(Projectile& p, float box, float radius) {
    p.hitsHeroes = true;
    p.collisionFlags = 7;
    p.boxHeight = p.boxWidth = box;
    p.radius = radius;
}

// Hidden enemy shots share one look: a small flash on the effects sheet.
void shot(Projectile& p, float box, float radius, float speed, float life, float damageFactor) {
    look(p, 20, 64, 64, 1, 1.0f);
    p.sprite->active = false;
    hitsHeroes(p, box, radius);
    p.speed = speed;
    p.life = life;
    p.damage = p.power * damageFactor;
}

// --- Lob (5) ----------------------------------------------------------------------

// The life's whole part keeps the flight time: the fraction above 16 is the
// wait plus the flight at 500 units a second.
constexpr float kLobLanded = 16.0f;

void setupLob(Projectile& p) {
    lookAt(p, p.getPosition() + Vec2{0.0f, 15.0f}, 12, 192, 192, 23, 1.1f);
    p.sprite->active = false;
    p.sprite->angle = pointingRotation(p.heading);
    p.hitsHeroes = true;
    p.collisionFlags = 0;
    p.radius = 64.0f;
    p.speed = 500.0f;
    p.life = p.lifeSpan = p.direction.length() * 0.002f + kLobLanded + 0.15f;
    p.damage = p.power * 65.0f;
}

void updateLob(Projectile& p, float dt) {
    if (p.life > p.lifeSpan - 0.15f) return;  // wind-up
    p.sprite->active = true;
    if (p.phase == 0) {
        moveAlong(p, dt);
        if (p.life < kLobLanded) {
            p.phase = 1;
            p.sprite->active = false;
            p.boxHeight = p.boxWidth = 0.0f;
            p.collisionFlags = 7;
            p.radius = 120.0f;
            spawnEffect(17, p.getPosition(), {0.0f, 0.0f}, 0);
            playSound(SoundId::GunnerExplodeHit, 1, 1.0f);
        }
    } else if (p.phase == 1) {
        p.phase = 2;
    } else {
        p.life = -1.0f;  // the blast has had its two passes
    }
}

void lobHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    if (p.phase == 1) standardHeroHit(hero, p, c.local, true);
}

// --- Turret flames (6-9) ----------------------------------------------------------

void setupFlame(Projectile& p) {
    static const Vec2 kMuzzle[4] = {{0.0f, 40.0f}, {0.0f, -40.0f}, {-40.0f, 0.0f}, {40.0f, 0.0f}};
    lookAt(p, p.getPosition() + kMuzzle[p.kind - 6], 20, 64, 64, 3, 1.0f);
    p.sprite->active = false;
    hitsHeroes(p, 30.0f, 20.0f);
    p.speed = 225.0f;
    p.life = 1.7777778f;
    p.damage = p.power;  // the trap's own damage
}

void updateFlame(Projectile& p, float dt) {
    moveAlong(p, dt);
    float s = std::max(p.sprite->scaleX + 2.0f * dt, 2.0f);
    p.sprite->scaleX = p.sprite->scaleY = s;
    p.radius = 18.0f * s;
}

void flameHitHero(Projectile& p, Human& hero, const HeroContact&) { hero.applyStatusEffect(48, 2.0f, p.damage); }

// --- Slime shots and the strike (10-13) -------------------------------------------

void setupSpit(Projectile& p) { shot(p, 10.0f, 10.0f, 1000.0f, 0.2f, 55.0f); }
void setupGob(Projectile& p) { shot(p, 20.0f, 20.0f, 1000.0f, 0.33f, 90.0f); }
void setupDribble(Projectile& p) { shot(p, 10.0f, 10.0f, 500.0f, 0.2f, 35.0f); }

void setupStrike(Projectile& p) {
    look(p, 20, 64, 128, 16, 1.5f);
    p.sprite->active = false;
    p.sprite->angle = facingRotation(p.heading);
    p.sprite->layer = 102;
    hitsHeroes(p, 20.0f, 60.0f);
    p.speed = 300.0f;
    p.life = 0.2f;
    p.damage = p.power * 95.0f;
}

void updateStrike(Projectile& p, float) {
    if (p.phase == 0) {
        // The whole reach at once: the strike lands where it would have ended.
        p.sprite->x += p.heading.x * p.life * p.speed;
        p.sprite->y += p.heading.y * p.life * p.speed;
        p.phase = 1;
    } else {
        p.life = -0.1f;
    }
}

void spitHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    hero.applyStatusEffect(28, 0.5f, -0.5f);
    standardHeroHit(hero, p, c.local, true);
    p.life = 0.0f;
}

void gobHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    standardHeroHit(hero, p, c.local, true);
    p.life = 0.0f;
}

void strikeHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    hero.applyStatusEffect(28, 1.0f, -0.7f);
    standardHeroHit(hero, p, c.local, true);
}

// --- Rings (14, 15) ---------------------------------------------------------------

void ring(Projectile& p, float scale, float alpha, float radius, float life) {
    look(p, 20, 128, 128, 15, scale);
    p.sprite->alpha = alpha;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.boxHeight = p.boxWidth = 10.0f;
    p.radius = radius;
    p.life = p.lifeSpan = life;
}

void setupRoar(Projectile& p) { ring(p, 0.0f, 0.6f, 320.0f, 0.3f); }

void updateRoar(Projectile& p, float dt) {
    p.sprite->scaleX += 16.666666f * dt;
    p.sprite->scaleY += 16.666666f * dt;
    stepPhase(p);
}

void setupAura(Projectile& p) {
    ring(p, 5.0f, 0.4f, 640.0f, 0.2f);
    p.damage = 0.2f;
}

// Lasts as long as its enemy lives.
void updateAura(Projectile& p, float dt) {
    if (!p.target) p.target = ObjectRef::enemy(p.owner);
    Enemy* e = enemyOf(p.target);
    if (!e || e->hp <= 0.0f) {
        p.life = -0.5f;
        return;
    }
    p.sprite->x = e->getX();
    p.sprite->y = e->getY();
    p.sprite->angle += dt;
    p.life = p.lifeSpan;
}

// --- Slam and its warning mark (16, 17) -------------------------------------------

void setupSlam(Projectile& p) {
    look(p, 20, 64, 64, 1, 6.0f);
    spawnEffect(20, p.getPosition(), {0.0f, 0.0f}, 0);
    hitsHeroes(p, 640.0f, 120.0f);
    p.life = 2.0f;
    p.damage = p.power * 280.0f;
}

void slamHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    standardHeroHit(hero, p, c.local, true);
    if (c.local) return;
    // Seen on another player's hero the slam ends here; that player's own
    // peer keeps it for its next pass.
    p.life = 0.0f;
    spawnEffect(20, p.getPosition(), {0.0f, 0.0f}, 0);
}

void setupMark(Projectile& p) {
    look(p, 20, 64, 64, 22, 1.0f);
    p.collisionFlags = 0;
    p.radius = 0.0f;
    p.life = p.lifeSpan = 0.85f;
}

// Swells for two thirds of its life, shrinks in the last third, then slams.
// Every peer derives the slam from its own mark, so it is never sent.
void updateMark(Projectile& p, float dt) {
    float third = p.lifeSpan / 3.0f;
    float step = p.life <= third ? -(1.4f / third) * dt : (0.4f / (2.0f * third)) * dt;
    p.sprite->scaleX += step;
    p.sprite->scaleY += step;
    if (p.life < 0.05f) {
        Vec2 at = p.getPosition();
        executeSkill(12, p.extra, p.owner, p.power, at.x, at.y, at.x, at.y, 0);
        p.life = -0.5f;
    }
}

// --- Grab (18) --------------------------------------------------------------------

void setupGrab(Projectile& p) {
    look(p, 20, 64, 64, 28, 3.0f);
    hitsHeroes(p, 10.0f, 10.0f);
    p.speed = 500.0f;
    p.life = p.lifeSpan = 2.0f;
    p.travelled = 180.0f;  // how far the hero may get from the grabber
    p.damage = p.power * 120.0f;
}

void grabBite(Projectile& p, Human& hero) {
    float amount = hero.adjustIncomingDamage(p.damage);
    hero.pushBackRevive(amount);
    spawnDamagePopup(PopupDamageTaken, popupNumber(amount), nullptr, hero.getX(), hero.getY());
    float hp = hero.getHP() - amount;
    if (p.extra == hookLocalSlot())
        hero.setHPAndSync(hp);
    else
        hero.setHP(hp);
    ++p.phase;
}

void updateGrab(Projectile& p, float dt) {
    Enemy* grabber = enemyOf(p.anchor);
    Human* hero = p.target.getHero();
    if (!grabber || !hero) {
        p.life = -0.5f;  // nothing holds, or nothing is held
        return;
    }
    p.sprite->x = hero->getX();
    p.sprite->y = hero->getY();
    const float pulse = static_cast<int>(p.life * 8.0f) % 2 != 0 ? 2.0f : 1.2f;
    p.sprite->scaleX = p.sprite->scaleY = pulse;
    hero->applyStatusEffect(2, 5.0f * dt, 0.0f);

    if ((p.phase == 0 && p.life < p.lifeSpan * 2.0f / 3.0f) || (p.phase == 1 && p.life < p.lifeSpan / 3.0f))
        grabBite(p, *hero);

    if (grabber->state != kGrabbing && grabber->state != EnemyHurt) {
        p.life = -0.5f;
        return;
    }
    const bool escaped = distanceSquared(hero->getPosition(), grabber->getPosition()) > p.travelled * p.travelled;
    if (escaped || hero->getHP() <= 0.0f || grabber->isStunned() || grabber->hp <= 0.0f || p.life <= 5.0f * dt) {
        p.life = -0.5f;
        grabber->setState(EnemyChase);
    }
}

// --- Life drain (21) --------------------------------------------------------------

void setupDrain(Projectile& p) {
    look(p, 65, 256, 64, 0, 1.5f);
    p.sprite->play(122, true);
    p.sprite->secondsPerFrame = 0.06f;
    p.sprite->active = false;  // the executor shows the one it casts
    p.sprite->layer = 95;
    hitsHeroes(p, 6.0f, 6.0f);
    p.speed = 750.0f;
    p.life = 0.2f;
    p.lifeSpan = 1.2f;
    p.travelled = 350.0f;  // the beam's reach
    p.power *= 50.0f;
}

void endDrain(Projectile& p, Human* hero) {
    p.life = -0.5f;
    if (!hero) return;
    StatusEffect& drained = hero->effects[11];
    drained.remaining = drained.magnitude = 0.0f;
    hero->tickTimers[1] = 0.0f;
}

void updateDrain(Projectile& p, float) {
    Enemy* drainer = enemyOf(p.anchor);
    Human* hero = p.target.getHero();
    if (!drainer || !hero) {
        endDrain(p, hero);
        return;
    }
    if (!p.sprite->active) return;
    // Once a second the amount is worked out afresh for the hero's defences.
    if (p.life < p.lifeSpan - 1.0f) {
        p.damage = hero->adjustIncomingDamage(p.power);
        p.life = p.lifeSpan;
    }
    drainer->applyStatusEffect(12, 0.2f, p.damage * 0.6f);
    hero->applyStatusEffect(11, 0.1f, p.damage);
    hero->applyStatusEffect(24, 0.1f, -0.2f);

    const Vec2 at = drainer->getPosition(), to = hero->getPosition();
    if (at.x > to.x + 10.0f) drainer->facingLeft = true;
    if (at.x < to.x - 10.0f) drainer->facingLeft = false;
    const Vec2 from = at + Vec2{drainer->facingLeft ? -30.0f : 30.0f, 0.0f};
    const Vec2 beam = to - from;
    const float length = beam.length();
    p.sprite->angle = pointingRotation(beam);
    p.sprite->scaleX = length * 1.1f / static_cast<float>(p.sprite->frameWidth);
    p.sprite->x = (from.x + to.x) * 0.5f;
    p.sprite->y = (from.y + to.y) * 0.5f;

    if (length > p.travelled || hero->crippled) {
        endDrain(p, hero);
        if (hero->crippled) drainer->setState(kRoam);
    } else if (drainer->isStunned()) {
        endDrain(p, hero);
        drainer->setState(kFlee);
    } else if (drainer->hp <= 0.0f) {
        endDrain(p, hero);
    }
}

// --- Blink (22) -------------------------------------------------------------------

void setupBlink(Projectile& p) {
    look(p, 20, 256, 64, 6, 1.0f);
    p.sprite->active = false;
    p.sprite->layer = 95;
    p.collisionFlags = 0;
    p.boxHeight = p.boxWidth = 6.0f;
    p.radius = 6.0f;
    p.life = 1.5f;
    p.lifeSpan = 0.22f;
}

void updateBlink(Projectile& p, float dt) {
    Enemy* e = enemyOf(p.anchor);
    if (!e || e->hp <= 0.0f) {
        p.life = -0.5f;
        return;
    }
    const float rate = 1.5f / p.lifeSpan * dt;
    Sprite& body = *e->sprite;
    if (p.phase == 0) {
        body.scaleX = body.scaleY = body.scaleX - rate;
        if (body.scaleX <= 0.0f) {
            body.scaleX = body.scaleY = 0.0f;
            spawnEffect(10, e->getPosition(), {0.0f, 0.0f}, 0);
            spawnEffect(10, e->getPosition(), {0.0f, 0.0f}, 0);
            playSound(SoundId::Blink, 1, 1.0f);
            e->setPosition(p.direction);  // the aimed point
            p.phase = 1;
        }
    } else {
        body.scaleX = body.scaleY = body.scaleX + rate;
        if (body.scaleX >= 1.5f) {
            body.alpha = 1.5f;
            e->collisionFlags = 7;
            if (e->kind != kSnake) e->setState(kRoam);
            p.life = -0.5f;
        }
    }
}

// --- Hero rows of the unused kinds 19 and 20 --------------------------------------

void stunBoltHitHero(Projectile& p, Human& hero, const HeroContact& c, int effect, float seconds, float magnitude) {
    standardHeroHit(hero, p, c.local, true);
    hero.applyStatusEffect(effect, seconds, magnitude);
    p.life = 0.0f;
    spawnEffect(21, p.getPosition(), {0.0f, 0.0f}, 0);
}

void stunBolt(Projectile& p, Human& hero, const HeroContact& c) { stunBoltHitHero(p, hero, c, 2, 1.0f, 0.0f); }
void frostBolt(Projectile& p, Human& hero, const HeroContact& c) { stunBoltHitHero(p, hero, c, 29, 2.0f, -0.5f); }

}  // namespace

void addEnemyKinds(ProjectileKindTable& t) {
    t[5] = {setupLob, updateLob, lobHitHero};
    for (int k = 6; k <= 9; ++k) t[static_cast<size_t>(k)] = {setupFlame, updateFlame, flameHitHero};
    t[10] = {setupSpit, moveAlong, spitHitHero};
    t[11] = {setupGob, moveAlong, gobHitHero};
    t[12] = {setupDribble, moveAlong, gobHitHero};
    t[13] = {setupStrike, updateStrike, strikeHitHero};
    t[14] = {setupRoar, updateRoar, nullptr};
    t[15] = {setupAura, updateAura, nullptr};
    t[16] = {setupSlam, pulseTwice, slamHitHero};
    t[17] = {setupMark, updateMark, nullptr};
    t[18] = {setupGrab, updateGrab, nullptr};
    t[19] = {nullptr, nullptr, stunBolt};
    t[20] = {nullptr, nullptr, frostBolt};
    t[21] = {setupDrain, updateDrain, nullptr};
    t[22] = {setupBlink, updateBlink, nullptr};
}
