// Whole story levels played by the story bot through the harness's input,
// solo: one game to the level's own victory, and one where the bot stands
// still once the boss has come and the party falls.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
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
    // A Healer heals itself between fights and outlasts the Wolf and the
    // Snake; the crystal spawners' crowds and the Keeper need a Knight.
    {kWolfForestLevelId, EnemyWolf, 25, Healer},
    {kForestCrystalsLevelId, EnemyKeeper, 20, Knight},
    {kDesertChaseLevelId, EnemySnake, 15, Healer},
};

// The six talent points of a class spent as a lobby player would: one skill
// to the top (three points), the other three a level up (one each).
void spendTalents(int heroClass) {
    static const int kTopSkill[4] = {TalentProtect, TalentChainHeal, TalentBlast, TalentChainNova};
    TalentProfile& live = talentState().liveTalentProfile;
    for (int row = 0; row < 4; ++row) live.levels[heroClass * 4 + row] = 2;
    live.levels[kTopSkill[heroClass]] = 3;
    live.points[heroClass] = 0;
}

class StoryBotRun : public ::testing::TestWithParam<StoryRun> {
protected:
    void enter() {
        h.onGameStart = [](GameHarness& game) { spendTalents(game.setup.classes[0]); };
        GameSetup s;
        s.players = 1;
        s.classes = {GetParam().heroClass, 0, 0, 0};
        s.seed = 7;  // one reproducible game per level
        ASSERT_TRUE(h.enterLevel(GetParam().levelId, s));
        // The game keeps the spent points (an illegal profile would be reset whole).
        const TalentProfile& live = talentState().liveTalentProfile;
        for (int row = 0; row < 4; ++row) ASSERT_GE(live.levels[GetParam().heroClass * 4 + row], 2);
    }
    const Enemy* boss() const {
        for (const auto& e : enemyList())
            if (e->kind == GetParam().bossKind) return e.get();
        return nullptr;
    }
    void report(const StoryBot& bot) const {
        std::printf("level %d: end state %d after %.0f s; walk %d, fight %d, spawner %d frames, pick-ups %d, unstuck %d, dodges %d\n",
                    GetParam().levelId, gameWorld().gameEndState, static_cast<double>(gameWorld().gameTime),
                    bot.counts.walkFrames, bot.counts.fightFrames, bot.counts.spawnerFrames, bot.counts.pickUps, bot.counts.unstuck, bot.counts.dodges);
    }

    // With TS_STORY_TRACE set, a line every ten seconds of game time.
    void trace(const StoryBot& bot) {
        static const bool on = std::getenv("TS_STORY_TRACE") != nullptr;
        if (!on || !h.game() || !h.game()->localHero) return;
        const Human& hero = *h.game()->localHero;
        // What took the hit points lost this frame: the nearest shot at heroes, else the nearest enemy.
        if (hero.hp < lastHp_) {
            std::string cause = "?";
            float best = 220.0f;
            for (const auto& p : projectileList())
                if (p->hitsHeroes && (p->getPosition() - hero.getPosition()).length() < best)
                    best = (p->getPosition() - hero.getPosition()).length(), cause = "shot " + std::to_string(p->kind);
            if (cause == "?") {
                best = 400.0f;
                for (const auto& e : enemyList())
                    if (e->hp > 0.0f && (e->getPosition() - hero.getPosition()).length() < best)
                        best = (e->getPosition() - hero.getPosition()).length(), cause = "enemy " + std::to_string(e->kind);
            }
            lost_[cause] += lastHp_ - hero.hp;
        }
        lastHp_ = hero.hp;
        const int tick = static_cast<int>(gameWorld().gameTime / 10.0f);
        if (tick == lastTrace_) return;
        lastTrace_ = tick;
        std::string losses;
        for (const auto& [k, v] : lost_) losses += " " + k + ":" + std::to_string(static_cast<int>(v));
        lost_.clear();
        const Enemy* b = boss();
        int alive = 0;
        for (const auto& e : enemyList()) alive += e->hp > 0.0f;
        std::printf("t %5.0f hero (%5.0f,%5.0f) hp %4.0f/%4.0f%s | boss %s hp %6.0f st %d | alive %d | %s goal %zu to (%5.0f,%5.0f) walk %d fight %d atk %d sk %d pot %d |%s\n",
                    static_cast<double>(gameWorld().gameTime), static_cast<double>(hero.getPosition().x),
                    static_cast<double>(hero.getPosition().y), static_cast<double>(hero.hp),
                    static_cast<double>(hero.maxHP), hero.crippled ? " DOWN" : "", b ? "on" : "-",
                    b ? static_cast<double>(b->hp) : 0.0, b ? b->state : -1, alive, bot.doing(), bot.goalIndex(), static_cast<double>(bot.lastOrder.x), static_cast<double>(bot.lastOrder.y), bot.counts.walkFrames,
                    bot.counts.fightFrames, bot.fighter.counts.attacks, bot.fighter.counts.skills,
                    bot.fighter.counts.potions, losses.c_str());
        std::fflush(stdout);
    }

    GameHarness h;
    int lastTrace_ = -1;
    float lastHp_ = 0.0f;
    std::map<std::string, float> lost_;
};

// Seed 7 wins each level solo: the wolf forest in about 16 minutes of game
// time, the crystals in 14, the desert in 11.
TEST_P(StoryBotRun, PlaysFromTheStartToTheScriptsVictory) {
    enter();
    StoryBot bot(h, GetParam().levelId);
    bool bossSeen = false;
    bot.playUntil(
        [&] {
            trace(bot);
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
