#pragma once
// Describes a level in a few lines per feature and writes it through the
// game's own level writer.

#include <string>
#include <vector>

#include "world/Environment.h"

enum class GroundSet { Forest, Desert };

class LevelBuilder {
public:
    explicit LevelBuilder(GroundSet set);

    // Ground tiles over a rectangle (large tiles, 256 units each).
    LevelBuilder& ground(float left, float right, float bottom, float top);
    // A closed ring of wall blocks along the rectangle.
    LevelBuilder& border(float left, float right, float bottom, float top);
    // A straight wall of blocks from one point to another (horizontal or vertical).
    LevelBuilder& wall(float x0, float y0, float x1, float y1);
    // A horizontal corridor: walls along y = centre +- width / 2 from x0 to x1.
    LevelBuilder& corridor(float x0, float x1, float centreY, float width);
    // A vertical wall across y0..y1 at x with an opening of gapWidth around gapY.
    LevelBuilder& gate(float x, float y0, float y1, float gapY, float gapWidth);
    // A walled rectangle with doors of doorWidth in its left and right walls.
    LevelBuilder& arena(float left, float right, float bottom, float top, float doorWidth);
    // One wall block at exactly (x, y), such as a spot a level script opens.
    LevelBuilder& blockAt(float x, float y);
    LevelBuilder& crate(float x, float y);
    LevelBuilder& decoration(float x, float y);  // passable
    LevelBuilder& prop(float x, float y, int frame);
    LevelBuilder& start(float x, float y);
    // A trap of kind 1..5: phase in seconds, direction mask for turrets.
    LevelBuilder& trap(float x, float y, int kind, float phase, unsigned mask);
    // A spawn zone: the line a hero crosses and the enemies it releases
    // (affinity 0 draws a colour each game; drop 10 is none).
    struct ZoneSpawn {
        float x, y;
        int kind;
        float delay = 0.0f;
        int affinity = 0;
        int drop = 10;
    };
    LevelBuilder& zone(float x0, float y0, float x1, float y1, const std::vector<ZoneSpawn>& spawns);

    Environment& environment() { return env_; }
    // Writes data/map/level<id>.xml; false when it could not be written.
    bool save(int levelId);

private:
    void block(float x, float y);

    GroundSet set_;
    Environment env_;
    int tileCount_ = 0;
};
