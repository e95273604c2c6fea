#pragma once
// The base of every screen, and the ids by which screens ask for each other.

enum ScreenId : int {
    ScreenIdNone = 0,
    ScreenIdQuit = 1,
    ScreenIdSplashVeltrin = 2,
    ScreenIdSplashLogo = 3,
    ScreenIdMainMenu = 4,
    ScreenIdOption = 5,
    ScreenIdLobby = 7,
    ScreenIdEditor = 8,
    ScreenIdMainGame = 9,
    ScreenIdRecreate = 10,
};

// Ids that name a screen, quit or the re-creation; the manager ignores others.
bool isKnownScreenId(int id);
// The class name of a screen id ("ScreenMainMenu"), or "" for other ids.
const char* screenName(int id);

class GameScreen {
public:
    bool switchRequested = false;
    ScreenId requestedScreen = ScreenIdNone;

    virtual void update(float dt) = 0;
    virtual void draw() = 0;
    virtual ~GameScreen();

    // Asks for another screen; only the first request of a screen's life counts.
    void requestScreen(ScreenId id);
};

// The options screen: a screen that does nothing.
class ScreenOption : public GameScreen {
public:
    void update(float) override {}
    void draw() override {}
};
