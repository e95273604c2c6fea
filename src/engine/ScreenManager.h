#pragma once
// Runs the one current screen: fades to black and back around a switch,
// holds the fade into the game until every player is ready, draws the
// loading texts over the black picture and ducks the music around the game.
// It also starts and stops the services that live for the whole run.

#include <memory>
#include <vector>

#include "engine/GameScreen.h"
#include "engine/Services.h"
#include "engine/Sprite.h"

enum FadeState : int { FadeIdle = 0, FadeOut = 1, FadeSwitch = 2, FadeIn = 3 };

enum MusicFadeState : int { MusicSteady = 0, MusicRising = 1, MusicFalling = 2 };

class ScreenManager {
public:
    explicit ScreenManager(const EngineServices& services);
    ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    void update(float dt);
    void draw();

    GameScreen* currentScreen() const { return current.get(); }
    AnimatedSprite& fadeSprite() { return *fadeSprites.front(); }

    std::unique_ptr<GameScreen> current;
    ScreenId currentId = ScreenIdNone;
    ScreenId nextId = ScreenIdSplashVeltrin;
    std::vector<std::unique_ptr<AnimatedSprite>> fadeSprites;
    bool holdFrame = false;
    FadeState fadeState = FadeSwitch;

    // Music ducking.
    MusicFadeState musicFadeState = MusicSteady;
    MusicFadeState lastMusicFadeState = MusicSteady;
    float musicFadeTimer = 0.35f;
    float musicFadeDuration = 0.35f;
    float volumePreviewTimer = 0.0f;

private:
    void decideMusicFade(float ducked);
    void fadeOut(float dt, bool gameInvolved);
    void startBarrier(float dt);
    void runMusicFade(float dt, float ducked);
    void switchScreen(bool gameInvolved, float ducked);
    void drawLoadingTexts();

    EngineServices services_;
};
