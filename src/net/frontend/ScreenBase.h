#pragma once
// The screen base of the front end's screens: the engine's GameScreen once
// it is part of the build, otherwise a stand-in of the same shape.

#if __has_include("engine/GameScreen.h")
#include "engine/GameScreen.h"
#else
class GameScreen {
public:
    bool switchRequested = false;
    int requestedScreen = 0;  // ScreenId, 0 = none

    virtual void update(float dt) = 0;
    virtual void draw() = 0;
    virtual ~GameScreen() = default;

    // A screen asks at most once: a pending request is never replaced.
    void requestScreen(int id) {
        if (requestedScreen != 0) return;
        requestedScreen = id;
        switchRequested = true;
    }
};
#endif
