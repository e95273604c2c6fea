/*
 * Follows damage popups from spawning to their end: which frames the digits show, where they sit,
 * how they move and when they are dropped. The fixture seeds the random generator, then sets up
 * the sprite pool, the effect pools and the popup list. TearDown goes in reverse, because popups
 * hold digits whose sprites come from the pool.
 */
#include <gtest/gtest.h>

#include "engine/DamageNumbers.h"
#include "engine/Random.h"
#include "engine/VisualEffects.h"

namespace {

class DamageNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        srand15(11);
        initSpritePool();
        initEffectPools();
        initDamagePopups();
    }
    void TearDown() override {
        clearDamagePopups();
        freeEffectPools();
        destroySpritePool();
    }
    // The digits are stored from the units upwards, so they are read backwards: 1234 is held as 4,
    // 3, 2, 1.
    static std::vector<int> frames(const PopupDmg& p) {
        std::vector<int> f;
        for (auto it = p.digits.rbegin(); it != p.digits.rend(); ++it) f.push_back((*it)->sprite->frame);
        return f;  // most significant first
    }
};

TEST_F(DamageNumbersTest, DigitsFramesAndClamps) {
    struct Case { int kind, amount; int lowest, highest; int frameBase; float rise; };
    // Up to 2 is added at random, so most cases allow a range: -50 becomes -50 to -48 and shows as
    // 48 to 50. A digit's frame is frameBase plus the digit, so a 7 at base 16 is frame 23.
    const Case cases[] = {
        {0, 1234, 1234, 1236, 0, 40},
        {0, 12000, 9999, 9999, 0, 40},
        {2, -50, 48, 50, 16, 70},   // healing, the random part added before the sign counts
        {1, 7, 7, 9, 16, 55},
        {2, 300, 300, 302, 32, 70},
        {0, -2000000000, 9997, 9999, 16, 40},  // huge heals are capped like damage
    };
    for (const Case& c : cases) {
        PopupDmg* p = spawnDamagePopup(c.kind, c.amount, nullptr, 100, 10);
        ASSERT_NE(p, nullptr);
        int shown = 0;
        for (int f : frames(*p)) {
            EXPECT_GE(f, c.frameBase);
            EXPECT_LT(f, c.frameBase + 10);
            shown = shown * 10 + (f - c.frameBase);
        }
        EXPECT_GE(shown, c.lowest) << c.amount;
        EXPECT_LE(shown, c.highest) << c.amount;
        EXPECT_FLOAT_EQ(p->digits[0]->sprite->y, 10 + c.rise) << c.amount;
        EXPECT_FLOAT_EQ(p->digits[0]->sprite->scaleX, 0.1f);
    }
    // Laid out around the centre, most significant digit on the left.
    PopupDmg* p = spawnDamagePopup(0, 1234, nullptr, 100, 10);
    // Neighbouring digits are 3.7 apart, so the outer two of four sit 1.5 gaps from the centre, at
    // 94.45 and 105.55.
    float g = 37.0f * 0.1f;
    EXPECT_FLOAT_EQ(p->digits[3]->sprite->x, 100 - 1.5f * g);
    EXPECT_FLOAT_EQ(p->digits[0]->sprite->x, 100 + 1.5f * g);
}

TEST_F(DamageNumbersTest, TargetSizeAndWords) {
    // The size fits 0.5 + sqrt(amount / 400), capped at 1.5: 200 gives 0.5 + 0.7071.
    EXPECT_FLOAT_EQ(PopupDmg(400, 0, 0, 0).size, 1.5f);
    EXPECT_FLOAT_EQ(PopupDmg(5000, 0, 0, 0).size, 1.5f);
    EXPECT_NEAR(PopupDmg(200, 0, 0, 0).size, 1.2071f, 1e-4);

    PopupTarget white{2, {5, 6}, {80, 80}};
    PopupTarget neutral{0, {5, 6}, {80, 80}};
    PopupDmg* word = spawnDamagePopup(0, 0, &white, 0, 0);
    ASSERT_EQ(word->digits.size(), 1u);
    EXPECT_EQ(word->digits[0]->sprite->frame, 5);
    EXPECT_EQ(word->digits[0]->sprite->frameWidth, 256);
    EXPECT_EQ(word->driftX, 0.0f);
    ASSERT_EQ(liveParticleCount(), 1);
    EXPECT_EQ(particleAt(0).sprite->frame, 5);  // the WHITE immunity mark
    EXPECT_FLOAT_EQ(particleAt(0).sprite->scaleX, 40.0f);

    // A neutral target leaves no mark, so the count of 2 below comes from the black one; the words
    // themselves are not counted as live particles.
    spawnDamagePopup(0, 0, &neutral, 0, 0);
    PopupTarget black{1, {5, 6}, {80, 80}};
    spawnDamagePopup(0, 0, &black, 0, 0);
    ASSERT_EQ(liveParticleCount(), 2);
    EXPECT_EQ(particleAt(1).sprite->frame, 6);

    EXPECT_EQ(spawnDamagePopup(2, 0, nullptr, 0, 0)->digits[0]->sprite->frame, 6);
    PopupDmg* nothing = spawnDamagePopup(1, 0, nullptr, 0, 0);
    EXPECT_TRUE(nothing->digits.empty());
    size_t before = popupList().size();
    updateDamagePopups(0.016f);  // a popup without digits ends in its first update
    EXPECT_EQ(popupList().size(), before - 1);
}

TEST_F(DamageNumbersTest, RisesThenFallsAndFinishesInHalfASecond) {
    PopupDmg* p = spawnDamagePopup(0, 88, nullptr, 0, 0);
    const AnimatedSprite* digit = p->digits[0]->sprite;
    float startY = digit->y;
    float s = p->size;
    // After 0.2 s the popup is at the top of its rise, at full size and still opaque.
    for (int i = 0; i < 20; ++i) updateDamagePopups(0.01f);
    ASSERT_EQ(popupList().size(), 1u);
    EXPECT_EQ(p->state, 1);
    EXPECT_NEAR(digit->y - startY, p->riseY, 0.5f);
    EXPECT_NEAR(digit->scaleX, 0.1f + s, 0.01f);
    EXPECT_FLOAT_EQ(digit->alpha, 1.0f);
    // Now 0.49 s in, 0.29 s into the fall: the scale has lost 0.7 x 5 x 0.29 = 1.015 times the
    // size, which leaves it just below 0.1.
    for (int i = 0; i < 29; ++i) updateDamagePopups(0.01f);
    ASSERT_EQ(popupList().size(), 1u);
    EXPECT_NEAR(digit->y - startY, p->riseY - 53.2f, 0.5f);
    EXPECT_LT(digit->alpha, 0.1f);
    EXPECT_NEAR(digit->scaleX, 0.1f + s - 0.7f * s * 5 * 0.29f, 0.01f);
    // This brings the total to 0.501 s, clearly past the half second, where a step of 0.01 could
    // fall short by rounding.
    updateDamagePopups(0.011f);
    EXPECT_TRUE(popupList().empty());
    int inUse = 0;
    for (const AnimatedSprite& sp : spritePool()) inUse += sp.inUse;
    EXPECT_EQ(inUse, 0);
}

TEST_F(DamageNumbersTest, AtMostThirtyTwoLive) {
    for (int i = 0; i < kMaxPopups; ++i) ASSERT_NE(spawnDamagePopup(0, 5, nullptr, 0, 0), nullptr);
    EXPECT_EQ(spawnDamagePopup(0, 5, nullptr, 0, 0), nullptr);
    EXPECT_EQ(popupList().size(), 32u);
    // TearDown clears once more after this, so a second clear has to be harmless.
    clearDamagePopups();
    EXPECT_EQ(spawnDamagePopup(0, 5, nullptr, 0, 0), nullptr);  // no list until the next init
}

}  // namespace
