// Path search on a generated level: a hero's move order from the start to a
// random free point in view, as the mouse gives it every click.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "engine/Camera.h"
#include "engine/Helpers.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/ZeltaXMLWrapper.h"
#include "levels/LevelFile.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/NavGrid.h"

namespace {

// Times findPath from the player start to 256 targets, on one level per benchmark argument.
// LoadedLevel fills the environment and the shared navigation grid, and resets that grid when it
// is destroyed, so it has to live through the whole timing loop. The targets are drawn before the
// loop, which keeps the random numbers out of the measured time.
struct LoadedLevel {
    Environment env{-1024, 2048, -768};
    bool ok = false;
    explicit LoadedLevel(int id) {
        initSpritePool();
        resetCamera();
        worldHooks().reset();
        ok = LevelFile(&env).load(id, false);
        if (ok) buildNavGrid(env);
    }
    ~LoadedLevel() {
        navState().reset();
        ZeltaXMLWrapper::destroyInstance();
    }
};

void BM_FindPath(benchmark::State& state) {
    LoadedLevel level(static_cast<int>(state.range(0)));
    if (!level.ok || navState().W == 0) {
        state.SkipWithError("run from the repo root after a build: the level files are generated");
        return;
    }
    const Vec2 start = level.env.getPlayerSpawn();
    // The fixed seed gives a level the same targets on every run.
    srand15(7);
    std::vector<Vec2> targets;
    for (int i = 0; i < 256; ++i)
        targets.push_back({start.x + randomRange(-500.0f, 500.0f), start.y + randomRange(-370.0f, 370.0f)});
    std::vector<Vec2> path;
    size_t next = 0, found = 0, points = 0;
    for (auto _ : state) {
        const Vec2 t = targets[next++ % targets.size()];
        // clear() keeps the vector's capacity, so storage grown for one path can serve the next.
        path.clear();
        if (findPath(start, path, 1, 1.0f, t.x, t.y, start.x, start.y)) {
            ++found;
            points += path.size();
        }
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["found"] = benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
    // Averaged over the found paths alone; with none found the divisor becomes 1 and the result 0.
    state.counters["points"] = benchmark::Counter(static_cast<double>(points) / static_cast<double>(found ? found : 1));
}
BENCHMARK(BM_FindPath)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(31);

}  // namespace

BENCHMARK_MAIN();
