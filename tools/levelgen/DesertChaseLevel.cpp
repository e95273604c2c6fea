// The desert chase: a row of walled rooms from west to east that the Snake
// leads the party through. Each of its flights opens the gate to the next
// room; the last room is an arena whose entry the script walls up.
//
//   A start            x -2560..-1408, y -640..512; gate 1 in its east wall
//   B the Snake's spot x -1408..2048,  y -640..512; leg 1 gate in its floor
//   C first flight     x 1024..4608,   y -1408..-640; open into D
//   D first hole       x 2944..4608,   y -640..640;  leg 2 gate in its east wall
//   E second hole      x 4608..7936,   y -640..640;  leg 3 gate in its east wall
//   F the last way     x 7936..12160,  y -640..640 (384 east of 9984)
//   G arena            x 9984..12160,  y 384..2048;  entry x 10464..10880
//
// Zones 0-2 cross B, 3-5 C, 6 D, 7-9 E, 10-12 F, 13 the arena, each from
// wall to wall; zones 2, 6, 9 and 13 stand by the Snake's spot and holes.

#include "LevelBuilder.h"
#include "RoomKit.h"

bool desertChaseLevel() {
    LevelBuilder b(GroundSet::Desert);
    b.ground(-2560, 2048, -640, 512)
        .ground(1024, 4608, -1408, -640)
        .ground(2944, 7936, -640, 640)
        .ground(7936, 12160, -640, 640)
        .ground(9984, 12160, 640, 2048);
    // A and B.
    b.wall(-2560, -640, -2560, 512).wall(-2560, 512, 2048, 512).wall(2048, -640, 2048, 512);
    b.wall(-1408, -640, -1408, 512);  // gate 1: (-1408, -256), (-1408, -128), (-1408, 0)
    // The floor of A and B, the roof of C: the leg 1 gate at x 1408 and 1536,
    // the way from C up into D between x 3264 and 4288.
    b.wall(-2560, -640, 3200, -640).wall(4352, -640, 4608, -640);
    // C.
    b.wall(1024, -1408, 1024, -640).wall(1024, -1408, 4608, -1408).wall(4608, -1408, 4608, -640);
    // D and E: the leg 2 gate (4608, -128), (4608, 0); the leg 3 gate
    // (7936, 256), (7936, 384), (7936, 512).
    b.wall(2944, -640, 2944, 640).wall(2944, 640, 7936, 640).wall(4608, -640, 4608, 640);
    b.wall(4608, -640, 7936, -640).wall(7936, -640, 7936, 640);
    // F and the arena, whose entry between x 10464 and 10880 the walls close.
    b.wall(7936, 640, 9984, 640).wall(7936, -640, 12160, -640).wall(12160, -640, 12160, 2048);
    b.wall(9984, 384, 9984, 2048).wall(9984, 2048, 12160, 2048);
    b.wall(9984, 384, 10368, 384).wall(10400, 384, 10400, 384).wall(10944, 384, 12096, 384);
    // Behind the entry's west edge: the grid column on that edge stays shut
    // once the walls stand.
    b.wall(10416, 512, 10416, 512);

    zone(b, {-896, -640}, {-896, 512}, {{-300, 200, 0, 0.5f}, {-300, -300, 0, 0.5f}});
    zone(b, {-128, -640}, {-128, 512}, {{500, 300, 2, 0.5f}, {500, -400, 2, 1.0f}});
    zone(b, {896, -640}, {896, 512}, {});
    zone(b, {1920, -1408}, {1920, -640}, {{2400, -900, 0, 0.5f}, {2400, -1200, 3, 1.0f}});
    zone(b, {2560, -1408}, {2560, -640}, {{3000, -1000, 2, 0.5f}});
    zone(b, {3072, -1408}, {3072, -640}, {{3600, -1100, 1, 1.0f}});
    zone(b, {2944, -320}, {4608, -320}, {});
    zone(b, {5504, -640}, {5504, 640}, {{6000, 300, 0, 0.5f}, {6000, -300, 3, 0.5f}});
    zone(b, {6400, -640}, {6400, 640}, {{6900, 300, 2, 0.5f}, {6900, -300, 4, 1.0f}});
    zone(b, {7296, -640}, {7296, 640}, {});
    zone(b, {8640, -640}, {8640, 640}, {{9100, 300, 1, 0.5f}, {9100, -300, 0, 0.5f}});
    zone(b, {9344, -640}, {9344, 640}, {{9800, 0, 3, 0.5f}, {9800, -400, 2, 1.0f}});
    zone(b, {10240, -640}, {10240, 384}, {{10800, 0, 4, 1.0f}});
    zone(b, {9984, 1024}, {12160, 1024}, {});

    b.crate(-2304, 256)
        .crate(128, 320)
        .crate(3968, 448)
        .crate(6784, 448)
        .decoration(-1920, -448)
        .decoration(2176, -1216)
        .decoration(5888, -448)
        .decoration(11520, -384)
        .prop(-1152, 320, 97)
        .prop(3456, 448, 101)
        .prop(6912, -448, 104)
        .prop(11648, 1792, 112)
        // Traps in corners, away from the way between the gates.
        .trap(-2368, 384, 1, 0.0f, 0)
        .trap(4352, -1216, 2, 0.0f, 0)
        .trap(5952, 512, 3, 0.0f, 0)
        .start(-2048, -128);
    return b.save(4);
}
