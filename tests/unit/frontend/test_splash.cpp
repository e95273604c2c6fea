/*
 * Checks that the two splash screens ask for the right next screen when their time runs out or a
 * skip key goes down, and that they return their sprite. A case builds a screen, sets the fake
 * keys, runs timed updates and reads requestedScreen; the sprite pool must exist before a screen
 * is built.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Sprite.h"
#include "frontend/ScreenSplash.h"
#include "unit/net/test_chat_fakes.h"

namespace {

struct SplashTest : ::testing::Test {
    FakeFrontend fake;
    void SetUp() override {
        initSpritePool();
        fake.install();
    }
    void TearDown() override {
        destroySpritePool();
    }
};

TEST_F(SplashTest, TimersAndSkipKeysChooseTheNextScreen) {
    // Time has to pass the limit, not just reach it: twelve frames make exactly 3.0 s and request
    // nothing, the thirteenth requests 3. The logo's limit of 2.0 s works the same way.
    const struct {
        bool first;     // ScreenSplashVeltrin, else ScreenSplashLogo
        float seconds;  // run in exact 0.25 s frames before the key
        int key;        // pressed in the frame after; 0 none
        bool heldBefore;
        int expected;
    } cases[] = {
        {true, 3.0f, 0, false, 0},      {true, 3.25f, 0, false, 3},
        {true, 1.0f, 0x20, false, 4},   {true, 1.0f, 0x01, false, 4},
        {true, 3.25f, 0x0D, false, 3},  // the logo still comes after its request
        {true, 1.0f, 0x20, true, 0},    // held from before: no skip
        {false, 2.0f, 0, false, 0},     {false, 2.25f, 0, false, 4},
        {false, 0.5f, 0x1B, false, 4},  {false, 0.5f, 0x02, false, 4},
        {false, 0.5f, 'A', false, 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ScreenSplash> screen;
        if (c.first)
            screen = std::make_unique<ScreenSplashVeltrin>();
        else
            screen = std::make_unique<ScreenSplashLogo>();
        ASSERT_NE(screen->splashSprite, nullptr);
        EXPECT_EQ(screen->splashSprite->texture, c.first ? 43 : 44);
        fake.releaseAllKeys();
        // Down now and in the previous frame too, so the screen sees no fresh press.
        if (c.heldBefore) fake.down[c.key] = fake.was[c.key] = true;
        const int frames = static_cast<int>(c.seconds / 0.25f + 0.5f);
        for (int i = 0; i < frames; ++i) screen->update(0.25f);
        if (c.key && !c.heldBefore) fake.down[c.key] = true;
        // No time passes, so a change here comes from the key alone.
        screen->update(0.0f);
        EXPECT_EQ(screen->requestedScreen, c.expected)
            << c.first << " " << c.seconds << " key " << c.key;
    }
}

TEST_F(SplashTest, ReleasesItsPictureWhenDeleted) {
    auto inUse = [] {
        int n = 0;
        for (const auto& s : spritePool()) n += s.inUse;
        return n;
    };
    {
        ScreenSplashLogo logo;
        EXPECT_EQ(inUse(), 1);
    }
    EXPECT_EQ(inUse(), 0);
}

}  // namespace
