// The wolf forest: five walled regions west to east, each closed from the
// next by a full-height wall whose gate blocks the level script opens.
//
//   A start          x -1024..640     gate 1 at x 640,   y -192..64
//   B first woods    x 640..6400      gate 2 at x 6400,  y -448..-192 (zones 0-4)
//   C firefly woods  x 6400..9216     gate 3 at x 9216,  y -1728..-1344 (zones 5-7)
//   D last woods     x 9216..11520    arena entry at x 11520, y -1984..-1600 (zones 8-9)
//   E arena          x 11520..13088   den gate at x 13088, y -1728..-1472
//   F den            x 13088..13440   the Wolf's spot (13216, -1568)
//
// Every zone runs from the north border to the south one, so no one passes it
// uncrossed. The twelve arena walls fill the entry gap exactly.

#include "LevelBuilder.h"
#include "StoryLevels.h"

namespace {

constexpr float kLeft = -1024, kRight = 13440, kBottom = -2432, kTop = 512;
constexpr float kNorth = kTop - 64, kSouth = kBottom + 64;  // zone lines end on the border faces

using Z = LevelBuilder::ZoneSpawn;

void zoneAt(LevelBuilder& b, float x, const std::vector<Z>& spawns) { b.zone(x, kNorth, x, kSouth, spawns); }

// A full-height wall at x with its gate blocks kept (they stand in the gate
// rectangle the script opens).
void partition(LevelBuilder& b, float x) { b.wall(x, kTop - 128, x, kBottom); }

}  // namespace

bool wolfForestLevel() {
    LevelBuilder b(GroundSet::Forest);
    b.ground(kLeft, kRight, kBottom, kTop).border(kLeft, kRight, kBottom, kTop);

    // Gates 1-3: whole columns on the 128 grid from y 384; the script opens
    // the blocks inside x 576..768 / 6208..6528 / 9152..9344.
    partition(b, 640);
    partition(b, 6400);
    partition(b, 9216);

    // The arena entry: a column at x 11520 open over y -1984..-1600; the
    // twelve walls east of it cover the gap's cells. Blocks sit on the
    // 64-unit grid so each marks whole cells.
    b.wall(11520, -1536, 11520, 384).wall(11520, -2048, 11520, kBottom);
    // The den: a column at exactly x 13088, gate blocks at y -1664 and -1536.
    b.wall(13088, -1408, 13088, 384).blockAt(13088, -1664).blockAt(13088, -1536).wall(13088, -1792, 13088,
                                                                                           kBottom);

    // Spawn zones in file order; zone 4 guards gate 2, zone 7 gate 3.
    zoneAt(b, 1400, {{1900, -200, 0}, {1900, 200, 0}});
    zoneAt(b, 2600, {{3100, -500, 0}, {3150, -300, 10}, {3150, -700, 10}});
    zoneAt(b, 3800, {{4300, -300, 1, 0.5f}});
    zoneAt(b, 5000, {{5500, -100, 0}, {5500, -500, 0}, {5600, -300, 10, 1.0f}});
    zoneAt(b, 5800, {{6150, -200, 0}, {6150, -500, 0}});
    zoneAt(b, 6900, {{7400, -600, 3}, {7400, -1000, 3}});
    zoneAt(b, 7900, {{8400, -1200, 0}, {8400, -1500, 10}, {8450, -1800, 10}});
    zoneAt(b, 8800, {{9050, -1300, 3}, {9050, -1800, 0}});
    zoneAt(b, 9900, {{10400, -1500, 1}, {10400, -1900, 0}});
    zoneAt(b, 10900, {{11300, -1600, 3, 0.5f}, {11300, -1900, 4}});

    // Cover and dressing, all well off the scripted points.
    b.crate(-640, 320).crate(2200, 256).crate(4600, -1800).crate(8000, 128).crate(10200, -600);
    b.decoration(-600, -1900).decoration(3400, -2100).decoration(7200, -2200).decoration(10800, 200);
    b.prop(-400, -1200, 24).prop(3000, 300, 27).prop(7600, -1900, 24).prop(12400, -700, 27);

    // A few traps in the corners, away from the walk along the gates: three
    // spikes a half second apart, a field, a poison cloud and a turret.
    b.trap(-832, -2240, 1, 0.0f, 0).trap(2900, -2240, 1, 0.5f, 0).trap(5000, 320, 1, 1.0f, 0);
    b.trap(-832, 320, 2, 0.0f, 0).trap(8900, 320, 3, 0.0f, 0).trap(7000, -2240, 4, 0.0f, 5);

    b.start(0, -64);
    return b.save(2);
}
