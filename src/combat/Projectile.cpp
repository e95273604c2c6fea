#include "combat/Projectile.h"

#include <algorithm>

#include "combat/Casting.h"
#include "combat/ProjectileKinds.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace {

constexpr int kFlames = 48;
constexpr int kFirstEnemyAttack = 54, kLastEnemyAttack = 62;

int localSlot() { return hookLocalSlot(); }

}  // namespace

LivingThings* ObjectRef::get() const {
    switch (kind) {
    case Hero:
        return heroOfSlot(id);
    case Enemy: {
        auto& hooks = worldHooks();
        return hooks.findEnemy ? hooks.findEnemy(id) : nullptr;
    }
    default:
        return nullptr;
    }
}

Human* ObjectRef::getHero() const { return kind == Hero ? heroOfSlot(id) : nullptr; }

ProjectileState& projectileState() {
    static ProjectileState state;
    return state;
}

void ProjectileState::reset() {
    projectileList.clear();
    heroProjectileAlive = false;
}

Projectile::Projectile(int kind_, int owner_, float x, float y, float dx, float dy, float power_, int extra_) {
    collisionFlags = 0;
    alive = true;
    hitList.reserve(16);
    kind = kind_;
    owner = owner_;
    power = power_;
    extra = extra_;
    direction = {dx, dy};
    heading = unit(direction);
    // The spawn point lives in the sprite; the kind re-acquires it with its look.
    sprite.acquire(0, 0, 0, 0, x, y, 1.0f);
    sprite->active = false;

    if (kind >= kFirstEnemyAttack && kind <= kLastEnemyAttack) {
        auto& hooks = worldHooks();
        if (LivingThings* enemy = hooks.findEnemy ? hooks.findEnemy(owner) : nullptr) {
            anchor = ObjectRef::enemy(owner);
            if (localSlot() != 0 && hooks.setEnemyAttackPoint)
                hooks.setEnemyAttackPoint(owner, enemy->getPosition() + direction);
        }
    }

    const ProjectileKindOps& ops = projectileKindOps(kind);
    if (ops.setup) {
        ops.setup(*this);
    } else {
        life = 0.0f;  // a kind without a set-up has nothing to do: it ends unseen
    }
}

Projectile::~Projectile() {
    if (kind == kFlames) {
        if (Human* hero = anchor.getHero()) {
            hero->playAnimation(hero->facingLeft ? hero->idleAnimLeft : hero->idleAnimRight, true, 0.1f);
            hero->busy = false;
        }
    }
    // What it held was let go when it ended; one destroyed with the screen
    // goes together with what it held.
}

void Projectile::update(float dt) {
    const ProjectileKindOps& ops = projectileKindOps(kind);
    if (ops.update) ops.update(*this, dt);
}

bool Projectile::holds(ObjectRef object) const {
    return std::find(held_.begin(), held_.end(), object) != held_.end();
}

void Projectile::hold(ObjectRef object) {
    if (holds(object)) return;
    LivingThings* o = object.get();
    if (!o) return;  // gone already: nothing to hold
    held_.push_back(object);
    attached.push_back(object);
    ++o->holdCount;
}

void Projectile::release(ObjectRef object) {
    auto it = std::find(held_.begin(), held_.end(), object);
    if (it == held_.end()) return;
    held_.erase(it);
    auto at = std::find(attached.begin(), attached.end(), object);
    if (at != attached.end()) attached.erase(at);
    // Letting go makes the object collide again, whatever ended the hold.
    if (LivingThings* o = object.get()) {
        --o->holdCount;
        o->collisionFlags = 7;
    }
}

void Projectile::releaseAll() {
    while (!held_.empty()) release(held_.front());
}

Projectile* spawnProjectile(int kind, int owner, float x, float y, float dx, float dy, float power, int extra) {
    auto& list = projectileList();
    list.push_back(std::make_unique<Projectile>(kind, owner, x, y, dx, dy, power, extra));
    return list.back().get();
}

void updateProjectiles(float dt) {
    ProjectileState& state = projectileState();
    state.heroProjectileAlive = false;
    auto& list = state.projectileList;
    // Entries that updates append are reached by this same walk.
    for (auto it = list.begin(); it != list.end();) {
        Projectile& p = **it;
        p.life -= dt;
        if (p.life <= 0.0f) {
            p.sprite->active = false;
            p.collisionFlags = 0;
            p.alive = false;
            p.emitter.setLife(-0.1f);
            p.releaseAll();
            if (p.holdCount > 0) {
                ++it;  // still counted by something: it waits, hidden and inert
            } else {
                it = list.erase(it);
            }
            continue;
        }
        if (p.alive) {
            if (p.hitsEnemies) state.heroProjectileAlive = true;
            p.update(dt);
        }
        ++it;
    }
}

void clearProjectiles() { projectileList().clear(); }
