// The level loader over any file text, seeded with the generated levels. A
// file it reads must come out of the writer and back in with the same
// objects, and neither step may crash, hang or read past an object.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "engine/ZeltaXMLWrapper.h"
#include "levels/LevelFile.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/Trap.h"

namespace {

// Level numbers no game or editor path uses.
constexpr int kInput = 71;
constexpr int kWritten = 72;

struct Counts {
    size_t tiles = 0, props = 0, obstacles = 0, triggers = 0, spawns = 0, traps = 0;
    bool operator==(const Counts&) const = default;
};

struct World {
    size_t zones = 0;
    Environment env{-1024, 2048, -768};

    World() {
        auto& h = worldHooks();
        h.sendToPeers = [](const GamePacket&) {};
        h.registerSpawnZone = [this](TriggerObject*) { ++zones; };
        h.clearSpawnZones = [this] { zones = 0; };
    }
    ~World() { worldHooks().reset(); }

    Counts counts() const {
        Counts c{env.tiles.size(), env.props.size(), env.obstacles.size(), env.triggerObjects.size(), 0,
                 trapState().traps.size()};
        for (const auto& t : env.triggerObjects) c.spawns += t->spawns.size();
        return c;
    }
};

// Objects beyond the pool get sprites that are never drawn, and the writer
// leaves undrawn objects out: a round trip only holds below that.
bool poolFull() {
    for (const AnimatedSprite& s : spritePool())
        if (!s.inUse) return false;
    return true;
}

void fresh() {
    ZeltaXMLWrapper::destroyInstance();
    destroySpritePool();
    initSpritePool();
    resetCamera();
}

}  // namespace

namespace {
std::filesystem::path scratchDir;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The loader reads data/map/ under the working directory: a scratch one.
    char dir[] = "/tmp/ts-fuzz-levels-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    scratchDir = dir;
    std::filesystem::create_directories("data/map");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchDir, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (FILE* f = std::fopen(levelFileName(kInput).c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    fresh();
    Counts first;
    {
        World world;
        if (!LevelFile(&world.env).load(kInput, false)) return 0;
        first = world.counts();
        if (world.zones != first.triggers) __builtin_trap();
        if (poolFull()) return 0;
        if (!LevelFile(&world.env).save(kWritten)) __builtin_trap();
    }
    fresh();
    {
        World again;
        if (!LevelFile(&again.env).load(kWritten, false)) __builtin_trap();
        if (!(again.counts() == first)) __builtin_trap();
    }
    // The editor's way in, with its sprites.
    fresh();
    World editor;
    LevelFile(&editor.env).load(kInput, true);
    return 0;
}
