/*
 * Turns a kind number into its set-up, update and hero-hit functions, and gives the kinds' own
 * files the small steps they share. The table is filled group by group on the first lookup and
 * stays fixed after that; a number outside it gets empty ops, which callers test for null. The
 * Projectile constructor calls the set-up and updateProjectiles leads to the update. The helpers
 * keep position, angle and fade in the sprite, so a set-up has to give the projectile its look
 * before it adjusts them.
 */
#include "combat/ProjectileKinds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "combat/Hits.h"
#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "engine/DamageNumbers.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/LivingThings.h"

namespace {

ProjectileKindTable buildTable() {
    ProjectileKindTable table{};
    addKnightKinds(table);
    addHealerKinds(table);
    addGunnerKinds(table);
    addMageKinds(table);
    addEnemyKinds(table);
    addSupportKinds(table);
    addBossKinds(table);
    addBossEventKinds(table);
    return table;
}

}  // namespace

const ProjectileKindOps& projectileKindOps(int kind) {
    static const ProjectileKindTable table = buildTable();
    static const ProjectileKindOps none{};
    if (kind < 0 || kind >= kProjectileKindCount) return none;
    return table[static_cast<size_t>(kind)];
}

int projectileTalentLevel(int owner, int talentIndex) {
    int localSlot = hookLocalSlot();
    const TalentProfile* profile = talentProfileOf(owner, owner == localSlot, localSlot);
    int level = profile ? profile->level(talentIndex) : 1;
    // Profiles of other players come from the network: never trust the range.
    return std::clamp(level, 1, kTalentMaxLevel) - 1;
}

namespace kinds {

float T(int i) { return talentAttributes().at(i); }

void lookAt(Projectile& p, Vec2 at, int texture, int frameWidth, int frameHeight, int frame, float scale) {
    p.sprite.acquire(texture, frameWidth, frameHeight, frame, at.x, at.y, scale);
    p.sprite->layer = 98;
}

void look(Projectile& p, int texture, int frameWidth, int frameHeight, int frame, float scale) {
    // The position is read before the sprite is acquired anew, which carries the spawn point over
    // to the new look.
    lookAt(p, p.getPosition(), texture, frameWidth, frameHeight, frame, scale);
}

void moveAlong(Projectile& p, float dt) {
    p.sprite->x += p.heading.x * p.speed * dt;
    p.sprite->y += p.heading.y * p.speed * dt;
}

// Measured from facing left: (-1, 0) gives 0, (1, 0) gives pi and (0, 1) gives -pi/2.
float facingRotation(Vec2 heading) {
    // Rounding can carry a unit component just past 1.
    float a = std::acos(std::clamp(-heading.x, -1.0f, 1.0f));
    return heading.y > 0.0f ? -a : a;
}

// Measured from facing right, half a turn from facingRotation: (1, 0) gives 0 and (0, 1) gives
// pi/2.
float pointingRotation(Vec2 v) {
    Vec2 u = unit(v);
    float a = std::acos(std::clamp(u.x, -1.0f, 1.0f));
    return u.y < 0.0f ? -a : a;
}

void stepPhase(Projectile& p) {
    if (p.phase < 2) ++p.phase;
}

// The first update only marks the phase and the second ends the life, so the projectile is there
// for two updates whatever the frame time.
void pulseTwice(Projectile& p, float) {
    if (p.phase == 0) {
        p.phase = 1;
    } else {
        p.life = -0.1f;
    }
}

void holdStun(LivingThings& o, bool hero, float seconds) { o.applyStatusEffect(hero ? 2 : 1, seconds, 0.0f); }

void heroBuffMarker(Projectile& p) {
    look(p, 20, 64, 64, 0, 0.4f);
    p.sprite->active = false;
    p.hitsHeroes = true;
    p.collisionFlags = 7;
    p.radius = 8.0f;
    p.life = 16.0f;
}

void healHero(Human& hero, float amount, bool local) {
    float hp = hero.getHP() + amount;
    if (local) {
        hero.setHPAndSync(hp);
    } else {
        hero.setHP(hp);
    }
    spawnDamagePopup(PopupHealing, popupNumber(amount), nullptr, hero.getX(), hero.getY());
}

}  // namespace kinds
