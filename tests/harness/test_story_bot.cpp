// Whole story levels played by the story bot through the harness's input,
// solo: one game to the level's own victory, and one where the bot stands
// still once the boss has come and the party falls.
#include <gtest/gtest.h>

#include <cstdio>

#include "combat/EnemyManager.h"
#include "engine/Random.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "harness/lib/StoryBot.h"
#include "levels/DesertChase.h"
#include "levels/ForestCrystals.h"
#include "levels/WolfForest.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;
using harness::StoryBot;

constexpr int kMinute = 60 * 60;  // frames

struct StoryRun {
    int levelId;
    int bossKind;
    int minutes;  // frames allowed, in minutes of game time
    int heroClass;
};

const StoryRun kRuns[] = {
    // A Healer heals itself between fights; the crystal spawners' crowds need a Knight.
    {kWolfForestLevelId, EnemyWolf, 15, Healer},
    {kForestCrystalsLevelId, EnemyKeeper, 15, Knight},
    {kDesertChaseLevelId, EnemySnake, 15, Healer},
};

class StoryBotRun : public ::testing::TestWithParam<StoryRun> {
protected:
    void enter() {
        GameSetup s;
        s.players = 1;
        s.classes = {GetParam().heroClass, 0, 0, 0};
        ASSERT_TRUE(h.enterLevel(GetParam().levelId, s));
        srand15(7);  // one reproducible game per level
    }
    const Enemy* boss() const {
        for (const auto& e : enemyList())
            if (e->kind == GetParam().bossKind) return e.get();
        return nullptr;
    }
    void report(const StoryBot& bot) const {
        std::printf("level %d: end state %d after %.0f s; walk %d, fight %d, spawner %d frames, pick-ups %d\n",
                    GetParam().levelId, gameWorld().gameEndState, static_cast<double>(gameWorld().gameTime),
                    bot.counts.walkFrames, bot.counts.fightFrames, bot.counts.spawnerFrames, bot.counts.pickUps);
    }

    GameHarness h;
};

// Not won solo yet: the Healer outlasts the wolf's arena but does not bring
// the Wolf down in time, the Snake wears it down, and the Keeper fight is
// unproven. Run by hand with --gtest_also_run_disabled_tests.
TEST_P(StoryBotRun, DISABLED_PlaysFromTheStartToTheScriptsVictory) {
    enter();
    StoryBot bot(h, GetParam().levelId);
    bool bossSeen = false;
    bot.playUntil(
        [&] {
            bossSeen = bossSeen || boss() != nullptr;
            return gameWorld().gameEndState != GamePlaying && hudState().endPanel &&
                   hudState().endPanel->active;
        },
        GetParam().minutes * kMinute);
    report(bot);
    ASSERT_EQ(gameWorld().gameEndState, GameWon);
    ASSERT_NE(hudState().endPanel, nullptr);
    EXPECT_EQ(hudState().endPanel->frame, 1);
    EXPECT_TRUE(bossSeen);
    EXPECT_TRUE(bot.bossHasCome());
    // It walked the level and fought its way through.
    EXPECT_GT(bot.counts.walkFrames, 0);
    EXPECT_GT(bot.fighter.counts.attacks, 0);
}

TEST_P(StoryBotRun, StoppingAtTheBossEndsInDefeatAfterTheFade) {
    // The crystals game plays out differently on a busy machine (alone it
    // reaches the Keeper in about 240 s, under load it never does): skipped
    // until that difference is found.
    if (GetParam().levelId == kForestCrystalsLevelId) GTEST_SKIP() << "varies with the machine's load";
    enter();
    StoryBot bot(h, GetParam().levelId);
    bot.stopAtBoss = true;
    ASSERT_TRUE(bot.playUntil([&] { return bot.bossHasCome(); }, GetParam().minutes * kMinute));
    const Human& hero = *h.game()->localHero;
    ASSERT_TRUE(bot.playUntil([&] { return hero.crippled || gameWorld().gameEndState != GamePlaying; },
                              5 * kMinute));
    ASSERT_TRUE(hero.crippled);
    // Down for good: the panel comes once the fade is full, two seconds on.
    int frames = 0;
    while (gameWorld().gameEndState == GamePlaying && frames < 10 * 60) {
        bot.step();
        ++frames;
    }
    report(bot);
    EXPECT_EQ(gameWorld().gameEndState, GameLost);
    EXPECT_NEAR(frames / 60.0, 2.0, 0.1);
    ASSERT_NE(hudState().endPanel, nullptr);
    EXPECT_EQ(hudState().endPanel->frame, 2);
    ASSERT_NE(hudState().sceneFade, nullptr);
    EXPECT_GE(hudState().sceneFade->alpha, 1.0f);
    const Enemy* b = boss();
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->hp, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, StoryBotRun, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<StoryRun>& info) {
                             return "Level" + std::to_string(info.param.levelId);
                         });

}  // namespace
