// The host's enemy frame on a generated level: 6 or 60 enemies of the
// regular kinds around four heroes, chasing them along grid paths, with the
// collision pass that follows. No display is needed; run from the repository
// root after the data is generated:
//   build/rel/bin/bench_enemy_update

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "combat/Casting.h"
#include "combat/Collision.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/VisualEffects.h"
#include "levels/LevelFile.h"
#include "net/PlayerSlots.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/NavGrid.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevel = 2;
const int kMixedKinds[] = {EnemySlime, EnemyBigSlime, EnemySmallSlime, EnemyHatchling,
                           EnemyBurrower, EnemyExploder, EnemyDrainer};

struct World {
    std::unique_ptr<Environment> environment;
    std::unique_ptr<Human> controlled;
    std::vector<std::unique_ptr<Human>> heroes;  // by slot; slot 0 is this host's, hidden
};
World* world = nullptr;

bool setUp() {
    initSpritePool();
    buildAnimationTable();
    initEffectPools();
    world = new World;
    world->environment = std::make_unique<Environment>(-1024.0f, 2048.0f, -768.0f);
    LevelFile(world->environment.get()).load(kLevel, true);
    if (world->environment->obstacles.empty()) return false;
    buildNavGrid(*world->environment);

    RoomState& room = roomState();
    room.localSlot = 0;
    for (int slot = 0; slot < 4; ++slot) occupySlot(slot, "10.0.0." + std::to_string(slot + 1));
    const Vec2 spawn = world->environment->getPlayerSpawn();
    world->controlled = std::make_unique<Human>(true, Knight);
    for (int slot = 0; slot < 4; ++slot) {
        world->heroes.push_back(std::make_unique<Human>(false, slot));
        Human& h = *world->heroes.back();
        h.sprite->x = spawn.x + (slot % 2 ? 60.0f : -60.0f);
        h.sprite->y = spawn.y + (slot / 2 ? 60.0f : -60.0f);
        h.sprite->active = slot != 0;
    }
    world->controlled->sprite->x = world->heroes[0]->getX();
    world->controlled->sprite->y = world->heroes[0]->getY();

    auto& h = worldHooks();
    h.localSlot = [] { return 0; };
    h.usedSlotCount = [] { return 4; };
    h.environment = [] { return world->environment.get(); };
    h.controlledHero = [] { return world->controlled.get(); };
    h.worldHeroes = [] {
        std::vector<Human*> list;
        for (auto& hero : world->heroes) list.push_back(hero.get());
        return list;
    };
    h.sendToPeers = [](const GamePacket&) {};
    installCastingHooks();
    initEnemies();
    return true;
}

// Keeps `count` enemies standing in a ring around the heroes and the heroes
// on their feet, outside the timing.
void topUp(size_t count) {
    const Vec2 centre = world->environment->getPlayerSpawn();
    int k = static_cast<int>(enemyList().size());
    while (enemyList().size() < count) {
        const float angle = static_cast<float>(k) * 0.61f;
        const float r = 350.0f + 40.0f * static_cast<float>(k % 7);
        spawnEnemy(kMixedKinds[k % 7], 1 + k % 2, centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
        ++k;
    }
    auto heal = [](Human& hero) {
        hero.crippled = 0;
        hero.hp = hero.maxHP;
    };
    heal(*world->controlled);
    for (auto& hero : world->heroes) heal(*hero);
}

void BM_EnemyFrame(benchmark::State& state) {
    if (!world) {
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
        delete world;
        world = nullptr;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (world) {
        clearEnemies();
        projectileState().reset();
        delete world;
        world = nullptr;
        freeEffectPools();
        destroySpritePool();
    }
    benchmark::Shutdown();
    return 0;
}
