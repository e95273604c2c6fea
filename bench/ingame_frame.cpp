// One in-game frame with four heroes, with and without 200 live projectiles:
// the world's update and collision pass alone, and the whole frame drawn by
// the OpenGL backend (Mesa's software renderer unless told otherwise) at
// 1024 x 768. Run from the repository root after the data is generated, with
// a display (an Xvfb is enough):
//   build/rel/bin/bench_ingame_frame

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "combat/Collision.h"
#include "combat/Projectile.h"
#include "combat/TalentAttributes.h"
#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/Random.h"
#include "engine/ShellDraw.h"
#include "engine/Sprite.h"
#include "game/GameScreenDraw.h"
#include "game/GameWorld.h"
#include "game/IngameApp.h"
#include "game/ScreenMainGame.h"
#include "net/PlayerSlots.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/GlWindow.h"
#include "SoftwareDevice.h"
#include "platform/sdl/SdlSystem.h"
#include "world/Human.h"

namespace {

struct Scene {
    std::unique_ptr<plat::GlWindow> window;
    std::unique_ptr<plat::Graphics> gfx;
    std::unique_ptr<plat::SdlSystem> system;
    std::unique_ptr<ShellDraw> draw;
    std::unique_ptr<ScreenMainGame> game;
};
Scene* scene = nullptr;

bool setUp() {
    scene = new Scene;
    if (!openSoftwareDevice(scene->window, scene->gfx)) return false;
    scene->system = std::make_unique<plat::SdlSystem>();
    scene->draw = std::make_unique<ShellDraw>(*scene->gfx, *scene->system);
    if (!scene->draw->initGraphics(false)) return false;
    initSpritePool();
    buildAnimationTable();
    wireIngame();
    setGameDrawService(scene->draw.get());

    // Four players: this peer hosts; the others' slots stay alive below.
    RoomState& room = roomState();
    room.roomId = 7;
    room.localSlot = 0;
    const int classes[4] = {Knight, Healer, Gunner, Mage};
    for (int slot = 0; slot < 4; ++slot) {
        occupySlot(slot, "10.0.0." + std::to_string(slot + 1));
        setSlotClass(slot, static_cast<uint8_t>(classes[slot]));
        setSlotName(slot, "Player" + std::to_string(slot));
    }
    scene->game = std::make_unique<ScreenMainGame>();
    return true;
}

// Each benchmark starts from the screen as a game starts it, whatever ran before.
void freshGame() {
    scene->game.reset();
    projectileState().reset();
    scene->game = std::make_unique<ScreenMainGame>();
}

void keepPlayersAlive() {
    RoomState& room = roomState();
    room.connectGrace = 0.0f;
    for (int slot = 0; slot < 4; ++slot) room.slots.liveness[static_cast<size_t>(slot)] = 4.0f;
}

// Healer attacks from every hero in a ring of directions, topped up to `count`.
void topUpProjectiles(size_t count) {
    const Vec2 at = scene->game->localHero->getPosition();
    int k = 0;
    while (projectileList().size() < count) {
        const float angle = static_cast<float>(k++) * 0.37f;
        spawnProjectile(1, k % 4, at.x, at.y, std::cos(angle), std::sin(angle), 1.0f, 0);
    }
}

void worldStep() {
    const float dt = 1.0f / 60.0f;
    scene->game->localHero->update(dt);
    for (auto& hero : scene->game->heroes) hero->update(dt);
    checkCollisions();
    updateProjectiles(dt);
}

void BM_UpdateAndCollision(benchmark::State& state) {
    if (!scene) {
        state.SkipWithError("no display or no data");
        return;
    }
    const auto count = static_cast<size_t>(state.range(0));
    freshGame();
    keepPlayersAlive();
    for (auto _ : state) {
        state.PauseTiming();
        topUpProjectiles(count);
        state.ResumeTiming();
        worldStep();
    }
    state.counters["projectiles"] = static_cast<double>(count);
}
BENCHMARK(BM_UpdateAndCollision)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

// CPU time of the calling thread, in seconds.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One frame as the game makes it, with `count` live projectiles: update,
// clear, draw and present.
void drawnFrame(size_t count) {
    keepPlayersAlive();
    topUpProjectiles(count);
    scene->game->update(1.0f / 60.0f);
    scene->gfx->beginFrame();
    scene->gfx->clear(0xFF000000u);
    scene->game->draw();
    scene->gfx->present();
}

void BM_DrawnFrame(benchmark::State& state) {
    if (!scene) {
        state.SkipWithError("no display or no data");
        return;
    }
    const auto count = static_cast<size_t>(state.range(0));
    freshGame();
    scene->gfx->resetStats();
    const long long leftOutBefore = graphicsResources().pixelsLeftOut;
    const double mainBefore = threadSeconds();
    for (auto _ : state) drawnFrame(count);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const plat::GraphicsStats drawn = scene->gfx->stats();
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["drawCalls"] = drawn.drawCalls / frames;
    state.counters["quads"] = drawn.quads / frames;
    state.counters["leftOut"] = static_cast<double>(graphicsResources().pixelsLeftOut - leftOutBefore) / frames;
    // The part of the CPU column that the main thread spends (the game, the
    // driver's vertex work and binning), in ms a frame; the rest is the
    // renderer's threads.
    state.counters["mainMs"] = (threadSeconds() - mainBefore) * 1000.0 / frames;
}
BENCHMARK(BM_DrawnFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The frame as it stands, drawn with or without the covered parts and read
// back; the effect clocks and the random numbers start alike for both.
std::vector<uint8_t> picture(bool leaveOut) {
    GraphicsResources& gr = graphicsResources();
    const float fire = gr.fireTime, noise = gr.noiseTime;
    gr.leaveOutCovered = leaveOut;
    srand15(12345);
    scene->gfx->beginFrame();
    scene->gfx->clear(0xFF000000u);
    scene->game->draw();
    std::vector<uint8_t> rgba(static_cast<size_t>(plat::kBackBufferWidth) * plat::kBackBufferHeight * 4);
    scene->gfx->readBackBuffer(rgba.data());
    scene->gfx->present();
    gr.fireTime = fire;
    gr.noiseTime = noise;
    gr.leaveOutCovered = true;
    return rgba;
}

// Leaving out covered parts must not change one pixel: the benchmark's scene,
// with and without projectiles, at a few camera positions and zooms (set
// TS_BENCH_PICTURE_CHECK to run it after the benchmarks).
void checkPictures() {
    const Vec2 offsets[] = {{0, 0}, {37, -13}, {300.6f, 211.2f}, {-517, 389}};
    for (size_t count : {size_t{0}, size_t{200}}) {
        freshGame();
        for (int frame = 0; frame < 30; ++frame) {
            keepPlayersAlive();
            topUpProjectiles(count);
            scene->game->update(1.0f / 60.0f);
        }
        // The game's own zoom first.
        for (float zoom : {getCamera().zoom, 1.0f, 0.85f}) {
            for (const Vec2& offset : offsets) {
                Camera& cam = getCamera();
                const Vec2 at = cam.position;
                const float zoomWas = cam.zoom;
                cam.position = {at.x + offset.x, at.y + offset.y};
                cam.zoom = zoom;
                const long long leftOutBefore = graphicsResources().pixelsLeftOut;
                const std::vector<uint8_t> cut = picture(true);
                const long long leftOut = graphicsResources().pixelsLeftOut - leftOutBefore;
                const std::vector<uint8_t> whole = picture(false);
                cam.position = at;
                cam.zoom = zoomWas;
                long long differing = 0;
                for (size_t i = 0; i < cut.size(); i += 4)
                    differing += !std::equal(cut.begin() + static_cast<long>(i), cut.begin() + static_cast<long>(i) + 4,
                                             whole.begin() + static_cast<long>(i));
                std::printf("picture check: %zu projectiles, camera %+.1f %+.1f, zoom %.2f: %lld pixels left out, "
                            "%lld of %d pixels differ\n",
                            count, offset.x, offset.y, zoom, leftOut, differing,
                            plat::kBackBufferWidth * plat::kBackBufferHeight);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp()) {
        std::fprintf(stderr, "set-up failed: a display and the generated data are needed\n");
        delete scene;
        scene = nullptr;
    }
    // TS_BENCH_FRAMES=n[,projectiles]: only that many frames, drawn as
    // DrawnFrame draws them (for counting instructions under valgrind, which
    // a loaded machine does not disturb).
    if (const char* frames = std::getenv("TS_BENCH_FRAMES"); scene && frames) {
        const long n = std::strtol(frames, nullptr, 10);
        const char* comma = std::strchr(frames, ',');
        const size_t count = comma ? std::strtoul(comma + 1, nullptr, 10) : 0;
        freshGame();
        for (long i = 0; i < n; ++i) drawnFrame(count);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    if (scene && std::getenv("TS_BENCH_PICTURE_CHECK")) checkPictures();
    if (scene) {
        scene->game.reset();
        projectileState().reset();
        destroySpritePool();
        scene->draw->releaseGraphics(false);
    }
    benchmark::Shutdown();
    return 0;
}
