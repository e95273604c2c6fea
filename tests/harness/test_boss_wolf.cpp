// The Wolf in the running game: its howls and the slimes they call, its
// pounces, and a client that follows without deciding anything.
#include <gtest/gtest.h>

#include <cmath>

#include "boss_fixture.h"
#include "combat/Casting.h"

namespace {

using bossgame::BossGame;
using bossgame::countKind;

TEST(BossWolf, FirstHowlNineSecondsInThenNoneWhileTwoSlimesPerWolfLive) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Wolf* wolf = asWolf(g.spawnAt(EnemyWolf, {600, 0}, AffinityBlack));
    ASSERT_NE(wolf, nullptr);
    const int id = wolf->networkId;

    const float first = g.until([&] { return wolf->state == WolfHowl; }, 15.0f);
    EXPECT_NEAR(first, 9.0f, 0.05f);
    const Vec2 at = wolf->getPosition();
    g.until([&] { return wolf->state != WolfHowl; }, 5.0f);
    ASSERT_NE(wolf->state, WolfHowl);

    // A BLACK Wolf calls two WHITE slimes, one either side.
    std::vector<Enemy*> slimes;
    for (auto& e : enemyList())
        if (e->kind == EnemySlime) slimes.push_back(e.get());
    ASSERT_EQ(slimes.size(), 2u);
    for (Enemy* s : slimes) {
        EXPECT_EQ(s->affinity, AffinityWhite);
        EXPECT_NEAR(std::fabs(s->spawnPosition.x - at.x), 50.0f, 0.01f);
        EXPECT_NEAR(s->spawnPosition.y, at.y, 0.01f);
    }

    // Far past another 13.5 s of its timer: no howl while both live.
    bool howled = false;
    for (int i = 0; i < 60 * 25; ++i) {
        g.frame();
        howled |= wolf->state == WolfHowl;
    }
    EXPECT_FALSE(howled);
    EXPECT_GT(wolf->summonTimer, 13.5f);
    ASSERT_EQ(countKind(EnemySlime, AffinityWhite), 2);

    // One of them dies: the howl follows as soon as it is gone.
    slimes[0]->kill();
    const float after = g.until([&] { return wolf->state == WolfHowl; }, 5.0f);
    EXPECT_LT(after, 3.0f);
    EXPECT_EQ(findEnemy(id), wolf);
}

TEST(BossWolf, PouncesAgainAfterTheSummonIntervalShorterBelowFortyPercent) {
    struct Case {
        float share;
        float interval;
    } cases[] = {{1.0f, 9.0f}, {0.39f, 6.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        BossGame g;
        ASSERT_TRUE(g.enter());
        // Two slimes far off keep the Wolf from howling.
        g.spawnAt(EnemySlime, {4000, 4000}, AffinityWhite);
        g.spawnAt(EnemySlime, {4000, 4200}, AffinityWhite);
        Enemy* wolf = g.spawnAt(EnemyWolf, {60, 0}, AffinityBlack);
        ASSERT_NE(wolf, nullptr);
        wolf->hp = c.share * wolf->maxHP;

        std::vector<float> starts, ends;
        int last = wolf->state;
        while (ends.size() < 2 && g.clock < 40.0f) {
            g.frame();
            if (wolf->state == WolfPounce && last != WolfPounce) starts.push_back(g.clock);
            if (wolf->state != WolfPounce && last == WolfPounce) ends.push_back(g.clock);
            last = wolf->state;
        }
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_NEAR(starts[0], 4.5f, 0.2f);  // the pounce timer starts at 4.5
        EXPECT_NEAR(starts[1] - ends[0], c.interval, 0.05f);
        EXPECT_EQ(wolf->bossPhase, c.share < 0.4f ? 2 : 1);

        const auto pounces = g.castsOf(16);
        ASSERT_EQ(pounces.size(), 2u);
        EXPECT_EQ(pounces[0].cast.casterId, wolf->networkId);
        EXPECT_EQ(pounces[0].cast.targetId, 0);  // the host's own hero
    }
}

TEST(BossWolf, AClientsWolfHowlsByItselfButSummonsAndCastsNothing) {
    BossGame g;
    ASSERT_TRUE(g.enter(1));
    const Vec2 at = g.hero().getPosition() + Vec2{600, 0};
    g.h.injectFrom(0, makeGamePacket(g.h.setup.roomId, EnemySpawnMsg{10990, EnemyWolf, at.x, at.y, AffinityBlack}));
    g.frame();
    Enemy* wolf = findEnemy(10990);
    ASSERT_NE(wolf, nullptr);
    const float first = g.until([&] { return wolf->state == WolfHowl; }, 15.0f);
    EXPECT_NEAR(first, 9.0f, 0.1f);
    g.until([&] { return wolf->state != WolfHowl; }, 5.0f);
    g.run(1.0f);
    EXPECT_EQ(countKind(EnemySlime), 0);  // the host's slimes come by message
    EXPECT_TRUE(g.casts.empty());
}

TEST(BossWolf, ADeadWolfNeverHowls) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Enemy* a = g.spawnAt(EnemySlime, {4000, 4000}, AffinityWhite);
    g.spawnAt(EnemySlime, {4000, 4200}, AffinityWhite);
    Wolf* wolf = asWolf(g.spawnAt(EnemyWolf, {600, 0}, AffinityBlack));
    ASSERT_NE(wolf, nullptr);
    a->kill();
    g.until([] { return countKind(EnemySlime) == 1; }, 5.0f);
    ASSERT_EQ(countKind(EnemySlime), 1);
    // Killed with its howl long due and one slime short.
    wolf->summonTimer = 20.0f;
    wolf->kill();
    const int id = wolf->networkId;
    float lowest = wolf->summonTimer;
    for (int i = 0; i < 60 * 3; ++i) {
        g.frame();
        if (!findEnemy(id)) break;
        lowest = std::fmin(lowest, wolf->summonTimer);  // a howl starts it at 0
        EXPECT_NE(wolf->state, WolfHowl);
    }
    EXPECT_GE(lowest, 20.0f);
    EXPECT_EQ(countKind(EnemySlime), 1);
}

TEST(BossWolf, TimeStandingAfterItsIntroDoesNotCountTowardTheFirstHowl) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Wolf* wolf = asWolf(g.spawnAt(EnemyWolf, {600, 0}, AffinityBlack));
    ASSERT_NE(wolf, nullptr);
    wolf->introDone = false;  // as a level script plays its intro
    float counted = 0.0f;
    auto frame = [&] {
        g.frame();
        if (wolf->state != EnemySpawning) counted += 1.0f / 60.0f;
    };
    for (int i = 0; i < 60 * 10 && wolf->state != EnemySpawning; ++i) frame();
    ASSERT_EQ(wolf->state, EnemySpawning);
    EXPECT_TRUE(wolf->introDone);
    for (int i = 0; i < 60 * 6; ++i) frame();  // standing: nothing runs
    EXPECT_EQ(wolf->state, EnemySpawning);
    castSkill(17, 0, 0.0f, wolf->getX(), wolf->getY(), 0.0f, 0.0f, wolf->networkId, AffinityNeutral);
    EXPECT_EQ(wolf->state, EnemyIdle);
    for (int i = 0; i < 60 * 15 && wolf->state != WolfHowl; ++i) frame();
    EXPECT_EQ(wolf->state, WolfHowl);
    EXPECT_NEAR(counted, 9.0f, 0.05f);
}

}  // namespace
