/*
 * Checks the animation table, the stepping of a single sprite and the fixed pool that sprites are
 * taken from. play() picks a row of the table, and update() adds time and moves along that row, at
 * most five frames a call. acquireSprite hands out free pool entries in a fresh state,
 * releaseSprite gives them back, and animateSprites steps those in use.
 */
#include <gtest/gtest.h>

#include "engine/Sprite.h"

namespace {
// The pool is global, so it is built and destroyed around each test; sprite pointers from
// acquireSprite are valid only within one.
struct PoolFixture : ::testing::Test {
    void SetUp() override { initSpritePool(); }
    void TearDown() override { destroySpritePool(); }
};
}  // namespace

TEST_F(PoolFixture, AnimationTableRows) {
    const struct { int id; std::vector<int> frames; } rows[] = {
        {0, {0}},
        {3, {30, 31, 32, 33, 34, 35, 36, 37}},
        {34, {5, 5, 10, 10}},
        {36, {5, 6, 7, 8, 0}},
        {38, {8, 7, 6, 5}},
        {90, {18, 22}},
        {108, {60, 61, 61, 62}},
        {115, {30, 31, 32, 40}},
        {122, {3, 2, 1, 0}},
    };
    for (const auto& r : rows) EXPECT_EQ(animationFrames(r.id), r.frames) << r.id;
    // Row 96 counts down from 48 to 0, which makes 49 entries.
    EXPECT_EQ(animationFrames(96).size(), 49u);
    EXPECT_EQ(animationFrames(96).front(), 48);
    EXPECT_EQ(animationFrames(96).back(), 0);
    for (int id = 0; id < kAnimationCount; ++id) EXPECT_FALSE(animationFrames(id).empty()) << id;
    EXPECT_TRUE(animationFrames(123).empty());
    EXPECT_TRUE(animationFrames(-1).empty());
}

// A frame is left only when the timer exceeds the frame time, and that time is then subtracted, so
// the remainder carries over. One step of 1.0 s moves five frames, 48 to 43, and keeps 0.5 s.
// Eight steps of 0.1001 s go once round the eight frames and leave 0.0008. Without loop, step 49
// ends the animation with 49 x 0.0001 = 0.0049 on the timer, and the remaining 11 steps add
// nothing.
TEST_F(PoolFixture, SteppingRule) {
    const struct {
        const char* what;
        int animation;
        bool loop;
        std::vector<float> steps;
        int frame;
        float timer;
        bool playing;
        bool finished;
    } cases[] = {
        {"a step equal to the frame time does not advance", 3, true, {0.1f}, 30, 0.1f, true, false},
        {"one long frame advances five at most", 96, false, {1.0f}, 43, 0.5f, true, false},
        {"looping wraps from the last frame to the first", 3, true, std::vector<float>(8, 0.1001f), 30, 0.0008f, true, false},
        {"without loop the last frame stays", 96, false, std::vector<float>(60, 0.1001f), 0, 0.0049f, false, true},
    };
    for (const auto& c : cases) {
        AnimatedSprite s(0, 0, 1, 0);
        s.secondsPerFrame = 0.1f;
        s.play(c.animation, c.loop);
        for (float dt : c.steps) s.update(dt);
        EXPECT_EQ(s.frame, c.frame) << c.what;
        EXPECT_NEAR(s.animTimer, c.timer, 1e-3f) << c.what;
        EXPECT_EQ(s.playing, c.playing) << c.what;
        EXPECT_EQ(s.finished, c.finished) << c.what;
    }
}

TEST_F(PoolFixture, CooldownIconReachesZeroAfter48Steps) {
    AnimatedSprite s(0, 0, 1, 0);
    s.secondsPerFrame = 0.1f;
    s.play(96, false);
    EXPECT_EQ(s.frame, 48);
    // Slightly more than the frame time, since a step equal to it would not advance.
    for (int i = 0; i < 47; ++i) s.update(0.1001f);
    EXPECT_EQ(s.frame, 1);
    EXPECT_TRUE(s.playing);
    s.update(0.1001f);
    EXPECT_EQ(s.frame, 0);
    // Reaching the last frame does not end the animation: frame 0 is shown for its own time, and
    // step 49 marks it finished.
    s.update(0.1001f);
    EXPECT_FALSE(s.playing);
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.frame, 0);
}

TEST_F(PoolFixture, UnknownAnimationIsIgnored) {
    AnimatedSprite s(0, 0, 1, 0);
    s.play(123, true);
    EXPECT_FALSE(s.playing);
    s.play(-5, true);
    EXPECT_FALSE(s.playing);
}

TEST_F(PoolFixture, ExhaustionAndReuse) {
    std::vector<AnimatedSprite*> taken;
    for (int i = 0; i < kSpritePoolSize; ++i) {
        AnimatedSprite* s = acquireSprite(7, 64, 64, i % 5, 1.0f, 2.0f, 0.5f);
        ASSERT_NE(s, nullptr);
        taken.push_back(s);
    }
    // A full pool gives null and does not grow or take a sprite from someone else.
    EXPECT_EQ(acquireSprite(7, 64, 64, 0, 0, 0, 1), nullptr);

    AnimatedSprite* victim = taken[100];
    // Values away from the defaults, to show that the next acquire resets them and does not pass
    // them on to the new owner.
    victim->alpha = 0.2f;
    victim->shader = 9;
    victim->blendMode = BlendAdditive;
    victim->play(3, true);
    releaseSprite(victim);
    releaseSprite(nullptr);
    EXPECT_FALSE(victim->isActive());
    EXPECT_FALSE(victim->isInUse());

    AnimatedSprite* again = acquireSprite(12, 128, 32, 4, 5.0f, 6.0f, 2.0f);
    // The released sprite is the only free entry, so the same address has to come back.
    ASSERT_EQ(again, victim);
    EXPECT_EQ(again->texture, 12);
    EXPECT_EQ(again->frame, 4);
    EXPECT_EQ(again->frameWidth, 128);
    EXPECT_EQ(again->scaleY, 2.0f);
    EXPECT_EQ(again->alpha, 1.0f);
    EXPECT_EQ(again->shader, 3);
    EXPECT_EQ(again->blendMode, BlendAlpha);
    EXPECT_FALSE(again->playing);
    EXPECT_EQ(again->cameraFlags, CameraWorld);
}

TEST_F(PoolFixture, AnimateSpritesStepsOnlyInUsePlayingSprites) {
    AnimatedSprite* a = acquireSprite(0, 64, 64, 0, 0, 0, 1);
    AnimatedSprite* b = acquireSprite(0, 64, 64, 0, 0, 0, 1);
    ASSERT_TRUE(a && b);
    a->secondsPerFrame = b->secondsPerFrame = 0.1f;
    a->play(3, true);
    b->play(3, true);
    a->active = false;  // hidden sprites still animate
    releaseSprite(b);
    // 0.15 s is one frame time and a half, so the hidden sprite moves one frame, 30 to 31. The
    // released one keeps frame 30; its memory still belongs to the pool and can be read.
    animateSprites(0.15f);
    EXPECT_EQ(a->frame, 31);
    EXPECT_EQ(b->frame, 30);
}
