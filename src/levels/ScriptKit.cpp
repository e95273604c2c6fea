#include "levels/ScriptKit.h"

#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "engine/Random.h"
#include "game/GameEnd.h"
#include "game/GameWorld.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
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

bool postHostChatLine(const std::string& text) {
    if (roomState().localSlot != 0) return false;
    addChatLine(text, kScriptChatSender, kScriptChatColour);
    sendChatLine(text, kScriptChatSender, kScriptChatColour);
    return true;
}

Obstacle* addScriptWall(Environment* env, float x, float y) {
    if (!env) return nullptr;
    Obstacle* wall = env->addObstacle(1, 64, 64, 27, 128.0f, 128.0f, x, y, 0.0f, 0.0f, 2.0f, 0, 1.0f, 0);
    if (!wall || !wall->sprite) return wall;
    // Paths must route around it like around any level obstacle.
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
        o->dyingKind = 2;
        o->collisionFlags = 0;
        markNavFootprint(*o, false);
        ++opened;
    }
    return opened;
}

int openPassage(float x1, float x2, float y1, float y2) { return openPassage(runningEnvironment(), x1, x2, y1, y2); }

int randomColour() { return rand15() % 2 == 1 ? AffinityBlack : AffinityWhite; }

int randomDrop() { return rand15() % 6; }

int livingEnemyCount() {
    int alive = 0;
    for (const auto& e : enemyList())
        if (e && e->hp > 0.0f) ++alive;
    return alive;
}

void killRemainingEnemies(const Enemy* spare) {
    for (auto& e : enemyList())
        if (e && e.get() != spare) e->hp = 0.0f;
}

void declareVictory() {
    for (auto& p : projectileList()) {
        p->life = -0.1f;
        p->holdCount = 0;
    }
    killRemainingEnemies();
    endGame(GameWon);
}
