// The tutorial's own state away from a running game: its texts, its set-up,
// and a pool that cannot give it its sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/TalentProfile.h"
#include "engine/InputState.h"
#include "engine/Sprite.h"
#include "game/TessarandelBar.h"
#include "levels/Tutorial.h"
#include "net/PlayerSlots.h"
#include "platform/keys.h"

namespace {

// Runs the tutorial on shared state alone, without a level. Tests step it by hand and put the keys
// and bar values where they need them.
class TutorialAlone : public ::testing::Test {
protected:
    void SetUp() override {
        initSpritePool();
        tutorialState().reset();
        roomState().localSlot = 0;
    }
    void TearDown() override {
        // Must come before the state reset, which would lose the sprite pointers that endTutorial
        // gives back. It also runs after tests that have already ended the tutorial, so a second
        // call has to be harmless.
        endTutorial();
        tutorialState().reset();
        inputState().reset();
        // The bar is not part of the tutorial state, so its middle value is restored separately
        // for the next test.
        barState().balanceValue = 50.0f;
    }
};

// One frame of the tutorial with SPACE down or up, rolled over as the game does.
void frameWithSpace(bool down) {
    // A press is a key that is down now and was up in the previous frame. Copying the keys after
    // the update makes a held SPACE count once, however many frames it lasts.
    InputState& in = inputState();
    in.currentKeys[plat::vk::Space] = down ? 1 : 0;
    updateTutorial(1.0f / 60.0f);
    in.previousKeys = in.currentKeys;
}

TEST_F(TutorialAlone, TextsAreTheGamesOwnAndSpellTheBarRight) {
    struct Case {
        int step;
        const char* text;
    };
    // Colour markup is part of the compared text: @0xAARRGGBB@ starts a colour and @/@ ends it.
    // Text whose markup changes fails here even if the words are the same.
    const Case cases[] = {
        {1, "Welcome to Tessarandel!\n\nIn this tutorial, you will learn the basics.\n\nUse "
            "@0xFFFFC028@<RIGHT CLICK>@/@ to move."},
        {5, "This is your @0xFF00FF00@TESSARANDEL@/@ bar.\n\n@0xFFFFFF00@<Press SPACE to continue>@/@"},
        {8, "Notice the @0xFF00FF00@TESSARANDEL BAR@/@ moved!\nThat skill generated @0xFF909090@BLACK@/@ "
            "essence.\n\n@0xFFFFFF00@<Press SPACE to continue>@/@"},
        {10, "Notice the @0xFF00FF00@TESSARANDEL BAR@/@ moved again!\nThat skill generated "
             "@0xFFE5E5E5@WHITE@/@ essence.\n\n@0xFFFFFF00@<Press SPACE to continue>@/@"},
        {15, "Nice Work!\n\nThe @0xFF00FF00@Path@/@ is now open!\n"},
        {22, "Congratulations!\nEnter the @0xFF00FF00@Portal@/@ below to complete the tutorial!"},
        // Steps that keep the text they find.
        {4, ""},
        {17, ""},
        {21, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tutorialStepText(c.step), c.text) << c.step;
    EXPECT_NE(tutorialStepText(14).find("Take note of your TESSARANDEL BAR."), std::string::npos);
    // These three texts have functions of their own and are not reached by step number, so they
    // are added by hand to the spelling check.
    std::vector<std::string> all{tutorialText13b(), tutorialText16b(), tutorialText17b()};
    for (int n = 0; n <= kTutorialLastStep; ++n) all.push_back(tutorialStepText(n));
    for (const std::string& t : all) EXPECT_EQ(t.find("TESSARADNEL"), std::string::npos) << t;
    // Numbers outside the steps give an empty text instead of failing.
    EXPECT_TRUE(tutorialStepText(23).empty());
    EXPECT_TRUE(tutorialStepText(-1).empty());
}

TEST_F(TutorialAlone, StartSetsHookAndProtectToOneAndTakesFourHiddenSprites) {
    TalentProfile& live = *getLiveTalentProfile();
    // Levels above 1, so that a reset to 1 can be told from a value left alone.
    live.levels[0] = 3;
    live.levels[1] = 2;
    live.levels[3] = 2;
    TutorialState& t = tutorialState();
    // Leftovers of an earlier run: starting again clears the text but keeps the arrow's swing.
    t.arrowBobTimer = 0.3f;
    t.arrowBobUp = true;
    t.tutorialText = "left over";
    startTutorial();
    EXPECT_EQ(live.levels[0], 1);
    EXPECT_EQ(live.levels[1], 2) << "Rush untouched";
    EXPECT_EQ(live.levels[3], 1);
    EXPECT_TRUE(t.tutorialActive);
    EXPECT_EQ(t.tutorialStep, 0);
    EXPECT_TRUE(t.tutorialText.empty());
    EXPECT_FLOAT_EQ(t.arrowBobTimer, 0.3f) << "the swing carries over";
    EXPECT_TRUE(t.arrowBobUp);
    struct Want {
        AnimatedSprite* s;
        int texture, frame, layer;
        uint8_t camera;
        float x, y, scale;
    };
    // The expected state right after the start. All four sprites are taken at once but stay
    // inactive until a step shows them. The arrow alone uses the world camera; the other three are
    // fixed to the screen.
    const Want wants[] = {{t.tutorialBox, 28, 1, 117, CameraScreen, 0, 0, 0.2f},
                          {t.tutorialArrow, 19, 4, 115, CameraWorld, 0, 0, 1.6f},
                          {t.barHighlight, 24, 1, 115, CameraScreen, 32, -206, 1},
                          {t.barPointer, 24, 16, 115, CameraScreen, -180, -160, 1}};
    for (const Want& w : wants) {
        ASSERT_NE(w.s, nullptr);
        EXPECT_FALSE(w.s->active);
        EXPECT_EQ(w.s->texture, w.texture);
        EXPECT_EQ(w.s->frame, w.frame);
        EXPECT_EQ(w.s->layer, w.layer);
        EXPECT_EQ(w.s->cameraFlags, w.camera);
        EXPECT_FLOAT_EQ(w.s->x, w.x);
        EXPECT_FLOAT_EQ(w.s->y, w.y);
        EXPECT_FLOAT_EQ(w.s->scaleX, w.scale);
    }
    // A second start without an end gives the first sprites back.
    int inUse = 0;
    // The count is taken with the four sprites already held. If a restart leaked them, the second
    // count would be higher by 4.
    for (const auto& s : spritePool()) inUse += s.inUse;
    startTutorial();
    int again = 0;
    for (const auto& s : spritePool()) again += s.inUse;
    EXPECT_EQ(again, inUse);
    endTutorial();
    int after = 0;
    for (const auto& s : spritePool()) after += s.inUse;
    EXPECT_EQ(after, inUse - 4);
}

// SPACE after half a second ends a press-SPACE step; one press never ends
// two of them, but a bar already below 45 when it ends step 6 carries step 7
// on to 8 in the same frame.
TEST_F(TutorialAlone, OnePressEndsOneStepUnlessTheBarAlreadyEndsTheNext) {
    startTutorial();
    barState().balanceValue = 50.0f;
    frameWithSpace(false);
    // Jumps straight to a press-SPACE step, which starts its own half-second wait.
    enterTutorialStep(5);
    const TutorialState& t = tutorialState();
    // Twenty frames are about 0.33 s, so the press that follows comes too early and is ignored.
    for (int f = 0; f < 20; ++f) frameWithSpace(false);
    frameWithSpace(true);
    EXPECT_EQ(t.tutorialStep, 5) << "a press within 0.5 s";
    // By now the half second has long passed, but SPACE was never released, so there is no new
    // press to end the step.
    for (int f = 0; f < 40; ++f) frameWithSpace(true);
    EXPECT_EQ(t.tutorialStep, 5) << "held SPACE";
    // Releasing for one frame makes the next SPACE a fresh press.
    frameWithSpace(false);
    frameWithSpace(true);
    EXPECT_EQ(t.tutorialStep, 6) << "the press ended 5, and 6 did not take it too";
    // Gives step 6 its own wait, about 0.67 s, while the bar stays at 50 and no key is down. The
    // step must not move on by itself.
    for (int f = 0; f < 40; ++f) frameWithSpace(false);
    ASSERT_EQ(t.tutorialStep, 6);
    barState().balanceValue = 40.0f;
    frameWithSpace(true);
    EXPECT_EQ(t.tutorialStep, 8);
    // The text must belong to step 8, with nothing left from the step passed through in that
    // frame.
    EXPECT_EQ(t.tutorialText, tutorialStepText(8));
}

TEST_F(TutorialAlone, AFullPoolLeavesTheTutorialRunningWithoutItsSprites) {
    // Holds every sprite the pool will give, so that startTutorial gets null for its own.
    std::vector<AnimatedSprite*> taken;
    while (AnimatedSprite* s = acquireSprite(0, 64, 64, 0, 0, 0, 1)) taken.push_back(s);
    startTutorial();
    const TutorialState& t = tutorialState();
    EXPECT_EQ(t.tutorialBox, nullptr);
    EXPECT_EQ(t.tutorialArrow, nullptr);
    // The first step is still reached and its text set, so progress does not depend on the
    // sprites.
    for (int i = 0; i < 3; ++i) updateTutorial(1.0f / 60.0f);
    EXPECT_EQ(t.tutorialStep, 1);
    EXPECT_EQ(t.tutorialText, tutorialStepText(1));
    // Drawing has to cope with the missing box sprite, and ending with having nothing to give
    // back.
    drawTutorialText();
    endTutorial();
    EXPECT_FALSE(t.tutorialActive);
    for (AnimatedSprite* s : taken) releaseSprite(s);
}

}  // namespace
