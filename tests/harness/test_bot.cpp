// The harness bot's own moves on a quiet level, each through the input only:
// it walks to an item and picks it up, drinks when hurt, and turns the bar
// towards an enemy it cannot hurt yet, and the boss first.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "engine/Random.h"
#include "game/GameWorld.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
#include "harness/lib/Bot.h"
#include "harness/lib/GameHarness.h"
#include "world/Human.h"

namespace {

using harness::Bot;
using harness::BotStyle;
using harness::GameHarness;
using harness::GameSetup;

constexpr int kQuietLevel = 1;  // no enemies of its own; the start room is open west of the start

GameSetup solo(int heroClass) {
    GameSetup s;
    s.players = 1;
    s.classes = {heroClass, 0, 0, 0};
    return s;
}

TEST(Bot, AGamesRandomNumbersFollowItsSeedNotTheClock) {
    // The in-game screen seeds from the wall clock; a headless game plays
    // from the set-up's seed, so one seed is one game.
    auto drawsAfterTheStart = [](uint32_t seed) {
        GameHarness h;
        GameSetup s = solo(Healer);
        s.seed = seed;
        EXPECT_TRUE(h.enterLevel(kQuietLevel, s));
        return std::array<int, 3>{rand15(), rand15(), rand15()};
    };
    const std::array<int, 3> first = drawsAfterTheStart(11);
    EXPECT_EQ(drawsAfterTheStart(11), first);
    EXPECT_NE(drawsAfterTheStart(12), first);
}

TEST(Bot, WalksToAnItemAndPicksItUp) {
    GameHarness h;
    ASSERT_TRUE(h.enterLevel(kQuietLevel, solo(Healer)));
    Human& hero = *h.game()->localHero;
    const Vec2 at = hero.getPosition() + Vec2{-200, 60};
    ASSERT_NE(spawnItem(at, HyperspeedPotion, true), nullptr);
    Bot bot(h, BotStyle{true, false, false, false, true});
    const auto& inventory = Self::Inventory::inventoryState();
    EXPECT_TRUE(bot.playUntil([&] { return inventory.slots[1] == HyperspeedPotion; }, 10 * 60));
    EXPECT_GT(bot.counts.pickUps, 0);
    EXPECT_LT((hero.getPosition() - at).length(), 100.0f);  // it walked there
}

TEST(Bot, DrinksWhenHurtAndOnlyThen) {
    GameHarness h;
    ASSERT_TRUE(h.enterLevel(kQuietLevel, solo(Healer)));
    Human& hero = *h.game()->localHero;
    const auto& inventory = Self::Inventory::inventoryState();
    ASSERT_EQ(inventory.slots[0], POTION);
    Bot bot(h, BotStyle{false, false, false, true, false});
    bot.playUntil([] { return false; }, 60);
    EXPECT_EQ(bot.counts.potions, 0);  // at full health it keeps the potion
    hero.hp = 0.3f * hero.maxHP;
    EXPECT_TRUE(bot.playUntil([&] { return inventory.slots[0] == NONE; }, 60));
    EXPECT_EQ(bot.counts.potions, 1);
}

TEST(Bot, TurnsTheBarTowardsTheColourOfAnEnemyItCannotHurt) {
    struct Case {
        int heroClass;
        int affinity;
    };
    for (Case c : {Case{Knight, AffinityBlack}, Case{Knight, AffinityWhite}, Case{Healer, AffinityBlack},
                   Case{Healer, AffinityWhite}, Case{Gunner, AffinityWhite}, Case{Mage, AffinityBlack}}) {
        SCOPED_TRACE("class " + std::to_string(c.heroClass) + ", affinity " + std::to_string(c.affinity));
        GameHarness h;
        ASSERT_TRUE(h.enterLevel(kQuietLevel, solo(c.heroClass)));
        const Vec2 me = h.game()->localHero->getPosition();
        ASSERT_NE(spawnEnemy(EnemyTargetBoard, c.affinity, me.x + 250, me.y), nullptr);
        Bot bot(h, BotStyle{false, false, true, false, false});
        const bool black = c.affinity == AffinityBlack;
        EXPECT_TRUE(bot.playUntil(
            [&] { return black ? barState().balanceValue <= 49.5f : barState().balanceValue >= 50.5f; }, 3 * 60));
        EXPECT_GT(bot.counts.skills, 0);
    }
}

TEST(Bot, CastsItsDamageSkillsOnCooldownWhileTheyKeepTheBarOnTheEnemysSide) {
    // One skill turns the bar; the other damage skill of that colour follows
    // as soon as the first has gone off, without waiting for the bar to drift.
    struct Case {
        int heroClass;
        int affinity;
        int keyA, keyB;  // the cooldown slots of its two damage skills of that colour
    };
    for (Case c : {Case{Mage, AffinityBlack, 0, 1}, Case{Gunner, AffinityBlack, 0, 1}}) {
        SCOPED_TRACE("class " + std::to_string(c.heroClass));
        GameHarness h;
        ASSERT_TRUE(h.enterLevel(kQuietLevel, solo(c.heroClass)));
        const Vec2 me = h.game()->localHero->getPosition();
        ASSERT_NE(spawnEnemy(EnemyTargetBoard, c.affinity, me.x + 250, me.y), nullptr);
        BotStyle style{false, true, true, false, false};
        style.damageSkills = true;
        Bot bot(h, style);
        EXPECT_TRUE(bot.playUntil([&] { return !isCooldownReady(c.keyA) && !isCooldownReady(c.keyB); }, 3 * 60));
        EXPECT_GE(bot.counts.skills, 2);
    }
}

TEST(Bot, FightsABossBeforeTheSlimesOfTheOtherColourAroundIt) {
    // A Wolf howls for more slimes only while few live: the bar follows the
    // boss and the slimes are left standing.
    for (int kind : {static_cast<int>(EnemyWolf), static_cast<int>(EnemyGiantSlime)}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        GameHarness h;
        ASSERT_TRUE(h.enterLevel(kQuietLevel, solo(Healer)));
        const Vec2 me = h.game()->localHero->getPosition();
        Enemy* chief = spawnEnemy(kind, AffinityWhite, me.x + 280, me.y);
        Enemy* a = spawnEnemy(EnemySlime, AffinityBlack, me.x - 150, me.y);
        Enemy* b = spawnEnemy(EnemySlime, AffinityBlack, me.x, me.y + 150);
        ASSERT_TRUE(chief && a && b);
        const int chiefId = chief->networkId, aId = a->networkId, bId = b->networkId;
        Bot bot(h, BotStyle{false, true, true, false, false});
        bot.playUntil([] { return false; }, 6 * 60);
        chief = findEnemy(chiefId), a = findEnemy(aId), b = findEnemy(bId);
        ASSERT_TRUE(chief && a && b);
        EXPECT_LT(chief->hp, chief->maxHP);
        EXPECT_EQ(a->hp, a->maxHP);
        EXPECT_EQ(b->hp, b->maxHP);
        EXPECT_GE(barState().balanceValue, 50.5f);
    }
}

TEST(Bot, WalksOutOfBlastsItSeesComing) {
    // Standing, the hero takes the blast; dodging, it does not.
    struct Case {
        int kind;
        Vec2 from, aim;  // from the hero, and the aim as cast
    };
    const Case cases[] = {
        {5, {-400, 0}, {400, 0}},  // a lob aimed at the hero from 400 units
        {17, {0, 0}, {0, 0}},      // a warning mark under its feet
        {55, {-450, 0}, {1, 0}},   // the giant slime's strike coming straight at it
    };
    for (const Case& c : cases) {
        for (bool dodge : {false, true}) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (dodge ? ", dodging" : ", standing"));
            GameHarness h;
            ASSERT_TRUE(h.enterLevel(kQuietLevel, solo(Mage)));
            Human& hero = *h.game()->localHero;
            const Vec2 me = hero.getPosition();
            Enemy* thrower = spawnEnemy(EnemyTargetBoard, AffinityNeutral, me.x - 400, me.y + 300);
            ASSERT_NE(thrower, nullptr);
            const Vec2 from = me + c.from;
            ASSERT_NE(spawnProjectile(c.kind, thrower->networkId, from.x, from.y, c.aim.x, c.aim.y, 1.0f, 0), nullptr);
            BotStyle style{true, false, false, false, false};
            style.dodge = dodge;
            Bot bot(h, style);
            bot.playUntil([] { return false; }, 2 * 60);
            if (dodge) {
                EXPECT_EQ(hero.hp, hero.maxHP);
                EXPECT_GT(bot.counts.dodges, 0);
            } else {
                EXPECT_LT(hero.hp, hero.maxHP);
            }
        }
    }
}

}  // namespace
