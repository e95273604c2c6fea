#pragma once
// Shared by the files that fill the kind table: each group adds its kinds,
// and the small steps many kinds repeat live here once.

#include <array>

#include "combat/ProjectileKinds.h"
#include "engine/Vec2.h"

class Human;
class LivingThings;

constexpr int kProjectileKindCount = 77;
using ProjectileKindTable = std::array<ProjectileKindOps, kProjectileKindCount>;

// Basic attacks (0-4) and the Knight's skills (23-27).
void addKnightKinds(ProjectileKindTable& table);
// The Healer's skills (28-34).
void addHealerKinds(ProjectileKindTable& table);
// The Gunner's skills (35-39).
void addGunnerKinds(ProjectileKindTable& table);
// The Mage's skills (40-49).
void addMageKinds(ProjectileKindTable& table);
// Enemy and turret attacks (5-18, 21, 22) and the hero rows of 19 and 20.
void addEnemyKinds(ProjectileKindTable& table);
// Revive bar, essence markers, Ping, regeneration (51-53, 75, 76).
void addSupportKinds(ProjectileKindTable& table);
// The bosses' own attacks: the giant slime's and the Snake's dash and
// harden, which report back to their caster (55-62), the hold and the boss
// shot (63, 64).
void addBossKinds(ProjectileKindTable& table);
// Beams, waves, the Keeper's bolt, lob and eruptions, the blast marker and
// the Snake's spit, leap and blast (65-74).
void addBossEventKinds(ProjectileKindTable& table);

namespace kinds {

// Entry i of the talent attribute table.
float T(int i);
// The sprite taken anew with the kind's look at the spawn point (or `at`).
void look(Projectile& p, int texture, int frameWidth, int frameHeight, int frame, float scale);
void lookAt(Projectile& p, Vec2 at, int texture, int frameWidth, int frameHeight, int frame, float scale);
// sprite position += heading * speed * dt
void moveAlong(Projectile& p, float dt);
// arccos(-hx), negated when hy > 0: a shot drawn facing its flight.
float facingRotation(Vec2 heading);
// arccos(ux), negated when uy < 0, of the unit vector of v.
float pointingRotation(Vec2 v);
// phase 0, 1, 2, then it stays 2.
void stepPhase(Projectile& p);
// Phase 0 becomes 1 on the first update, the next ends it: two passes in all.
void pulseTwice(Projectile& p, float dt);
// Applies the stun that holds a seized object: 2 for a hero, 1 for an enemy.
void holdStun(LivingThings& o, bool hero, float seconds);
// The small hidden marker a buff on one hero stands on (Rapid, Reverse): it
// touches heroes and acts once in its first update.
void heroBuffMarker(Projectile& p);
// Heals by `amount` from 0 when crippled, with a heal number; the local
// player's hero tells the others.
void healHero(Human& hero, float amount, bool local);

}  // namespace kinds
