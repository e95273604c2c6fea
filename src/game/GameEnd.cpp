/*
 * Ends a game and leaves it again: endGame stores the result, showEndPanel sets the panel up from
 * that stored result, and leaveEndedGame returns the state to playing and asks for the next
 * screen.
 */
#include "game/GameEnd.h"

#include "engine/GameScreen.h"
#include "engine/UIButton.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/InGameMenu.h"
#include "game/ScreenMainGame.h"

void endGame(int result, bool showPanel) {
    if (result != GameWon && result != GameLost) return;
    // Must come before showEndPanel, which reads the result from here and does nothing while the
    // state still says playing.
    gameWorld().gameEndState = result;
    showInGameMenuPage(MenuClosed);
    if (showPanel) showEndPanel();
}

void showEndPanel() {
    const int result = gameWorld().gameEndState;
    if (result != GameWon && result != GameLost) return;
    HudState& h = hudState();
    if (h.endPanel) {
        h.endPanel->frame = result;  // 1 won, 2 lost
        h.endPanel->alpha = 0.0f;
        h.endPanel->active = true;
    }
    if (h.endPanelButton && h.endPanelButton->sprite) {
        h.endPanelButton->sprite->alpha = 0.0f;
        h.endPanelButton->sprite->active = true;
    }
}

void leaveEndedGame() {
    GameWorld& world = gameWorld();
    world.gameEndState = GamePlaying;
    if (ScreenMainGame* screen = world.currentGameScreen)
        screen->requestScreen(hookTutorialActive() ? ScreenIdMainMenu : ScreenIdLobby);
}
