// The Keeper of the Forest in the running game: its pattern of lobs and
// volleys, its phases, eruption lines, leaps, colour swaps and landings.
// The level's own obstacles are cleared so that only a test's wall counts.
#include <gtest/gtest.h>

#include <memory>

#include "boss_fixture.h"
#include "engine/Camera.h"

namespace {

using bossgame::BossGame;
using bossgame::countKind;
using bossgame::TimedCast;

constexpr int kBolt = 78, kLeap = 79, kLob = 80, kEruption = 81, kLanding = 82;
constexpr int kHold = 73, kShot = 74, kWave = 76;

Keeper* keeperAt(BossGame& g, Vec2 offset, int affinity = AffinityBlack) {
    g.environment().obstacles.clear();
    Enemy* e = g.spawnAt(EnemyKeeper, offset, affinity);
    return e ? asKeeper(e) : nullptr;
}

TEST(BossKeeper, PhaseOneLobsThriceThenFiresThreeBoltsAnActionEveryOneAndAHalfSeconds) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Keeper* k = keeperAt(g, {500, 0});
    ASSERT_NE(k, nullptr);
    std::vector<float> restStarts{g.clock};  // the moments it stood again
    int last = k->state;
    while (g.sequence({kLob, kBolt}).size() < 8 && g.clock < 30.0f) {
        g.frame();
        if (k->state == EnemySpawning && last != EnemySpawning) restStarts.push_back(g.clock);
        last = k->state;
    }
    const std::vector<int> expected{kLob, kLob, kLob, kBolt, kBolt, kBolt, kLob, kLob};
    EXPECT_EQ(g.sequence({kLob, kBolt}), expected);
    EXPECT_EQ(k->bossPhase, 1);

    const auto bolts = g.castsOf(kBolt);
    ASSERT_EQ(bolts.size(), 3u);
    EXPECT_NEAR(bolts[1].time - bolts[0].time, 0.4f, 0.02f);
    EXPECT_NEAR(bolts[2].time - bolts[1].time, 0.4f, 0.02f);

    // Each action begins 1.5 s after the Keeper stood again.
    for (const TimedCast& c : g.casts) {
        const bool begins = c.cast.skillId == kLob || (c.cast.skillId == kBolt && c.time == bolts[0].time);
        if (!begins) continue;
        float rest = -1.0f;
        for (float r : restStarts)
            if (r < c.time) rest = r;
        EXPECT_NEAR(c.time - rest, 1.5f, 0.04f) << "cast at " << c.time;
    }
}

TEST(BossKeeper, ItsPhasesComeAtHalfAndAQuarterWithTheirTints) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Keeper* k = keeperAt(g, {500, 0});
    ASSERT_NE(k, nullptr);
    k->swapThreshold = 0.0f;  // no colour swaps here
    struct Step {
        float share;
        int phase;
        uint32_t colour;
    } steps[] = {{0.51f, 1, 0xFFFFFF}, {0.49f, 2, 0x6F8CC0}, {0.26f, 2, 0x6F8CC0}, {0.24f, 3, 0x656565}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.share);
        k->hp = s.share * k->maxHP;
        // The phase is taken when the next action is chosen.
        g.until([&] { return k->state == EnemySpawning; }, 5.0f);
        g.until([&] { return k->state != EnemySpawning; }, 5.0f);
        g.frame();
        EXPECT_EQ(k->bossPhase, s.phase);
        EXPECT_EQ(k->sprite->colour, s.colour);
    }
}

TEST(BossKeeper, EruptionLinesOfElevenThenSixteenAndFiftyOneBelowAQuarter) {
    struct Case {
        float share;
        std::vector<int> lines;
    } cases[] = {{0.4f, {11}}, {0.2f, {11, 16, 51}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        BossGame g;
        ASSERT_TRUE(g.enter());
        Keeper* k = keeperAt(g, {500, 0});
        ASSERT_NE(k, nullptr);
        k->swapThreshold = 0.0f;
        k->hp = c.share * k->maxHP;
        // Three attacks counted and an odd special count: the next action erupts.
        k->attackCounter = 3;
        k->specialCounter = 1;
        ASSERT_LT(g.until([&] { return k->state == KeeperEruption; }, 5.0f), 5.0f);
        g.until([&] { return k->state != KeeperEruption; }, 20.0f);
        EXPECT_EQ(k->state, EnemySpawning);
        g.run(1.0f);  // the last eruptions of the line

        // A line starts at the Keeper; the others follow one from another.
        std::vector<int> lines;
        for (const TimedCast& e : g.castsOf(kEruption)) {
            const bool fromKeeper = distanceSquared({e.cast.x, e.cast.y}, k->getPosition()) < 1.0f;
            if (fromKeeper)
                lines.push_back(1);
            else if (!lines.empty())
                ++lines.back();
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(BossKeeper, LeapsOnlyWithNoHeroCloseToLandSixtyBeyondTheFarHeroOrAtAWall) {
    struct Case {
        Vec2 hero;  // from the Keeper
        bool wall;
        bool leaps;
        Vec2 landing;  // from the Keeper
    } cases[] = {
        {{800, 600}, false, false, {}},       // inside the 840 x 630 rectangle, though 1000 away
        {{1500, 0}, false, true, {1560, 0}},  // 60 beyond the hero
        {{1500, 0}, true, true, {968, 0}},    // cut at the near side of a wall at 1000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hero.x << "," << c.hero.y << (c.wall ? " wall" : ""));
        BossGame g;
        ASSERT_TRUE(g.enter());
        Keeper* k = keeperAt(g, -c.hero);
        ASSERT_NE(k, nullptr);
        const Vec2 home = k->getPosition();
        if (c.wall)
            g.environment().obstacles.push_back(
                std::make_unique<Obstacle>(1, 64, 64, 27, 64.0f, 400.0f, home.x + 1000.0f, home.y, 0.0f, 0.0f, 1.0f,
                                           0, 1.0f, 0));
        g.run(5.0f);
        const auto leaps = g.castsOf(kLeap);
        if (!c.leaps) {
            EXPECT_TRUE(leaps.empty());
            continue;
        }
        ASSERT_FALSE(leaps.empty());
        EXPECT_EQ(leaps[0].cast.targetId, k->networkId);
        EXPECT_EQ(leaps[0].cast.casterId, k->networkId);
        EXPECT_NEAR(leaps[0].cast.dx, c.landing.x, 0.5f);
        EXPECT_NEAR(leaps[0].cast.dy, c.landing.y, 0.5f);
        EXPECT_EQ(k->affinity, AffinityBlack);  // a plain leap keeps the colour
        g.until([&] { return k->state == EnemySpawning; }, 10.0f);
        EXPECT_LE(distanceSquared(k->getPosition(), home + c.landing), 50.0f * 50.0f);
    }
}

TEST(BossKeeper, ALeapBegunWhileAnActionFallsDueIsNotOverriddenByIt) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Keeper* k = keeperAt(g, {-1500, 0});
    ASSERT_NE(k, nullptr);
    k->wanderTimer = 0.0f;  // the next action is due in the frame it leaps
    g.frame();
    EXPECT_EQ(k->state, KeeperWindUp);
    g.until([&] { return k->state == EnemySpawning; }, 10.0f);
    EXPECT_EQ(g.castsOf(kLeap).size(), 1u);
    EXPECT_TRUE(g.castsOf(kLob).empty());
}

TEST(BossKeeper, ALandingShakesHoldsTheHeroesWithin350AndRingsASecondLater) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Keeper* k = keeperAt(g, {-1500, 0});
    ASSERT_NE(k, nullptr);
    ASSERT_LT(g.until([&] { return k->state == KeeperLanding; }, 12.0f), 12.0f);
    EXPECT_FLOAT_EQ(getCamera().initialMagnitude, 14.0f);
    EXPECT_FLOAT_EQ(getCamera().duration, 0.65f);
    g.frame();
    EXPECT_EQ(k->collisionFlags, 7);  // hittable again once down

    g.until([&] { return k->state == EnemySpawning; }, 5.0f);
    const float landed = g.clock;
    // Both heroes stand 60 beyond the landing point.
    const auto holds = g.castsOf(kHold);
    ASSERT_EQ(holds.size(), 2u);
    EXPECT_EQ(holds[0].cast.targetId, 1);  // the world hero first
    EXPECT_EQ(holds[1].cast.targetId, 0);
    g.run(1.5f);
    const auto waves = g.castsOf(kWave);
    ASSERT_EQ(waves.size(), 8u);
    EXPECT_NEAR(waves[0].time - landed, 1.0f, 0.04f);
}

TEST(BossKeeper, ItsAreaAttackNeedsTheLocalHeroWithin350AndAnotherWithin150) {
    struct Case {
        float local, other;  // distances from the Keeper, along x
        bool fires;
    } cases[] = {{300, 100, true}, {300, 200, false}, {400, 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local << " / " << c.other);
        BossGame g;
        ASSERT_TRUE(g.enter());
        Keeper* k = keeperAt(g, {c.local, 0});
        ASSERT_NE(k, nullptr);
        g.otherOffset = {c.local - c.other, 0};
        g.run(5.5f);  // past its first cooldown of 5 s
        const auto shots = g.castsOf(kShot);
        ASSERT_EQ(shots.size(), c.fires ? 8u : 0u);
        if (c.fires) {
            EXPECT_NEAR(shots[0].time, 5.0f, 0.05f);
        }
    }
}

TEST(BossKeeper, SwapsColourAtNinetyPercentThenATenthLowerLeavingTwoBurrowersOfTheOldColour) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Keeper* k = keeperAt(g, {500, 0}, AffinityBlack);
    ASSERT_NE(k, nullptr);
    struct Step {
        float share;
        int colour, burrowers;
        float threshold;
    } steps[] = {{0.85f, AffinityWhite, AffinityBlack, 0.75f}, {0.7f, AffinityBlack, AffinityWhite, 0.6f}};
    int blackBurrowers = 0, whiteBurrowers = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.share);
        const size_t leapsBefore = g.castsOf(kLeap).size();
        k->hp = s.share * k->maxHP;
        ASSERT_LT(g.until([&] { return g.castsOf(kLeap).size() > leapsBefore; }, 5.0f), 5.0f);
        const TimedCast leap = g.castsOf(kLeap).back();
        EXPECT_FLOAT_EQ(leap.cast.power, 1.0f);
        EXPECT_EQ(k->affinity, s.colour);
        EXPECT_NEAR(k->swapThreshold, s.threshold, 1e-4f);
        g.until([&] { return k->state == EnemySpawning; }, 10.0f);
        (s.burrowers == AffinityBlack ? blackBurrowers : whiteBurrowers) += 2;
        EXPECT_EQ(countKind(EnemyBurrower, AffinityBlack), blackBurrowers);
        EXPECT_EQ(countKind(EnemyBurrower, AffinityWhite), whiteBurrowers);
    }
}

TEST(BossKeeper, AClientFollowsTheHostsEruptionAndHitPointsAndCastsNothing) {
    BossGame g;
    ASSERT_TRUE(g.enter(1));
    g.environment().obstacles.clear();
    Enemy* e = g.hostSpawns(10991, EnemyKeeper, {500, 0}, AffinityBlack);
    ASSERT_NE(e, nullptr);
    g.run(3.0f);  // its own lobs, which only the host casts

    g.hostSyncs(*e, KeeperEruption, e->maxHP);
    EXPECT_LT(g.until([&] { return e->state == KeeperEruption; }, 3.0f), 3.0f);
    g.run(1.0f);
    EXPECT_EQ(e->state, KeeperEruption);  // it waits for the host to end the line
    g.hostSyncs(*e, EnemySpawning, 0.45f * e->maxHP);
    g.frame();
    EXPECT_EQ(e->state, EnemySpawning);
    EXPECT_FLOAT_EQ(e->hp, 0.45f * e->maxHP);  // the Keeper's hit points follow the host
    g.until([&] { return e->state != EnemySpawning; }, 3.0f);
    EXPECT_EQ(e->bossPhase, 2);
    EXPECT_TRUE(g.casts.empty());
}

TEST(BossKeeper, ADeadKeeperShakesFadesForTheScriptAndGoes) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Keeper* k = keeperAt(g, {500, 0});
    ASSERT_NE(k, nullptr);
    const int id = k->networkId;
    g.run(0.5f);
    k->kill();
    g.frame();
    EXPECT_EQ(k->state, EnemyDead);
    EXPECT_FLOAT_EQ(getCamera().initialMagnitude, 14.0f);
    EXPECT_FLOAT_EQ(getCamera().duration, 1.4f);
    const float took = g.until([&] { return k->fadedOut; }, 10.0f);
    EXPECT_GT(took, 2.4f);  // three death frames of 0.8 s, then the fade
    EXPECT_LT(took, 10.0f);
    ASSERT_NE(findEnemy(id), nullptr);  // the script sees it fade before it goes
    EXPECT_LT(g.until([&] { return !findEnemy(id); }, 1.0f), 0.2f);
}

TEST(BossKeeper, AClientLeapsOnTheHostsCastsAndFliesOnlyOnceTheHostDoes) {
    BossGame g;
    ASSERT_TRUE(g.enter(1));
    g.environment().obstacles.clear();
    Enemy* e = g.hostSpawns(10993, EnemyKeeper, {-1500, 0}, AffinityBlack);
    ASSERT_NE(e, nullptr);
    g.frame();
    const Vec2 from = e->getPosition();
    const Vec2 landing = g.hero().getPosition() + Vec2{60, 0};
    g.hostCasts(kLeap, *e, landing - from);
    g.frame();
    EXPECT_EQ(e->state, KeeperWindUp);
    EXPECT_EQ(e->collisionFlags, 1);  // no hits while it winds up and flies
    g.run(3.0f);
    EXPECT_EQ(e->state, KeeperWindUp);  // until the host says it flies
    EXPECT_EQ(e->getPosition().x, from.x);

    g.hostCasts(kLanding, *e, landing);
    g.hostSyncs(*e, KeeperFlight, e->hp);
    g.frame();
    EXPECT_EQ(e->state, KeeperFlight);
    EXPECT_LT(g.until([&] { return e->state == KeeperLanding; }, 6.0f), 6.0f);
    EXPECT_LE(distanceSquared(e->getPosition(), landing), 50.0f * 50.0f);
    EXPECT_TRUE(g.castsOf(kHold).empty());  // the holds are the host's
}

TEST(BossKeeper, ItsFirstHurtLastsAFrameLaterOnesAHurtDuration) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Keeper* k = keeperAt(g, {500, 0});
    ASSERT_NE(k, nullptr);
    g.run(0.2f);
    for (float expected : {1.0f / 60.0f, 0.15f}) {
        ASSERT_EQ(k->state, EnemySpawning);
        k->setState(EnemyHurt);
        const float took = g.until([&] { return k->state != EnemyHurt; }, 1.0f);
        EXPECT_NEAR(took, expected, 0.02f);
        EXPECT_EQ(k->state, EnemySpawning);
    }
}

}  // namespace
