/*
 * Turns short calls such as ground, wall and zone into sprites, obstacles and triggers inside one
 * Environment, which save then hands to LevelFile. The walls all come down to steps, which spaces
 * points 128 apart, and block, which places one solid square at each. Most calls return the
 * builder so that a level reads as a chain, and they only add, so overlapping calls leave
 * overlapping blocks. Save comes last, because it writes what the environment holds at that
 * moment.
 */
#include "LevelBuilder.h"

#include <cmath>
#include <cstdio>

#include "levels/LevelFile.h"

namespace {

constexpr float kBlock = 128.0f;  // wall block: the 64 x 64 frame at scale 2
constexpr float kTile = 256.0f;   // ground tile: the 128 x 128 frame at scale 2

// The two tables have 16 and 6 entries, the same numbers ground uses as its remainders; change
// them together.
const int kForestTiles[] = {7, 8, 9, 10, 12, 14, 16, 17, 19, 20, 21, 23, 24, 25, 26, 31};
const int kDesertTiles[] = {0, 1, 2, 3, 4, 5};

// Points from a to b at block spacing, both ends included.
std::vector<float> steps(float a, float b) {
    std::vector<float> out;
    // Rounds to whole blocks, so the last point is exactly b only when the distance is a multiple
    // of 128: from 0 to 300 gives 0, 128 and 256. Equal ends give one point, which is how wall can
    // place a single block.
    int n = static_cast<int>(std::floor(std::fabs(b - a) / kBlock + 0.5f));
    float d = b >= a ? kBlock : -kBlock;
    for (int i = 0; i <= n; ++i) out.push_back(a + d * i);
    return out;
}

}  // namespace

LevelBuilder::LevelBuilder(GroundSet set) : set_(set), env_(-1024, 2048, -768) {}

LevelBuilder& LevelBuilder::ground(float left, float right, float bottom, float top) {
    int i = 0;
    // A tile is laid only where its centre is inside the rectangle, so a height of 1152 gets four
    // rows.
    for (float y = top - kTile / 2; y > bottom; y -= kTile)
        for (float x = left + kTile / 2; x < right; x += kTile, ++i) {
            // A fixed scatter over the sheet so the ground does not repeat in stripes.
            int pick = (i * 7 + static_cast<int>(y / kTile) * 3) & 0xFF;
            int texture = set_ == GroundSet::Forest ? 1 : 64;
            // The mask keeps pick within 0 to 255 even for rows below zero: -3 becomes 253, which
            // selects entry 13 of the forest table or 1 of the desert one.
            int frame = set_ == GroundSet::Forest ? kForestTiles[pick % 16] : kDesertTiles[pick % 6];
            AnimatedSprite* s = acquireSprite(texture, 128, 128, frame, x, y, 2.0f);
            if (!s) return *this;
            env_.tiles.push_back(s);
            ++tileCount_;
        }
    return *this;
}

void LevelBuilder::block(float x, float y) { env_.addObstacle(1, 64, 64, 27, kBlock, kBlock, x, y, 0, 0, 2.0f, 0, 1, 0); }

LevelBuilder& LevelBuilder::border(float left, float right, float bottom, float top) {
    for (float x : steps(left, right)) {
        block(x, top);
        block(x, bottom);
    }
    auto ys = steps(bottom, top);
    // The corners already stand from the top and bottom runs, so the first and last steps are left
    // out to avoid double blocks.
    for (size_t i = 1; i + 1 < ys.size(); ++i) {
        block(left, ys[i]);
        block(right, ys[i]);
    }
    return *this;
}

LevelBuilder& LevelBuilder::wall(float x0, float y0, float x1, float y1) {
    // Only exactly equal x values make a vertical wall; otherwise the wall runs level at y0 and y1
    // is ignored.
    if (x0 == x1) {
        for (float y : steps(y0, y1)) block(x0, y);
    } else {
        for (float x : steps(x0, x1)) block(x, y0);
    }
    return *this;
}

LevelBuilder& LevelBuilder::corridor(float x0, float x1, float centreY, float width) {
    wall(x0, centreY + width / 2, x1, centreY + width / 2);
    return wall(x0, centreY - width / 2, x1, centreY - width / 2);
}

LevelBuilder& LevelBuilder::gate(float x, float y0, float y1, float gapY, float gapWidth) {
    // Leaves out blocks whose centre is less than half the gap from gapY. With blocks at -128, 0
    // and 128 and a gap of 256 around 0, only the middle one goes, so the clear way is 128 wide.
    for (float y : steps(y0, y1))
        if (std::fabs(y - gapY) >= gapWidth / 2) block(x, y);
    return *this;
}

LevelBuilder& LevelBuilder::arena(float left, float right, float bottom, float top, float doorWidth) {
    wall(left, top, right, top);
    wall(left, bottom, right, bottom);
    float mid = (top + bottom) / 2;
    // The side walls start and end one block inside, since the top and bottom walls hold the
    // corners.
    gate(left, bottom + kBlock, top - kBlock, mid, doorWidth);
    return gate(right, bottom + kBlock, top - kBlock, mid, doorWidth);
}

LevelBuilder& LevelBuilder::blockAt(float x, float y) {
    block(x, y);
    return *this;
}

LevelBuilder& LevelBuilder::crate(float x, float y) {
    // The 96 box is the 128 frame at scale 0.75; change the two together.
    env_.addObstacle(4, 128, 128, 23, 96, 96, x, y, 0, 0, 0.75f, 0, 1, 0);
    return *this;
}

LevelBuilder& LevelBuilder::decoration(float x, float y) {
    env_.addObstacle(4, 128, 128, 16, 96, 96, x, y, 0, 0, 0.75f, 0, 1, 0);
    return *this;
}

LevelBuilder& LevelBuilder::prop(float x, float y, int frame) {
    // The same sheet choice as in ground, so a frame number is only meaningful for the builder's
    // own ground set.
    int texture = set_ == GroundSet::Forest ? 1 : 64;
    Props* p = env_.addProps(texture, 64, 64, frame, x, y, x, y, 1.0f, 0, 0);
    p->sprite->layer = 2;
    return *this;
}

LevelBuilder& LevelBuilder::start(float x, float y) {
    env_.setPlayerSpawn(x, y);
    return *this;
}

LevelBuilder& LevelBuilder::trap(float x, float y, int kind, float phase, unsigned mask) {
    env_.addTrap({x, y}, kind, phase, mask);
    return *this;
}

LevelBuilder& LevelBuilder::zone(float x0, float y0, float x1, float y1, const std::vector<ZoneSpawn>& spawns) {
    // Zones are added in call order, the order by which the level files number them. An empty
    // spawn list still adds the line.
    TriggerObject* t = env_.addTriggerObject({x0, y0}, {x1, y1}, {x0, y0}, false);
    for (const ZoneSpawn& s : spawns) t->addSpawn({s.x, s.y}, s.kind, false, s.delay, s.affinity, s.drop);
    return *this;
}

bool LevelBuilder::save(int levelId) { return LevelFile(&env_).save(levelId); }

