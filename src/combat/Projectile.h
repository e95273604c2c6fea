#pragma once
// Everything a skill puts into the world to act on others: a flying shot, a
// beam, an area, a marker over a hero, an aura, a grab. The record common to
// every kind, the process-wide list in spawn order, and the per-frame ageing
// and removal. What each kind sets up and does each frame lives behind
// projectileKindOps (ProjectileKinds.h). Projectiles never travel over the
// network: every peer spawns its own from the same cast record.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/VisualEffects.h"
#include "world/BaseObject.h"

class Human;
class LivingThings;

// A link to a world object that may go away while the projectile lives:
// heroes by player slot (the local slot means the controlled hero), enemies
// by network id. A link whose object is gone resolves to null; for an enemy
// that means it is dead.
struct ObjectRef {
    enum Kind : uint8_t { None = 0, Hero = 1, Enemy = 2 };
    Kind kind = None;
    int32_t id = 0;

    static ObjectRef hero(int slot) { return {Hero, slot}; }
    static ObjectRef enemy(int networkId) { return {Enemy, networkId}; }
    static ObjectRef none() { return {}; }

    explicit operator bool() const { return kind != None; }
    bool operator==(const ObjectRef&) const = default;

    LivingThings* get() const;   // null when none or gone
    Human* getHero() const;      // null unless a hero link that resolves
};

class Projectile : public BaseObject {
public:
    std::vector<int32_t> hitList;    // enemies (kind 61: player slots) already damaged
    // Held or carried objects (seized by Hook and Rush), or the hero a heal
    // beam starts from. Entries added through hold() raise the object's
    // holdCount until released; plain entries count nothing.
    std::vector<ObjectRef> attached;
    float timer = 0.0f;
    int32_t kind = 0;
    Vec2 direction;  // as spawned, not normalised
    Vec2 heading;    // direction normalised
    PooledSprite secondSprite;  // empty for none
    float speed = 0.0f;
    float life = 0.0f;
    float lifeSpan = 0.0f;
    bool hitsEnemies = false;
    bool hitsHeroes = false;
    int8_t phase = 0;
    int8_t shownCharges = 0;
    float damage = 0.0f;
    float power = 0.0f;
    int32_t talentLevel = 0;  // 0..2 for hero skill kinds
    float travelled = 0.0f;
    float reach = 0.0f;
    ObjectRef target;
    ObjectRef anchor;
    int32_t extra = 0;
    EffectHandle emitter;  // empty for none
    int32_t owner = 0;     // the casterId

    // The common construction, then the kind's set-up. Before the set-up the
    // projectile holds a hidden sprite at (x, y), so a kind finds the spawn
    // point at getPosition() and re-acquires the sprite with its own look. A
    // kind with no set-up stays hidden and inert and ends at once (life 0):
    // the next updateProjectiles removes it and no collision sees it.
    Projectile(int kind, int owner, float x, float y, float dx, float dy, float power, int extra);
    ~Projectile() override;

    // The kind's per-frame behaviour; nothing for a kind without one.
    void update(float dt) override;
    Vec2 getVelocity() const override { return direction; }
    float getDamage() const { return damage; }

    // Takes hold of an object: appends it to `attached` and raises its
    // holdCount, unless it is held already.
    void hold(ObjectRef object);
    bool holds(ObjectRef object) const;
    // Lets go of one held object or of all: lowers the counts of those still
    // there and takes them out of `attached`. A projectile lets go of
    // everything when updateProjectiles finds it ended, so nothing it seized
    // stays held for ever.
    void release(ObjectRef object);
    void releaseAll();

    // Ends the projectile the way the kinds do: it is removed by the next
    // updateProjectiles and takes no part in collisions meanwhile.
    void end(float lifeLeft = -0.5f) { life = lifeLeft; }

private:
    std::vector<ObjectRef> held_;  // the entries of `attached` that count
};

struct ProjectileState {
    // Owned projectiles in spawn order. A pass walking the list sees the
    // entries appended while it walks (std::list keeps iterators valid).
    std::list<std::unique_ptr<Projectile>> projectileList;
    // Set by updateProjectiles when it updated a live hero-side projectile.
    bool heroProjectileAlive = false;

    // Destroys every projectile; the screens call it when they are made and
    // when they go.
    void reset();
};
ProjectileState& projectileState();

inline std::list<std::unique_ptr<Projectile>>& projectileList() { return projectileState().projectileList; }

// Constructs one and appends it to the list; the caller may set more fields
// on the result (target, anchor, sprite visibility, collision flags).
Projectile* spawnProjectile(int kind, int owner, float x, float y, float dx, float dy, float power, int extra);
// Ages every projectile, removes the ended ones (a held one waits until its
// holdCount is 0), and updates the live ones.
void updateProjectiles(float dt);
// Destroys every projectile.
void clearProjectiles();
