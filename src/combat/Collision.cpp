/*
 * Holds the geometry tests between points, segments, boxes and circles, the responses that move or
 * knock things apart, and the per-frame pass that joins them. The full pass first pushes heroes
 * and enemies out of solid scenery and lets projectiles strike obstacles, then goes on to the
 * combat contacts, so those work from the corrected positions. In combat, projectiles meet enemies
 * first, enemies then meet each other and the heroes, and projectiles meet the heroes last.
 * Scenery is tested by box, combat by circle. Taking part depends on collisionFlags, and a
 * projectile whose life has reached 0 is skipped for the rest of the pass.
 */
#include "combat/Collision.h"

#include <cmath>
#include <vector>

#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Hits.h"
#include "combat/Projectile.h"
#include "engine/DamageNumbers.h"
#include "engine/Random.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/BaseObject.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/Human.h"

BoxSize boxSizeOf(const BaseObject& o) { return {o.boxHeight, o.boxWidth}; }

namespace {

constexpr float kBeamHalfLength = 2000.0f;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

struct Edges {
    float left, right, top, bottom;
};

// World y points up, so top is the larger y and bottom the smaller.
Edges edgesOf(const BaseObject& o) {
    float x = o.getX(), y = o.getY();
    float hw = o.boxWidth / 2.0f, hh = o.boxHeight / 2.0f;
    return {x - hw, x + hw, y + hh, y - hh};
}

}  // namespace

// Splits the offset from the origin into a part along the beam and a part across it. The beam runs
// both ways from its origin: at angle 0 with halfWidth 10, a point 1500 behind and 10 above is
// inside, since 1500 <= 2000 and 10 <= 10.
bool pointInBeam(Vec2 p, Vec2 origin, float halfWidth, float angle) {
    Vec2 d{std::cos(angle), std::sin(angle)};
    Vec2 n{-d.y, d.x};
    Vec2 rel = p - origin;
    return std::fabs(dot(d, rel)) <= kBeamHalfLength && std::fabs(dot(n, rel)) <= halfWidth;
}

// Compares the distance of the centres on each axis with half the summed sizes. Widths 40 and 60
// overlap in x below a distance of 50 with factor 1, but below (40 + 18) / 2 = 29 with factor 0.3.
bool boxesOverlap(Vec2 centreA, Vec2 centreB, BoxSize a, BoxSize b, float factor) {
    return std::fabs(centreA.x - centreB.x) < (a.width + factor * b.width) / 2.0f &&
           std::fabs(centreA.y - centreB.y) < (a.height + factor * b.height) / 2.0f;
}

bool boxesOverlap(const BaseObject& a, const BaseObject& b, float factor) {
    return boxesOverlap(a.getPosition(), b.getPosition(), boxSizeOf(a), boxSizeOf(b), factor);
}

bool pointInObjectBox(Vec2 p, const BaseObject& o) {
    Edges e = edgesOf(o);
    return e.left < p.x && p.x < e.right && e.bottom < p.y && p.y < e.top;
}

bool pointInRect(Vec2 p, Vec2 topLeft, Vec2 bottomRight) {
    return topLeft.x < p.x && p.x < bottomRight.x && bottomRight.y < p.y && p.y < topLeft.y;
}

bool segmentHitsObjectBox(Vec2 a, Vec2 b, const BaseObject& o, Vec2* out) {
    Edges e = edgesOf(o);
    // When both ends lie on or beyond the same side, the segment cannot enter the box, so the
    // divisions are skipped.
    if ((a.x <= e.left && b.x <= e.left) || (a.x >= e.right && b.x >= e.right) ||
        (a.y >= e.top && b.y >= e.top) || (a.y <= e.bottom && b.y <= e.bottom))
        return false;
    Vec2 d = b - a;
    // The value 1 doubles as "nothing found": a crossing is accepted only at t < 1, and each
    // accepted one lowers best, so the crossing nearest to a wins whatever order the edges are
    // tried in.
    float best = 1.0f;
    // A zero component makes t infinite or NaN, and every comparison below fails.
    auto vertical = [&](float x) {
        float t = (x - a.x) / d.x;
        float y = a.y + t * d.y;
        if (0.0f < t && t < 1.0f && t < best && e.bottom < y && y < e.top) best = t;
    };
    auto horizontal = [&](float y) {
        float t = (y - a.y) / d.y;
        float x = a.x + t * d.x;
        if (0.0f < t && t < 1.0f && t < best && e.left < x && x < e.right) best = t;
    };
    vertical(e.left);
    horizontal(e.top);
    vertical(e.right);
    horizontal(e.bottom);
    if (best == 1.0f) return false;
    if (out) *out = a + d * best;
    return true;
}

bool circlesOverlap(Vec2 centreA, float radiusA, Vec2 centreB, float radiusB) {
    float sum = radiusA + radiusB;
    float dx = std::fabs(centreA.x - centreB.x), dy = std::fabs(centreA.y - centreB.y);
    // This is what makes a radius sum of 0 fail: both differences are then >= 0, so even
    // coinciding centres return here, where the test below would accept 0 <= 0.
    if (dx >= 2.0f * sum && dy >= 2.0f * sum) return false;
    return dx * dx + dy * dy <= sum * sum;
}

bool circlesOverlap(const BaseObject& a, const BaseObject& b) {
    return circlesOverlap(a.getPosition(), a.radius, b.getPosition(), b.radius);
}

// Solves |a + t * d - centre| = radius as a quadratic in t. From (0, 0) to (10, 0) with a circle
// of radius 2 at (5, 0), qa = 100, qb = -100, qc = 21 and disc = 1600, giving t = 0.3 and 0.7. A
// segment wholly inside the circle has both roots outside (0, 1) and returns false.
bool segmentHitsCircle(Vec2 a, Vec2 b, Vec2 centre, float radius) {
    Vec2 d = b - a;
    Vec2 f = a - centre;
    float qa = dot(d, d);
    float qb = 2.0f * dot(d, f);
    float qc = dot(f, f) - radius * radius;
    float disc = qb * qb - 4.0f * qa * qc;
    if (disc < 0.0f) return false;
    float root = std::sqrt(disc);
    // A zero-length segment divides by 0; the NaN or infinity fails both tests.
    float t1 = (-qb - root) / (2.0f * qa);
    float t2 = (-qb + root) / (2.0f * qa);
    return (0.0f < t1 && t1 < 1.0f) || (0.0f < t2 && t2 < 1.0f);
}

bool segmentHitsCircle(Vec2 a, Vec2 b, const BaseObject& o) {
    return segmentHitsCircle(a, b, o.getPosition(), o.radius);
}

bool pointInCircle(Vec2 p, const BaseObject& o) {
    return distanceSquared(p, o.getPosition()) < o.radius * o.radius;
}

bool withinDistance(Vec2 p, Vec2 q, float r) { return distanceSquared(p, q) < r * r; }

bool boxOverlapsCircle(const BaseObject& circle, const BaseObject& box) {
    Edges e = edgesOf(box);
    Vec2 tl{e.left, e.top}, tr{e.right, e.top}, br{e.right, e.bottom}, bl{e.left, e.bottom};
    return segmentHitsCircle(tl, tr, circle) || segmentHitsCircle(tr, br, circle) ||
           segmentHitsCircle(br, bl, circle) || segmentHitsCircle(bl, tl, circle) ||
           pointInCircle(box.getPosition(), circle);
}

// Gives 1 for a shared centre and 0 when the circles just touch; radii 30 and 20 at a distance of
// 40 give 0.2. The radii must not sum to 0. The contact loops below ensure that by testing
// circlesOverlap first, which fails for such a pair.
float overlapFraction(const BaseObject& a, const BaseObject& b) {
    float sum = a.radius + b.radius;
    float distance = std::sqrt(distanceSquared(a.getPosition(), b.getPosition()));
    return (sum - distance) / sum;
}

// Picks the axis on which the centres are further apart and sets m exactly at touching distance
// there. The factor scales m's box as it scales the second box in boxesOverlap, so pass the same
// value to both: the strict test then finds no overlap on that axis, rounding aside. With s 100
// wide, m 60 wide and factor 0.3, reach is 59.
void pushOut(const BaseObject& s, BaseObject& m, float factor) {
    float dx = m.getX() - s.getX();
    float dy = m.getY() - s.getY();
    if (std::fabs(dy) < std::fabs(dx)) {
        float reach = (factor * m.boxWidth + s.boxWidth) / 2.0f;
        m.sprite->x = dx > 0.0f ? s.getX() + reach : s.getX() - reach;
    } else {
        float reach = (factor * m.boxHeight + s.boxHeight) / 2.0f;
        m.sprite->y = dy > 0.0f ? s.getY() + reach : s.getY() - reach;
    }
}

void hitObstacle(Obstacle& obstacle, Projectile& projectile) {
    switch (projectile.kind) {
        case 0: case 1: case 2: case 3: case 4: {
            obstacle.applyHit(projectile.damage);
            spawnDamagePopup(PopupDamageDealt, popupNumber(projectile.damage), nullptr, obstacle.getX(),
                             obstacle.getY());
            // Ending the life here makes the later loops of this pass skip the projectile, so one
            // shot does not also strike another crate or a hero.
            projectile.life = 0.0f;
            spawnEffect(1, projectile.getPosition(), {0.0f, 0.0f}, 0);
            playSound(static_cast<int>(SoundId::DummyCrateHurt1) + rand15() % 5, 1, 1.0f);
            break;
        }
        case 26:
        case 61:
            pushOut(obstacle, projectile, 1.0f);
            break;
        default:
            break;
    }
}

// The angle points from hero to enemy, hence the negative factor for the hero. Knock-back is
// assigned, not added, so the last contact of a pass decides it. An overlap of 0.2 gives the enemy
// 10 and a walking hero 100. Coinciding centres give angle 0, which sends the enemy towards +x.
void pushApartEnemyHero(Enemy& enemy, Human& hero) {
    const float q = overlapFraction(enemy, hero);
    const float angle = std::atan2(enemy.getY() - hero.getY(), enemy.getX() - hero.getX());
    const Vec2 away{std::cos(angle), std::sin(angle)};
    if (enemy.kind != EnemyLargeTimedObject) enemy.knockBack = away * (50.0f * q);
    if (hero.state == HumanWalking) hero.knockBack = away * (-500.0f * q);
}

void pushApartEnemies(Enemy& a, Enemy& b) {
    if (a.kind == EnemyLargeTimedObject || b.kind == EnemyLargeTimedObject) return;
    // Touching circles have a fraction from 0 to 1, so the strength runs from 100 at first contact
    // to 200 at a shared centre.
    const float e = 1.0f + overlapFraction(a, b);
    const float angle = std::atan2(a.getY() - b.getY(), a.getX() - b.getX());
    const Vec2 apart{std::cos(angle) * 100.0f * e, std::sin(angle) * 100.0f * e};
    a.knockBack = apart;
    b.knockBack = -apart;
}

namespace {

constexpr int kRush = 26;

// Bit 1 lets scenery push the object out, bit 2 lets projectiles hit it, and either is enough for
// the contacts between bodies.
bool pushedOut(const BaseObject& o) { return (o.collisionFlags & 1) != 0; }
bool hittable(const BaseObject& o) { return (o.collisionFlags & 2) != 0; }
bool touches(const BaseObject& o) { return (o.collisionFlags & 3) != 0; }

struct Heroes {
    Human* controlled = nullptr;
    std::vector<Human*> world;  // by slot; entries may be null
};

// A hook that is not set leaves its part empty, and the loops then simply find no hero.
Heroes gatherHeroes() {
    auto& hooks = worldHooks();
    Heroes h;
    if (hooks.controlledHero) h.controlled = hooks.controlledHero();
    if (hooks.worldHeroes) h.world = hooks.worldHeroes();
    return h;
}

// The predicate chooses which heroes the solid affects: props pass anyFlag, so a hero with any
// collision bit is pushed, while obstacles pass pushedOut and need bit 1.
void pushHeroesOut(const BaseObject& solid, const Heroes& heroes, bool (*takesPart)(const BaseObject&)) {
    for (Human* hero : heroes.world)
        if (hero && takesPart(*hero) && boxesOverlap(solid, *hero, 1.0f)) pushOut(solid, *hero, 1.0f);
    if (heroes.controlled && takesPart(*heroes.controlled) && boxesOverlap(solid, *heroes.controlled, 1.0f))
        pushOut(solid, *heroes.controlled, 1.0f);
}

bool anyFlag(const BaseObject& o) { return o.collisionFlags != 0; }

// Enemies go in at 30 % of their box against obstacles.
void pushEnemiesOut(const Obstacle& obstacle) {
    for (auto& owned : enemyList()) {
        Enemy& e = *owned;
        if (pushedOut(e) && boxesOverlap(obstacle, e, 0.3f)) pushOut(obstacle, e, 0.3f);
    }
}

bool dead(const Enemy& e) { return e.state == EnemyDead; }

// The enemy steps, by index: a hit may add to the list, never take from it.
void enemyContacts(const Heroes& heroes) {
    auto& enemies = enemyList();
    auto& list = projectileList();
    // The size is read again on each round, so enemies added by a hit are reached in this same
    // loop.
    for (size_t i = 0; i < enemies.size(); ++i) {
        Enemy& e = *enemies[i];
        for (auto& owned : list) {
            Projectile& p = *owned;
            // Tested pair by pair: a hit can take the enemy out (a seized one stops colliding).
            if (!hittable(e) || dead(e) || p.collisionFlags == 0 || p.life <= 0.0f) continue;
            if (circlesOverlap(e, p)) hitEnemy(e, p);
        }
    }
    // Each pair comes up twice, as (i, j) and (j, i). With distinct centres the second visit gives
    // the same result, because the swapped roles also turn the angle round.
    for (size_t i = 0; i < enemies.size(); ++i) {
        for (size_t j = 0; j < enemies.size(); ++j) {
            Enemy& a = *enemies[i];
            Enemy& b = *enemies[j];
            if (i == j || !touches(a) || !touches(b) || dead(a) || dead(b)) continue;
            if (circlesOverlap(a, b)) pushApartEnemies(a, b);
        }
    }
    // Running after the enemy pairs lets a hero contact replace the knock-back an enemy just got
    // from another enemy.
    for (size_t i = 0; i < enemies.size(); ++i) {
        Enemy& e = *enemies[i];
        for (Human* hero : heroes.world) {
            if (!hero || !hero->isActive() || hero->crippled || !touches(*hero) || !touches(e)) continue;
            if (circlesOverlap(e, *hero)) pushApartEnemyHero(e, *hero);
        }
    }
    if (Human* hero = heroes.controlled; hero && touches(*hero) && !hero->crippled) {
        for (size_t i = 0; i < enemies.size(); ++i) {
            Enemy& e = *enemies[i];
            if (touches(e) && circlesOverlap(e, *hero)) pushApartEnemyHero(e, *hero);
        }
    }
}

void combatCollisions(const Heroes& heroes) {
    enemyContacts(heroes);
    auto& list = projectileList();
    if (Human* hero = heroes.controlled; hero && hittable(*hero)) {
        for (auto& owned : list) {
            Projectile& p = *owned;
            // The hero's state is read again for each projectile, so a hit that cripples the hero
            // stops the remaining ones from landing.
            if (hero->crippled || p.life <= 0.0f || !p.hitsHeroes || !touches(p)) continue;
            if (circlesOverlap(*hero, p)) hitLocalHero(*hero, p);
        }
    }
    for (auto& owned : list) {
        Projectile& p = *owned;
        for (Human* hero : heroes.world) {
            if (!hero || !hero->isActive() || hero->crippled) continue;
            if (!touches(p) || !hittable(*hero) || p.life <= 0.0f) continue;
            if (circlesOverlap(*hero, p)) hitOtherHero(*hero, p);
        }
    }
}

}  // namespace

void checkCollisions() {
    auto& hooks = worldHooks();
    // Without an environment the scenery part is skipped, but the combat contacts still run.
    Environment* env = hooks.environment ? hooks.environment() : nullptr;
    Heroes heroes = gatherHeroes();
    if (env) {
        for (auto& prop : env->props)
            if (prop && prop->isInUse() && prop->collisionFlags != 0) pushHeroesOut(*prop, heroes, anyFlag);
        for (auto& owned : env->obstacles) {
            Obstacle& obstacle = *owned;
            if (!obstacle.isInUse() || obstacle.collisionFlags == 0) continue;
            pushEnemiesOut(obstacle);
            pushHeroesOut(obstacle, heroes, pushedOut);
            const bool breakable = obstacle.durability == 1 && hittable(obstacle);
            for (auto& p : projectileList()) {
                // A shot that has ended (on another crate this pass) hits nothing more.
                if (p->collisionFlags == 0 || p->life <= 0.0f) continue;
                // A Rush is tested against every obstacle in play, because it has to be pushed out
                // of solid ones too; other kinds matter only where the obstacle can be broken.
                if (p->kind != kRush && !breakable) continue;
                if (boxesOverlap(obstacle, *p, 1.0f)) hitObstacle(obstacle, *p);
            }
        }
    }
    combatCollisions(heroes);
}

void checkCombatCollisions() { combatCollisions(gatherHeroes()); }
