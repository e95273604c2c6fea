#pragma once
// The host's world that the enemy benchmarks share: a generated level with
// its grid, four used slots, this peer hosting, its controlled hero and the
// four heroes by slot standing around the player start. No display needed.

#include <memory>
#include <string>
#include <vector>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "engine/Sprite.h"
#include "engine/VisualEffects.h"
#include "levels/LevelFile.h"
#include "net/PlayerSlots.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/NavGrid.h"

struct HostWorld {
    std::unique_ptr<Environment> environment;
    std::unique_ptr<Human> controlled;
    std::vector<std::unique_ptr<Human>> heroes;  // by slot; slot 0 is this host's, hidden
};
inline HostWorld* hostWorld = nullptr;

// Loads `level`; hero `slot` stands at the start moved by (±spreadX, ±spreadY):
// +x for odd slots, +y for slots 2 and 3. False when the level has no obstacles
// (not generated); `hostWorld` is then left for `tearDownHostWorld`.
inline bool setUpHostWorld(int level, float spreadX, float spreadY) {
    initSpritePool();
    buildAnimationTable();
    initEffectPools();
    hostWorld = new HostWorld;
    HostWorld& w = *hostWorld;
    w.environment = std::make_unique<Environment>(-1024.0f, 2048.0f, -768.0f);
    LevelFile(w.environment.get()).load(level, true);
    if (w.environment->obstacles.empty()) return false;
    buildNavGrid(*w.environment);

    RoomState& room = roomState();
    room.localSlot = 0;
    for (int slot = 0; slot < 4; ++slot) occupySlot(slot, "10.0.0." + std::to_string(slot + 1));
    const Vec2 spawn = w.environment->getPlayerSpawn();
    w.controlled = std::make_unique<Human>(true, Knight);
    for (int slot = 0; slot < 4; ++slot) {
        w.heroes.push_back(std::make_unique<Human>(false, slot));
        Human& h = *w.heroes.back();
        h.sprite->x = spawn.x + (slot % 2 ? spreadX : -spreadX);
        h.sprite->y = spawn.y + (slot / 2 ? spreadY : -spreadY);
        h.sprite->active = slot != 0;
    }
    w.controlled->sprite->x = w.heroes[0]->getX();
    w.controlled->sprite->y = w.heroes[0]->getY();

    auto& h = worldHooks();
    h.localSlot = [] { return 0; };
    h.usedSlotCount = [] { return 4; };
    h.environment = [] { return hostWorld->environment.get(); };
    h.controlledHero = [] { return hostWorld->controlled.get(); };
    h.worldHeroes = [] {
        std::vector<Human*> list;
        for (auto& hero : hostWorld->heroes) list.push_back(hero.get());
        return list;
    };
    h.sendToPeers = [](const GamePacket&) {};
    installCastingHooks();
    initEnemies();
    return true;
}

// Every hero on its feet at full hit points.
inline void healHostHeroes() {
    auto heal = [](Human& hero) {
        hero.crippled = 0;
        hero.hp = hero.maxHP;
    };
    heal(*hostWorld->controlled);
    for (auto& hero : hostWorld->heroes) heal(*hero);
}

// After a failed set-up too (then only the world record goes).
inline void tearDownHostWorld(bool wasSetUp) {
    if (wasSetUp) {
        clearEnemies();
        projectileState().reset();
    }
    delete hostWorld;
    hostWorld = nullptr;
    if (wasSetUp) {
        freeEffectPools();
        destroySpritePool();
    }
}
