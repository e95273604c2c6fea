// Whole defence-level games played by the bot through the harness's input:
// one it fights to the end, one where it stands still and loses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/TalentProfile.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/Inventory.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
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

// How a wave went for the bot: where its hit points went, and where its time.
// Printed a line a wave, so a failed run tells what to mend.
struct WaveDiary {
    std::map<int, float> damageBy;  // enemy kind * 100 + projectile kind (-1 unknown) -> hit points lost
    float minHp = 1e9f, healed = 0.0f;
    int frames = 0, wrongBar = 0, walking = 0, idle = 0;
    float barSum = 0.0f;

    // Before the bot's step: what the world looks like.
    void before(const Human& me, float& hpBefore) {
        hpBefore = me.hp;
        ++frames;
        barSum += barState().balanceValue;
        bool any = false, hurtable = false;
        const float bar = barState().balanceValue;
        for (const auto& e : enemyList()) {
            if (!e->present || e->hp <= 0.0f || e->collisionFlags == 0) continue;
            any = true;
            if (e->affinity == AffinityNeutral || (e->affinity == AffinityBlack && bar <= 49.5f) ||
                (e->affinity == AffinityWhite && bar >= 50.5f))
                hurtable = true;
        }
        if (any && !hurtable) ++wrongBar;
        if (me.state == HumanWalking) ++walking;
        if (me.state == HumanIdle && any) ++idle;
    }
    // The nearest enemy shot that can hurt now (a lob in flight and a
    // warning mark cannot), as enemy kind * 100 + projectile kind, or -1.
    static int nearestShot(const Human& me) {
        int source = -1;
        float best = 260.0f;
        for (const auto& p : projectileList()) {
            if (!p->hitsHeroes || (p->kind == 5 && p->phase == 0) || p->kind == 17) continue;
            const float d = (p->getPosition() - me.getPosition()).length();
            if (d >= best) continue;
            for (const auto& e : enemyList())
                if (e->networkId == p->owner) best = d, source = e->kind * 100 + p->kind;
        }
        return source;
    }
    // After it: a loss of hit points is put down to the nearest enemy shot,
    // after the frame or, when the shot ended on the hit, before it.
    void after(const Human& me, float hpBefore, int shotBefore) {
        minHp = std::fmin(minHp, me.hp);
        const float lost = hpBefore - me.hp;
        if (lost < 0.0f) healed -= lost;
        if (lost <= 0.0f) return;
        const int source = nearestShot(me);
        damageBy[source >= 0 ? source : shotBefore] += lost;
    }
    void print(int wave) const {
        std::printf("  wave %d: %d s, min hp %.0f, healed %.0f, bar avg %.1f, wrong bar %.0f s, walking %.0f s, idle %.0f s;"
                    " lost:", wave, frames / 60, static_cast<double>(minHp), static_cast<double>(healed),
                    static_cast<double>(barSum / std::fmax(frames, 1)), wrongBar / 60.0, walking / 60.0, idle / 60.0);
        for (const auto& [k, v] : damageBy) std::printf(" %d/%d=%.0f", k < 0 ? -1 : k / 100, k < 0 ? -1 : k % 100, static_cast<double>(v));
        std::printf("\n");
        std::fflush(stdout);
    }
};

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

// Between waves: the potion that the cleared first wave drops is picked up,
// then the bot walks to where it was told to wait and is there when the
// next wave comes; without that it stays near where the fight ended.
TEST(WaveBot, BetweenWavesItSweepsThePotionsAndWaitsAtItsSpot) {
    for (const bool habits : {true, false}) {
        SCOPED_TRACE(habits ? "sweep and wait" : "neither");
        GameHarness h;
        GameSetup s = solo(Healer);
        s.seed = 3;
        ASSERT_TRUE(h.enterLevel(kWaveLevelId, s));
        BotStyle style;
        style.sweep = style.waits = habits;
        style.waitAt = {-1250.0f, 1000.0f};
        Bot bot(h, style);
        ASSERT_TRUE(bot.playUntil([] { return waveLevelState().waveNumber == 2; }, 3 * kMinute));
        const Human& me = *h.game()->localHero;
        // The first wave's four slimes do not get a Healer below half, so the
        // potion it began with is still there beside the one it found.
        EXPECT_EQ(Self::Inventory::inventoryState().slots[1], POTION);
        const float fromSpot = (me.getPosition() - style.waitAt).length();
        if (habits)
            EXPECT_LT(fromSpot, 60.0f);
        else
            EXPECT_GT(fromSpot, 500.0f);
    }
}

// Off: a Healer game takes 8 to 30 minutes under the sanitizers. Seed 3,
// solo, two talents at level 3, damage skills on cooldown, dodging lobs,
// marks and the giant slime's strikes: the Knight falls in wave 7 after
// 330 s, the Mage in wave 10 after 772 s, the Gunner in wave 10 after 955 s.
// The Healer (Chain Heal and Reverse; heals and shields as guards below 65 %
// of its hit points, other draughts kept for a boss, potions swept up and the
// wait in the north-west corner between waves, and in the last wave no step
// back, which there led it among all four bosses) wins: wave 15 after
// 4,746 s, victory after 5,490 s, 85 to 96 s wall in Release (stepping back
// in the last wave it fell there 64 s in). Seed 10 is won too (5,656 s); on
// seeds 5, 8, 9 and 11 it falls in wave 15, 109 to 236 s in. Run it with
// --gtest_also_run_disabled_tests to see how far each class gets, and where
// its hit points and time go, wave by wave.
class WaveBotRun : public ::testing::TestWithParam<int> {};

TEST_P(WaveBotRun, DISABLED_FightsThroughEveryWaveToVictory) {
    GameHarness h;
    GameSetup s = solo(GetParam());
    s.seed = 3;  // one reproducible game
    h.onGameStart = [](GameHarness&) {
        // The six points as a player spends them in the lobby: two talents to
        // level 3, damage ones, the Knight's Protect (it heals while it
        // shields), the Healer's two that keep it alive (Chain Heal, Reverse).
        static const int kPicks[4][2] = {{TalentStomp, TalentProtect}, {TalentChainHeal, TalentReverse},
                                         {TalentBlast, TalentPierce}, {TalentVortex, TalentFlames}};
        TalentProfile& p = *getLiveTalentProfile();
        for (int t : kPicks[GetParam()]) p.levels[t] = 3;
        p.points[GetParam()] = 0;
    };
    ASSERT_TRUE(h.enterLevel(kWaveLevelId, s));
    BotStyle style;
    style.damageSkills = true;
    style.kiteDistance = 180.0f;
    if (GetParam() == Healer) {
        // The Healer lives by its heals; the shooters did no better so.
        style.guards = true;
        style.guardBelow = 0.65f;
        style.sweep = true;
        style.boosts = true;
        // There only the north-west spawn point's enemies can see it (an
        // enemy looks as far as twice the screen, 1,024 by 768): a wave
        // comes at it a group at a time.
        style.waits = true;
        style.waitAt = {-1250.0f, 1000.0f};
        style.holdFrom = kWaveCount;
    }
    Bot bot(h, style);
    // One line a wave: how far it got, and with what, when it fails.
    int lastWave = 0;
    WaveDiary diary;
    for (int frame = 0; frame < 100 * kMinute && gameWorld().gameEndState == GamePlaying; ++frame) {
        const int wave = waveLevelState().waveNumber;
        if (wave != lastWave) {
            const Human* me = h.game()->localHero.get();
            diary.print(lastWave);
            std::printf("wave %d at %.0f s: hit points %.0f, inventory %d %d, potions drunk %d, dodges %d\n", wave,
                        static_cast<double>(gameWorld().survivalTime), me ? static_cast<double>(me->hp) : 0.0,
                        Self::Inventory::inventoryState().slots[0], Self::Inventory::inventoryState().slots[1],
                        bot.counts.potions, bot.counts.dodges);
            lastWave = wave;
            diary = WaveDiary{};
        }
        const Human* me = h.game()->localHero.get();
        float hp = 0.0f;
        const int shot = me ? WaveDiary::nearestShot(*me) : -1;
        if (me) diary.before(*me, hp);
        bot.step();
        if (me) diary.after(*me, hp, shot);
    }
    diary.print(lastWave);
    std::printf("class %d: wave %d, end state %d, %.0f s survived; moves %d, attacks %d, skills %d, potions %d, dodges %d\n",
                GetParam(), waveLevelState().waveNumber, gameWorld().gameEndState,
                static_cast<double>(gameWorld().survivalTime), bot.counts.moves, bot.counts.attacks, bot.counts.skills,
                bot.counts.potions, bot.counts.dodges);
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
