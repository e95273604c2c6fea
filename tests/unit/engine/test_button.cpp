/*
 * Drives buttons and check boxes through scripted mouse frames and checks their sprite frames,
 * hover and click flags, and sounds. The fixture gives each test a fresh sprite pool, a sound
 * table on a null device and cleared input. step() feeds in one frame of input and runs one
 * update; sounds() empties the record of played sounds, so each sound check covers only the time
 * since the one before it.
 */
#include <gtest/gtest.h>

#include "engine/InputState.h"
#include "engine/SoundTable.h"
#include "engine/UIButton.h"
#include "unit/engine/NullSoundTable.h"

namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        initSpritePool();
        table = std::make_unique<NullSoundTable>();
        inputState().reset();
    }
    void TearDown() override {
        inputState().reset();
        table.reset();
        destroySpritePool();
    }
    // One frame of input (the left button is key 1), then the button's update.
    void step(UIButton& b, Vec2 at, bool leftDown) {
        InputState& in = inputState();
        in.mouseScreenPos = at;
        // The old state must be saved before the new one is written, since a fresh press shows as
        // previous 0 and current 1. It takes two steps with the key down to make it held.
        in.previousKeys[1] = in.currentKeys[1];
        in.currentKeys[1] = leftDown ? 1 : 0;
        b.update();
    }
    // The sound ids played since the last call.
    std::vector<int> sounds() { return table->takePlayed(); }
    std::unique_ptr<NullSoundTable> table;
    const Vec2 in{105, 48}, out{200, 0};
};

using Ids = std::vector<int>;

// The inner scope ends the button's life before the last check, while the pool still exists. The
// hit box is the frame size times the scale: 64 x 0.5 = 32 wide and 32 x 0.5 = 16 high.
TEST_F(ButtonTest, BuildsAScreenSpritePooledSpriteWithItsHitBox) {
    {
        UIButton b(22, 5, 6, 7, 100, 50, 0.5f, 64, 32, true);
        ASSERT_NE(b.sprite, nullptr);
        EXPECT_TRUE(b.ownsSprite);
        EXPECT_EQ(b.sprite->layer, 120);
        EXPECT_EQ(b.sprite->cameraFlags, CameraScreen);
        EXPECT_EQ(b.sprite->frame, 5);
        EXPECT_FLOAT_EQ(b.hitWidth, 32.0f);
        EXPECT_FLOAT_EQ(b.hitHeight, 16.0f);
        EXPECT_TRUE(spritePool()[0].inUse);
    }
    EXPECT_FALSE(spritePool()[0].inUse);  // returned by the destructor
}

TEST_F(ButtonTest, HoverPressReleaseGivesOneClick) {
    UIButton b(22, 5, 6, 7, 100, 50, 0.5f, 64, 32, true);  // box 84..116 x 42..58
    step(b, in, false);
    EXPECT_TRUE(b.hover);
    EXPECT_EQ(b.sprite->frame, 6);
    EXPECT_EQ(sounds(), Ids{1});

    step(b, in, true);  // triggered, not yet held
    EXPECT_FALSE(b.pressed);
    step(b, in, true);
    step(b, in, true);
    EXPECT_TRUE(b.pressed);
    EXPECT_EQ(b.sprite->frame, 7);
    EXPECT_FALSE(b.isClicked());

    step(b, in, false);
    EXPECT_TRUE(b.isClicked());
    EXPECT_EQ(b.sprite->frame, 6);
    // Pressing made no sound of its own: the only one since the hover is the click's, on release.
    EXPECT_EQ(sounds(), Ids{2});
    step(b, in, false);
    EXPECT_FALSE(b.isClicked());

    // A press released the update after it was triggered is no click.
    step(b, in, true);
    step(b, in, false);
    EXPECT_FALSE(b.isClicked());

    // Dragged out while pressed: cancelled, no click on release inside later.
    step(b, in, true);
    step(b, in, true);
    step(b, out, true);
    EXPECT_FALSE(b.hover);
    EXPECT_FALSE(b.pressed);
    EXPECT_EQ(b.sprite->frame, 5);
    // Coming back with the key still down starts neither a hover nor a press, so the release only
    // begins a hover.
    step(b, in, true);
    step(b, in, false);
    EXPECT_FALSE(b.isClicked());
    EXPECT_TRUE(b.hover);
    EXPECT_EQ(sounds(), Ids{1});  // the hover sound came only with the release
}

TEST_F(ButtonTest, HitBoxIsStrictlyInside) {
    UIButton b(22, 5, 6, 7, 100, 50, 0.5f, 64, 32, true);
    for (Vec2 edge : {Vec2{84, 50}, Vec2{116, 50}, Vec2{100, 42}, Vec2{100, 58}}) {
        step(b, edge, false);
        EXPECT_FALSE(b.hover) << edge.x << "," << edge.y;
    }
    step(b, {84.5f, 57.5f}, false);
    EXPECT_TRUE(b.hover);
}

TEST_F(ButtonTest, HiddenButtonWorksSilentlyHiddenCheckboxStillHovers) {
    UIButton b(22, 5, 6, 7, 100, 50, 0.5f, 64, 32, true);
    Checkbox box(23, 0, 1, 2, 100, 50, 0.5f, 64, 32, true);
    b.sprite->active = false;
    box.sprite->active = false;
    for (UIButton* u : {static_cast<UIButton*>(&b), static_cast<UIButton*>(&box)}) {
        inputState().currentKeys[1] = 0;
        step(*u, out, false);
        step(*u, in, false);
        step(*u, in, true);
        step(*u, in, true);
        step(*u, in, false);
        EXPECT_TRUE(u->isClicked());
    }
    EXPECT_EQ(sounds(), Ids{1});  // only the check box's hover sound
    EXPECT_TRUE(box.checked);
}

// Frames 0 and 1 are the unchecked box at rest and hovered, 2 and 3 the same when checked. While
// pressed, the box shows the resting frame of the state it would change to: 2 when unchecked, 0
// when checked.
TEST_F(ButtonTest, CheckboxTogglesAndPreviewsWhilePressed) {
    Checkbox box(23, 0, 1, 2, 100, 50, 0.5f, 64, 32, true);
    EXPECT_FALSE(box.checked);
    auto click = [&] {
        step(box, in, true);
        step(box, in, true);
        // Read before the release, which toggles the box and sets the hover frame of the new
        // state.
        int pressedFrame = box.sprite->frame;
        step(box, in, false);
        return pressedFrame;
    };
    step(box, in, false);
    EXPECT_EQ(box.sprite->frame, 1);
    EXPECT_EQ(click(), 2);
    EXPECT_TRUE(box.checked);
    EXPECT_EQ(box.sprite->frame, 3);
    step(box, out, false);
    EXPECT_EQ(box.sprite->frame, 2);
    step(box, in, false);
    EXPECT_EQ(click(), 0);
    EXPECT_FALSE(box.checked);
    EXPECT_EQ(box.sprite->frame, 1);
    EXPECT_EQ(sounds(), (Ids{1, 2, 1, 2}));
}

TEST_F(ButtonTest, WorksWithoutASpriteWhenThePoolIsFull) {
    std::vector<AnimatedSprite*> taken;
    while (AnimatedSprite* s = acquireSprite(1, 8, 8, 0, 0, 0, 1)) taken.push_back(s);
    // The loop ended on a null sprite, so the button gets none either; it must still follow the
    // mouse and click, but without sounds.
    UIButton b(22, 5, 6, 7, 100, 50, 0.5f, 64, 32, true);
    EXPECT_EQ(b.sprite, nullptr);
    EXPECT_FALSE(b.ownsSprite);
    step(b, in, false);
    step(b, in, true);
    step(b, in, true);
    step(b, in, false);
    EXPECT_TRUE(b.isClicked());
    EXPECT_TRUE(sounds().empty());
}

}  // namespace
