#pragma once
// The in-game menu: pages drawn over the running game (main, picture
// browser, options, picture sequence, quit confirmation). Built and torn
// down with the HUD, updated from its per-frame update while the game runs;
// its sprites live in the HUD's `menuSprites` and the buttons only use them.

#include <memory>

class AnimatedSprite;
class Checkbox;
class UIButton;

enum MenuPage : int {
    MenuClosed = 0,
    MenuMain = 1,
    MenuBrowser = 2,
    MenuOptions = 3,
    MenuSequence = 4,
    MenuQuit = 5,
};

struct InGameMenu {
    int pictureIndex = 0;  // browser 0..3, sequence 0..2

    // Sprites kept in menuSprites, not owned here. The waiting overlay is
    // the first of them; the in-game screen shows and hides it.
    AnimatedSprite* waitingOverlay = nullptr;
    AnimatedSprite* menuBackground = nullptr;
    AnimatedSprite* browserPicture = nullptr;
    AnimatedSprite* pagePanel = nullptr;
    AnimatedSprite* sequencePicture = nullptr;

    std::unique_ptr<UIButton> nextButton, resumeButton, browserButton, optionsButton, sequenceButton,
        quitButton, prevArrow, nextArrow, cancelButton, okButton;
    std::unique_ptr<Checkbox> fullscreenBox, quickCastBox;
    std::unique_ptr<UIButton> effectsDownButton, effectsUpButton, musicDownButton, musicUpButton;

    InGameMenu();
    ~InGameMenu();
    void reset();
};
InGameMenu& inGameMenu();

// The open page (shellState().menuPage): 0 closed; local input is ignored
// while it is not 0, and the tutorial's world stands still.
int menuPage();
// Whether the menu's background shows (the lag notice gives way to it).
bool menuBackgroundShown();

// Empties menuSprites, makes the overlay, pictures and buttons, closes.
void buildInGameMenu();
// Applies a page's layout and opens it (0 closes; every game end does).
void showInGameMenuPage(int page);
// The open page's buttons, then Escape (also while closed).
void updateInGameMenu(float dt);
// Deletes the menu's sprites and buttons; the page is 0 afterwards.
void destroyInGameMenu();
