#pragma once
// A level's events: the scripted triggers polled once a frame, and the spawn
// zones that release enemies once a hero crosses their line. The in-game
// screen builds them when a game starts, runs them each frame and clears
// them when the game ends. Everything here belongs to the main thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "levels/Trigger.h"

// What a level's script builds: its triggers, its zone callbacks.
using LevelEventsBuilder = void (*)();

struct LevelEventsState {
    // Owned; appended at the end, polled from the front.
    std::vector<std::unique_ptr<Trigger>> levelTriggers;
    // The Environment owns the zones; file order, so scripts address them by index.
    std::vector<TriggerObject*> spawnZones;
    // LevelId -> builder; filled by installLevelScripts.
    std::vector<std::pair<int, LevelEventsBuilder>> builders;
    // The defeat fade's alpha when the HUD has no fade sprite.
    float fadeWithoutSprite = 0.0f;

    // Deletes the triggers, forgets the zones and the builders.
    void reset();
};
LevelEventsState& levelEvents();

// The level loader's slots (through the world hooks).
void registerSpawnZone(TriggerObject* zone);
void clearSpawnZones();

// A level's builder; registering a LevelId again replaces its builder.
void registerLevelEvents(int levelId, LevelEventsBuilder builder);
// Registers every level script's builder (LevelScripts.cpp, one line a level).
void installLevelScripts();
// Before the level file loads: the world's spawn-zone slots pointed here and
// the level scripts registered.
void installLevelEvents();

// Runs the LevelId's builder, if any; for 2, 3 and 4 the shared defeat comes last.
void buildLevelEvents(int levelId);
// Once a frame: the triggers, then the zones, until the end panel shows.
void updateLevelEvents(float dt);
// Deletes every trigger (unfired chain tails too) and empties the zone list.
void clearLevelEvents();

// For the builders.
void addLevelTrigger(std::unique_ptr<Trigger> trigger);
// The zone at a file position; none when the file has fewer zones.
TriggerObject* spawnZoneAt(size_t index);
// Sets a zone's callback; false (and nothing set) when the zone is missing.
bool setSpawnZoneCallback(size_t index, std::function<void()> callback);

// The story levels' shared defeat: the whole party down for two seconds
// while the scene fades in, then the defeat panel.
bool allHeroesDownFaded(float dt);
void declareDefeat();
