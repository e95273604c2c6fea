/*
 * Records which screen should come next and sorts the ids that name one.
 */
#include "engine/GameScreen.h"

GameScreen::~GameScreen() = default;

void GameScreen::requestScreen(ScreenId id) {
    if (requestedScreen != ScreenIdNone) return;
    requestedScreen = id;
    switchRequested = true;
}

// 6 lies inside the range but has no enumerator, so it is excluded by hand.
bool isKnownScreenId(int id) { return id >= ScreenIdQuit && id <= ScreenIdRecreate && id != 6; }

const char* screenName(int id) {
    switch (id) {
    case ScreenIdSplashVeltrin: return "ScreenSplashVeltrin";
    case ScreenIdSplashLogo: return "ScreenSplashLogo";
    case ScreenIdMainMenu: return "ScreenMainMenu";
    case ScreenIdOption: return "ScreenOption";
    case ScreenIdLobby: return "ScreenLobby";
    case ScreenIdEditor: return "ScreenEditor";
    case ScreenIdMainGame: return "ScreenMainGame";
    // ScreenIdQuit and ScreenIdRecreate also end here, although isKnownScreenId accepts them.
    default: return "";
    }
}
