// The forest crystals level: five walled rooms in a row, each closed from the
// next by a gate of wall blocks that the level script opens.
//
//   A start room     x -1024..1024, y -512..512; gate 1 in its north wall
//   B first spawner  x -1024..2944, y 512..2176; gate 2 in its east wall
//   C second spawner x 2944..6016,  y 384..2176; gate 3 in its east wall
//   D third spawner  x 6016..10112, y 0..1536;   gate 4 in its south wall
//   E altar arena    x 8064..10112, y -1536..0
//
// Zones 0-3 cross B, 4-7 cross C, 8-10 cross D, each from wall to wall, so
// every way to a spawner crosses its waking zone (3, 7, 10).

#include "LevelBuilder.h"
#include "RoomKit.h"

bool forestCrystalsLevel() {
    LevelBuilder b(GroundSet::Forest);
    b.ground(-1024, 1024, -512, 512)
        .ground(-1024, 2944, 512, 2176)
        .ground(2944, 6016, 384, 2176)
        .ground(6016, 10112, 0, 1536)
        .ground(8064, 10112, -1536, 0);
    // Outer walls.
    b.wall(-1024, -512, 1024, -512)
        .wall(-1024, -512, -1024, 2176)
        .wall(1024, -512, 1024, 512)
        .wall(-1024, 2176, 6016, 2176)
        .wall(2944, 384, 6016, 384)
        .wall(6016, 1536, 10112, 1536)
        .wall(10112, -1536, 10112, 1536)
        .wall(8064, -1536, 10112, -1536)
        .wall(8064, -1536, 8064, 0);
    // Gate walls: the gate blocks are part of them. Gate 1: (-128, 512) and
    // (0, 512); gate 2: (2944, 1664) and (2944, 1792); gate 3: (6016, 640),
    // (6016, 768) and (6016, 896).
    b.wall(-1024, 512, 2944, 512).wall(2944, 384, 2944, 2176).wall(6016, 0, 6016, 2176);
    // The arena's north wall: gate 4 of three blocks closer together, which
    // the arena walls take over once the party is in. The blocks beside the
    // gate overlap it, so no grid cell is left open on a box edge.
    b.wall(6016, 0, 9088, 0).wall(9200, 0, 9200, 0);
    for (float x : {9312.0f, 9408.0f, 9504.0f}) b.wall(x, 0, x, 0);
    b.wall(9616, 0, 9616, 0).wall(9744, 0, 10000, 0);

    zone(b, {384, 512}, {384, 2176}, {{900, 1400, 0, 0.5f}, {900, 1000, 0, 1.0f}});
    zone(b, {1024, 512}, {1024, 2176}, {{1600, 1700, 2, 0.5f}, {1600, 900, 2, 0.5f}, {1700, 1300, 0, 1.5f}});
    zone(b, {1664, 512}, {1664, 2176}, {{2200, 1800, 1, 1.0f}, {2200, 900, 0, 0.5f}});
    zone(b, {2304, 512}, {2304, 2176}, {{2600, 1900, 2, 1.0f}});
    zone(b, {3456, 384}, {3456, 2176}, {{4000, 1700, 0, 0.5f}, {4000, 900, 0, 0.5f}});
    zone(b, {4032, 384}, {4032, 2176}, {{4600, 1800, 3, 1.0f}, {4600, 1000, 2, 0.5f}});
    zone(b, {4608, 384}, {4608, 2176}, {{5200, 1500, 1, 1.0f}, {5200, 900, 3, 1.0f}});
    zone(b, {5120, 384}, {5120, 2176}, {{5600, 1700, 2, 1.0f}});
    zone(b, {6592, 0}, {6592, 1536}, {{7200, 1100, 4, 1.0f}, {7200, 400, 3, 0.5f}});
    zone(b, {7296, 0}, {7296, 1536}, {{7900, 1200, 1, 1.0f}, {7900, 500, 4, 1.0f}, {8000, 800, 2, 1.5f}});
    zone(b, {8064, 0}, {8064, 1536}, {{8700, 1100, 3, 1.0f}});

    // The altar: a crystal altar of the level-object sheet, not solid.
    Props* altar = b.environment().addProps(4, 128, 128, 20, 9184, -816, 9184, -816, 1.5f, 0, 0);
    altar->sprite->layer = 2;

    b.crate(512, -256)
        .crate(-640, 1536)
        .crate(3584, 1920)
        .crate(7040, 1280)
        .decoration(-768, -320)
        .decoration(2048, 2000)
        .decoration(5632, 1920)
        .decoration(9728, 1280)
        .prop(-640, 320, 24)
        .prop(1792, 640, 25)
        .prop(4480, 640, 26)
        .prop(8960, 1280, 27)
        .prop(9728, -1280, 24)
        // Traps in corners, away from the way between the gates.
        .trap(-832, 2048, 1, 0.0f, 0)
        .trap(5824, 2048, 2, 0.0f, 0)
        .trap(6272, 1408, 3, 0.0f, 0)
        .start(-256, 0);
    return b.save(3);
}
