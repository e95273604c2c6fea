// The Snake in the running game: the rhythm of its hunt, its summonings,
// and a flight that ends near its dash target with its traps taken away.
#include <gtest/gtest.h>

#include "boss_fixture.h"
#include "combat/Casting.h"
#include "world/NavGrid.h"
#include "world/Trap.h"

namespace {

using bossgame::BossGame;
using bossgame::TimedCast;

constexpr int kSpit = 30, kDash = 71, kLeap = 31;

// Spawns a Snake and runs the game until its hunt begins. Returns null if the spawn fails or the
// hunt has not begun within 3 s, so callers must check the pointer before use.
Snake* huntingSnake(BossGame& g, Vec2 offset, int affinity = AffinityBlack) {
    Enemy* e = g.spawnAt(EnemySnake, offset, affinity);
    Snake* s = e ? asSnake(e) : nullptr;
    if (!s) return nullptr;
    g.until([&] { return s->mode == SnakeHunting; }, 3.0f);
    return s->mode == SnakeHunting ? s : nullptr;
}

// Differences between neighbours: n times give n - 1 gaps, so {1.0, 1.5, 2.0} gives {0.5, 0.5}. An
// empty or single-entry list gives no gaps.
std::vector<float> gaps(const std::vector<float>& times) {
    std::vector<float> out;
    for (size_t i = 1; i < times.size(); ++i) out.push_back(times[i] - times[i - 1]);
    return out;
}

TEST(BossSnake, HuntsWithATrapEveryHalfSecondASpitEveryFiveAndAHalfAndADashEveryEightAndAHalf) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Snake* s = huntingSnake(g, {300, 0});
    ASSERT_NE(s, nullptr);
    // Times below count from the start of the hunt, not from the spawn.
    const float start = g.clock;
    g.trapTimes.clear();
    // Until its first dash, which trails traps of its own.
    g.until([&] { return !g.castsOf(kDash).empty(); }, 10.0f);
    const std::vector<float> trapGaps = gaps(g.trapTimes);
    // Half-second ticks from 0 to 8.0 s make 17 traps. Losing the first to the clear and the last
    // to the dash still leaves 15 traps, hence 14 gaps.
    ASSERT_GE(trapGaps.size(), 14u);
    for (float gap : trapGaps) EXPECT_NEAR(gap, 0.5f, 0.02f);

    g.until([&] { return g.castsOf(kDash).size() >= 2; }, 10.0f);
    std::vector<float> spits, dashes;
    for (const TimedCast& c : g.castsOf(kSpit)) spits.push_back(c.time - start);
    for (const TimedCast& c : g.castsOf(kDash)) dashes.push_back(c.time - start);
    // Spits at 5.0, 10.5 and 16.0 s all come before the second dash at 16.5 s.
    ASSERT_GE(spits.size(), 3u);
    ASSERT_EQ(dashes.size(), 2u);
    EXPECT_NEAR(spits[0], 5.0f, 0.05f);  // the eleventh half-second tick, the first at once
    for (float gap : gaps(spits)) EXPECT_NEAR(gap, 5.5f, 0.05f);
    EXPECT_NEAR(dashes[0], 8.0f, 0.05f);
    EXPECT_NEAR(dashes[1] - dashes[0], 8.5f, 0.05f);
    EXPECT_EQ(g.castsOf(kDash)[0].cast.casterId, s->networkId);
}

TEST(BossSnake, SummonsBelowThreeQuartersThenAnEighthLowerWithASwapAndAlternatingEggs) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Snake* s = huntingSnake(g, {300, 0}, AffinityBlack);
    ASSERT_NE(s, nullptr);
    // The threshold is held in hit points, not as a share of the maximum.
    EXPECT_FLOAT_EQ(s->summonThreshold, 0.75f * s->maxHP);
    g.run(0.5f);
    EXPECT_EQ(s->mode, SnakeHunting);  // at full health it only hunts

    // The second share must lie below the threshold left by the first: 0.74 - 0.125 = 0.615, so
    // 0.6 summons again.
    struct Step {
        float share;
        int colour;
    } steps[] = {{0.74f, AffinityWhite}, {0.6f, AffinityBlack}};
    size_t eggsSoFar = 0;
    for (const auto& st : steps) {
        SCOPED_TRACE(st.share);
        // Hit down to the share, as a hit does it.
        s->hp = st.share * s->maxHP;
        s->setState(EnemyHurt);
        g.frame();
        EXPECT_EQ(s->state, SnakeSummoning);
        EXPECT_EQ(s->affinity, st.colour);
        EXPECT_TRUE(s->alternateAnimation);
        // The next threshold is taken from the hit points at the summoning, not from the previous
        // threshold.
        EXPECT_NEAR(s->summonThreshold, (st.share - 0.125f) * s->maxHP, 1.0f);
        const float took = g.until([&] { return s->mode == SnakeHunting; }, 5.0f);
        EXPECT_NEAR(took, 2.5f, 0.05f);
        EXPECT_FALSE(s->alternateAnimation);

        // Eggs of both summonings are gathered in list order, so the alternation is also checked
        // across the boundary between them.
        std::vector<int> eggs;
        for (const auto& e : enemyList())
            if (e->kind == EnemyEgg) eggs.push_back(e->affinity);
        const size_t laid = eggs.size() - eggsSoFar;
        EXPECT_GE(laid, 2u);
        EXPECT_LE(laid, 3u);
        for (size_t i = 1; i < eggs.size(); ++i) EXPECT_NE(eggs[i], eggs[i - 1]) << "egg " << i;
        eggsSoFar = eggs.size();
        g.run(0.5f);
    }
}

TEST(BossSnake, AFlightEndsWithin192OfTheDashTargetAndTakesItsTrapsAway) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    // An open field, whatever the level holds.
    g.environment().obstacles.clear();
    // The clearances are computed from the cells, so they must be recomputed after the cells are
    // changed.
    for (int& cell : navState().cells) cell = -1;
    computeClearances();
    Snake* s = huntingSnake(g, {300, 0});
    ASSERT_NE(s, nullptr);
    // Past its first dash, whose trail traps join its own.
    g.until([&] { return !g.castsOf(kDash).empty(); }, 10.0f);
    g.run(1.0f);
    // A copy, because the flight empties the Snake's own list.
    std::vector<int> laid = s->trapIds;
    // Hunting alone lays about 19 traps in these 9 s, so 25 can only be reached with the dash's
    // trail included.
    ASSERT_GE(laid.size(), 25u);
    int live = 0;
    // Traps already dead or gone need no removal message, so only live ones are counted.
    for (int id : laid) live += findTrap(id) && !findTrap(id)->dead;

    // Earlier packets are dropped so that only removals sent by the flight are counted.
    g.h.clearSent();
    s->dashTarget = g.hero().getPosition() + Vec2{600, 0};
    // The cast takes effect at once: the checks below run without a frame in between.
    castSkill(kLeap, 0, 1.0f, s->getX(), s->getY(), 0.0f, 0.0f, s->networkId, AffinityNeutral);
    EXPECT_EQ(s->mode, SnakeFleeing);
    EXPECT_TRUE(s->trapIds.empty());
    int removed = 0;
    for (const GamePacket& p : g.h.sentOfType(PacketType::TrapRemove)) removed += decodeTrapRemove(p).has_value();
    EXPECT_EQ(removed, live);
    for (int id : laid) {
        const Trap* t = findTrap(id);
        EXPECT_TRUE(!t || t->dead) << id;
    }

    const float took = g.until([&] { return s->state == EnemySpawning; }, 20.0f);
    ASSERT_LT(took, 20.0f);
    // The distance is measured from the move target, not from where the Snake stands.
    EXPECT_LT(distanceSquared(s->moveTarget, s->dashTarget), 192.0f * 192.0f);
    EXPECT_FALSE(s->moving);
}

TEST(BossSnake, AClientsSnakeLaysAndCastsNothingAndGoesUnderOnlyByTheHostsCast) {
    BossGame g;
    ASSERT_TRUE(g.enter(1));
    Enemy* e = g.hostSpawns(10992, EnemySnake, {300, 0}, AffinityBlack);
    Snake* s = asSnake(e);
    ASSERT_NE(s, nullptr);
    // Long enough for a host's Snake to have begun hunting and laid several traps.
    g.run(6.0f);
    EXPECT_EQ(s->mode, SnakeHunting);
    EXPECT_TRUE(g.trapTimes.empty());
    EXPECT_TRUE(g.casts.empty());

    // Even a dash target that its move target already reaches ends nothing:
    // the host alone knows the real one.
    s->dashTarget = s->moveTarget;
    g.hostCasts(kLeap, *s);
    g.frame();
    EXPECT_EQ(s->mode, SnakeFleeing);
    g.run(3.0f);
    EXPECT_EQ(s->state, SnakeFleeing);
    // This cast ends the flight on a client: within a frame the Snake leaves SnakeFleeing, with
    // its sprite inactive.
    g.hostCasts(32, *s);
    g.frame();
    EXPECT_EQ(s->state, EnemySpawning);
    EXPECT_FALSE(s->sprite->active);
    EXPECT_TRUE(g.trapTimes.empty());
    EXPECT_TRUE(g.casts.empty());
}

TEST(BossSnake, ADeadSnakeTakesItsTrapsAwayAndFadesAfterFourSeconds) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Snake* s = huntingSnake(g, {300, 0});
    ASSERT_NE(s, nullptr);
    // Kept because the Snake is looked up by id once it may have been removed.
    const int id = s->networkId;
    g.run(2.0f);
    const std::vector<int> laid = s->trapIds;
    ASSERT_FALSE(laid.empty());
    s->kill();
    g.frame();
    EXPECT_EQ(s->mode, EnemyDead);
    g.frame();  // its first frame dead
    EXPECT_TRUE(s->trapIds.empty());
    EXPECT_EQ(s->collisionFlags, 0);
    for (int trap : laid) {
        const Trap* t = findTrap(trap);
        EXPECT_TRUE(!t || t->dead) << trap;
    }
    const float took = g.until([&] { return s->fadedOut; }, 10.0f);
    EXPECT_NEAR(took, 4.9f, 0.1f);  // 4 s of death throes, then 0.9 of fading
    ASSERT_NE(findEnemy(id), nullptr);
    EXPECT_LT(g.until([&] { return !findEnemy(id); }, 1.0f), 0.2f);
}

TEST(BossSnake, WithEveryHeroDownItsHuntStands) {
    BossGame g;
    ASSERT_TRUE(g.enter());
    Snake* s = huntingSnake(g, {300, 0});
    ASSERT_NE(s, nullptr);
    g.hero().crippled = 7;
    g.otherHero().crippled = 7;
    // Cleared only after both heroes are down, so the earlier hunt does not count.
    g.trapTimes.clear();
    g.casts.clear();
    g.run(3.0f);
    EXPECT_TRUE(g.trapTimes.empty());
    // Only the Snake's own casts are ruled out; other casters may still act.
    for (const TimedCast& c : g.casts) EXPECT_NE(c.cast.casterId, s->networkId) << c.cast.skillId;
    EXPECT_EQ(s->mode, SnakeHunting);
}

}  // namespace
