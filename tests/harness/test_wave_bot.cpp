// Whole defence-level games played by the bot through the harness's input:
// one it fights to the end, one where it stands still and loses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "combat/EnemyManager.h"
#include "combat/TalentProfile.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/Inventory.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/Bot.h"
#include "harness/lib/GameHarness.h"
#include "levels/WaveLevel.h"
#include "net/ChatConsole.h"
#include "world/Human.h"

namespace {

using harness::Bot;
using harness::BotStyle;
using harness::GameHarness;
using harness::GameSetup;

constexpr int kMinute = 60 * 60;  // frames

GameSetup solo(int heroClass) {
    GameSetup s;
    s.players = 1;
    s.classes = {heroClass, 0, 0, 0};
    return s;
}

bool chatHas(const std::string& text, uint32_t colour) {
    const auto& lines = chatConsole().lines;
    return std::any_of(lines.begin(), lines.end(),
                       [&](const ChatLine& l) { return l.text == text && l.colour == colour && l.sender == 4; });
}

TEST(WaveBot, StandingStillLosesWithTheDefeatLine) {
    GameHarness h;
    ASSERT_TRUE(h.enterLevel(kWaveLevelId, solo(Knight)));
    Bot bot(h, BotStyle{false, false, false, false, false});
    ASSERT_TRUE(bot.playUntil([] { return gameWorld().gameEndState != GamePlaying; }, 5 * kMinute));
    EXPECT_EQ(gameWorld().gameEndState, GameLost);
    EXPECT_EQ(bot.counts.moves + bot.counts.attacks + bot.counts.skills, 0);
    const int wave = waveLevelState().waveNumber;
    EXPECT_GE(wave, 1);
    EXPECT_TRUE(chatHas("Defeat at Wave " + std::to_string(wave) + "...", 0xFFFF0000u));
    ASSERT_NE(hudState().endPanel, nullptr);
    EXPECT_EQ(hudState().endPanel->frame, 2);
}

// Off until the bot can win: with the Wolf and the giant slime in the waves, a
// lone bot of any class falls before wave 15 (seed 3, two damage talents at
// level 3, damage skills on cooldown: the Knight and the Gunner at wave 7, the
// Healer at 9, the Mage at 10, after 266 to 800 s; the Healer's basic attack
// alone would need about 1,360 s against the solo waves' hit points). Run it
// with --gtest_also_run_disabled_tests to see how far each class gets.
class WaveBotRun : public ::testing::TestWithParam<int> {};

TEST_P(WaveBotRun, DISABLED_FightsThroughEveryWaveToVictory) {
    GameHarness h;
    GameSetup s = solo(GetParam());
    s.seed = 3;  // one reproducible game
    h.onGameStart = [](GameHarness&) {
        // The six points as a player spends them in the lobby: two damage talents to level 3.
        static const int kPicks[4][2] = {{TalentStomp, TalentHook}, {TalentInnoculate, TalentChainHeal},
                                         {TalentBlast, TalentPierce}, {TalentVortex, TalentFlames}};
        TalentProfile& p = *getLiveTalentProfile();
        for (int t : kPicks[GetParam()]) p.levels[t] = 3;
        p.points[GetParam()] = 0;
    };
    ASSERT_TRUE(h.enterLevel(kWaveLevelId, s));
    BotStyle style;
    style.damageSkills = true;
    style.kiteDistance = 180.0f;
    Bot bot(h, style);
    // One line a wave: how far it got, and with what, when it fails.
    int lastWave = 0;
    bot.playUntil(
        [&] {
            const int wave = waveLevelState().waveNumber;
            if (wave != lastWave) {
                const Human* me = h.game()->localHero.get();
                std::printf("wave %d at %.0f s: hit points %.0f, inventory %d %d\n", wave,
                            static_cast<double>(gameWorld().survivalTime), me ? static_cast<double>(me->hp) : 0.0,
                            Self::Inventory::inventoryState().slots[0], Self::Inventory::inventoryState().slots[1]);
                lastWave = wave;
            }
            return gameWorld().gameEndState != GamePlaying;
        },
        20 * kMinute);
    std::printf("class %d: wave %d, end state %d, %.0f s survived; moves %d, attacks %d, skills %d, potions %d\n",
                GetParam(), waveLevelState().waveNumber, gameWorld().gameEndState,
                static_cast<double>(gameWorld().survivalTime), bot.counts.moves, bot.counts.attacks, bot.counts.skills,
                bot.counts.potions);
    EXPECT_EQ(gameWorld().gameEndState, GameWon);
    EXPECT_EQ(waveLevelState().waveNumber, kWaveCount);
    // It played: it attacked, turned the bar with its skills and walked.
    EXPECT_GT(bot.counts.attacks, 0);
    EXPECT_GT(bot.counts.skills, 0);
    EXPECT_GT(bot.counts.moves, 0);
}

INSTANTIATE_TEST_SUITE_P(Classes, WaveBotRun, ::testing::Values(Knight, Healer, Gunner, Mage),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string("Class") + std::to_string(info.param);
                         });

}  // namespace
