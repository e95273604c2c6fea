/*
 * Drives a ScreenManager frame by frame against offline network, silent sound and recording
 * graphics, and checks its screen switches, loading texts, multiplayer start and music ducking. A
 * screen's request is picked up after its update, the fade sprite then rises to opaque, one black
 * frame is held, and the next update swaps the screens and starts the fade-in. Going into the
 * game, that fade-in also waits for SPACE and the other players. Tests reach the manager through
 * the fixture's fakes and through global shell, input and sprite state, which is why the fixture
 * resets the shell and input around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/InputState.h"
#include "engine/OfflineServices.h"
#include "engine/ScreenManager.h"
#include "engine/ShellState.h"
#include "harness/lib/Harness.h"
#include "platform/keys.h"

namespace {

// A screen that only counts: updates shows that it was run, serial tells two screens of the same
// id apart, and the shared counter shows when one was destroyed.
class TestScreen : public GameScreen {
public:
    TestScreen(ScreenId id, int serial, int& deleted) : id(id), serial(serial), deleted_(deleted) {}
    ~TestScreen() override { ++deleted_; }
    void update(float) override { ++updates; }
    void draw() override {}
    ScreenId id;
    int serial;
    int updates = 0;

private:
    // Refers to the fixture's counter, so the fixture must outlive the screen.
    int& deleted_;
};

class ScreenManagerTest : public testing::Test {
protected:
    void SetUp() override {
        resetShellState();
        inputState().reset();
        services.network = &network;
        services.sound = &sound;
        services.draw = &draw;
        // Each call raises built, so a rebuilt screen has a higher serial than the one it
        // replaces. The lambda holds the fixture's address and may run in any update that switches
        // screens.
        services.makeScreen = [this](ScreenId id) -> std::unique_ptr<GameScreen> {
            if (id == 3) return nullptr;  // a screen that cannot be built
            return std::make_unique<TestScreen>(id, ++built, deleted);
        };
        manager = std::make_unique<ScreenManager>(services);
    }
    void TearDown() override {
        // Destroyed here and not with the other members, because the current screen's destructor
        // adds to deleted, a member declared after manager and so gone before it.
        manager.reset();
        resetShellState();
        inputState().reset();
    }

    // The cast holds because makeScreen builds nothing but TestScreen. Null before the first
    // update and after a screen could not be built.
    TestScreen* screen() { return static_cast<TestScreen*>(manager->current.get()); }
    float alpha() { return manager->fadeSprite().alpha; }
    // One frame as the loop runs it: update, draw, input roll-over.
    void frame(float dt) {
        // Records are dropped before the update, so drew() tells only what the latest frame has
        // drawn.
        graphics.clearRecords();
        manager->update(dt);
        manager->draw();
        // Only the previous state is rolled over; currentKeys is not cleared. A key set by
        // pressSpace therefore stays down, and from the next frame on it is down in both arrays.
        inputState().previousKeys = inputState().currentKeys;
    }
    void pressSpace() { inputState().currentKeys[plat::vk::Space] = 1; }
    bool drew(const std::string& text) {
        for (auto& t : graphics.texts)
            if (t.text == text) return true;
        return false;
    }
    // From the first screen to idle on `id`.
    void settleOn(ScreenId id) {
        for (int i = 0; i < 200 && manager->fadeState != FadeIdle; ++i) frame(0.0625f);
        if (id != manager->currentId) {
            screen()->requestScreen(id);
            frame(0.0625f);
            for (int i = 0; i < 200 && manager->fadeState != FadeIn; ++i) frame(0.0625f);
            for (int i = 0; i < 200 && manager->fadeState != FadeIdle; ++i) {
                // The fade into the game stays black until SPACE is down.
                if (id == ScreenIdMainGame) pressSpace();
                frame(0.0625f);
            }
        }
        ASSERT_EQ(manager->currentId, id);
        ASSERT_EQ(manager->fadeState, FadeIdle);
    }

    OfflineNetwork network;
    SilentSound sound;
    // Must stay above draw, which is built with a reference to it.
    plat::NullGraphics graphics;
    harness::RecordingDraw draw{graphics};
    EngineServices services;
    std::unique_ptr<ScreenManager> manager;
    int built = 0, deleted = 0;
};

// The fade sprite covers the 1024 x 768 screen and starts opaque, so the first screen comes up out
// of black with no fade-out before it.
TEST_F(ScreenManagerTest, ConstructionStartsTheServicesAndAnOpaqueFadeSprite) {
    EXPECT_TRUE(network.running);
    EXPECT_EQ(network.slotInits, 1);
    EXPECT_TRUE(sound.loaded);
    EXPECT_EQ(spritePool().size(), static_cast<size_t>(kSpritePoolSize));
    const AnimatedSprite& fade = manager->fadeSprite();
    EXPECT_EQ(fade.texture, 40);
    EXPECT_EQ(fade.frameWidth, 1024);
    EXPECT_EQ(fade.frameHeight, 768);
    EXPECT_EQ(fade.layer, 128);
    EXPECT_EQ(fade.cameraFlags, CameraScreen);
    EXPECT_EQ(fade.blendMode, BlendAlpha);
    EXPECT_EQ(fade.alpha, 1.0f);
    EXPECT_EQ(manager->current, nullptr);

    frame(0.0f);  // the first update builds the first screen without a fade-out
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->id, ScreenIdSplashVeltrin);
    EXPECT_EQ(screen()->updates, 1);
    EXPECT_EQ(manager->fadeState, FadeIn);

    // Destroying the manager stops what its constructor started and deletes the current screen.
    // TearDown resets the pointer again, which does nothing when it is already null.
    manager.reset();
    EXPECT_FALSE(network.running);
    EXPECT_FALSE(sound.loaded);
    EXPECT_TRUE(spritePool().empty());
    EXPECT_EQ(deleted, 1);
}

TEST_F(ScreenManagerTest, FadeOutTakesAQuarterSecondAndHoldsOneBlackFrame) {
    settleOn(ScreenIdSplashVeltrin);
    screen()->requestScreen(ScreenIdMainMenu);
    frame(0.0625f);  // the request is taken after the screen's update
    EXPECT_EQ(manager->fadeState, FadeIdle);
    std::vector<float> alphas;
    // Alpha rises by four per second, so a frame of 0.0625 s adds 0.25. The 0.5 s frame adds
    // nothing, which leaves 0.5 twice in the list; otherwise one slow frame could skip the whole
    // fade. These steps are exact in binary, so the floats can be compared for equality.
    for (float dt : {0.0625f, 0.0625f, 0.5f, 0.0625f, 0.0625f}) {  // 0.5 s: too slow to count
        frame(dt);
        alphas.push_back(alpha());
    }
    EXPECT_EQ(alphas, (std::vector<float>{0.25f, 0.5f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(manager->fadeSprite().texture, 40);
    EXPECT_TRUE(shellState().screenFading);
    // Opaque: one more frame is drawn black over the old screen, with the text.
    EXPECT_TRUE(manager->holdFrame);
    EXPECT_TRUE(drew("Now Loading..."));
    EXPECT_EQ(screen()->id, ScreenIdSplashVeltrin);

    // The update after the held frame swaps the screens: the old one is deleted, and the new one
    // begins under a picture that is still fully black.
    frame(0.0625f);
    EXPECT_EQ(screen()->id, ScreenIdMainMenu);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(manager->fadeState, FadeIn);
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_FALSE(network.localReady());
}

// A request is refused as long as requestedScreen holds an id. The manager takes the request by
// clearing switchRequested alone, so the same screen cannot ask a second time, even after its
// first request has been handed on to nextId.
TEST_F(ScreenManagerTest, OnlyTheFirstRequestOfAScreenCounts) {
    settleOn(ScreenIdSplashVeltrin);
    TestScreen* first = screen();
    first->requestScreen(ScreenIdMainMenu);
    first->requestScreen(ScreenIdLobby);
    EXPECT_EQ(first->requestedScreen, ScreenIdMainMenu);
    frame(0.0625f);
    EXPECT_FALSE(first->switchRequested);
    EXPECT_EQ(first->requestedScreen, ScreenIdMainMenu) << "never cleared";
    EXPECT_EQ(manager->nextId, ScreenIdMainMenu);
    first->requestScreen(ScreenIdLobby);
    EXPECT_FALSE(first->switchRequested);
}

TEST_F(ScreenManagerTest, RequestsThatSwitchNothing) {
    settleOn(ScreenIdSplashVeltrin);
    TestScreen* first = screen();
    first->requestScreen(ScreenIdSplashVeltrin);  // the screen that is current
    // Five frames are enough to show a fade: one takes the request and the next would already
    // raise alpha.
    for (int i = 0; i < 5; ++i) frame(0.0625f);
    EXPECT_EQ(manager->fadeState, FadeIdle);
    for (int id : {6, 11, 0, -3, 1000}) {
        // Cleared by hand, since a screen keeps its first request and would refuse the ids that
        // follow.
        first->requestedScreen = ScreenIdNone;
        first->requestScreen(static_cast<ScreenId>(id));
        // The first frame takes the request, the second would start the fade-out. Ids that lead to
        // no screen, negative and far too large ones among them, leave the same screen object
        // running.
        frame(0.0625f);
        frame(0.0625f);
        EXPECT_EQ(manager->fadeState, FadeIdle) << id;
        EXPECT_EQ(screen(), first) << id;
    }
}

TEST_F(ScreenManagerTest, RecreateBuildsTheSameKindAnew) {
    settleOn(ScreenIdLobby);
    TestScreen* old = screen();
    // Copied now, because old is deleted during the switch and must not be read after it.
    int serial = old->serial;
    old->requestScreen(ScreenIdRecreate);
    for (int i = 0; i < 20 && manager->fadeState != FadeIn; ++i) frame(0.0625f);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->id, ScreenIdLobby);
    EXPECT_GT(screen()->serial, serial);
    EXPECT_EQ(manager->currentId, ScreenIdLobby);
}

TEST_F(ScreenManagerTest, AScreenThatCannotBeBuiltIsNeverRun) {
    settleOn(ScreenIdSplashVeltrin);
    screen()->requestScreen(ScreenIdSplashLogo);
    // 20 frames are 1.25 s, well past the quarter second of fade-out, so several updates and draws
    // run with no current screen. The id still moves on to the one that was asked for.
    for (int i = 0; i < 20; ++i) frame(0.0625f);
    EXPECT_EQ(manager->currentId, ScreenIdSplashLogo);
    EXPECT_EQ(manager->current, nullptr);
}

TEST_F(ScreenManagerTest, FadingIntoTheGameUsesItsOwnTextureAndWaitsForSpace) {
    shellState().LevelByte = 1;
    settleOn(ScreenIdLobby);
    screen()->requestScreen(ScreenIdMainGame);
    // One frame takes the request; the second starts the fade-out, and by then the sprite has its
    // game texture, 46 where other switches use 40.
    frame(0.0625f);
    frame(0.0625f);
    EXPECT_EQ(manager->fadeSprite().texture, 46);
    for (int i = 0; i < 20 && manager->fadeState != FadeIn; ++i) frame(0.0625f);
    // 6.25 s without SPACE: the fade-in does not move, however long the player waits.
    for (int i = 0; i < 100; ++i) frame(0.0625f);
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_TRUE(drew("< PRESS SPACE TO CONTINUE >"));
    EXPECT_TRUE(drew("BLACK enemies can ONLY be damaged in BLACK Tessarandel\n"
                     "WHITE enemies can ONLY be damaged in WHITE Tessarandel"));
    EXPECT_TRUE(drew("Objectives:\nHunt down the Big Bad Wolf"));

    // Alone: SPACE lets the fade go on in that same update.
    pressSpace();
    frame(0.0625f);
    EXPECT_TRUE(network.localReady());
    // One step of 0.0625 s takes 0.25 off the full alpha; the three frames that follow bring 0.75
    // down to 0, and the fade ends.
    EXPECT_EQ(alpha(), 0.75f);
    for (int i = 0; i < 3; ++i) frame(0.0625f);
    EXPECT_EQ(manager->fadeState, FadeIdle);
    EXPECT_FALSE(shellState().screenFading);
}

// Into the game with a second player; frames of 0.1 s.
class StartBarrierTest : public ScreenManagerTest {
protected:
    void enterGame() {
        settleOn(ScreenIdLobby);
        // Two slots are in use and none is ready, so SPACE alone cannot start the fade. The slots
        // are set after the lobby has settled and before the switch begins.
        network.used = {true, true, false, false};
        network.ready = {false, false, false, false};
        screen()->requestScreen(ScreenIdMainGame);
        for (int i = 0; i < 40 && manager->fadeState != FadeIn; ++i) frame(0.1f);
        ASSERT_EQ(manager->fadeState, FadeIn);
    }
    // Frames until the fade moves; -1 when it never does.
    int framesUntilFading(int limit) {
        for (int i = 1; i <= limit; ++i) {
            frame(0.1f);
            if (alpha() < 1.0f) return i;
        }
        return -1;
    }
};

TEST_F(StartBarrierTest, APlayerWhoNeverGetsReadyIsWaitedForFiveSeconds) {
    enterGame();
    pressSpace();
    frame(0.1f);
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_TRUE(drew("< WAITING FOR ALL PLAYERS >"));
    // The wait is 50 frames of 0.1 s and the SPACE frame has used up one, which leaves about 49.
    // The limit of 100 frames is twice the wait, so a barrier that never opens gives -1 and fails
    // the lower bound.
    int frames = framesUntilFading(100);
    EXPECT_GE(frames, 49);  // 5.0 s less the SPACE frame, within float steps
    EXPECT_LE(frames, 51);
}

TEST_F(StartBarrierTest, EveryOtherSlotReadyLetsTheFadeGoOn) {
    enterGame();
    pressSpace();
    frame(0.1f);
    // Slots 2 and 3 are unused and do not hold the fade back; with slot 1 ready the very next
    // frame moves it, long before the five seconds are over.
    network.ready[1] = true;
    EXPECT_EQ(framesUntilFading(5), 1);
}

TEST_F(StartBarrierTest, APeersWaitOverCountsAsOurSpace) {
    enterGame();
    network.grace = 1.0f;  // the start grace keeps the picture black meanwhile
    frame(0.1f);
    EXPECT_FALSE(network.localReady());
    EXPECT_TRUE(drew("< PRESS SPACE TO CONTINUE >"));
    // With the flag set, the next update marks the local player ready without a key press and puts
    // the ready timer at zero, and the prompt changes from SPACE to waiting.
    network.waitOver = true;
    frame(0.1f);
    EXPECT_TRUE(network.localReady());
    EXPECT_EQ(network.readyWaitTimer(), 0.0f);
    EXPECT_TRUE(drew("< WAITING FOR ALL PLAYERS >"));
    network.grace = 0.0f;
    EXPECT_EQ(framesUntilFading(1), 1) << "slot 1 is still not ready";
}

TEST_F(StartBarrierTest, TheStartGraceHoldsTheFadeInEvenWhenAllAreReady) {
    enterGame();
    network.grace = 1.0f;
    network.ready[1] = true;
    pressSpace();
    // 20 frames are 2 s, more than the grace of 1.0, yet the fade stays put: the fake network
    // keeps its grace until the test clears it.
    EXPECT_EQ(framesUntilFading(20), -1);
    network.grace = 0.0f;
    EXPECT_EQ(framesUntilFading(2), 1);
}

TEST_F(ScreenManagerTest, LoadingTextsByLevel) {
    const struct { int level; const char* hint; const char* objectives; } cases[] = {
        {0, nullptr, "Welcome to TESSARANDEL!"},
        {2, "BLACK spells will generate BLACK essence\nWHITE spells will generate WHITE essence",
         "Objectives:\nCollect the 3 pieces of forest crystals\nSummon and defeat the Keeper of the Forest"},
        {3, "Tessarandel is a balancing act between ALL Players\nSpells casted by any player will affect the Tessarandel",
         "Objectives:\nChase down and defeat the Slithery Snake"},
        {7, nullptr, nullptr},
    };
    // No frame has run, so there is no current screen and the fade sprite still has its starting
    // alpha of 1. Setting the target and the state by hand lets draw() be tested alone, without
    // going through a switch for each level.
    manager->nextId = ScreenIdMainGame;
    manager->fadeState = FadeOut;
    for (auto c : cases) {
        shellState().LevelByte = c.level;
        graphics.clearRecords();
        manager->draw();
        ASSERT_GE(graphics.texts.size(), 1u);
        const plat::RecordedText& prompt = graphics.texts[0];
        EXPECT_EQ(prompt.text, "< NOW LOADING >");
        EXPECT_EQ(prompt.font, 1);
        EXPECT_EQ(prompt.argb, 0xFFFFFF90u);
        EXPECT_EQ(prompt.x, 512);
        EXPECT_EQ(prompt.y, 684);
        // The prompt comes first, then the hint, and the objectives last. Level 2 has all three
        // texts, level 0 has no hint and gives two, and level 7 has neither and gives the prompt
        // alone.
        size_t expected = 1 + (c.hint ? 1 : 0) + (c.objectives ? 1 : 0);
        ASSERT_EQ(graphics.texts.size(), expected) << c.level;
        if (c.hint) {
            EXPECT_EQ(graphics.texts[1].text, c.hint);
            EXPECT_EQ(graphics.texts[1].y, 604);
        }
        if (c.objectives) {
            EXPECT_EQ(graphics.texts.back().text, c.objectives);
            EXPECT_EQ(graphics.texts.back().y, 184);
            EXPECT_EQ(graphics.texts.back().argb, 0xFFD0D0D0u);
        }
    }
    // Opaque shows the texts and 0.94 already hides them, so they do not linger over a picture
    // that shows through.
    manager->fadeSprite().alpha = 0.94f;
    graphics.clearRecords();
    manager->draw();
    EXPECT_TRUE(graphics.texts.empty()) << "no loading texts over a picture that is not black";
}

// The music around the in-game menu: V = 0.3, so the ducked level is 0.25.
class MusicDuckingTest : public ScreenManagerTest {
protected:
    void SetUp() override {
        ScreenManagerTest::SetUp();
        sound.music = 0.3f;
        sound.groupVolume = 0.3f;
        // Entering the game starts a rise of its own. The 20 frames, one second, let it finish, so
        // each test begins steady at the full 0.3.
        settleOn(ScreenIdMainGame);
        for (int i = 0; i < 20; ++i) frame(0.05f);  // the rise after the switch ends
        ASSERT_EQ(manager->musicFadeState, MusicSteady);
        ASSERT_FLOAT_EQ(sound.groupVolume, 0.3f);
    }
    void run(float seconds) {
        // The small tolerance absorbs the rounding of the summed steps: run(0.5f) gives ten
        // frames, where a sum just short of 0.5 would otherwise add an eleventh.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) frame(0.05f);
    }
};

TEST_F(MusicDuckingTest, AFallThatRunsOutEndsExactlyOnTheDuckedLevel) {
    shellState().menuPage = 1;
    // The fall lasts 0.35 s, so this frame jumps past its end and the volume is set to 0.25
    // itself. That is not below the ducked level, so the fall does not count as stopped and the
    // state stays MusicFalling.
    frame(0.4f);  // longer than the whole fall
    EXPECT_EQ(sound.groupVolume, 0.25f);
    EXPECT_EQ(manager->musicFadeState, MusicFalling) << "the page is still open";
    frame(0.05f);
    EXPECT_EQ(sound.groupVolume, 0.25f);
}

TEST_F(MusicDuckingTest, TheFallAndTheRiseFollowTheirCurves) {
    shellState().menuPage = 1;
    std::vector<float> volumes;
    for (int i = 0; i < 4; ++i) {
        frame(0.05f);
        volumes.push_back(sound.groupVolume);
    }
    // V x max(L, t / 0.35) until the group is below L, where the fall stops.
    const float v = 0.3f;
    // The time left after one frame is 0.35 - 0.05 = 0.30, so the volume is 0.3 x 0.30 / 0.35 =
    // 0.257, still above 0.25. The second frame gives 0.3 x 0.25 / 0.35 = 0.214, which is below
    // it, and the fall stops there.
    EXPECT_FLOAT_EQ(volumes[0], v * 0.3f * 2.857143f);
    EXPECT_FLOAT_EQ(volumes[1], v * 0.25f * 2.857143f);
    EXPECT_FLOAT_EQ(volumes[2], volumes[1]);
    EXPECT_FLOAT_EQ(volumes[3], volumes[1]);
    EXPECT_EQ(manager->musicFadeState, MusicSteady);

    shellState().menuPage = 0;
    frame(0.05f);
    EXPECT_EQ(manager->musicFadeState, MusicRising);
    // The first frame of the rise drops to 0.3 x 0.25 = 0.075, lower than the 0.214 where the fall
    // had stopped, before the volume climbs back to 0.3.
    EXPECT_FLOAT_EQ(sound.groupVolume, v * 0.25f) << "the rise starts from its dip";
    run(0.5f);
    EXPECT_EQ(sound.groupVolume, 0.3f);
    EXPECT_EQ(manager->musicFadeState, MusicSteady);
}

TEST_F(MusicDuckingTest, AfterAVolumeChangeTheFallWaitsThreeSeconds) {
    shellState().menuPage = 1;
    sound.edited = true;
    frame(0.05f);
    EXPECT_FALSE(sound.edited);
    // The first frame took the edit flag and began the wait. With it, 2.95 s have passed here,
    // just under three; the next 0.3 s cross that mark and leave time for the two frames that take
    // the fall below 0.25.
    run(2.9f);
    EXPECT_FLOAT_EQ(sound.groupVolume, 0.3f) << "the player hears the new volume first";
    run(0.3f);
    EXPECT_LT(sound.groupVolume, 0.25f);
}

TEST_F(ScreenManagerTest, MusicIsLeftAloneAwayFromTheGame) {
    // Setting and group volume differ on purpose and a menu page is open, so either a fall or a
    // rise would show as a change of the 0.5.
    sound.music = 0.8f;
    sound.groupVolume = 0.5f;
    shellState().menuPage = 1;
    settleOn(ScreenIdMainMenu);
    EXPECT_EQ(manager->musicFadeState, MusicSteady);
    EXPECT_EQ(sound.groupVolume, 0.5f);
}

}  // namespace
