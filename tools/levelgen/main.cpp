// Writes the level files data/map/level<id>.xml. Run from the folder that
// holds data/; the level tests read the files back and check them.

#include <cstdio>
#include <filesystem>

#include "LevelBuilder.h"
#include "StoryLevels.h"
#include "engine/Sprite.h"

bool forestCrystalsLevel();  // ForestCrystalsLevel.cpp
bool desertChaseLevel();     // DesertChaseLevel.cpp

namespace {

// Tutorial: one walled desert field.
bool level1() {
    LevelBuilder b(GroundSet::Desert);
    b.ground(-1024, 2048, -768, 768)
        .border(-1024, 2048, -768, 768)
        .crate(640, 256)
        .crate(768, -256)
        .decoration(1280, 384)
        .prop(-512, -384, 96)
        .prop(1536, -512, 101)
        .start(-640, 0);
    return b.save(1);
}

// Wolf forest: a corridor of spikes and poison into a walled clearing behind
// a gate, watched by a turret out of reach of the start.
bool level2() {
    LevelBuilder b(GroundSet::Forest);
    b.ground(-1024, 5120, -768, 768)
        .border(-1024, 5120, -768, 768)
        .corridor(512, 2048, 0, 768)
        .gate(2560, -640, 640, 0, 512)
        .arena(3072, 4608, -512, 512, 384)
        .crate(1280, 128)
        .decoration(-256, 512)
        .prop(0, -512, 24)
        .prop(2816, 512, 27)
        .trap(768, -128, 1, 0.0f, 0)
        .trap(896, -128, 1, 0.5f, 0)
        .trap(1024, -128, 1, 1.0f, 0)
        .trap(1664, 128, 2, 0.0f, 0)
        .trap(1920, -128, 3, 0.0f, 0)
        .trap(2816, -384, 4, 0.0f, 5)
        .start(-640, 0);
    return b.save(2);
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
    for (Entry e : {Entry{1, level1}, Entry{2, level2}, Entry{3, forestCrystalsLevel}, Entry{4, desertChaseLevel},
                    Entry{31, level31}}) {
        initSpritePool();  // each level starts from an empty pool
        if (!e.write()) {
            std::fprintf(stderr, "levelgen: cannot write level %d\n", e.id);
            return 1;
        }
    }
    // The story levels laid out for their scripts replace the sketches above.
    const Entry story[] = {
        Entry{2, wolfForestLevel},
    };
    for (Entry e : story) {
        initSpritePool();
        if (!e.write()) {
            std::fprintf(stderr, "levelgen: cannot write level %d\n", e.id);
            return 1;
        }
    }
    return 0;
}
