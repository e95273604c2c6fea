// The application shell end to end on the null backend.
#include <gtest/gtest.h>

#include <functional>

#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "engine/ZeltaXMLWrapper.h"
#include "harness/lib/Harness.h"
#include "net/GameTransport.h"
#include "platform/keys.h"

using harness::Harness;

namespace {

// A screen that remembers the time steps it was given.
struct Probe {
    // The dt of each update in call order, so the size is also the number of updates that ran.
    std::vector<float> steps;
    int built = 0, deleted = 0;
    // Optional: update calls it after recording the step, and an empty one is skipped.
    std::function<void()> onUpdate;
};

// Keeps its records in a Probe owned by the test, because the shell deletes the screen and the
// counts must still be readable afterwards.
class ProbeScreen : public GameScreen {
public:
    explicit ProbeScreen(Probe& p) : probe_(p) { ++probe_.built; }
    ~ProbeScreen() override { ++probe_.deleted; }
    void update(float dt) override {
        probe_.steps.push_back(dt);
        if (probe_.onUpdate) probe_.onUpdate();
    }
    void draw() override {}

private:
    // Held by reference: the tests declare the Probe before the Harness, so it is destroyed after
    // it and is still there when the destructor counts.
    Probe& probe_;
};

// Ignores the screen id, so whatever screen the manager asks for is a probe writing to the same
// record.
ScreenFactory probeFactory(Probe& probe) {
    return [&probe](ScreenId) { return std::make_unique<ProbeScreen>(probe); };
}

}  // namespace

TEST(Shell, StartsWindowedThenFullscreenWithTheGameWindow) {
    Harness h;
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.system.guardHeld);
    EXPECT_EQ(h.window.desc.title, "Tessarandel");
    EXPECT_EQ(h.window.desc.clientWidth, 1024);
    EXPECT_EQ(h.window.desc.clientHeight, 768);
    EXPECT_EQ(h.window.desc.iconPath, "logo.ico");
    EXPECT_FALSE(h.window.cursorShown);
    EXPECT_TRUE(h.window.fullscreen);
    // The window is created windowed and then switched once, which is why the reset pair below
    // counts one each.
    EXPECT_EQ(h.window.fullscreenSwitches, 1);
    EXPECT_TRUE(shellState().fullscreenMode);
    // Full load, then the release and re-load around the switch.
    EXPECT_EQ(h.draw.fullLoads, 1);
    EXPECT_EQ(h.draw.resetReleases, 1);
    EXPECT_EQ(h.draw.resetLoads, 1);
    EXPECT_TRUE(h.network.running);
    EXPECT_TRUE(h.sound.loaded);

    ASSERT_TRUE(h.step());
    EXPECT_EQ(h.graphics.lastClear, 0xFF000000u);
    EXPECT_EQ(h.graphics.frames, 1);
    EXPECT_EQ(h.currentScreenId(), ScreenIdSplashVeltrin);

    // Shuts the shell down and gives the exit code; the checks after it mirror those made after
    // the start.
    EXPECT_EQ(h.finish(), 0);
    EXPECT_FALSE(h.system.guardHeld);
    EXPECT_FALSE(h.network.running);
    EXPECT_FALSE(h.sound.loaded);
    EXPECT_EQ(h.draw.fullReleases, 1);
}

// A guard already held and a guard that could not be created are refused alike: exit code 1, one
// message box, no window. They differ in the extra line on stderr.
TEST(Shell, AnotherInstanceEndsWithOneBeforeAnyWindow) {
    const struct { plat::GuardResult outcome; bool mutexLine; } cases[] = {
        {plat::GuardResult::Held, false},
        {plat::GuardResult::Failed, true},
    };
    for (auto c : cases) {
        Harness h;
        h.system.guardOutcome = c.outcome;
        // Set in both cases, so the Held case also shows that the code goes unprinted when
        // creation did not fail.
        h.system.guardError = 24;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(h.start());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(h.app->exitCode, 1);
        EXPECT_FALSE(h.window.created);
        ASSERT_EQ(h.system.boxes.size(), 1u);
        EXPECT_EQ(h.system.boxes[0].title, "Error");
        EXPECT_EQ(h.system.boxes[0].text, "Tessarandel is already running!");
        EXPECT_NE(err.find("Tessarandel is already running!"), std::string::npos);
        // Compares whether the line was found with whether it was expected, which covers presence
        // and absence in one check.
        EXPECT_EQ(err.find("Creation of mutex failed, error code: 24\n") != std::string::npos, c.mutexLine);
        EXPECT_EQ(h.app->manager(), nullptr);
    }
}

// The first pass fails at the window, the second gets a window but no graphics device. Both still
// return 0 from run; just the device failure prints a line and shows a box.
TEST(Shell, WithoutADeviceTheManagerIsBuiltAndTheLoopSkipped) {
    for (bool windowFails : {true, false}) {
        Harness h;
        h.window.failCreate = windowFails;
        struct FailingGraphics : plat::NullGraphics {
            bool createDevice() override { return false; }
        };
        FailingGraphics failing;
        // Built by hand, since the second pass needs its own graphics object. The cast gives both
        // arms the base type, so the conditional yields a reference to the chosen object.
        Application app(h.system, h.window, windowFails ? static_cast<plat::Graphics&>(h.graphics) : failing,
                        h.services);
        testing::internal::CaptureStdout();
        EXPECT_EQ(app.run(), 0);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, windowFails ? "" : "Could not create the graphics device.\n");
        if (windowFails) {
            EXPECT_TRUE(h.system.boxes.empty());
        } else {
            ASSERT_EQ(h.system.boxes.size(), 1u);
            EXPECT_EQ(h.system.boxes[0].title, "Error");
            EXPECT_EQ(h.system.boxes[0].text, "The game needs to reload. Please restart and try again.");
        }
        EXPECT_EQ(h.network.slotInits, 1);  // the manager was constructed
        EXPECT_FALSE(h.network.running);    // and destroyed
        // The sum covers whichever of the two graphics objects this pass used.
        EXPECT_EQ(failing.frames + h.graphics.frames, 0);
        EXPECT_FALSE(h.window.fullscreen);
    }
}

TEST(Shell, LongFramesReachTheScreensAsNoTime) {
    const struct { double frame; float seen; } cases[] = {
        {1.2, 0.0f}, {1.0, 1.0f}, {0.25, 0.25f}, {1.0 / 64, 1.0f / 64},
    };
    for (auto c : cases) {
        Probe probe;
        Harness h(probeFactory(probe));
        ASSERT_TRUE(h.start());
        h.setFrameSeconds(c.frame);
        h.step(3);
        ASSERT_EQ(probe.steps.size(), 3u);
        EXPECT_EQ(probe.steps[0], 0.0f) << "the first frame has no predecessor";
        EXPECT_EQ(probe.steps[1], c.seen) << c.frame;
        EXPECT_EQ(probe.steps[2], c.seen) << c.frame;
        EXPECT_DOUBLE_EQ(h.app->frameTime, c.frame);
        // The fire and noise clocks get the frame as measured, long or not.
        EXPECT_EQ(h.draw.frameTime, static_cast<float>(c.frame)) << c.frame;
    }
    // Just over the limit, to pin the boundary that the 1.0 case above meets from the other side.
    EXPECT_EQ(frameStep(1.0000001), 0.0f);
}

TEST(Shell, ClosingTheWindowEndsTheLoopAfterThatFrameWithZero) {
    Probe probe;
    Harness h(probeFactory(probe));
    ASSERT_TRUE(h.start());
    ASSERT_TRUE(h.step(5));
    h.closeWindow();
    EXPECT_FALSE(h.step());
    // Five steps before the close plus the one that handled it.
    EXPECT_EQ(probe.steps.size(), 6u);  // the closing frame still ran
    EXPECT_EQ(h.graphics.frames, 6);
    EXPECT_EQ(h.finish(), 0);
    // Checked after finish, by which time the manager has let go of its current screen.
    EXPECT_EQ(probe.deleted, 1);
}

TEST(Shell, TheQuitScreenEndsTheLoopAfterItsFadeOut) {
    Probe probe;
    Harness h(probeFactory(probe));
    ASSERT_TRUE(h.start());
    // Lets the opening fade end first, so the request meets an idle manager.
    ASSERT_TRUE(h.stepUntil([&] { return h.manager().fadeState == FadeIdle; }));
    h.currentScreen()->requestScreen(ScreenIdQuit);
    // The bound turns a loop that fails to end into a test failure instead of a hang.
    int frames = 0;
    while (h.step()) ASSERT_LT(++frames, 100);
    EXPECT_TRUE(shellState().quitRequested);
    EXPECT_EQ(h.currentScreenId(), ScreenIdQuit);
    // The probe factory returns a screen for whatever id it is given, so null here, with one
    // deletion counted, means none was built for the quit id.
    EXPECT_EQ(h.currentScreen(), nullptr);
    EXPECT_EQ(probe.deleted, 1);
    EXPECT_EQ(h.finish(), 0);
}

TEST(Shell, WindowEventsFeedTheInputState) {
    Harness h;
    ASSERT_TRUE(h.start());
    h.keyDown('W');
    h.window.pushMouse(plat::EventType::MouseButtonDown, 0.0f, 0.0f, plat::MouseRight);
    h.window.pushWheel(-240);
    // Shift and Alt are set as held on the window and no event is pushed for them, yet they must
    // show up in currentKeys.
    h.window.heldKeys = {plat::vk::LeftShift, plat::vk::Alt};
    h.step();
    InputState& in = inputState();
    EXPECT_EQ(in.previousKeys['W'], 1);  // rolled over after the update
    EXPECT_EQ(in.currentKeys[plat::vk::RightButton], 1);
    // Window pixels become coordinates centred on the 1024 by 768 area with y upwards: (0, 0)
    // gives 0 - 512 and 384 - 0.
    EXPECT_EQ(in.mouseScreenPos, Vec2(-512.0f, 384.0f));
    // The raw wheel delta, not divided into notches.
    EXPECT_EQ(in.mouseWheel, -240.0f);
    EXPECT_EQ(in.currentKeys[plat::vk::LeftShift], 1);
    EXPECT_EQ(in.currentKeys[plat::vk::Alt], 1);
    // A key released while Alt is held is released all the same.
    h.keyUp('W');
    h.step();
    EXPECT_EQ(in.currentKeys['W'], 0);
    EXPECT_FALSE(isKeyHeld('W'));
}

TEST(Shell, APressAndReleaseBetweenTwoFramesIsSeenByTheScreenOnce) {
    // A key, or a mouse button with its event bit.
    const struct { const char* what; int vk; unsigned bit; } cases[] = {
        {"key", 'Q', 0}, {"left button", plat::vk::LeftButton, plat::MouseLeft},
        {"right button", plat::vk::RightButton, plat::MouseRight},
    };
    for (auto c : cases) {
        Probe probe;
        std::vector<std::string> seen;
        // Read inside update, because the key state rolls over to the previous frame afterwards.
        // Triggered is asked first, since a fresh press may count as held too.
        probe.onUpdate = [&] { seen.push_back(isKeyTriggered(c.vk) ? "triggered" : isKeyHeld(c.vk) ? "held" : "up"); };
        Harness h(probeFactory(probe));
        ASSERT_TRUE(h.start());
        h.setFrameSeconds(0.5);  // a slow frame: both events wait for the same pump
        h.step();
        if (c.bit == 0) {
            h.keyDown(c.vk);
            h.keyUp(c.vk);
        } else {
            // The press carries the button's bit and the release carries 0.
            h.window.pushMouse(plat::EventType::MouseButtonDown, 100, 100, c.bit);
            h.window.pushMouse(plat::EventType::MouseButtonUp, 100, 100, 0);
        }
        h.step(2);
        // One entry per update: before the events, the frame that pumped both, and the one after.
        // A release applied at once would lose the press, and one left unapplied would end in
        // held.
        EXPECT_EQ(seen, (std::vector<std::string>{"up", "triggered", "up"})) << c.what;
    }
}

TEST(Shell, AnEventFilterSeesEventsFirstAndCanKeepThem) {
    Harness h;
    ASSERT_TRUE(h.start());
    std::vector<int> seen;
    // Returning true keeps the event from the input state. P is therefore seen here but stays 0 in
    // currentKeys, while O goes through.
    shellState().eventFilter = [&seen](const plat::Event& e) {
        seen.push_back(e.key);
        return e.key == 'P';  // the panel keeps P
    };
    h.keyDown('P');
    h.keyDown('O');
    h.step();
    EXPECT_EQ(seen, (std::vector<int>{'P', 'O'}));
    EXPECT_EQ(inputState().currentKeys['P'], 0);
    EXPECT_EQ(inputState().currentKeys['O'], 1);
}

TEST(Shell, RegainingFocusInFullscreenReloadsTheDeviceResources) {
    Harness h;
    ASSERT_TRUE(h.start());
    // Taken after the start, whose fullscreen switch has already counted one reset load.
    int before = h.draw.resetLoads;
    h.window.push(plat::EventType::FocusGained);
    h.step();
    EXPECT_EQ(h.draw.resetLoads, before + 1);
    toggleFullscreen();  // as the chat command and the options do
    EXPECT_FALSE(h.window.fullscreen);
    EXPECT_FALSE(shellState().fullscreenMode);
    // Taken again so that reloads made by the toggle itself do not count.
    before = h.draw.resetLoads;
    h.window.push(plat::EventType::FocusGained);
    h.step();
    EXPECT_EQ(h.draw.resetLoads, before) << "windowed: nothing to reset";
}

TEST(Shell, TheFirstScreenFadesInFromBlack) {
    Harness h;
    ASSERT_TRUE(h.start());
    // A sixteenth of a second is a quarter of the fade, so alpha drops by 0.25 a frame. These
    // values are exact in binary, which allows the plain comparison of the vectors.
    h.setFrameSeconds(1.0 / 16);
    std::vector<float> alphas;
    for (int i = 0; i < 7; ++i) {
        h.step();
        // The sprite list holds one frame's drawing, so the fade sprite is its single entry each
        // time.
        ASSERT_EQ(h.draw.sprites.size(), 1u);
        EXPECT_EQ(h.draw.sprites[0].texture, 40);
        alphas.push_back(h.draw.sprites[0].alpha);
    }
    // Built on the first frame, past the barrier on the second, then a
    // quarter second of fading.
    const std::vector<float> expected = {1.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    EXPECT_EQ(alphas, expected);
    EXPECT_TRUE(h.drewText("ScreenSplashVeltrin"));
    EXPECT_EQ(h.manager().fadeState, FadeIdle);
    EXPECT_FALSE(shellState().screenFading);
}

TEST(Shell, TheGamesOwnServicesStartAndStopWithTheManager) {
    // The empty first option leaves the screen factory unset; true selects the game's own
    // services.
    Harness h(harness::Options{{}, true});
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(transport().started);
    ASSERT_NE(h.audio, nullptr);
    EXPECT_TRUE(h.audio->initialised);
    EXPECT_EQ(h.audio->loadedPaths.size(), 62u) << "every sound of data/audio";
    EXPECT_FLOAT_EQ(groupVolume(plat::AudioGroup::Music), 0.3f);
    EXPECT_EQ(spritePool().size(), static_cast<size_t>(kSpritePoolSize));

    ASSERT_TRUE(h.step());
    // The fade sprite went through the real sprite drawing, the text through a font.
    EXPECT_FALSE(h.graphics.quads.empty());
    EXPECT_TRUE(h.drewText("Now Loading..."));
    EXPECT_GT(h.audio->updates, 0);

    // Creates the singleton, so that finding it gone after finish proves it was destroyed.
    ZeltaXMLWrapper::instance();  // as a level load would
    EXPECT_EQ(h.finish(), 0);
    EXPECT_FALSE(transport().started);
    EXPECT_FALSE(ZeltaXMLWrapper::exists());
    EXPECT_TRUE(spritePool().empty());
    // The shared sound state must not keep pointing at the audio object once the services have
    // stopped.
    EXPECT_EQ(soundState().audio, nullptr);
}
