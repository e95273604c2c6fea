#pragma once
// What each projectile kind does: its set-up at construction, its per-frame
// update, and its hits. The projectile record and its list call through this
// table, so the kinds live in files of their own.

class Projectile;
class Human;
class Obstacle;

struct ProjectileKindOps {
    void (*setup)(Projectile&) = nullptr;               // sprite, box, speed, life, damage
    void (*update)(Projectile&, float dt) = nullptr;    // per-frame behaviour
};

// The ops of a kind; every field of an unknown or unbuilt kind is null.
const ProjectileKindOps& projectileKindOps(int kind);
