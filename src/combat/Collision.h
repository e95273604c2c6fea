#pragma once
// Whether two things touch, and the per-frame pass that acts on every touch:
// living things are pushed out of props and obstacles, shots hurt crates,
// projectile contacts with enemies and heroes go to hit resolution, and
// touching enemies and heroes are pushed apart. Every peer runs the same pass
// on its own copies; nothing here sends messages.
//
// Comparisons are exact IEEE ones: which tests are strict and which count the
// boundary as inside is part of the behaviour (see each test).

#include "engine/Vec2.h"

class BaseObject;
class Enemy;
class Human;
class Obstacle;
class Projectile;

// A collision box: height and width, as BaseObject::getBoxSize orders them.
struct BoxSize {
    float height = 0.0f;
    float width = 0.0f;
};
BoxSize boxSizeOf(const BaseObject& o);

// --- Geometric tests (pure, allocation-free) ----------------------------------

// P lies in the rectangle centred on O along angle a (radians), half-length
// 2000 and half-width w; its edges count as inside.
bool pointInBeam(Vec2 p, Vec2 origin, float halfWidth, float angle);
// The open boxes overlap, B's box scaled by f; touching edges do not count.
bool boxesOverlap(Vec2 centreA, Vec2 centreB, BoxSize a, BoxSize b, float factor);
bool boxesOverlap(const BaseObject& a, const BaseObject& b, float factor);
// P strictly inside the object's box.
bool pointInObjectBox(Vec2 p, const BaseObject& o);
// Lx < Px < Rx and Ry < Py < Ly (y points up: L is the top-left corner).
bool pointInRect(Vec2 p, Vec2 topLeft, Vec2 bottomRight);
// The segment A->B crosses the box boundary; out (when given) gets the first
// crossing. A segment that starts inside yields its exit point, one that stays
// inside yields false.
bool segmentHitsObjectBox(Vec2 a, Vec2 b, const BaseObject& o, Vec2* out);
// Distance of the centres <= the sum of the radii; a sum of 0 never overlaps.
bool circlesOverlap(Vec2 centreA, float radiusA, Vec2 centreB, float radiusB);
bool circlesOverlap(const BaseObject& a, const BaseObject& b);
// The segment crosses the circle's boundary at a parameter strictly in (0, 1).
bool segmentHitsCircle(Vec2 a, Vec2 b, Vec2 centre, float radius);
bool segmentHitsCircle(Vec2 a, Vec2 b, const BaseObject& o);
// Squared distance from P to the centre < radius squared.
bool pointInCircle(Vec2 p, const BaseObject& o);
// Squared distance < r squared.
bool withinDistance(Vec2 p, Vec2 q, float r);
// One of the box's edges crosses the circle, or the box centre lies strictly
// inside it. A circle wholly inside a larger box, off its edges and centre, does
// not count.
bool boxOverlapsCircle(const BaseObject& circle, const BaseObject& box);
// (rA + rB - distance) / (rA + rB).
float overlapFraction(const BaseObject& a, const BaseObject& b);

// --- Responses ------------------------------------------------------------------

// Moves M out of the static S along one axis (y on ties; below S when they
// share a centre). Only M's sprite position changes.
void pushOut(const BaseObject& s, BaseObject& m, float factor);
// A projectile touching an obstacle: basic attacks hurt crates and end, a
// Rush is pushed out, other kinds pass.
void hitObstacle(Obstacle& obstacle, Projectile& projectile);
// Touching enemy and hero: the enemy's knock-back is set away from the hero
// (never for kind 7), a walking hero's away from the enemy, both by overlap.
void pushApartEnemyHero(Enemy& enemy, Human& hero);
// Two touching enemies are set apart along their centres (neither of kind 7);
// each keeps the knock-back of its last contact.
void pushApartEnemies(Enemy& a, Enemy& b);

// --- The pass -------------------------------------------------------------------

// Props and obstacles against heroes, enemies and projectiles, then
// checkCombatCollisions. Reads the environment, heroes and projectile list
// through the world hooks, the enemies from the manager's list.
void checkCollisions();
// Enemies against projectiles, each other and the heroes, then projectiles
// against the controlled hero and the world heroes. The lobby's preview
// calls this alone.
void checkCombatCollisions();
