/*
 * Drives the main menu with scripted mouse and key input and checks its states, sprites, sounds
 * and settings. The fixture builds the menu on a fake frontend and a null audio device; a test
 * changes the fake input, runs frames, and reads the result from the menu's fields or from global
 * state such as soundState(). Input reaches the menu when frame() updates it, so press() and
 * click() wrap the frames that one gesture needs. Global state outlives a test, which is why sound
 * and voice state are reset on both sides.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/SoundTable.h"
#include "engine/Sprite.h"
#include "frontend/FrontendHooks.h"
#include "frontend/ScreenMainMenu.h"
#include "net/PlayerSlots.h"
#include "platform/null/NullAudio.h"
#include "platform/null/NullUdpSocket.h"
#include "unit/net/test_chat_fakes.h"
#include "voice/VoiceChat.h"

namespace {

constexpr int kEscape = 0x1B, kEnter = 0x0D;

// The menu on the null sound device with a loaded sound table.
struct MenuTest : ::testing::Test {
    FakeFrontend fake;
    // Borrowed: the factory hands the device over as a unique_ptr, and this pointer lets the tests
    // look at it. It stays null until the factory has run.
    plat::NullAudio* audio = nullptr;
    std::unique_ptr<ScreenMainMenu> menu;
    void SetUp() override {
        initSpritePool();
        mainMenuSettings().reset();
        soundState().reset();
        voiceState().reset();
        // Must come before loadSounds(), which makes the device through this factory. The lambda
        // holds the fixture's this, so TearDown takes the factory out again.
        setAudioFactory([this] {
            auto a = std::make_unique<plat::NullAudio>();
            a->requireFiles = false;
            audio = a.get();
            return a;
        });
        loadSounds();
        ASSERT_NE(audio, nullptr);
        fake.install();
        fake.mx = fake.my = 1000;
        menu = std::make_unique<ScreenMainMenu>();
        frame();
    }
    void TearDown() override {
        // The menu goes first because its sprites belong to the pool destroyed next.
        menu.reset();
        destroySpritePool();
        soundState().reset();
        setAudioFactory(nullptr);
        voiceState().reset();
        frontend::frontendHooks().reset();
        roomState().reset();
    }
    // The SoundIds played since the last clearSounds.
    size_t playMark = 0;
    // Turns device plays back into table indices by comparing sound handles. A play that matches
    // no entry adds nothing, and one whose handle sits in two entries adds both.
    std::vector<int> sounds() const {
        std::vector<int> ids;
        for (size_t i = playMark; i < audio->plays.size(); ++i)
            for (int id = 0; id < static_cast<int>(soundState().table.size()); ++id)
                if (soundState().table[id].sound == audio->plays[i].sound) ids.push_back(id);
        return ids;
    }
    void clearSounds() { playMark = audio->plays.size(); }
    void stopAllSounds() {
        for (int c = 0; c < audio->channelCount(); ++c) audio->stop(c);
    }
    void frame() {
        menu->update(0.016f);
        fake.roll();
    }
    void press(int vk) {
        fake.down[vk] = true;
        frame();
        fake.down[vk] = false;
        frame();
    }
    // The pointer rests on the sprite's position for one frame before the left button (virtual key
    // 1) goes down, the button stays down for two frames, and it is released while still over the
    // sprite. The pointer then moves away so that later checks see no hover.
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
    clearSounds();
    press(kEscape);
    ASSERT_EQ(menu->menuState, QuitConfirm);
    EXPECT_EQ(sounds(), std::vector<int>{2});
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
    // Both later requests, the tutorial's and the confirmed quit, must leave the lobby request in
    // place.
    click(*menu->tutorialButton);
    press(kEscape);
    press(kEnter);
    EXPECT_EQ(menu->requestedScreen, ScreenIdLobby);
}

TEST_F(MenuTest, TutorialPreparesAOnePlayerGame) {
    int tutorialStarts = 0;
    frontend::frontendHooks().startTutorial = [&] { ++tutorialStarts; };
    // A leftover room with non-zero slot, class and level, so that the zeros below prove a reset
    // and not a default.
    ASSERT_TRUE(occupySlot(2, "192.0.2.12"));
    roomState().localSlot = 2;
    roomState().localHeroClass = 3;
    shellState().LevelByte = 2;
    click(*menu->tutorialButton);
    EXPECT_EQ(menu->requestedScreen, ScreenIdMainGame);
    EXPECT_EQ(tutorialStarts, 1);
    EXPECT_FALSE(isSlotUsed(2));
    EXPECT_EQ(roomState().localSlot, 0);
    EXPECT_EQ(roomState().localHeroClass, 0);
    EXPECT_EQ(shellState().LevelByte, 0);
}

TEST_F(MenuTest, VolumeStepsEndExactlyAtTheirLimits) {
    click(*menu->optionsButton);
    ASSERT_EQ(menu->menuState, Options);
    soundState().musicVolume = 0.3f;
    // With steps of a tenth, float subtraction from 0.3 can leave a tiny remainder, so the exact
    // comparison with 0 needs the menu to land on its limit.
    for (int i = 0; i < 3; ++i) click(*menu->musicDownButton);
    EXPECT_EQ(soundState().musicVolume, 0.0f);
    EXPECT_FALSE(menu->musicDownButton->sprite->active);
    soundState().effectsVolume = 0.9f;
    frame();
    click(*menu->effectsUpButton);
    EXPECT_EQ(soundState().effectsVolume, 1.0f);
    EXPECT_FALSE(menu->effectsUpButton->sprite->active);
    EXPECT_EQ(drawnVolumes(), "100 %;0 %;");
    press(kEnter);
    EXPECT_EQ(menu->menuState, Main);
    EXPECT_EQ(drawnVolumes(), "");
}

TEST_F(MenuTest, OptionBoxesFlipTheirSettings) {
    plat::NullUdpNetwork net;
    VoiceChat voice(&net, nullptr, nullptr);
    voiceState().voiceChat = &voice;
    shellState().fullscreenMode = true;
    voiceState().voiceDisabled = true;
    // The boxes take their ticks when the menu is constructed, so it is rebuilt after the settings
    // change. The voice box shows the opposite of voiceDisabled.
    menu = std::make_unique<ScreenMainMenu>();
    EXPECT_TRUE(menu->fullscreenBox->checked);
    EXPECT_FALSE(menu->voiceBox->checked);
    EXPECT_FALSE(menu->quickCastBox->checked);
    frame();
    click(*menu->optionsButton);
    // Voice starts disabled, so the first click must leave voiceDisabled false and the second
    // true. The peers are added again each time so that an empty list is the work of that click.
    for (bool voiceOffAfter : {false, true}) {  // every click clears the peers, on or off
        voice.addPeer("192.0.2.11");
        voice.addPeer("192.0.2.12");
        click(*menu->voiceBox);
        EXPECT_TRUE(voice.peers().empty());
        EXPECT_EQ(voiceState().voiceDisabled, voiceOffAfter);
    }
    click(*menu->quickCastBox);
    click(*menu->fullscreenBox);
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
    // The browser left the index at 3. The sequence starts again at 0, Enter moves it to 1 and the
    // button to 2, the last picture, where Next gives way to Ok.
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

    ASSERT_TRUE(isMenuMusicPlaying());  // the first menu started it
    clearSounds();
    // The new menu is constructed before the assignment deletes the old one, so for a moment both
    // exist. The music is already playing, so the constructor must start nothing.
    menu = std::make_unique<ScreenMainMenu>();
    EXPECT_TRUE(sounds().empty());
    stopAllSounds();
    menu = std::make_unique<ScreenMainMenu>();
    EXPECT_EQ(sounds(), std::vector<int>{0});
}

TEST_F(MenuTest, ClosingGivesEveryPoolSpriteBack) {
    menu.reset();
    int inUse = 0;
    for (const auto& s : spritePool()) inUse += s.inUse;
    EXPECT_EQ(inUse, 0);
}

}  // namespace
