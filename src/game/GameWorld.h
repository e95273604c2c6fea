#pragma once
// The record of the running game that every part of it reads: the level, the
// heroes, the level number, the game-end state and the game clock. The in-game
// screen fills it when it starts and empties it when it goes; outside a game
// every pointer is none and `levelId` is -1, and readers treat none as absent.

#include <array>
#include <memory>
#include <vector>

class Environment;
class Human;
class LivingThings;
class ScreenMainGame;

enum GameEndState : int { GamePlaying = 0, GameWon = 1, GameLost = 2 };

struct GameWorld {
    std::array<float, 4> deathCounts{};  // per slot; outlives the screen
    Environment* environment = nullptr;
    float survivalTime = 0.0f;
    int gameEndState = GamePlaying;
    std::vector<std::unique_ptr<Human>>* heroes = nullptr;  // index = slot
    int levelId = -1;
    Human* localHero = nullptr;  // the hero the local player controls
    float gameTime = 0.0f;

    ScreenMainGame* currentGameScreen = nullptr;
    bool wavesStarted = false;

    // Everything but the death counts back to "no game".
    void clearGame();
    // Program-start state (death counts too).
    void reset() { *this = GameWorld{}; }
};
GameWorld& gameWorld();

// The world hero of a slot; none outside 0..3 or outside a game.
Human* worldHero(int slot);
// The controlled hero when not crippled, plus every shown world hero not crippled.
int countLivingPlayers();
// The world heroes by slot as plain pointers; empty outside a game.
std::vector<Human*> worldHeroList();
// The slot of a world hero; `fallback` for anything else.
int slotOfWorldHero(const LivingThings* hero, int fallback);
