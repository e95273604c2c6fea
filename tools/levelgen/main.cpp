// Writes the level files data/map/level<id>.xml. Run from the folder that
// holds data/; the level tests read the files back and check them.

#include <cstdio>
#include <filesystem>

#include "LevelBuilder.h"
#include "StoryLevels.h"
#include "engine/Sprite.h"


namespace {

// Tutorial: a chain of sections, each closed until the script opens it.
// Start room (west) -> a gap south into a corridor that the crate blocks ->
// the board room -> gate 1 (north, y -544) -> open ground with the slimes ->
// gate 2 (east, x 1664) -> the last room -> gate 3 (south, y -704) -> the
// portal field. Walls stand at multiples of 64 so that each covers whole
// navigation cells; the gates are the script's own spots.
bool level1() {
    LevelBuilder b(GroundSet::Desert);
    b.ground(-1024, 3072, -1536, 256)
        .border(-1024, 3072, -1536, 256)
        // Start room: x -960..-512, y -704..192, open to the south at x -960..-704.
        .wall(-448, 256, -448, -768)
        .wall(-640, -768, -384, -768)
        // Corridor y -960..-832 from the start room's gap to the board room.
        .wall(-1024, -1024, -384, -1024)
        // Board room x -320..448, y -1088..-608; its west wall leaves the corridor in.
        .wall(-384, -768, -384, -640)
        .wall(-384, -1152, 512, -1152)
        .wall(512, -1152, 512, -640)
        .wall(-384, -544, 0, -544)
        .blockAt(128, -544)
        .blockAt(224, -544)
        .blockAt(320, -544)
        .blockAt(448, -544)
        // Open ground x -384..1600, y -480..192, closed to the south.
        .wall(512, -544, 1664, -544)
        .wall(1664, 128, 1664, -128)
        .blockAt(1664, -256)
        .blockAt(1664, -352)
        .blockAt(1664, -448)
        .wall(1664, -544, 1664, -672)
        .blockAt(1664, -608)  // the grid cell where the two blocks meet
        // Last room x 1728..3008, y -640..192, its south wall with gate 3.
        .wall(1664, -704, 2432, -704)
        .blockAt(2496, -704)
        .blockAt(2592, -704)
        .blockAt(2688, -704)
        .blockAt(2784, -704)
        .wall(2880, -704, 3008, -704)
        .prop(-832, 64, 96)
        .prop(-128, -256, 101)
        .prop(2240, 0, 96)
        .prop(1920, -1152, 101)
        .decoration(-832, -512)
        .start(-704, -256);
    return b.save(1);
}

// Wave level: an open square arena. The four spawn points at x +-512, y 352
// and -416 and their offsets stay clear for the largest enemy, and so does
// the middle where the potions fall; the cover stands well away from both.
bool level31() {
    LevelBuilder b(GroundSet::Desert);
    b.ground(-1536, 1536, -1536, 1536)
        .border(-1536, 1536, -1536, 1536)
        .crate(0, 768)
        .crate(0, -896)
        .crate(-1024, -32)
        .crate(1024, -32)
        .decoration(-1024, 1024)
        .decoration(1024, -1024)
        .prop(-768, -1024, 112)
        .prop(768, 1024, 112)
        .start(0, 0);
    return b.save(31);
}

}  // namespace

int main() {
    initSpritePool();
    std::filesystem::create_directories("data/map");
    struct Entry {
        int id;
        bool (*write)();
    };
    for (Entry e : {Entry{1, level1}, Entry{2, wolfForestLevel}, Entry{3, forestCrystalsLevel},
                    Entry{4, desertChaseLevel}, Entry{31, level31}}) {
        initSpritePool();  // each level starts from an empty pool
        if (!e.write()) {
            std::fprintf(stderr, "levelgen: cannot write level %d\n", e.id);
            return 1;
        }
    }
    return 0;
}
