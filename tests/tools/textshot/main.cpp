// Draws one text with the game's fonts on black, frame after frame, so that a
// script test can compare what the game shows with the text it should be.
// The window is as large as the game's picture on a 1280 x 1024 screen and
// centred there, so both land on the same screen pixels. Prints "ready" once
// the picture stands.
//   textshot FONT ARGB X Y TEXT [seconds]
// FONT is a FontId, ARGB in hex, (X, Y) the back-buffer pixel the text is
// centred on, as the game's centred texts are.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/GraphicsResources.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/GlWindow.h"

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 6) {
        std::fprintf(stderr, "usage: textshot FONT ARGB X Y TEXT [seconds]\n");
        return 1;
    }
    const int font = std::atoi(argv[1]);
    const uint32_t argb = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 16));
    const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
    const std::string text = argv[5];
    const double seconds = argc > 6 ? std::atof(argv[6]) : 30.0;

    auto window = plat::GlWindow::create("textshot", 1280, 960, true);
    if (!window) return 2;
    auto gfx = plat::createGlGraphics(*window);
    if (!gfx->createDevice()) return 3;
    setGraphicsDevice(gfx.get());
    if (initGraphics(true) != GraphicsOk) return 4;
    const int handle = fontHandle(font);
    if (handle < 0) return 5;

    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0;; ++frame) {
        if (!window->pumpEvents()) break;
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) break;
        gfx->beginFrame();
        gfx->clear(0xFF000000u);
        gfx->drawText(handle, text, x, y, argb, plat::AlignCenter | plat::AlignVCenter);
        gfx->present();
        if (frame == 10) std::printf("ready\n");
    }
    releaseGraphics(true);
    setGraphicsDevice(nullptr);
    return 0;
}
