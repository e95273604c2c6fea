#pragma once
// The two timed pictures before the main menu. The first passes to the
// second after 3 s, the second to the main menu after 2 s; a skip key on
// either goes straight to the main menu.

#include "engine/GameScreen.h"

class AnimatedSprite;

// What both splash screens share: the picture, its clock and the draw.
class ScreenSplash : public GameScreen {
public:
    void draw() override;
    ~ScreenSplash() override;

    AnimatedSprite* splashSprite = nullptr;
    float splashTimer = 0.0f;

protected:
    explicit ScreenSplash(int texture);
    // Space, Enter, Escape or a mouse button pressed in this frame.
    static bool skipKeyTriggered();
};

class ScreenSplashVeltrin : public ScreenSplash {
public:
    ScreenSplashVeltrin();
    void update(float dt) override;
};

class ScreenSplashLogo : public ScreenSplash {
public:
    ScreenSplashLogo();
    void update(float dt) override;
};
