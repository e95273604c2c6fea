// The front end under the real screen manager, headless: the splash timings,
// a skip key, the menu, a hosted room with its chat, and quitting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/InputState.h"
#include "engine/OfflineServices.h"
#include "engine/PlaceholderScreen.h"
#include "engine/ScreenManager.h"
#include "engine/ShellState.h"
#include "net/ChatConsole.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenLobby.h"
#include "frontend/ScreenMainMenu.h"
#include "frontend/ScreenSplash.h"
#include "frontend/FrontendApp.h"
#include "platform/null/NullUdpSocket.h"
#include "voice/VoiceChat.h"

namespace {

// Keeps only the strings passed to drawText; sprites, positions, fonts and colours are dropped, so
// a test can ask what was written but not where or how.
struct RecordingDraw : DrawService {
    std::vector<std::string> texts;
    bool initGraphics(bool) override { return true; }
    void releaseGraphics(bool) override {}
    void drawSprites(const std::vector<Sprite*>&) override {}
    void drawText(int, const std::string& text, int, int, uint32_t, unsigned) override {
        texts.push_back(text);
    }
    // 10 pixels a character: the lobby line holds 55.
    int measureText(int, const std::string& t) override { return static_cast<int>(t.size()) * 10; }
};

// The services are members declared before the manager, which holds pointers to them, and members
// die in reverse order. `clock` is the test's own sum of frame times, not real time.
class FrontendFlow : public ::testing::Test {
protected:
    plat::NullUdpNetwork sockets;
    frontend::RoomLayerNetwork network;
    SilentSound sound;
    RecordingDraw draw;
    std::unique_ptr<ScreenManager> manager;
    float clock = 0;

    // These accessors reach state shared by the whole process, so whatever an earlier test left
    // there is cleared before the manager is built.
    void SetUp() override {
        transport().reset();
        roomState().reset();
        voiceState().reset();
        resetShellState();
        resetChatConsole();
        inputState().reset();
        setUdpSocketFactory(&sockets);
        EngineServices services;
        services.network = &network;
        services.sound = &sound;
        services.draw = &draw;
        services.makeScreen = frontend::frontendScreens(placeholderScreens(&draw));
        manager = std::make_unique<ScreenManager>(services);
    }
    void TearDown() override {
        // The manager goes first, so its screens are destroyed before the shared state is reset
        // under them.
        manager.reset();
        resetChatConsole();
        transport().reset();
        roomState().reset();
    }
    // One frame of the loop: update, draw, then the input's roll-over.
    void frame(float dt = 1.0f / 64) {
        manager->update(dt);
        // Clearing between update and draw leaves `texts` holding the last frame alone.
        draw.texts.clear();
        manager->draw();
        // Must come after the update: a key set now but not in previousKeys is a fresh press, one
        // set in both is merely held.
        inputState().previousKeys = inputState().currentKeys;
        clock += dt;
    }
    // The default step of 1/64 s is exact in a float, so the sum does not drift: runFor(0.5f) is
    // 32 frames.
    void runFor(float seconds) {
        for (float end = clock + seconds; clock < end;) frame();
    }
    // Takes two frames. The one with the key up lets the same key count again, as the double n of
    // "ann" needs.
    void key(int vk) {
        inputState().currentKeys[vk] = 1;
        frame();
        inputState().currentKeys[vk] = 0;
        frame();
    }
    // The pointer rests on the button for a frame before the press, the press lasts two frames,
    // and the release gets its own. Afterwards the pointer is parked away from the button.
    void click(UIButton& b) {
        inputState().mouseScreenPos = {b.sprite->x, b.sprite->y};
        frame();
        inputState().currentKeys[1] = 1;
        frame();
        frame();
        inputState().currentKeys[1] = 0;
        frame();
        inputState().mouseScreenPos = {1000, 1000};
    }
    // Keys are virtual key codes, where letters have their upper-case value: 'a' is 97, less 32
    // gives 65.
    void typeText(const std::string& text) {
        for (char c : text) key(c == ' ' ? 0x20 : (c >= 'a' && c <= 'z' ? c - 32 : c));
    }
    // The whole string must match, so a trailing blank counts, as in "ann ".
    bool drew(const std::string& text) const {
        for (const auto& t : draw.texts)
            if (t == text) return true;
        return false;
    }
    // Running into the limit is not reported; the caller has to check the screen or the clock
    // afterwards.
    void runUntil(ScreenId id, float limit) {
        for (float end = clock + limit; clock < end && manager->currentId != id;) frame();
    }
};

TEST_F(FrontendFlow, SplashesRunThreeThenTwoSecondsThenTheMenu) {
    frame();
    ASSERT_EQ(manager->currentId, ScreenIdSplashVeltrin);
    runUntil(ScreenIdSplashLogo, 5);
    // The tolerance of 0.05 s is about three frames.
    EXPECT_NEAR(clock, 3.0 + 0.25 + 0.03, 0.05);  // 3 s, then the quarter-second fade-out
    const float logoAt = clock;
    runUntil(ScreenIdMainMenu, 5);
    EXPECT_NEAR(clock - logoAt, 2.0 + 0.25 + 0.03, 0.05);  // its fade-in counts towards the 2 s
}

TEST_F(FrontendFlow, ASkipKeyOnTheFirstSplashOpensTheMenuDirectly) {
    runFor(1.0f);
    key(0x20);
    bool sawLogo = false;
    for (float end = clock + 2; clock < end && manager->currentId != ScreenIdMainMenu;) {
        frame();
        // Looked at on each frame, since a logo splash that came and went would not show in the
        // final screen id.
        sawLogo = sawLogo || manager->currentId == ScreenIdSplashLogo;
    }
    EXPECT_EQ(manager->currentId, ScreenIdMainMenu);
    EXPECT_FALSE(sawLogo);
}

TEST_F(FrontendFlow, HostAChatLineBackToTheMenuAndQuit) {
    runFor(0.5f);
    key(0x1B);
    runUntil(ScreenIdMainMenu, 2);
    runFor(0.5f);
    auto* menu = dynamic_cast<ScreenMainMenu*>(manager->currentScreen());
    ASSERT_NE(menu, nullptr);
    click(*menu->playButton);
    runUntil(ScreenIdLobby, 2);
    runFor(0.5f);
    auto* lobby = dynamic_cast<ScreenLobby*>(manager->currentScreen());
    ASSERT_NE(lobby, nullptr);

    click(*lobby->hostButton);
    typeText("den of wolves long name");  // the field holds 13
    key(0x0D);
    // "den of wolves" is exactly 13 characters, blanks included; the rest of the typing is
    // dropped.
    EXPECT_EQ(lobbyState().hostedRoomName, "den of wolves");
    // The second prompt takes the player's name, and confirming it enters the room.
    typeText("ann");
    key(0x0D);
    ASSERT_TRUE(lobby->inRoom);
    frame();
    EXPECT_TRUE(drew("ann "));
    EXPECT_TRUE(drew("Warrior"));
    EXPECT_TRUE(drew("Open Slot"));

    // The lobby chat stops at its width: 55 characters of 10 pixels.
    for (int i = 0; i < 60; ++i) key('W');
    // 55 characters are 550 pixels wide; the last five key presses add nothing.
    EXPECT_EQ(getInputText().size(), 55u);
    key(0x0D);
    // With the name it is too wide: broken once, at the space after the name.
    ASSERT_EQ(chatConsole().lines.size(), 2u);
    // The newest line is at index 0, so the first half of the broken message stands at index 1.
    EXPECT_EQ(chatConsole().lines[1].text, "ann:  ");
    EXPECT_EQ(chatConsole().lines[0].text, std::string(55, 'w'));
    EXPECT_EQ(chatConsole().lines[0].sender, 4);

    key(0x1B);  // leaves the room
    EXPECT_FALSE(lobby->inRoom);
    key(0x1B);  // back to the menu
    runUntil(ScreenIdMainMenu, 2);
    runFor(0.5f);
    key(0x1B);  // the quit confirmation
    key(0x0D);
    runFor(1.0f);
    EXPECT_TRUE(shellState().quitRequested);
}

}  // namespace
