#include <gtest/gtest.h>

#include <memory>

#include "engine/Sprite.h"
#include "net/ScreenMainMenu.h"
#include "test_chat_fakes.h"

namespace {

constexpr int kEscape = 0x1B, kEnter = 0x0D;

struct MenuTest : ::testing::Test {
    FakeFrontend fake;
    std::unique_ptr<ScreenMainMenu> menu;
    void SetUp() override {
        initSpritePool();
        mainMenuSettings().reset();
        fake.install();
        fake.mx = fake.my = 1000;
        menu = std::make_unique<ScreenMainMenu>();
        frame();
    }
    void TearDown() override {
        menu.reset();
        frontend::resetPorts();
        destroySpritePool();
    }
    void frame() {
        fake.sync();
        menu->update(0.016f);
        fake.roll();
    }
    void press(int vk) {
        fake.down[vk] = true;
        frame();
        fake.down[vk] = false;
        frame();
    }
    void click(UIButton& b) {
        fake.mx = b.sprite->x;
        fake.my = b.sprite->y;
        frame();
        fake.down[1] = true;
        frame();
        frame();
        fake.down[1] = false;
        frame();
        fake.mx = fake.my = 1000;
        frame();
    }
    std::string drawnVolumes() {
        fake.drawn.clear();
        menu->draw();
        std::string out;
        for (const auto& d : fake.drawn) out += d.text + ";";
        return out;
    }
};

TEST_F(MenuTest, QuitConfirmationByKeysAndButtons) {
    fake.sounds.clear();
    press(kEscape);
    ASSERT_EQ(menu->menuState, QuitConfirm);
    EXPECT_EQ(fake.sounds, std::vector<int>{2});
    EXPECT_EQ(menu->cancelButton->sprite->x, 100.0f);
    EXPECT_EQ(menu->okButton->sprite->x, -100.0f);
    press(kEscape);
    EXPECT_EQ(menu->menuState, Main);
    EXPECT_EQ(menu->okButton->sprite->x, 0.0f);

    click(*menu->quitButton);
    ASSERT_EQ(menu->menuState, QuitConfirm);
    click(*menu->cancelButton);
    EXPECT_EQ(menu->menuState, Main);
    EXPECT_EQ(menu->requestedScreen, ScreenIdNone);
    press(kEscape);
    press(kEnter);
    EXPECT_EQ(menu->requestedScreen, ScreenIdQuit);
}

TEST_F(MenuTest, TheFirstRequestStandsUntilTheSwitch) {
    click(*menu->playButton);
    EXPECT_EQ(menu->requestedScreen, ScreenIdLobby);
    click(*menu->tutorialButton);
    press(kEscape);
    press(kEnter);
    EXPECT_EQ(menu->requestedScreen, ScreenIdLobby);
}

TEST_F(MenuTest, TutorialPreparesAOnePlayerGame) {
    click(*menu->tutorialButton);
    EXPECT_EQ(menu->requestedScreen, ScreenIdMainGame);
    EXPECT_EQ(fake.tutorialStarts, 1);
    EXPECT_EQ(fake.tutorialSlotResets, 1);
}

TEST_F(MenuTest, VolumeStepsEndExactlyAtTheirLimits) {
    click(*menu->optionsButton);
    ASSERT_EQ(menu->menuState, Options);
    fake.music = 0.3f;
    for (int i = 0; i < 3; ++i) click(*menu->musicDownButton);
    EXPECT_EQ(fake.music, 0.0f);
    EXPECT_FALSE(menu->musicDownButton->sprite->active);
    fake.effects = 0.9f;
    frame();
    click(*menu->effectsUpButton);
    EXPECT_EQ(fake.effects, 1.0f);
    EXPECT_FALSE(menu->effectsUpButton->sprite->active);
    EXPECT_EQ(drawnVolumes(), "100 %;0 %;");
    press(kEnter);
    EXPECT_EQ(menu->menuState, Main);
    EXPECT_EQ(drawnVolumes(), "");
}

TEST_F(MenuTest, OptionBoxesFlipTheirSettings) {
    fake.fullscreen = true;
    fake.voiceOff = true;
    menu = std::make_unique<ScreenMainMenu>();
    EXPECT_TRUE(menu->fullscreenBox->checked);
    EXPECT_FALSE(menu->voiceBox->checked);
    EXPECT_FALSE(menu->quickCastBox->checked);
    frame();
    click(*menu->optionsButton);
    click(*menu->voiceBox);
    click(*menu->voiceBox);
    click(*menu->quickCastBox);
    click(*menu->fullscreenBox);
    EXPECT_EQ(fake.voicePeerClears, 2);  // every click, on or off
    EXPECT_TRUE(fake.voiceOff);
    EXPECT_TRUE(quickCast());
    EXPECT_EQ(fake.fullscreenToggles, 1);
    EXPECT_TRUE(menu->quickCastBox->checked);
}

TEST_F(MenuTest, PictureBrowserAndSequenceSteps) {
    click(*menu->browserButton);
    ASSERT_EQ(menu->menuState, PictureBrowser);
    EXPECT_FALSE(menu->prevArrow->sprite->active);
    for (int i = 0; i < 3; ++i) click(*menu->nextArrow);
    EXPECT_EQ(menu->pictureIndex, 3);
    EXPECT_EQ(menu->browserPicture->frame, 3);
    EXPECT_FALSE(menu->nextArrow->sprite->active);
    EXPECT_TRUE(menu->prevArrow->sprite->active);
    press(kEnter);
    EXPECT_EQ(menu->menuState, Main);

    click(*menu->sequenceButton);
    ASSERT_EQ(menu->menuState, PictureSequence);
    press(kEnter);
    click(*menu->nextButton);
    EXPECT_EQ(menu->pictureIndex, 2);
    EXPECT_FALSE(menu->nextButton->sprite->active);
    EXPECT_TRUE(menu->okButton->sprite->active);
    press(kEnter);
    EXPECT_EQ(menu->menuState, Main);
}

TEST_F(MenuTest, SidePictureFollowsTheLastHoveredButtonAndMusicIsNotRestarted) {
    EXPECT_EQ(menu->sidePicture->frame, 1);
    fake.mx = menu->optionsButton->sprite->x;
    fake.my = menu->optionsButton->sprite->y;
    frame();
    fake.mx = 1000;
    frame();
    EXPECT_EQ(menu->sidePicture->frame, 3);

    fake.sounds.clear();
    fake.musicPlaying = true;
    menu = std::make_unique<ScreenMainMenu>();
    EXPECT_TRUE(fake.sounds.empty());
    fake.musicPlaying = false;
    menu = std::make_unique<ScreenMainMenu>();
    EXPECT_EQ(fake.sounds, std::vector<int>{0});
}

TEST_F(MenuTest, ClosingGivesEveryPoolSpriteBack) {
    menu.reset();
    int inUse = 0;
    for (const auto& s : spritePool()) inUse += s.inUse;
    EXPECT_EQ(inUse, 0);
}

}  // namespace
