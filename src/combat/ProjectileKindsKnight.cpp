// The four classes' basic attacks (0-4) and the Knight's skills: Hook (23),
// Stomp (24, 25), Rush (26) and Protect (27).

#include <algorithm>
#include <cmath>

#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "engine/Helpers.h"
#include "engine/VisualEffects.h"
#include "world/Human.h"

using namespace kinds;

namespace {

// --- Basic attacks ------------------------------------------------------------

void basicShot(Projectile& p, int frameWidth, int frameHeight, int frame, float scale, float radius, float speed) {
    // Sets what the basic attacks and the Rapid shot share. Callers must set life and damage
    // themselves, and they do so afterwards, as with the wider scaleX of the Gunner's shots.
    look(p, 20, frameWidth, frameHeight, frame, scale);
    p.sprite->angle = facingRotation(p.heading);
    p.sprite->layer = 102;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.boxHeight = p.boxWidth = 20.0f;
    p.radius = radius;
    p.speed = speed;
}

void setupKnightSwing(Projectile& p) {
    basicShot(p, 64, 128, 16, 1.4f, 20.0f, 500.0f);
    // Life is range divided by speed, and 0.002 is 1 / 500. A range of 150 gives 0.3 seconds. The
    // factor must change together with the speed given to basicShot.
    p.life = T(TalentAttr::ClassBasicRange + Knight) * 0.002f;
    p.damage = p.power * T(TalentAttr::ClassBasicDamage + Knight);
}

void setupHealerBolt(Projectile& p) {
    basicShot(p, 64, 64, 9, 1.4f, 20.0f, 700.0f);
    p.life = T(TalentAttr::ClassBasicRange + Healer) / 700.0f;
    p.damage = p.power * T(TalentAttr::ClassBasicDamage + Healer);
}

void setupGunnerShot(Projectile& p) {
    basicShot(p, 64, 64, 13, 1.0f, 20.0f, 1000.0f);
    p.sprite->scaleX = 1.5f;
    p.life = T(TalentAttr::ClassBasicRange + Gunner) * 0.001f;
    p.damage = p.power * T(TalentAttr::ClassBasicDamage + Gunner);
}

// Rotates by the usual matrix and keeps the length, so a turned heading stays a unit vector: (1,
// 0) turned by 15 degrees becomes about (0.97, 0.26).
Vec2 turned(Vec2 v, float degrees) {
    float a = degrees * 3.14159265358979f / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void setupRapidShot(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentRapid);
    basicShot(p, 64, 64, 29, 1.6f, 25.0f, 1000.0f);
    p.sprite->scaleX = 1.5f;
    p.life = T(TalentAttr::ClassBasicRange + Gunner) * 0.001f;
    float basic = T(TalentAttr::ClassBasicDamage + Gunner);
    p.damage = (T(TalentAttr::RapidDamage + p.talentLevel) + basic) * p.power;
    if (p.talentLevel != 2) return;
    // Each side shot deals the side-shot factor times this shot's damage; with
    // no basic damage in the table it deals none rather than a NaN.
    float sidePower = basic != 0.0f ? p.damage / basic * T(TalentAttr::RapidSideShotDamage) : 0.0f;
    Vec2 at = p.getPosition();
    for (float degrees : {15.0f, -15.0f}) {
        Vec2 d = turned(p.heading, degrees);
        // The side shots are plain Gunner shots of kind 2, so they do not split again.
        spawnProjectile(2, p.owner, at.x, at.y, d.x, d.y, sidePower, 0);
    }
}

void setupMageBolt(Projectile& p) {
    basicShot(p, 64, 64, 0, 1.1f, 20.0f, 500.0f);
    // Shortened because the bolt speeds up: its reach stays near the range.
    p.life = T(TalentAttr::ClassBasicRange + Mage) * 0.002f * 0.58823526f;
    p.damage = p.power * T(TalentAttr::ClassBasicDamage + Mage);
}

void updateSwing(Projectile& p, float dt) {
    moveAlong(p, dt);
    // The swing fades completely in a third of a second, whatever range its life was computed
    // from.
    p.sprite->alpha -= 3.0f * dt;
}

void updateAccelerating(Projectile& p, float dt) {
    // The speed is raised before the move, so the new speed already counts in this step: with a dt
    // of 0.02, 500 becomes 520.
    p.speed *= 1.0f + 2.0f * dt;
    moveAlong(p, dt);
}

// --- Hook -----------------------------------------------------------------------

void setupHook(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentHook);
    const int L = p.talentLevel;
    Vec2 at = p.getPosition() + p.heading * 20.0f;
    lookAt(p, at, 20, 128, 64, 5, 1.0f);
    // The angle is measured from a heading straight left, which gives 0, and the sign of heading.y
    // picks the side. The clamp is needed because a rounding error just past 1 would make acos
    // return NaN.
    float a = std::acos(std::clamp(-p.heading.x, -1.0f, 1.0f));
    p.sprite->angle = p.heading.y >= 0.0f ? -a : a;
    p.sprite->layer = 35;
    p.hitsEnemies = p.hitsHeroes = true;
    p.collisionFlags = 7;
    p.boxHeight = p.boxWidth = 40.0f;
    p.radius = 50.0f;
    p.speed = 1000.0f;
    // The lifeSpan stays fixed, so lifeSpan - life is the time since the throw, which updateHook
    // uses to delay seizing.
    p.life = p.lifeSpan = 4.0f;
    p.travelled = 0.0f;
    // The reach can be cut short later: hookHitHero lowers it when a hero is seized below the top
    // level.
    p.reach = T(TalentAttr::HookReach + L);
    p.damage = T(TalentAttr::HookDamage + L) * p.power;
    p.emitter = spawnEffect(7, at, p.heading, L);
    if (L == 2) p.attached.reserve(16);
}

// A seized object is dragged only while it still touches the Hook.
bool withinReach(const LivingThings& o, Vec2 hook, float hookRadius) {
    float r = o.radius + hookRadius;
    return distanceSquared(o.getPosition(), hook) <= r * r;
}

// The phases run in order: 0 flies out without seizing, 1 flies out and may seize, 2 pulls back, 3
// lets go, and 4 ends the Hook. Travelled counts up on the way out and down on the way back.
void updateHook(Projectile& p, float dt) {
    if (p.phase == 0 || p.phase == 1) {
        moveAlong(p, dt);
        p.travelled += p.speed * dt;
        if (p.travelled >= p.reach) {
            p.phase = 2;
            // Capping the distance at the reach makes the way back count down from the reach and
            // not from the overshoot of the last step.
            p.travelled = p.reach;
        }
        // The short stun is renewed on each outward step, so the catch stays held while the Hook
        // is still flying.
        for (const ObjectRef& ref : p.attached)
            if (LivingThings* o = ref.get()) holdStun(*o, ref.kind == ObjectRef::Hero, 0.1f);
        // Seizing starts a moment after the throw, clear of the thrower.
        if (p.phase == 0 && p.lifeSpan - p.life >= 0.05f) p.phase = 1;
    } else if (p.phase == 2) {
        // The catch is measured from where the Hook was before this step and
        // carried with it: measured after the step, a Hook pulling back at
        // its speed outruns what it holds within a few frames.
        const Vec2 was = p.getPosition();
        // The Hook backs up along its unchanged heading, so its picture keeps facing the way it
        // was thrown.
        p.sprite->x -= p.heading.x * p.speed * dt;
        p.sprite->y -= p.heading.y * p.speed * dt;
        p.travelled -= p.speed * dt;
        // Dragging stops for the last 40 units, which leaves the catch in front of the thrower
        // instead of on top of them.
        if (p.travelled > 40.0f) {
            Vec2 hook = p.getPosition();
            for (const ObjectRef& ref : p.attached) {
                LivingThings* o = ref.get();
                // An object that is gone or has slipped out of touch is skipped but stays in the
                // list, so phase 3 still gives it back its collision.
                if (!o || !withinReach(*o, was, p.radius)) continue;
                // The offset from the Hook shrinks by 2 % per step, from 50 to 49 for example,
                // which draws the catch slowly towards its centre and keeps it in touch.
                Vec2 placed = hook + (o->getPosition() - was) * 0.98f;
                o->sprite->x = placed.x;
                o->sprite->y = placed.y;
                o->applyStatusEffect(1, 0.1f, 0.0f);
            }
        }
        if (p.travelled < 0.0f) p.phase = 3;
    } else if (p.phase == 3) {
        // Seized heroes had their collision switched off by hookHitHero. It must be restored
        // before the list is cleared, since the list is the only record here of who was held.
        for (const ObjectRef& ref : p.attached)
            if (LivingThings* o = ref.get()) o->collisionFlags = 7;
        p.releaseAll();
        p.attached.clear();
        p.phase = 4;
    } else {
        p.life = -0.5f;
        p.sprite->active = false;
        p.collisionFlags = 0;
    }
    p.emitter.setPosition(p.getPosition());
    // From the release on, the trail's life is set to zero, while the Hook itself ends one update
    // later.
    if (p.phase >= 3) p.emitter.setLife(0.0f);
}

void hookHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    // Seizing is possible only in phase 1, and never for the hero who threw the Hook.
    if (p.phase != 1 || p.anchor.getHero() == &hero) return;
    ObjectRef ref = ObjectRef::hero(c.slot);
    // A held hero may be touched again, and this check keeps them from being listed twice.
    if (std::find(p.attached.begin(), p.attached.end(), ref) != p.attached.end()) return;
    if (p.talentLevel != 2 && !p.attached.empty()) return;
    p.hold(ref);
    hero.collisionFlags = 0;
    // Below the top level one seizure turns the Hook back 20 units later.
    if (p.talentLevel != 2) p.reach = p.travelled + 20.0f;
}

// --- Stomp ----------------------------------------------------------------------

void setupStomp(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentStomp);
    const int L = p.talentLevel;
    float size = T(TalentAttr::StompRadius + L);
    look(p, 20, 64, 64, 1, size * 0.025f);
    p.sprite->active = false;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = size / 2.0f;
    p.life = 16.0f;
    p.damage = T(TalentAttr::StompDamage + L) * p.power;
    if (L == 2) {
        Vec2 at = p.getPosition();
        // The top level adds the aftershock at the same spot. It receives the raw power, not the
        // Stomp's own damage.
        spawnProjectile(25, p.owner, at.x, at.y, p.direction.x, p.direction.y, p.power, p.extra);
    }
}

void setupAftershock(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentStomp);
    const int L = p.talentLevel;
    float size = T(TalentAttr::StompRadius + L);
    // Half the Stomp's scale factor on a frame twice as wide covers the same ground: a size of 200
    // gives 320 units either way.
    look(p, 20, 128, 128, 44, size * 0.0125f);
    // The sprite starts fully transparent and this kind has no update to raise it, so the spawned
    // effect supplies the picture.
    p.sprite->alpha = 0.0f;
    p.sprite->layer = 28;
    spawnEffect(8, p.getPosition(), {0.0f, 0.0f}, L);
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = size / 2.0f;
    p.life = T(TalentAttr::StompAftershockLife);
}

// --- Rush -----------------------------------------------------------------------

void setupRush(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentRush);
    const int L = p.talentLevel;
    look(p, 20, 64, 64, 1, 1.0f);
    p.sprite->active = false;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.boxHeight = p.boxWidth = 30.0f;
    p.radius = 30.0f;
    p.speed = 900.0f;
    // The extra 0.1 seconds matches the threshold in updateRush, which ends the charge when less
    // than that is left. A distance of 450 gives a life of 0.6 and so 0.5 seconds of movement at
    // 900.
    p.life = T(TalentAttr::RushDistance + L) / 900.0f + 0.1f;
    p.lifeSpan = 0.0f;
    p.travelled = 0.0f;
    p.damage = T(TalentAttr::RushDamage + L) * p.power;
    p.emitter = spawnEffect(p.direction.x < 0.0f ? 4 : 5, p.getPosition(), {0.0f, 0.0f}, L);
}

// The projectile leads and the Knight is placed on it at each step. If the Knight is gone, the
// charge still runs on and still lets go of what it carries.
void updateRush(Projectile& p, float dt) {
    Vec2 before = p.getPosition();
    moveAlong(p, dt);
    Vec2 at = p.getPosition();
    Human* hero = p.anchor.getHero();
    if (hero) {
        hero->sprite->x = at.x;
        hero->sprite->y = at.y;
        hero->stop();
        // The effect lasts 0.1 seconds and is renewed on each step, so it ends shortly after the
        // charge does.
        hero->applyStatusEffect(1, 0.1f, 0.0f);
        int anim = p.direction.x >= 0.0f ? hero->castAnimRight : hero->castAnimLeft;
        hero->playAnimation(anim, false, hero->attackSpeed * 0.1f);
    }
    // Carried objects are shifted by the distance actually moved, so each keeps its own offset and
    // they do not pile up in one point.
    Vec2 moved = at - before;
    for (const ObjectRef& ref : p.attached)
        if (LivingThings* o = ref.get()) {
            o->sprite->x += moved.x;
            o->sprite->y += moved.y;
        }
    // The push must come before the release, while the list still names the carried objects. One
    // standing directly to the right gets a knockback of (320, 0).
    if (p.life < 0.1f) {
        // The end of the charge throws what it carried away from the Knight.
        for (const ObjectRef& ref : p.attached)
            if (LivingThings* o = ref.get()) o->knockBack += unit(o->getPosition() - at) * 320.0f;
        p.releaseAll();
        p.life = -0.5f;
    }
    if (hero) p.emitter.setPosition(at + Vec2{hero->sprite->offsetX, hero->sprite->offsetY});
}

// --- Protect --------------------------------------------------------------------

void setupProtect(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentProtect);
    look(p, 20, 64, 64, 1, 20.0f);
    p.sprite->layer = 24;
    p.hitsHeroes = true;
    p.collisionFlags = 7;
    // The wide radius serves to touch the chosen ally wherever they stand within it. It does not
    // protect a group, as protectHitHero ignores the other slots.
    p.radius = 400.0f;
    p.life = 5.0f;
}

void protectHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    if (p.extra != c.slot) return;
    const int L = p.talentLevel;
    float seconds = T(TalentAttr::ProtectSeconds);
    hero.applyStatusEffect(13, seconds, T(TalentAttr::ProtectHeal + L));
    hero.applyStatusEffect(19, seconds, reductionToDefence(T(TalentAttr::ProtectReduction + L)));
    // The first branch is taken when the Knight protects themselves: the effect is then given with
    // zero duration and strength.
    if (L == 2) {
        // At the top level allies are also ignored by enemies; the Knight is not.
        if (p.anchor.getHero() == &hero) {
            hero.applyStatusEffect(20, 0.0f, 0.0f);
        } else {
            hero.applyStatusEffect(20, seconds, 1.0f);
        }
    }
}

}  // namespace

// The Healer, Gunner and Rapid shots fly straight with the shared moveAlong. Only Hook and Protect
// act on heroes they touch.
void addKnightKinds(ProjectileKindTable& t) {
    t[0] = {setupKnightSwing, updateSwing, nullptr};
    t[1] = {setupHealerBolt, moveAlong, nullptr};
    t[2] = {setupGunnerShot, moveAlong, nullptr};
    t[3] = {setupRapidShot, moveAlong, nullptr};
    t[4] = {setupMageBolt, updateAccelerating, nullptr};
    t[23] = {setupHook, updateHook, hookHitHero};
    t[24] = {setupStomp, pulseTwice, nullptr};
    t[25] = {setupAftershock, nullptr, nullptr};
    t[26] = {setupRush, updateRush, nullptr};
    t[27] = {setupProtect, pulseTwice, protectHitHero};
}
