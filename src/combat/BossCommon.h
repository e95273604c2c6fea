#pragma once
// What the story bosses share: the heroes as they see them (the world heroes
// of the other slots that are shown and standing, then the hero the local
// player controls), and the last fade of a boss that a level script awaits.

#include <vector>

#include "combat/Enemy.h"
#include "engine/Vec2.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace boss {

// Shown world heroes that are not crippled, in slot order (the local slot's
// own world hero stays hidden, so it is never among them).
inline std::vector<Human*> shownWorldHeroes() {
    std::vector<Human*> out;
    auto& h = worldHooks();
    if (!h.worldHeroes) return out;
    for (Human* hero : h.worldHeroes())
        if (hero && !hero->crippled && hero->sprite->active) out.push_back(hero);
    return out;
}

// The controlled hero when it is not crippled (and, with `mustBeShown`, drawn).
inline Human* standingLocalHero(bool mustBeShown) {
    auto& h = worldHooks();
    Human* hero = h.controlledHero ? h.controlledHero() : nullptr;
    if (!hero || hero->crippled || (mustBeShown && !hero->sprite->active)) return nullptr;
    return hero;
}

// The hero farthest from `from`: world heroes first, a later one only when
// strictly farther, then the local hero on the same test. Null when none
// stands farther than 0.
inline Human* farthestHero(Vec2 from) {
    Human* best = nullptr;
    float bestDistance = 0.0f;
    auto consider = [&](Human* hero) {
        if (!hero) return;
        const float d = distanceSquared(hero->getPosition(), from);
        if (d > bestDistance) {
            best = hero;
            bestDistance = d;
        }
    };
    for (Human* hero : shownWorldHeroes()) consider(hero);
    consider(standingLocalHero(true));
    return best;
}

// The body fades by 1 a second; near its end `fadedOut` tells the level
// script, and at nothing the boss is marked removed.
inline void fadeAway(Enemy& e, float dt, bool& fadedOut) {
    AnimatedSprite& body = *e.sprite;
    body.alpha -= dt;
    if (body.alpha <= 0.01f) {
        body.alpha = 0.0f;
        if (e.present) e.markRemoved();
    } else if (body.alpha <= 0.1f) {
        fadedOut = true;
    }
}

}  // namespace boss
