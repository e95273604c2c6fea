// The host's world frame at the defence level's largest wave: wave 14's
// twelve enemies at their spawn points closing on four heroes in the middle
// of the generated arena, every hero shooting its basic attack at the nearest
// enemy twice a second, the enemies' own attacks, and the level's triggers.
// No display is needed; run from the repository root after the data is
// generated:
//   build/bench/bin/bench_world_frame

#include <benchmark/benchmark.h>

#include <cstdio>
#include <limits>

#include "combat/Collision.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/SkillExecutor.h"
#include "engine/Random.h"
#include "engine/VisualEffects.h"
#include "game/GameWorld.h"
#include "levels/LevelEvents.h"
#include "levels/WaveLevel.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "HostWorld.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBusiestWave = 14;
constexpr int kShotEvery = 30;  // frames

Human* shooter(int slot) { return slot == 0 ? hostWorld->controlled.get() : hostWorld->heroes[slot].get(); }

bool setUp() {
    if (!setUpHostWorld(kWaveLevelId, 50.0f, -50.0f)) return false;
    GameWorld& game = gameWorld();
    game.environment = hostWorld->environment.get();
    game.heroes = &hostWorld->heroes;
    game.localHero = hostWorld->controlled.get();
    game.levelId = kWaveLevelId;
    worldHooks().playerIndexOf = [](const LivingThings* living) {
        if (living == hostWorld->controlled.get()) return 0;
        for (int slot = 1; slot < 4; ++slot)
            if (living == hostWorld->heroes[slot].get()) return slot;
        return -1;
    };
    return true;
}

// Wave 14 kept whole at its spawn points and the heroes on their feet,
// outside the timing.
void topUp() {
    std::span<const WaveEnemy> wave = waveEnemies(kBusiestWave);
    const auto& list = enemyList();
    for (size_t i = list.size(); i < wave.size(); ++i) {
        const WaveEnemy& e = wave[i];
        spawnEnemy(e.kind, e.affinity, e.x, e.y);
    }
    healHostHeroes();
}

// Each hero's basic attack at the nearest living enemy.
void shoot() {
    for (int slot = 0; slot < 4; ++slot) {
        Human* hero = shooter(slot);
        const Vec2 at = hero->getPosition();
        const Enemy* target = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const auto& e : enemyList()) {
            const float d = (e->getPosition() - at).lengthSquared();
            if (e->hp > 0.0f && d < best) best = d, target = e.get();
        }
        if (!target) return;
        const int skill = slot == Knight ? 0 : slot == Healer ? 1 : slot == Gunner ? 2 : 4;
        executeSkill(skill, slot, slot, hero->damage, at.x, at.y, target->getX() - at.x, target->getY() - at.y, 0);
    }
}

void BM_WaveFourteenFrame(benchmark::State& state) {
    if (!hostWorld) {
        state.SkipWithError("no generated level");
        return;
    }
    clearEnemies();
    initEnemies();
    clearLevelEvents();
    projectileState().reset();
    srand15(14);
    buildWaveLevel();
    waveLevelState().waveNumber = kBusiestWave;
    waveLevelState().waveCountdown = 10.0f;
    topUp();
    const long searchesBefore = enemyManager().pathSearches;
    double projectiles = 0;
    long frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        topUp();
        if (frame++ % kShotEvery == 0) shoot();
        projectiles += static_cast<double>(projectileList().size());
        state.ResumeTiming();
        hostWorld->controlled->update(kFrame);
        for (auto& hero : hostWorld->heroes) hero->update(kFrame);
        checkCollisions();
        updateLevelEvents(kFrame);
        updateEnemies(kFrame);
        updateProjectiles(kFrame);
        updateEmitters(kFrame);
        moveEffects(kFrame);
        recycleEffects();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["enemies"] = static_cast<double>(waveEnemies(kBusiestWave).size());
    state.counters["projectiles"] = projectiles / frames;
    state.counters["paths/frame"] = static_cast<double>(enemyManager().pathSearches - searchesBefore) / frames;
}
BENCHMARK(BM_WaveFourteenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        std::fprintf(stderr, "set-up failed: the generated level %d is needed\n", kWaveLevelId);
        tearDownHostWorld(false);
    }
    benchmark::RunSpecifiedBenchmarks();
    if (hostWorld) {
        clearLevelEvents();
        gameWorld().clearGame();
        tearDownHostWorld(true);
    }
    benchmark::Shutdown();
    return 0;
}
