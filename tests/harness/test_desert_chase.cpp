// The desert chase in a running game on the generated level file: the Snake
// waits hidden until a zone brings it up, flees through the next gate at its
// first threshold and burrows with its hit points set back, the arena closes
// only with the whole party inside, and its death wins 5 s later.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "combat/Bosses.h"
#include "combat/EnemyManager.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "harness/script_fixture.h"
#include "levels/DesertChase.h"
#include "levels/LevelEvents.h"
#include "levels/LevelFile.h"
#include "net/GameMessages.h"
#include "world/Environment.h"
#include "world/Human.h"

namespace {

using harness::moveHero;

class DesertChase : public harness::ScriptGame {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(levelFileName(kDesertChaseLevelId))) GTEST_SKIP() << "level 4 not generated";
        // A peer, so that the chat lines and casts go out; one Snake.
        testing::internal::CaptureStdout();
        enterScript(kDesertChaseLevelId, 2, 0, true);
        h.play(1);
        out = testing::internal::GetCapturedStdout();
        collect();
    }
    static Enemy* snake() { return findEnemy(desertChaseState().snakeEnemy); }

    std::string out;
};

TEST_F(DesertChase, TheSnakeWaitsHiddenSurfacesAtItsZoneAndFleesThroughTheFirstGate) {
    Enemy* s = snake();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPosition(), Vec2(1344, -192));
    EXPECT_EQ(s->affinity, AffinityBlack);
    EXPECT_EQ(s->state, EnemySpawning);
    EXPECT_EQ(s->collisionFlags, 0);
    EXPECT_FALSE(s->sprite->active);
    EXPECT_NE(out.find("Snake Boss has INIT!\n"), std::string::npos);
    EXPECT_TRUE(sent("Wandering into the dusty desert, "));

    ASSERT_TRUE(playUntil([] { return gameWorld().gameTime > 2.4f; }, 600));
    EXPECT_FALSE(gateOpen(-1472, -1280, -256, 0));
    ASSERT_TRUE(playUntil([] { return gameWorld().gameTime > 2.55f; }, 30));
    EXPECT_TRUE(gateOpen(-1472, -1280, -256, 0));

    partyTo(896, 0);  // zone 2, by the Snake
    ASSERT_TRUE(playUntil([&] { return s->collisionFlags == 7; }, 10));
    EXPECT_TRUE(s->sprite->active);
    EXPECT_TRUE(sent("A huge Snake appears!"));
    partyTo(-600, 0);

    EXPECT_FALSE(gateOpen(1344, 1600, -736, -640));
    s->hp = 0.75f * s->maxHP;
    ASSERT_TRUE(playUntil([&] { return gateOpen(1344, 1600, -736, -640); }, 10));
    EXPECT_TRUE(sent("The Snake slithers away to safety for now."));
    EXPECT_EQ(std::count(casts.begin(), casts.end(), 31), 1);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(s->dashTarget, Vec2(1632, -1024));
    // The flight ends at its target, the Snake burrows and comes up at the
    // first hole with 80 % of its hit points.
    ASSERT_TRUE(playUntil([&] { return s->getPosition() == Vec2(3712, 0); }, 60 * 20))
        << "at " << s->getX() << ", " << s->getY() << " in state " << s->state;
    EXPECT_FLOAT_EQ(s->hp, 0.8f * s->maxHP);
    EXPECT_EQ(std::count(casts.begin(), casts.end(), 32), 1);
}

TEST_F(DesertChase, TheArenaClosesOnlyWithTheWholePartyInsideAndTheKillWinsFiveSecondsLater) {
    ASSERT_NE(snake(), nullptr);
    // The arena's condition on its own, before the chain gets there.
    moveHero(*hero, 10500, 1000);
    Human& other = *(*gameWorld().heroes)[1];
    other.sprite->active = true;
    moveHero(other, 10500, 200);
    h.play(30);
    EXPECT_FALSE(snakeArenaClosed(0.0f));
    EXPECT_FALSE(wallAt(10624, 384));
    moveHero(other, 10500, 1000);
    EXPECT_TRUE(snakeArenaClosed(0.0f));
    for (float x : {10528.0f, 10624.0f, 10720.0f, 10816.0f}) EXPECT_TRUE(wallAt(x, 384));

    snake()->hp = 0.0f;
    ASSERT_TRUE(playUntil([] { return gameWorld().gameEndState == GameWon; }, 5));
    EXPECT_FALSE(hudState().endPanel->active);
    ASSERT_TRUE(playUntil([] { return hudState().endPanel->active; }, 60 * 6));
    EXPECT_EQ(hudState().endPanel->frame, 1);
}

}  // namespace
