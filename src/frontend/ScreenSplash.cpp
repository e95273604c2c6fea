/*
 * Shows two full-screen pictures in turn, each for a fixed time measured by adding up dt. The
 * first moves on to the second after 3 seconds, the second to the main menu after 2, and a skip
 * key in either goes straight to the menu.
 */
#include "frontend/ScreenSplash.h"

#include "engine/Sprite.h"
#include "engine/InputState.h"
#include "engine/ScreenDraw.h"

ScreenSplash::ScreenSplash(int texture) {
    switchRequested = false;
    requestedScreen = ScreenIdNone;
    splashSprite = acquireSprite(texture, 1024, 768, 0, 0.0f, 0.0f, 1.0f);
}

ScreenSplash::~ScreenSplash() {
    if (splashSprite) releaseSprite(splashSprite);
}

bool ScreenSplash::skipKeyTriggered() {
    // Space, Enter, Escape and the left and right mouse buttons.
    for (int vk : {0x20, 0x0D, 0x1B, 0x01, 0x02})
        if (isKeyTriggered(vk)) return true;
    return false;
}

void ScreenSplash::draw() {
    drawPoolSprites();
}

ScreenSplashVeltrin::ScreenSplashVeltrin() : ScreenSplash(43) {}

void ScreenSplashVeltrin::update(float dt) {
    splashTimer += dt;
    if (splashTimer > 3.0f) requestScreen(ScreenIdSplashLogo);
    if (skipKeyTriggered()) requestScreen(ScreenIdMainMenu);
}

ScreenSplashLogo::ScreenSplashLogo() : ScreenSplash(44) {}

void ScreenSplashLogo::update(float dt) {
    splashTimer += dt;
    if (splashTimer > 2.0f || skipKeyTriggered()) requestScreen(ScreenIdMainMenu);
}
