#pragma once
// The running game (screen 9): builds a whole game from what the lobby or the
// main menu left behind, runs the world in one fixed order every frame, draws
// it, and tears it all down again.

#include <memory>
#include <vector>

#include "engine/GameScreen.h"
#include "engine/Vec2.h"

class AnimatedSprite;
class Environment;
class Human;

class ScreenMainGame : public GameScreen {
public:
    ScreenMainGame();
    ~ScreenMainGame() override;

    void update(float dt) override;
    void draw() override;

    // The local player's keys and mouse, defined with the hero input; update
    // runs them only while local input is let through.
    void handleInput();
    void handleDebugKeys();
    // The HUD's move marker at a world point (move orders).
    void placeMoveMarker(Vec2 point);

    char textBuffer[64] = {};
    int armedSkill = 0;          // 0 none, 1..4 = Q, W, E, R armed for the next click
    float gameOverTimer = 0.0f;  // seconds since the game ended
    std::unique_ptr<Environment> environment;
    std::unique_ptr<Human> localHero;             // the hero the local player controls
    std::vector<std::unique_ptr<Human>> heroes;   // world heroes by slot; the local one hidden
    AnimatedSprite* waitingOverlay = nullptr;     // not owned
    float clickCooldown = 0.0f;   // until the next right-button move order
    float stateSendTimer = 0.0f;  // until the next periodic HeroState
    bool worldPress = false;      // the left button went down on the world

    // Parts of the frame, in the order update runs them.
    void applyHeroStates();
    void checkHost();
    void updateWaitingOverlay();
    void sendHeroState();

private:
    void tearDown();
    void playEndMusic();
    bool endMusicPlayed = false;
};
