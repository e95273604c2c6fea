// Frame time of a full sprite pool, batched and one draw call per quad.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteDraw.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/GlWindow.h"
#include "SoftwareDevice.h"

namespace fs = std::filesystem;

namespace {

// Measures a frame of the full sprite pool, once with batching and once without, and the clear and
// read-back alone as a baseline to hold them against. main builds one Scene and fills the shared
// pool before the benchmarks run; they then change just the sprites' scale and the batching
// switch, so both modes draw the same sprites.
struct Scene {
    std::unique_ptr<plat::GlWindow> window;
    std::unique_ptr<plat::Graphics> gfx;
    std::vector<uint8_t> pixels;
};
Scene* scene = nullptr;

// A 512 x 512 sheet of 64 x 64 frames in a colour of its own, as an uncompressed TGA.
std::string writeSheet(const fs::path& dir, int index) {
    std::string path = (dir / ("sheet" + std::to_string(index) + ".tga")).string();
    std::ofstream out(path, std::ios::binary);
    unsigned char header[18] = {0, 0, 2};
    // Width and height are little-endian: bytes 0 and 2 make 2 * 256 = 512. 32 bits a pixel; 0x28
    // means rows from the top and 8 alpha bits.
    header[12] = 0; header[13] = 2; header[14] = 0; header[15] = 2;
    header[16] = 32; header[17] = 0x28;
    out.write(reinterpret_cast<char*>(header), 18);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            int fx = x % 64 - 32, fy = y % 64 - 32;
            // Opaque disc in the middle of each frame: column 4 of the centre row gives fx = -28,
            // and 784 < 784 fails, so it is still transparent.
            bool inside = fx * fx + fy * fy < 28 * 28;
            // TGA stores blue first. The values fit a byte: index 2 gives 180, x = 511 gives 255.
            unsigned char bgra[4] = {static_cast<unsigned char>(index * 90), static_cast<unsigned char>(x / 2),
                                     static_cast<unsigned char>(y / 2), static_cast<unsigned char>(inside ? 255 : 0)};
            out.write(reinterpret_cast<char*>(bgra), 4);
        }
    // `out` closes as the function returns, so the file is complete before the caller loads it.
    return path;
}

bool setUp() {
    scene = new Scene;
    if (!openSoftwareDevice(scene->window, scene->gfx)) return false;
    setGraphicsDevice(scene->gfx.get());
    GraphicsResources& gr = graphicsResources();
    gr.messageBox = [](const std::string& t, const std::string& m) { std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str()); };

    // Effects from the game's list; sheets and the render target made here.
    fs::path dir = fs::temp_directory_path() / ("ts_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int i = 0; i < 3; ++i) gr.textureList.push_back(scene->gfx->loadTexture(writeSheet(dir, i)));
    fs::remove_all(dir);
    std::ifstream list("data/shaders/shaders.txt");
    std::string name;
    while (list >> name) {
        int fx = scene->gfx->loadEffect("data/shaders/" + name);
        // A failed effect still takes a place, as -1, so the later ones keep their positions from
        // the list.
        gr.effectList.push_back(scene->gfx->effectValid(fx) ? fx : -1);
    }
    if (gr.effectList.size() < 15) {
        std::fprintf(stderr, "run from the repo root: data/shaders/shaders.txt is needed\n");
        return false;
    }
    scene->gfx->createQuad();
    gr.quadCreated = true;
    gr.shaderTextures.push_back(scene->gfx->createRenderTarget(2048, 2048));

    // The pool, full: creation order is draw order within a layer, so a
    // realistic mix of sheets, effects and blend modes follows slot order.
    initSpritePool();
    // Fixed seed: the pool is the same on every run, so figures can be compared.
    srand15(7);
    for (int i = 0; i < kSpritePoolSize; ++i) {
        float x = static_cast<float>(rand15() % 1100) - 550.0f;
        float y = static_cast<float>(rand15() % 820) - 410.0f;
        // The sheet changes every 96 slots (0-95 sheet 0, 96-191 sheet 1, 288 back to 0); a sheet
        // holds 8 x 8 = 64 frames.
        AnimatedSprite* s = acquireSprite((i / 96) % 3, 64, 64, rand15() % 64, x, y, 1.0f);
        // Integer division cuts the pool into eight consecutive runs, 0 to 7, giving layers 25, 37
        // and so on up to 109.
        s->layer = (i * 8) / kSpritePoolSize * 12 + 25;  // eight layers
        // `*` binds before `&`, so the product is cut to its low 24 bits; alpha is set on its own
        // below.
        s->colour = static_cast<uint32_t>(rand15()) * 517u & 0x00FFFFFFu;
        s->alpha = 0.4f + (rand15() % 60) / 100.0f;
        s->angle = (rand15() % 628) / 100.0f;
        // Multiples of 64 are multiples of 16 too, so this test has to come first: slot 64 gets
        // 13, slot 16 gets 11.
        if (i % 64 == 0) s->shader = 13;             // outlined
        else if (i % 16 == 0) s->shader = 11;        // fading
        // Additive sprites come in runs of 20 in every 200 slots, not scattered singly.
        if (i % 200 < 20) s->blendMode = BlendAdditive;
    }
    scene->pixels.resize(static_cast<size_t>(plat::kBackBufferWidth) * plat::kBackBufferHeight * 4);
    return true;
}

// Arg: the sprites' size in pixels (16 for particles, 64 for characters and props).
void drawFrame(benchmark::State& state, bool batched) {
    if (!scene || !scene->gfx) {
        state.SkipWithError("no GL 3.3 context (run under xvfb-run)");
        return;
    }
    const float scale = static_cast<float>(state.range(0)) / 64.0f;
    // The pool is shared by the benchmarks, so each sets its own scale: 16 gives 0.25, 64 gives 1.
    for (AnimatedSprite& s : spritePool()) s.scaleX = s.scaleY = scale;
    scene->gfx->setBatching(batched);
    for (auto _ : state) {
        // Reset every frame, so the counters read after the loop hold the last frame's figures,
        // not a sum.
        scene->gfx->resetStats();
        scene->gfx->beginFrame();
        scene->gfx->clear(0xFF000000u);
        drawSpritePool(spritePool());
        // Reading the pixels back makes the frame's rendering finish inside the timed loop.
        scene->gfx->readBackBuffer(scene->pixels.data());
        benchmark::DoNotOptimize(scene->pixels.data());
    }
    state.counters["drawCalls"] = scene->gfx->stats().drawCalls;
    state.counters["quads"] = scene->gfx->stats().quads;
}

void Batched(benchmark::State& state) { drawFrame(state, true); }
void OneDrawPerQuad(benchmark::State& state) { drawFrame(state, false); }
void ReadBackOnly(benchmark::State& state) {
    if (!scene || !scene->gfx) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    for (auto _ : state) {
        scene->gfx->beginFrame();
        scene->gfx->clear(0xFF000000u);
        scene->gfx->readBackBuffer(scene->pixels.data());
    }
}

// Wall time, because the software renderer also works on threads of its own, which the main
// thread's CPU time would leave out.
BENCHMARK(Batched)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OneDrawPerQuad)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadBackOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!setUp()) std::fprintf(stderr, "no GL 3.3 context: the benchmarks report errors\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    destroySpritePool();
    resetGraphicsResources();
    if (scene) {
        // The device was created on the window, so it goes first.
        scene->gfx.reset();
        scene->window.reset();
        delete scene;
    }
    return 0;
}
