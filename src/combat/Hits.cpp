/*
 * Resolves a projectile touching a hero by calling the hitHero function of the projectile's kind,
 * if it has one, and telling it whether this peer controls the hero and which slot the hero holds.
 * standardHeroHit is the shared damage step for such functions.
 */
#include "combat/Hits.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/Projectile.h"
#include "combat/ProjectileKinds.h"
#include "engine/DamageNumbers.h"
#include "world/Hooks.h"
#include "world/Human.h"

int popupNumber(float amount) {
    // Clamping would let NaN through, and converting that to int is undefined. Otherwise 12.9
    // gives 12 and -0.5 gives 0.
    if (std::isnan(amount)) return 0;
    return static_cast<int>(std::trunc(std::clamp(amount, -1.0e9f, 1.0e9f)));
}

void standardHeroHit(Human& hero, const Projectile& projectile, bool local, bool pushback) {
    float d = hero.adjustIncomingDamage(projectile.damage);
    float hp = hero.getHP() - d;
    if (local) {
        hero.setHPAndSync(hp);
    } else {
        hero.setHP(hp);
    }
    if (pushback) hero.pushBackRevive(d);
    spawnDamagePopup(PopupDamageTaken, popupNumber(d), nullptr, hero.getX(), hero.getY());
}

void hitLocalHero(Human& hero, Projectile& projectile) {
    const ProjectileKindOps& ops = projectileKindOps(projectile.kind);
    if (ops.hitHero) ops.hitHero(projectile, hero, HeroContact{true, hookLocalSlot()});
}

void hitOtherHero(Human& hero, Projectile& projectile) {
    auto& hooks = worldHooks();
    // The hero's slot is its place in the world list.
    int slot = 0;
    // Without a list, or with the hero not in it, the slot stays 0.
    if (hooks.worldHeroes) {
        std::vector<Human*> heroes = hooks.worldHeroes();
        auto it = std::find(heroes.begin(), heroes.end(), &hero);
        if (it != heroes.end()) slot = static_cast<int>(it - heroes.begin());
    }
    const ProjectileKindOps& ops = projectileKindOps(projectile.kind);
    if (ops.hitHero) ops.hitHero(projectile, hero, HeroContact{false, slot});
    hero.showHealthBar(true);
}
