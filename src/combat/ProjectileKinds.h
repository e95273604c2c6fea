#pragma once
// What each projectile kind does: its set-up at construction, its per-frame
// update, and its hits. The projectile record and its list call through this
// table, so the kinds live in files of their own.

class Projectile;
class Human;
class Obstacle;

// Which hero a contact is with, as hit resolution sees it.
struct HeroContact {
    bool local = false;  // the hero the local player controls
    int slot = 0;        // its player slot (localSlot for the controlled hero)
};

struct ProjectileKindOps {
    void (*setup)(Projectile&) = nullptr;               // sprite, box, speed, life, damage
    void (*update)(Projectile&, float dt) = nullptr;    // per-frame behaviour
    // A touch on a hero (the controlled one or a world hero); null does nothing.
    void (*hitHero)(Projectile&, Human&, const HeroContact&) = nullptr;
};

// The ops of a kind; every field of an unknown or unbuilt kind is null.
const ProjectileKindOps& projectileKindOps(int kind);

// Talent level 0..2 of a class skill for a projectile's owner: the live profile
// for the local slot, else the slot's received profile; levels are clamped to
// 1..3 first, and an owner outside 0..3 reads level 1.
int projectileTalentLevel(int owner, int talentIndex);
