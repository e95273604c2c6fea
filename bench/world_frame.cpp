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
#include <memory>
#include <vector>

#include "combat/Casting.h"
#include "combat/Collision.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/SkillExecutor.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/VisualEffects.h"
#include "game/GameWorld.h"
#include "levels/LevelEvents.h"
#include "levels/LevelFile.h"
#include "levels/WaveLevel.h"
#include "net/PlayerSlots.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/NavGrid.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBusiestWave = 14;
constexpr int kShotEvery = 30;  // frames

struct World {
    std::unique_ptr<Environment> environment;
    std::unique_ptr<Human> controlled;
    std::vector<std::unique_ptr<Human>> heroes;  // by slot; slot 0 is this host's, hidden
};
World* world = nullptr;

Human* shooter(int slot) { return slot == 0 ? world->controlled.get() : world->heroes[slot].get(); }

bool setUp() {
    initSpritePool();
    buildAnimationTable();
    initEffectPools();
    world = new World;
    world->environment = std::make_unique<Environment>(-1024.0f, 2048.0f, -768.0f);
    LevelFile(world->environment.get()).load(kWaveLevelId, true);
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
        h.sprite->x = spawn.x + (slot % 2 ? 50.0f : -50.0f);
        h.sprite->y = spawn.y + (slot / 2 ? -50.0f : 50.0f);
        h.sprite->active = slot != 0;
    }
    world->controlled->sprite->x = world->heroes[0]->getX();
    world->controlled->sprite->y = world->heroes[0]->getY();

    GameWorld& game = gameWorld();
    game.environment = world->environment.get();
    game.heroes = &world->heroes;
    game.localHero = world->controlled.get();
    game.levelId = kWaveLevelId;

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
    h.playerIndexOf = [](const LivingThings* living) {
        if (living == world->controlled.get()) return 0;
        for (int slot = 1; slot < 4; ++slot)
            if (living == world->heroes[slot].get()) return slot;
        return -1;
    };
    h.sendToPeers = [](const GamePacket&) {};
    installCastingHooks();
    initEnemies();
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
    auto heal = [](Human& hero) {
        hero.crippled = 0;
        hero.hp = hero.maxHP;
    };
    heal(*world->controlled);
    for (auto& hero : world->heroes) heal(*hero);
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
    if (!world) {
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
        world->controlled->update(kFrame);
        for (auto& hero : world->heroes) hero->update(kFrame);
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
        delete world;
        world = nullptr;
    }
    benchmark::RunSpecifiedBenchmarks();
    if (world) {
        clearLevelEvents();
        clearEnemies();
        projectileState().reset();
        gameWorld().clearGame();
        delete world;
        world = nullptr;
        freeEffectPools();
        destroySpritePool();
    }
    benchmark::Shutdown();
    return 0;
}
