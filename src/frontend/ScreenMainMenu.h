#pragma once
// The main menu: Play (the lobby), the tutorial, a picture browser, the
// options, a picture sequence and quitting behind a confirmation.

#include <memory>
#include <vector>

#include "net/frontend/MenuButton.h"
#include "engine/GameScreen.h"

class AnimatedSprite;

enum MainMenuState : int {
    Main = 0,
    PictureBrowser = 1,
    Options = 2,
    PictureSequence = 3,
    QuitConfirm = 4,
};

// Settings of the run that the options change (not saved).
struct MainMenuSettings {
    bool quickCast = false;
    void reset() { *this = MainMenuSettings{}; }
};
MainMenuSettings& mainMenuSettings();
inline bool& quickCast() { return mainMenuSettings().quickCast; }

class ScreenMainMenu : public GameScreen {
public:
    ScreenMainMenu();
    ~ScreenMainMenu() override;
    void update(float dt) override;
    void draw() override;

    int menuState = Main;
    int pictureIndex = 0;

    AnimatedSprite* backgroundSprite = nullptr;
    AnimatedSprite* pagePanel = nullptr;
    AnimatedSprite* sequencePicture = nullptr;
    AnimatedSprite* browserPicture = nullptr;
    AnimatedSprite* sidePicture = nullptr;

    using Button = frontend::MenuButton;
    using Box = frontend::MenuCheckbox;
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
