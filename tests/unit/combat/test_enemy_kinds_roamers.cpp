// The burrower, the exploder and the drainer.
#include <gtest/gtest.h>

#include "world/Environment.h"
#include "test_enemy_kinds_fixture.h"

namespace {

// State numbers beyond the common ones. The burrower goes through all five, and the drainer's
// tests use kRoam and kStrike too.
constexpr int kBurrow = 3, kEmerge = 4, kRoam = 5, kStrike = 6, kTunnel = 7;
constexpr int kExChase = 9, kFuse = 10;

// Its twin in test_enemy_kinds.cpp does not clash, as both sit in unnamed namespaces. A deadly hit
// sets the hurt state too; the death is left to the next update.
void hit(Enemy& e, float damage) {
    e.setHP(e.hp - damage);
    e.setState(EnemyHurt);
}

using Burrower = EnemyKindsTest;

// The collision flags tell the phases apart: 7 while the burrower is up, 1 while it roams below
// and still 1 while it emerges.
TEST_F(Burrower, SurfacesToLobThenBurrowsAndIsUnhittableUntilItSurfacesAgain) {
    // Another player's hero is used, in slot 2, so that the target id in the cast cannot be
    // mistaken for the local slot 0.
    worldHeroAt(2, {100.0f, 0.0f});
    Enemy& b = make(EnemyBurrower);
    // runUntil() also returns when its limit passes, so the state has to be checked after each
    // wait.
    runUntil([&] { return b.state == kEmerge; }, 1.0f);
    ASSERT_EQ(b.state, kEmerge);
    // The emerge animation runs out before it can be hit.
    runUntil([&] { return b.state != kEmerge; }, 1.0f);
    EXPECT_EQ(b.state, kStrike);
    EXPECT_EQ(b.collisionFlags, 7);
    step();
    ASSERT_EQ(castsOf(5).size(), 1u);
    const CastRecord lob = castsOf(5)[0];
    EXPECT_EQ(lob.targetId, 2);  // the slot of the hero it aims at
    EXPECT_EQ(lob.casterId, b.networkId);
    // The lob carries the way from the burrower to the hero, not the hero's position, so the
    // burrower's own x is subtracted.
    EXPECT_NEAR(lob.dx, 100.0f - b.getX(), 1.0f);
    EXPECT_FLOAT_EQ(lob.power, b.damage);
    // Just over the two seconds between lobs: long enough for the second, too short for a third.
    run(2.05f);
    EXPECT_EQ(castsOf(5).size(), 2u);  // every 2 s

    // Out of reach: down it goes, and it roams underground.
    worldHeroAt(2, {600.0f, 0.0f});
    runUntil([&] { return b.state == kRoam; }, 2.0f);
    ASSERT_EQ(b.state, kRoam);
    EXPECT_EQ(b.collisionFlags, 1);
    runUntil([&] { return b.state == kEmerge; }, 5.0f);
    ASSERT_EQ(b.state, kEmerge);
    EXPECT_EQ(b.collisionFlags, 1);
    runUntil([&] { return b.state != kEmerge; }, 1.0f);
    EXPECT_EQ(b.collisionFlags, 7);
}

// The row at 600 comes up halfway: at 0.4 s the tunnel has 0.4 s left, the stretch in which it
// needs a hero close by, and finds none. At 100 the hero stays close enough for the full 0.8 s.
TEST_F(Burrower, HurtOnceItsAbilityIsSpentItTunnelsAwayForAtMostEightTenths) {
    struct Case {
        float heroDistance;
        float tunnels;
    } cases[] = {
        {100, 0.8f},   // near all the way
        {600, 0.4f},   // nobody close in the last 0.4 s: up early
        {5000, 0.0f},  // nobody at all: straight back up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heroDistance);
        freshGame();
        // The hero waits far off so that the burrower keeps roaming until its ability timer has
        // run out.
        heroAt({5000.0f, 5000.0f});
        Enemy& b = make(EnemyBurrower);
        // The ability timer is 6 s when reset, so 6.1 s uses it up.
        run(6.1f);
        ASSERT_LE(b.abilityTimer, 0.0f);
        ASSERT_EQ(b.state, kRoam);
        const float speed = b.baseSpeed;
        // The burrower has wandered, so the hero is placed relative to it and at the same height,
        // which makes the way out run straight along negative x.
        heroAt({b.getX() + c.heroDistance, b.getY()});
        hit(b, 1.0f);
        runUntil([&] { return b.state == kTunnel; }, 1.0f);
        ASSERT_EQ(b.state, kTunnel);
        // The previous state proves the order: hurt, then burrowing, then the tunnel.
        EXPECT_EQ(b.previousState, kBurrow);
        // The extra 120 must be taken off again at the end, or each tunnel would leave the
        // burrower faster; the speed is compared once more after surfacing.
        EXPECT_FLOAT_EQ(b.baseSpeed, speed + 120.0f);
        const float x = b.getX();
        const float took = runUntil([&] { return b.state != kTunnel; }, 2.0f);
        EXPECT_NEAR(took, c.tunnels, 2 * kFrame);
        EXPECT_EQ(b.state, kRoam);
        EXPECT_FLOAT_EQ(b.baseSpeed, speed);
        EXPECT_FLOAT_EQ(b.abilityTimer, 6.0f - kFrame);  // reset, then one frame spent
        // Only the full tunnel lasts long enough to cover 100 units, so the direction is checked
        // in that row alone.
        if (c.tunnels > 0.5f) {
            EXPECT_LT(b.getX(), x - 100.0f);  // away from the hero
        }
    }
}

using Exploder = EnemyKindsTest;

// The second round breaks off the first fuse with a small hit and waits for the chase and a new
// fuse. The time is taken from the frame the fuse is seen to the cast of skill 12.
TEST_F(Exploder, FirstFuseBurnsATenthLaterOnesASixth) {
    for (bool hurtFirst : {false, true}) {
        SCOPED_TRACE(hurtFirst);
        freshGame();
        heroAt({50.0f, 0.0f});
        Enemy& e = make(EnemyExploder);
        const int id = e.networkId;
        runUntil([&] { return e.state == kFuse; }, 1.0f);
        ASSERT_EQ(e.state, kFuse);
        if (hurtFirst) {
            hit(e, 1.0f);
            runUntil([&] { return e.state == kExChase; }, 1.0f);
            ASSERT_EQ(e.state, kExChase);
            runUntil([&] { return e.state == kFuse; }, 1.0f);
        }
        const float burnt = runUntil([&] { return !castsOf(12).empty(); }, 1.0f);
        EXPECT_NEAR(burnt, hurtFirst ? 1.0f / 6.0f : 0.1f, 1.5f * kFrame);
        // Skill 13 belongs to a death by damage, so a fuse that burns down must not cast it.
        EXPECT_TRUE(castsOf(13).empty());
        EXPECT_EQ(castsOf(12)[0].casterId, id);
        EXPECT_FALSE(e.sprite->active);
        EXPECT_FLOAT_EQ(e.hp, 0.0f);
        // The exploder ends itself here, and the other peers must hear of it exactly once.
        EXPECT_EQ(pendingKillsOf(id), 1);
    }
}

// Unlike the fuse, this death casts skill 13 and not 12, and the exploder leaves the list in a
// single step without a fade.
TEST_F(Exploder, OneKilledByDamageOnlyMarksItsSlamAndIsGoneAtOnce) {
    Enemy& e = make(EnemyExploder);
    const int id = e.networkId;
    run(0.5f);
    // The argument is worked out before the call, so the exploder ends 10 points below zero
    // whatever it started with.
    hit(e, e.hp + 10.0f);
    step();
    EXPECT_FALSE(listed(id));
    ASSERT_EQ(castsOf(13).size(), 1u);
    EXPECT_EQ(castsOf(13)[0].casterId, id);
    EXPECT_TRUE(castsOf(12).empty());
}

TEST_F(Exploder, AKillFromAnotherPeerEndsItWithoutASecondAnnouncement) {
    for (bool host : {true, false}) {
        SCOPED_TRACE(host);
        freshGame();
        std::string from = kClient;
        if (!host) {
            beClient();
            from = kHost;
        } else {
            // The host accepts a kill only from an address it knows, so the client gets a slot
            // first.
            occupySlot(1, kClient);
        }
        Enemy* e = createEnemy(EnemyExploder, 13000 + host, 0.0f, 0.0f, AffinityBlack);
        ASSERT_NE(e, nullptr);
        const int id = e->networkId;
        run(0.2f);
        // The message carries 0 as the points left, which is what makes it deadly.
        queue(PacketType::EnemyKilled, makeGamePacket(kRoom, EnemyKilledMsg{id, 0.0f}), from);
        step();
        step();
        EXPECT_FALSE(listed(id));
        // A received kill that was queued again would go back and forth between the peers.
        EXPECT_EQ(pendingKillsOf(id), 0);
        EXPECT_EQ(castsOf(13).size(), host ? 1u : 0u);  // the burst is the host's cast
    }
}

using Drainer = EnemyKindsTest;

// Two seconds of draining still show a single cast: the beam is sent once and not repeated while
// it holds.
TEST_F(Drainer, DrainsTheNearHeroWithOneBeam) {
    heroAt({200.0f, 10.0f});
    Enemy& d = make(EnemyDrainer);
    run(2.0f);
    EXPECT_EQ(d.state, kStrike);
    ASSERT_EQ(castsOf(14).size(), 1u);
    const CastRecord beam = castsOf(14)[0];
    EXPECT_EQ(beam.targetId, 0);
    EXPECT_FLOAT_EQ(beam.dx, 200.0f);  // the hero's position is its aim point
    EXPECT_FLOAT_EQ(beam.dy, 10.0f);
    EXPECT_FLOAT_EQ(beam.power, d.damage);
    // The hero stands at positive x, so the drainer has to face right.
    EXPECT_FALSE(d.facingLeft);
}

// The dash goes 400 units straight away from the hero unless a box is in the way, and then ends at
// the box's near face. A box centred at -200 spans -250 to -150, so the end is -150; with two, the
// one at -120 wins with its face at -70. The box at height 300 spans 250 to 350 and misses the
// path.
TEST_F(Drainer, HurtWithItsAbilitySpentItDashesAwayCutAtTheFirstObstacle) {
    struct Case {
        const char* what;
        std::vector<Vec2> obstacles;  // 100 x 100 boxes
        float endX;
    } cases[] = {
        {"open ground", {}, -400.0f},
        {"an obstacle on the way", {{-200.0f, 0.0f}}, -150.0f},
        {"the nearer of two", {{-330.0f, 0.0f}, {-120.0f, 0.0f}}, -70.0f},
        {"an obstacle off the way", {{-200.0f, 300.0f}}, -400.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshGame();
        auto env = std::make_unique<Environment>(-2048.0f, 2048.0f, -2048.0f);
        for (Vec2 p : c.obstacles) env->addObstacle(4, 128, 128, 23, 100, 100, p.x, p.y, 0, 0, 1, 0, 1, 0);
        // The hook refers to this row's own environment, so it is cleared at the end of the row,
        // before that object is destroyed.
        worldHooks().environment = [&env] { return env.get(); };
        heroAt({200.0f, 0.0f});
        Enemy& d = make(EnemyDrainer);
        // Long enough for the first ability time to run out; after the dash the timer starts again
        // from 6.5 s.
        run(3.5f);
        ASSERT_LE(d.abilityTimer, 0.0f);
        // The obstacles have fixed places while the end is measured from here, so the rows agree
        // only because the drainer has stayed at x = 0.
        const Vec2 at = d.getPosition();
        hit(d, 1.0f);
        runUntil([&] { return !castsOf(15).empty(); }, 1.0f);
        ASSERT_EQ(castsOf(15).size(), 1u);
        const CastRecord dash = castsOf(15)[0];
        EXPECT_NEAR(dash.dx, at.x + c.endX, 0.01f);
        EXPECT_NEAR(dash.dy, at.y, 0.01f);
        EXPECT_FLOAT_EQ(dash.power, 1.0f);
        EXPECT_EQ(dash.affinity, AffinityNeutral);
        EXPECT_EQ(d.state, EnemySpawning);
        EXPECT_FLOAT_EQ(d.abilityTimer, 6.5f - kFrame);
        // Through roaming straight back to the hero next to it.
        step();
        EXPECT_EQ(d.state, kStrike);
        // One update leads from roaming to striking, so only the previous state shows that it
        // passed through roaming.
        EXPECT_EQ(d.previousState, kRoam);
        worldHooks().environment = nullptr;
    }
}

// Hit after one second, the drainer still has ability time left, so it sits out the hurt state and
// casts no dash (skill 15).
TEST_F(Drainer, HurtWithItsAbilityLeftItRoamsAndDrainsAfreshOnceBack) {
    heroAt({200.0f, 0.0f});
    Enemy& d = make(EnemyDrainer);
    run(1.0f);
    ASSERT_EQ(d.state, kStrike);
    ASSERT_EQ(castsOf(14).size(), 1u);
    hit(d, 1.0f);
    const float hurt = runUntil([&] { return d.state != EnemyHurt; }, 1.0f);
    EXPECT_NEAR(hurt, 0.15f, 2 * kFrame);
    EXPECT_EQ(d.state, kRoam);
    EXPECT_TRUE(castsOf(15).empty());
    // Its first beam may be gone by now: back by the hero, it casts a new one.
    runUntil([&] { return d.state == kStrike; }, 1.0f);
    step();
    EXPECT_EQ(castsOf(14).size(), 2u);
    EXPECT_TRUE(d.attacking);
}

using ClientCopies = EnemyKindsTest;

// Each hero distance is short enough to tempt the kind into acting, so silence means that a client
// holds back and not that nobody was near.
TEST_F(ClientCopies, OnAClientNoKindCastsSpawnsOrSyncs) {
    beClient();
    struct Case {
        int kind;
        float heroDistance;
    } cases[] = {
        {EnemySlime, 40},     {EnemyBigSlime, 60},   {EnemySmallSlime, 40}, {EnemyHatchling, 40},
        {EnemyBurrower, 100}, {EnemyExploder, 40},   {EnemyDrainer, 150},   {EnemyTargetBoard, 40},
        {EnemyEgg, 40},       {EnemyLargeTimedObject, 40},
    };
    int id = 12000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        freshGame();
        heroAt({c.heroDistance, 0.0f});
        // Each row takes a new id, so no enemy can be confused with one from an earlier row.
        Enemy* e = createEnemy(c.kind, id++, 0.0f, 0.0f, AffinityBlack);
        ASSERT_NE(e, nullptr);
        // Eight seconds outlast the slowest events of these kinds: the big slime's roar at 4 s,
        // the large object's end at 5 s and the egg's hatching at 7 s.
        run(8.0f);
        EXPECT_TRUE(casts().empty());
        EXPECT_TRUE(syncs().empty());
        EXPECT_TRUE(spawns().empty());
    }
}

}  // namespace
