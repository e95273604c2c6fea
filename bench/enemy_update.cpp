// The host's enemy frame on a generated level: 6 or 60 enemies of the
// regular kinds around four heroes, chasing them along grid paths, with the
// collision pass that follows. No display is needed; run from the repository
// root after the data is generated:
//   build/rel/bin/bench_enemy_update

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "combat/Collision.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "engine/Random.h"
#include "world/Human.h"
#include "HostWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevel = 2;
const int kMixedKinds[] = {EnemySlime, EnemyBigSlime, EnemySmallSlime, EnemyHatchling,
                           EnemyBurrower, EnemyExploder, EnemyDrainer};

bool setUp() { return setUpHostWorld(kLevel, 60.0f, 60.0f); }

// Keeps `count` enemies standing in a ring around the heroes and the heroes
// on their feet, outside the timing.
void topUp(size_t count) {
    const Vec2 centre = hostWorld->environment->getPlayerSpawn();
    int k = static_cast<int>(enemyList().size());
    while (enemyList().size() < count) {
        const float angle = static_cast<float>(k) * 0.61f;
        const float r = 350.0f + 40.0f * static_cast<float>(k % 7);
        spawnEnemy(kMixedKinds[k % 7], 1 + k % 2, centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
        ++k;
    }
    healHostHeroes();
}

void BM_EnemyFrame(benchmark::State& state) {
    if (!hostWorld) {
        state.SkipWithError("no generated level");
        return;
    }
    const auto count = static_cast<size_t>(state.range(0));
    clearEnemies();
    initEnemies();
    projectileState().reset();
    srand15(5);
    const long searchesBefore = enemyManager().pathSearches;
    for (auto _ : state) {
        state.PauseTiming();
        topUp(count);
        state.ResumeTiming();
        updateEnemies(kFrame);
        checkCollisions();
        updateProjectiles(kFrame);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["enemies"] = static_cast<double>(count);
    state.counters["paths/frame"] = static_cast<double>(enemyManager().pathSearches - searchesBefore) / frames;
}
BENCHMARK(BM_EnemyFrame)->Arg(6)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        std::fprintf(stderr, "set-up failed: the generated level %d is needed\n", kLevel);
        tearDownHostWorld(false);
    }
    benchmark::RunSpecifiedBenchmarks();
    if (hostWorld) tearDownHostWorld(true);
    benchmark::Shutdown();
    return 0;
}
