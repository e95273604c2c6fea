/*
 * Adds walls to a level and opens passages through existing ones, updating the navigation
 * footprint along with each change. The overloads without an Environment look up the running one
 * through the world hooks; when there is none, they do nothing and return null or 0.
 */
#include "levels/ScriptKit.h"

#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/NavGrid.h"
#include "world/Obstacle.h"

namespace {

Environment* runningEnvironment() {
    const WorldHooks& h = worldHooks();
    return h.environment ? h.environment() : nullptr;
}

}  // namespace

Obstacle* addScriptWall(Environment* env, float x, float y) {
    if (!env) return nullptr;
    Obstacle* wall = env->addObstacle(1, 64, 64, 27, 128.0f, 128.0f, x, y, 0.0f, 0.0f, 2.0f, 0, 1.0f, 0);
    // A wall without a sprite is returned as it is, with no cells marked.
    if (!wall || !wall->sprite) return wall;
    markNavFootprint(*wall, true);
    return wall;
}

Obstacle* addScriptWall(float x, float y) { return addScriptWall(runningEnvironment(), x, y); }

int openPassage(Environment* env, float x1, float x2, float y1, float y2) {
    if (!env) return 0;
    int opened = 0;
    for (const auto& o : env->obstacles) {
        if (!o || !o->sprite) continue;
        const float x = o->sprite->x, y = o->sprite->y;
        if (x < x1 || x > x2 || y < y1 || y > y2) continue;
        // The obstacle stays in the list, so a second call over the same area counts it again
        // while it still has its sprite.
        o->dyingKind = 2;
        o->collisionFlags = 0;
        markNavFootprint(*o, false);
        ++opened;
    }
    return opened;
}

int openPassage(float x1, float x2, float y1, float y2) { return openPassage(runningEnvironment(), x1, x2, y1, y2); }
