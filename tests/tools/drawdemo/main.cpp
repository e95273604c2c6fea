// Draws a few sprites of the data in the working directory and a colour
// mark-up text in a real window, frame after frame, so that a screen test
// can take a screenshot. Prints "ready" once the picture stands.
//   drawdemo [seconds]

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/Sprite.h"
#include "engine/SpriteDraw.h"
#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/GlWindow.h"

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    auto window = plat::GlWindow::create("drawdemo", plat::kBackBufferWidth, plat::kBackBufferHeight, true);
    if (!window) return 2;
    auto gfx = plat::createGlGraphics(*window);
    if (!gfx->createDevice()) return 3;
    setGraphicsDevice(gfx.get());
    if (initGraphics(true) != GraphicsOk) return 4;

    initSpritePool();
    Camera& cam = getCamera();
    cam.position = {1000.0f, 500.0f};
    // World sprites: frame 1 of sheet 0, and sheet 1 outlined in red.
    AnimatedSprite* framed = acquireSprite(0, 64, 40, 1, 700.0f, 600.0f, 2.0f);
    AnimatedSprite* outlined = acquireSprite(1, 64, 64, 0, 1000.0f, 600.0f, 2.0f);
    outlined->shader = 13;
    AnimatedSprite* culled = acquireSprite(1, 64, 64, 0, 3000.0f, 600.0f, 2.0f);
    (void)framed; (void)culled;
    // An interface sprite drawn after the post pass, tinted blue.
    Sprite icon;
    icon.inUse = icon.active = true;
    icon.cameraFlags = CameraScreen;
    icon.texture = 2;
    icon.frameWidth = icon.frameHeight = 32;
    icon.scaleX = icon.scaleY = 3.0f;
    icon.x = 300.0f;
    icon.y = 100.0f;
    icon.colour = 0x000000FFu;

    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    for (int frame = 0;; ++frame) {
        if (!window->pumpEvents()) break;
        auto now = std::chrono::steady_clock::now();
        graphicsResources().frameTime = std::chrono::duration<float>(now - last).count();
        last = now;
        if (std::chrono::duration<double>(now - start).count() > seconds) break;

        gfx->beginFrame();
        gfx->clear(0xFF000000u);
        drawSpritePool(spritePool());
        postProcessPass();
        drawSprites(std::vector<Sprite*>{&icon});
        drawMarkupText("Hold @0xFFFFC028@<LEFT CLICK>@/@ to attack the crate.", FontMonoSmall, -400.0f, -150.0f,
                       FontMonoSmallBold);
        graphicsResources().fireTimeAdvanced = false;
        gfx->present();
        if (frame == 10) std::printf("ready\n");
    }
    destroySpritePool();
    releaseGraphics(true);
    setGraphicsDevice(nullptr);
    return 0;
}
