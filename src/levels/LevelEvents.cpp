/*
 * Holds the events of the running level and advances them each frame. Level scripts register a
 * builder per level id; buildLevelEvents runs the matching one, which fills the trigger list and
 * hangs callbacks on zones that the level file registered earlier, so the file has to load first.
 * Each update polls the triggers and then walks the zones, where a crossing latches the zone,
 * fires its callback and starts its spawn countdowns. All of it shares the single state returned
 * by levelEvents.
 */
#include "levels/LevelEvents.h"

#include <algorithm>

#include "combat/Collision.h"
#include "combat/EnemyManager.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "game/GameEnd.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "net/PlayerSlots.h"
#include "world/Hooks.h"
#include "world/Human.h"

void LevelEventsState::reset() { *this = LevelEventsState{}; }

LevelEventsState& levelEvents() {
    static LevelEventsState state;
    return state;
}

void registerSpawnZone(TriggerObject* zone) {
    if (zone) levelEvents().spawnZones.push_back(zone);
}

void clearSpawnZones() { levelEvents().spawnZones.clear(); }

void registerLevelEvents(int levelId, LevelEventsBuilder builder) {
    auto& builders = levelEvents().builders;
    // Replacing in place keeps one entry per id, so buildLevelEvents can stop at its first match.
    for (auto& entry : builders)
        if (entry.first == levelId) {
            entry.second = builder;
            return;
        }
    builders.emplace_back(levelId, builder);
}

void installLevelEvents() {
    WorldHooks& h = worldHooks();
    h.registerSpawnZone = [](TriggerObject* zone) { registerSpawnZone(zone); };
    h.clearSpawnZones = [] { clearSpawnZones(); };
    installLevelScripts();
}

void addLevelTrigger(std::unique_ptr<Trigger> trigger) {
    if (trigger) levelEvents().levelTriggers.push_back(std::move(trigger));
}

TriggerObject* spawnZoneAt(size_t index) {
    const auto& zones = levelEvents().spawnZones;
    return index < zones.size() ? zones[index] : nullptr;
}

bool setSpawnZoneCallback(size_t index, std::function<void()> callback) {
    TriggerObject* zone = spawnZoneAt(index);
    if (!zone) return false;
    zone->callback = std::move(callback);
    return true;
}

void buildLevelEvents(int levelId) {
    for (const auto& [id, builder] : levelEvents().builders)
        if (id == levelId && builder) {
            builder();
            break;
        }
    // Added after the level's own triggers, so a victory they declare in the same frame is seen by
    // allHeroesDownFaded, which then stands back.
    if (levelId >= 2 && levelId <= 4)
        addLevelTrigger(std::make_unique<Trigger>(declareDefeat, allHeroesDownFaded));
}

// Unlike reset, this keeps the builders, so another level can be built without registering the
// scripts again.
void clearLevelEvents() {
    LevelEventsState& st = levelEvents();
    st.levelTriggers.clear();
    st.spawnZones.clear();
    st.fadeWithoutSprite = 0.0f;
}

namespace {

// Counts only a hero that can be touched: solid, shown and standing.
bool canCross(const Human* hero) {
    return hero && hero->collisionFlags != 0 && hero->isActive() && !hero->crippled;
}

bool crossedBySomeone(const TriggerObject& zone) {
    const GameWorld& world = gameWorld();
    // The local hero is kept apart from the list and may be null, as may list entries; canCross
    // filters both.
    std::vector<const Human*> heroes{world.localHero};
    if (world.heroes)
        for (const auto& hero : *world.heroes) heroes.push_back(hero.get());
    for (const Human* hero : heroes)
        if (canCross(hero) && segmentHitsObjectBox(zone.start, zone.end, *hero, nullptr)) return true;
    return false;
}

int randomColour() { return rand15() % 2 == 1 ? AffinityBlack : AffinityWhite; }

// Returns whether every entry has spawned.
bool runSpawns(TriggerObject& zone, float dt, bool host) {
    bool allSpawned = true;
    for (TriggerSpawn& entry : zone.spawns) {
        if (entry.remaining <= 0.0f && !entry.spawned && host) {
            if (entry.affinity == AffinityNeutral) entry.affinity = randomColour();
            if (Enemy* enemy = spawnEnemy(entry.kind, entry.affinity, entry.x, entry.y))
                enemy->dropItem = entry.dropItem;
            // Set even when no enemy came back, so an entry is tried once.
            entry.spawned = true;
        } else if (entry.remaining > 0.0f) {
            entry.remaining -= dt;
        }
        if (!entry.spawned) allSpawned = false;
    }
    return allSpawned;
}

void updateSpawnZones(float dt) {
    auto& zones = levelEvents().spawnZones;
    const bool host = roomState().localSlot == 0;
    // Index walk: a spent zone leaves the list and the next one still runs.
    for (size_t i = 0; i < zones.size();) {
        TriggerObject* zone = zones[i];
        if (!zone->enabled) {
            ++i;
            continue;
        }
        // Tested for each zone because a callback run earlier in this walk may have ended the
        // game.
        if (endPanelShown()) return;
        if (!zone->triggered) {
            if (!crossedBySomeone(*zone)) {
                ++i;
                continue;
            }
            // Latched: the countdowns go on even if the hero steps back off the line.
            zone->triggered = true;
        }
        if (zone->callback) {
            // Cleared before it runs, so it runs once whatever it does.
            std::function<void()> callback = std::move(zone->callback);
            zone->callback = nullptr;
            callback();
        }
        // The callback may have changed the zone list, so the slot is checked before the zone is
        // used again. After an erase the index stays put, as the next zone has moved into it.
        if (i < zones.size() && zones[i] == zone && runSpawns(*zone, dt, host)) {
            zones.erase(zones.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

}  // namespace

void updateLevelEvents(float dt) {
    LevelEventsState& st = levelEvents();
    pollTriggers(st.levelTriggers, dt, [] { return endPanelShown(); });
    updateSpawnZones(dt);
}

bool allHeroesDownFaded(float dt) {
    const GameWorld& world = gameWorld();
    if (world.gameEndState == GameWon) return false;
    AnimatedSprite* fade = hudState().sceneFade;
    float& alpha = fade ? fade->alpha : levelEvents().fadeWithoutSprite;
    if (fade && world.localHero) {
        const Vec2 p = world.localHero->getPosition();
        fade->x = p.x;
        fade->y = p.y;
    }
    int down = 0;
    if (world.localHero && world.localHero->crippled) ++down;
    if (world.heroes)
        for (const auto& hero : *world.heroes)
            if (hero && (!hero->isActive() || hero->crippled)) ++down;
    // Five must be down, for example a crippled local hero and four listed heroes who are crippled
    // or inactive; empty seats thus count as down. One hero getting up sets the fade back to zero,
    // and the two seconds start afresh.
    if (down != 5) {
        alpha = 0.0f;
        return false;
    }
    if (alpha < 1.0f) {
        alpha += dt * 0.5f;
        return false;
    }
    return true;
}

void declareDefeat() { endGame(GameLost); }
