#pragma once
// Small level files for tests: the start at the origin, four corner walls
// that set the bounds, and trigger objects (spawn zones) in order. ctest runs
// the cases at once, so every case writes a LevelId of its own.

#include <string>
#include <vector>

#include "engine/Vec2.h"

namespace harness {

struct FixtureSpawn {
    float x = 0, y = 0;
    int kind = 0;
    float delay = 0;
    int affinity = 0, drop = 10;
};

struct FixtureZone {
    Vec2 start, end;
    std::vector<FixtureSpawn> spawns;
};

// A vertical line through x from y -200 to 200.
FixtureZone zoneLineAt(float x, std::vector<FixtureSpawn> spawns = {});

// Writes data/map/level<id>.xml; removes it again when it goes.
class FixtureLevel {
public:
    FixtureLevel(int levelId, const std::vector<FixtureZone>& zones);
    ~FixtureLevel();
    FixtureLevel(const FixtureLevel&) = delete;
    FixtureLevel& operator=(const FixtureLevel&) = delete;

private:
    int levelId_;
};

}  // namespace harness
