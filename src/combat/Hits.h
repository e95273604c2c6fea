#pragma once
// What a projectile does to a hero it touches. The collision pass calls these;
// each decides by the projectile's kind (through the kind table). Every peer
// resolves every hit: the controlled hero's hit points change through the
// sending setter, another player's hero only on this peer's copy.

class Enemy;
class Human;
class Projectile;

// What a projectile does to an enemy it touches, by kind; the collision pass
// calls it for every touching pair. Ends with the enemy's health bar shown
// and, at 0 hit points, its kill. Kinds 7 and 8 ignore every projectile.
void hitEnemy(Enemy& enemy, Projectile& projectile);
// The common enemy hit: the damage formula (0 on the wrong side of the bar),
// hit points lowered, the hurt state, and a damage number naming the enemy
// (so that 0 shows its immunity).
void standardEnemyHit(Enemy& enemy, const Projectile& projectile);

// The hero the local player controls; only for projectiles that hit heroes.
void hitLocalHero(Human& hero, Projectile& projectile);
// A visible world hero of another slot; for any touching projectile. Ends by
// showing the hero's health bar.
void hitOtherHero(Human& hero, Projectile& projectile);

// The common hero hit: the damage formula on the projectile's damage, hit
// points lowered (from 0 when crippled), optionally the revive pushback, and a
// damage-taken number at the hero.
void standardHeroHit(Human& hero, const Projectile& projectile, bool local, bool pushback);

// A float amount as a damage number shows it: truncated toward zero, huge or
// non-finite values held to a range an int can carry.
int popupNumber(float amount);

