/*
 * Feeds key and mouse messages to the input state and checks how they read before and after
 * updateInput. Messages change the current keys, and the update rolls them over to the previous
 * keys, then polls the modifiers from the window. Triggered and held come from comparing the two
 * tables, so the order of messages and updates matters. The last test follows the mouse from
 * window pixels to world positions and back through the camera.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/InputState.h"
#include "platform/null/NullWindow.h"

namespace {

class InputTest : public testing::Test {
protected:
    void SetUp() override {
        inputState().reset();
        resetCamera();
        initInput();
    }
    void TearDown() override {
        inputState().reset();
        resetCamera();
    }
    plat::NullWindow window;
};

TEST_F(InputTest, APressIsTriggeredForOneUpdateThenHeld) {
    // Triggered means down now and up before, held means down in both. The update makes the press
    // part of the past, which turns the one into the other.
    onKeyDown('Q');
    EXPECT_TRUE(isKeyTriggered('Q'));
    EXPECT_FALSE(isKeyHeld('Q'));
    updateInput(window);
    EXPECT_FALSE(isKeyTriggered('Q'));
    EXPECT_TRUE(isKeyHeld('Q'));
    onKeyUp('Q');
    EXPECT_FALSE(isKeyHeld('Q'));
    EXPECT_FALSE(isKeyTriggered('Q'));
    // Down and up within one message pump is seen for one update, then gone.
    onKeyDown('E');
    // The release is put off until the update, or a quick tap would be lost before any game code
    // saw it.
    onKeyUp('E');
    EXPECT_TRUE(isKeyTriggered('E'));
    updateInput(window);
    EXPECT_EQ(inputState().currentKeys['E'], 0);
    EXPECT_FALSE(isKeyHeld('E'));
    EXPECT_FALSE(isKeyTriggered('E'));
    // Codes outside the table are ignored, never written.
    for (int bad : {-1, 256, 100000}) {
        onKeyDown(bad);
        EXPECT_FALSE(isKeyTriggered(bad));
        EXPECT_FALSE(isKeyHeld(bad));
    }
}

TEST_F(InputTest, ModifiersArePolledAfterTheRollOver) {
    // Modifiers come from the window's held keys at the update, with no key message sent.
    window.heldKeys = {plat::vk::LeftShift, plat::vk::RightControl, plat::vk::Alt};
    updateInput(window);
    InputState& in = inputState();
    EXPECT_EQ(in.currentKeys[plat::vk::LeftShift], 1);
    EXPECT_EQ(in.currentKeys[plat::vk::RightShift], 0);
    EXPECT_EQ(in.currentKeys[plat::vk::RightControl], 1);
    EXPECT_EQ(in.currentKeys[plat::vk::Alt], 1);
    EXPECT_TRUE(isKeyTriggered(plat::vk::LeftShift));  // the previous poll said up
    updateInput(window);
    EXPECT_TRUE(isKeyHeld(plat::vk::LeftShift));
    window.heldKeys.clear();
    updateInput(window);
    EXPECT_EQ(in.currentKeys[plat::vk::LeftShift], 0);
    // Up now and down before: the moment of release can still be told for one update.
    EXPECT_EQ(in.previousKeys[plat::vk::LeftShift], 1);
}

TEST_F(InputTest, MouseButtonsFollowEveryMouseMessage) {
    InputState& in = inputState();
    // A mouse message carries the state of all buttons, so a button missing from it counts as
    // released.
    onMouseMessage(10, 10, plat::MouseLeft | plat::MouseRight);
    EXPECT_EQ(in.currentKeys[plat::vk::LeftButton], 1);
    EXPECT_EQ(in.currentKeys[plat::vk::RightButton], 1);
    updateInput(window);
    // Released after a roll-over that saw it down: up at once.
    onMouseMessage(12, 10, plat::MouseLeft | plat::MouseMiddle);
    EXPECT_EQ(in.currentKeys[plat::vk::RightButton], 0);
    EXPECT_EQ(in.currentKeys[plat::vk::LeftButton], 1);
    // Pressed, released and pressed again before the roll-over: still down after it.
    onMouseMessage(12, 10, plat::MouseRight);
    onMouseMessage(12, 10, 0);
    onMouseMessage(12, 10, plat::MouseRight);
    updateInput(window);
    EXPECT_TRUE(isKeyHeld(plat::vk::RightButton));
    EXPECT_EQ(in.currentKeys[plat::vk::LeftButton], 0);
    // A release the window never saw pressed (the press was outside it) still clears.
    in.reset();
    // Written straight into the table to stand for a press that came without a message.
    in.currentKeys[plat::vk::RightButton] = 1;
    onMouseMessage(12, 10, 0);
    EXPECT_EQ(in.currentKeys[plat::vk::RightButton], 0);
    EXPECT_EQ(in.currentKeys[plat::vk::LeftButton], 0);
}

TEST_F(InputTest, MouseToScreenAndWorld) {
    // The window's origin is its top left corner and the screen's its centre, with y upwards:
    // (256, 576) gives 256 - 512 = -256 and 384 - 576 = -192.
    const struct { float cx, cy; Vec2 screen; } cases[] = {
        {0, 0, {-512, 384}}, {512, 384, {0, 0}}, {1024, 768, {512, -384}}, {256, 576, {-256, -192}},
    };
    for (auto c : cases) {
        onMouseMessage(c.cx, c.cy, 0);
        updateInput(window);
        EXPECT_EQ(inputState().mouseScreenPos, c.screen) << c.cx << "," << c.cy;
        EXPECT_EQ(inputState().mouseWorldPos, c.screen) << "the camera at rest";
    }

    Camera& camera = getCamera();
    camera.zoom = 2.0f;
    camera.position = {100, 50};
    onMouseMessage(512, 384, 0);
    EXPECT_EQ(screenToWorld(), Vec2(100, 50));
    // The zoom halves the distance: 200 / 2 = 100, added to the camera's x of 100.
    onMouseMessage(712, 384, 0);  // the virtual point (200, 0)
    EXPECT_EQ(screenToWorld(), Vec2(200, 50));

    camera.angle = 0.7f;
    camera.zoom = 1.5f;
    for (auto c : cases) {
        onMouseMessage(c.cx, c.cy, 0);
        // Goes to the world and back with position, zoom and angle all set, so a wrong order of
        // steps in either direction would show. worldToScreen changes its argument in place.
        Vec2 p = screenToWorld();
        worldToScreen(p);
        EXPECT_NEAR(p.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(p.y, c.screen.y, 1e-3f);
    }
    // A quarter turn: points turn by minus the camera angle.
    camera.angle = 1.5707963f;
    camera.zoom = 1.0f;
    camera.position = {0, 0};
    Vec2 above{0, 100};
    worldToScreen(above);
    EXPECT_NEAR(above.x, 100.0f, 1e-3f);
    EXPECT_NEAR(above.y, 0.0f, 1e-3f);
}

}  // namespace
