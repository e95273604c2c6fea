/*
 * Holds the menu's page state and the widgets that all its pages share. The public update and draw
 * are called by way of GameScreen, and update passes each frame to one private handler chosen by
 * menuState.
 */
#pragma once
// The main menu: Play (the lobby), the tutorial, a picture browser, the
// options, a picture sequence and quitting behind a confirmation.

#include <memory>
#include <vector>

#include "engine/MenuButton.h"
#include "engine/GameScreen.h"
#include "game/MenuSettings.h"

class AnimatedSprite;

enum MainMenuState : int {
    Main = 0,
    PictureBrowser = 1,
    Options = 2,
    PictureSequence = 3,
    QuitConfirm = 4,
};


class ScreenMainMenu : public GameScreen {
public:
    ScreenMainMenu();
    ~ScreenMainMenu() override;
    void update(float dt) override;
    void draw() override;

    int menuState = Main;
    // Shared by the browser and the sequence; updateMain sets it to 0 on entering either.
    int pictureIndex = 0;

    // These may be null when no sprite was obtained, so they are checked before use and released
    // in the destructor.
    AnimatedSprite* backgroundSprite = nullptr;
    AnimatedSprite* pagePanel = nullptr;
    AnimatedSprite* sequencePicture = nullptr;
    AnimatedSprite* browserPicture = nullptr;
    AnimatedSprite* sidePicture = nullptr;

    using Button = ui::MenuButton;
    using Box = ui::MenuCheckbox;
    std::unique_ptr<Button> playButton, tutorialButton, browserButton, optionsButton,
        sequenceButton, quitButton;
    std::unique_ptr<Button> cancelButton, okButton, nextButton, prevArrow, nextArrow;
    std::unique_ptr<Box> fullscreenBox, quickCastBox, voiceBox;
    std::unique_ptr<Button> effectsDownButton, musicDownButton, effectsUpButton, musicUpButton;

    // The pointer, drawn over everything.
    std::vector<AnimatedSprite*> cursorSprites;

private:
    void updateMain();
    void updateBrowser();
    void updateOptions();
    void updateSequence();
    void updateQuitConfirm();
    void clickSound();
};
