// The slimes, the hatchling, the egg, the target board and the timed objects.
#include <gtest/gtest.h>

#include <set>

#include "harness/lib/SheetCheck.h"
#include "test_enemy_kinds_fixture.h"

namespace {

// A hit as the hit resolution lands it: hit points down, then hurt.
void hit(Enemy& e, float damage) {
    // No floor is applied here, so damage above the points left hands setHP() a negative value.
    e.setHP(e.hp - damage);
    e.setState(EnemyHurt);
}

using KindSetUp = EnemyKindsTest;

// One enemy of each listed kind is made and read before any step(), so the values are those it
// starts with. Its possible frames are then gathered into one set and checked against the sheet
// named in the same row.
TEST_F(KindSetUp, EachKindStandsOnItsSheetWithItsBoxAuraAndFirstState) {
    struct Case {
        // One size serves as both frame width and frame height, as the frames in this table are
        // square.
        int kind, texture, frameSize, frame;
        // The single box figure is compared with boxWidth and with boxHeight. The egg's 0 means it
        // has no box, and its radius is 0 too.
        float scale, box, radius, auraScale, auraOffset;
        int state;
        std::vector<int> extraFrames;  // shown outside the animation table
        bool animated = true;          // the board plays only its death frame (11)
    };
    const Case cases[] = {
        {EnemySlime, 11, 192, 0, 1.0f, 64, 32, 0.5f, 24, EnemyIdle, {}},
        {EnemyBigSlime, 56, 192, 0, 1.2f, 76.8f, 38.4f, 0.6f, 52.8f, EnemyIdle, {}},
        {EnemySmallSlime, 11, 192, 0, 0.7f, 64, 25, 0.35f, 17.5f, EnemyIdle, {}},
        {EnemyHatchling, 67, 192, 0, 1.1f, 64, 38, 0.55f, 33, EnemyIdle, {}},
        {EnemyTargetBoard, 18, 192, 0, 0.7f, 64, 32, 0.56f, 61.6f, EnemySpawning, {11, 12}, false},
        {EnemyEgg, 20, 128, 48, 0.8f, 0, 0, 1.0f, 20, EnemyIdle, {49, 50}},
        {EnemyBurrower, 12, 192, 0, 1.0f, 64, 32, 0.6f, 45, 5, {}},
        {EnemyExploder, 13, 192, 0, 1.0f, 64, 32, 0.5f, 25, 8, {}},
        {EnemyDrainer, 14, 192, 0, 1.5f, 48, 24, 0.5f, 34.5f, 5, {}},
    };
    SheetChecker sheets(loadManifest());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Enemy& e = make(c.kind);
        EXPECT_EQ(e.sprite->texture, c.texture);
        EXPECT_EQ(e.sprite->frame, c.frame);
        EXPECT_FLOAT_EQ(e.bodyTargetScale, c.scale);
        EXPECT_FLOAT_EQ(e.boxWidth, c.box);
        EXPECT_FLOAT_EQ(e.boxHeight, c.box);
        EXPECT_FLOAT_EQ(e.radius, c.radius);
        EXPECT_FLOAT_EQ(e.auraTargetScale, c.auraScale);
        EXPECT_FLOAT_EQ(e.auraOffset, c.auraOffset);
        EXPECT_EQ(e.state, c.state);
        std::set<int> frames(c.extraFrames.begin(), c.extraFrames.end());
        frames.insert(c.frame);
        // Slots holding 0 are skipped rather than looked up. The board's table is left out as a
        // whole through its animated flag, so its frames come from the row itself: 0, 11 and 12.
        for (int id : e.animations)
            if (id != 0 && c.animated)
                for (int f : animationFrames(id)) frames.insert(f);
        // The burrower's animations 36 to 39 are added by id, so their frames are checked whether
        // or not its own table lists them.
        if (c.kind == EnemyBurrower)
            for (int id : {36, 37, 38, 39})
                for (int f : animationFrames(id)) frames.insert(f);
        // Animations can share frames; the set has dropped the repeats, so a bad frame is reported
        // once per kind.
        for (int f : frames) EXPECT_EQ(sheets.checkFrame(c.texture, c.frameSize, c.frameSize, f), "") << "frame " << f;
    }
    // The timed objects are left neutral, so they carry no aura.
    for (int kind : {EnemyLargeTimedObject, EnemySmallTimedObject}) {
        // The affinity has to be passed here, because make() falls back to AffinityBlack.
        Enemy& e = make(kind, {}, AffinityNeutral);
        EXPECT_EQ(e.state, EnemySpawning);
        EXPECT_EQ(sheets.checkFrame(20, 128, 128, e.sprite->frame), "");
        EXPECT_FLOAT_EQ(e.radius, kind == EnemyLargeTimedObject ? 80.0f : 4.0f);
        EXPECT_FALSE(e.aura->active);
    }
}

// At two players a slime has 520 of its full 800 points, a factor of 0.65, and half its damage.
// The tutorial row with the same two players expects the full 800 and 1, which shows that the flag
// overrides the count. The board differs: 600 in the tutorial, and 1500 * 0.45 = 675 for one
// player outside it.
TEST_F(KindSetUp, SlimeHitPointsAndDamageFollowThePlayerCountOutsideTheTutorial) {
    struct Case {
        int used;
        bool tutorial;
        int kind;
        float hp, damage;
    } cases[] = {
        {2, false, EnemySlime, 520, 0.5f},
        {2, true, EnemySlime, 800, 1},
        {4, false, EnemySlime, 800, 1},
        {2, true, EnemyTargetBoard, 600, 1},
        {1, false, EnemyTargetBoard, 1500 * 0.45f, 0.35f},
    };
    for (const auto& c : cases) {
        // The count and the flag must be set before make(), since the enemy is read straight after
        // it is made, with no update in between that could correct the figures.
        used = c.used;
        tutorial = c.tutorial;
        Enemy& e = make(c.kind);
        EXPECT_FLOAT_EQ(e.hp, c.hp) << c.kind << " " << c.used << " " << c.tutorial;
        EXPECT_FLOAT_EQ(e.maxHP, c.hp);
        EXPECT_FLOAT_EQ(e.damage, c.damage);
    }
}

using Slimes = EnemyKindsTest;

// The rows bracket the limits instead of hitting them: the chase range must end somewhere between
// 1000 and 1100 units, and 40 must lie inside the attack range.
TEST_F(Slimes, ChaseWithinTwiceTheScreenAndAttackWithinATenth) {
    struct Case {
        float distance;
        int state;
    } cases[] = {{1000, EnemyChase}, {1100, EnemyIdle}, {40, EnemyAttack}};
    for (const auto& c : cases) {
        // This removes the slime of the row before but does not move the hero, so each row places
        // the hero itself.
        freshGame();
        heroAt({c.distance, 0.0f});
        const int id = make(EnemySlime).networkId;
        for (int i = 0; i < 3; ++i) step();
        EXPECT_EQ(findEnemy(id)->state, c.state) << c.distance;
    }
}

// Four shots a second apart span three seconds, so within the 3.5 s watched the first one has to
// come in about the first half second.
TEST_F(Slimes, AttackCastsTheShotOnceASecond) {
    heroAt({40.0f, 0.0f});
    Enemy& e = make(EnemySlime);
    std::vector<float> times;
    size_t seen = 0;
    while (clock < 3.5f) {
        step();
        // castsOf() returns all casts of skill 6 since the start, not just the new ones. The index
        // seen marks how far they were read, so a shot gets its time in the frame it first
        // appears.
        const std::vector<CastRecord> shots = castsOf(6);
        for (; seen < shots.size(); ++seen) {
            times.push_back(clock);
            EXPECT_EQ(shots[seen].casterId, e.networkId);
            EXPECT_FLOAT_EQ(shots[seen].power, e.damage);
            EXPECT_NEAR(shots[seen].dx, 40.0f, 1.0f);
        }
    }
    // Fatal on purpose: with fewer than two shots the loop below would compare nothing and still
    // pass.
    ASSERT_EQ(times.size(), 4u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0f, 2 * kFrame);
}

// Position is noted at the moment of the hit and compared 0.1 s later, still inside the hurt
// state. More than 10 units in that time means a speed above 100 units a second, while a standing
// enemy may drift by half a unit at most.
TEST_F(Slimes, AHurtSlimeChasesOnWhileASmallOneStands) {
    struct Case {
        int kind;
        bool moves;
    } cases[] = {{EnemySlime, true}, {EnemySmallSlime, false}, {EnemyHatchling, false}};
    for (const auto& c : cases) {
        freshGame();
        heroAt({300.0f, 0.0f});
        Enemy& e = make(c.kind);
        run(0.3f);
        // The comparison means something only if the enemy was already on the move, so a row stops
        // here if the chase has not begun.
        ASSERT_EQ(e.state, EnemyChase) << c.kind;
        const float x = e.getX();
        // One point of damage is enough to cause the hurt state and far too little to kill.
        hit(e, 1.0f);
        run(0.1f);
        EXPECT_EQ(e.state, EnemyHurt);
        if (c.moves) {
            EXPECT_GT(e.getX(), x + 10.0f) << c.kind;
        } else {
            EXPECT_NEAR(e.getX(), x, 0.5f) << c.kind;
        }
    }
}

// The third row shows how the effect delays a roar. The 4 s mark passes with 2 s of effect 30
// left, so the first roar waits until 6 s, and the next follows 8 s after that one, at 14 s
// instead of 12 s.
TEST_F(Slimes, BigSlimeRoarsAtFourSecondsThenEveryEightWhileFighting) {
    struct Case {
        float heroDistance;
        float ringWait;  // time left on the ring's effect 30 at the start
        std::vector<float> roars;
    } cases[] = {
        {300, 0, {4, 12}},
        {3000, 0, {}},  // nobody near: it idles and never roars
        {300, 6, {6, 14}},
    };
    for (const auto& c : cases) {
        freshGame();
        heroAt({c.heroDistance, 0.0f});
        Enemy& e = make(EnemyBigSlime);
        if (c.ringWait > 0) e.applyStatusEffect(30, c.ringWait, 0.0f);
        std::vector<float> roars;
        // Fifteen seconds take in the second roar of both fighting rows (12 s and 14 s) and end
        // well before a third at 20 s or 22 s.
        while (clock < 15.0f) {
            step();
            // A roar is noticed by the count of skill 10 casts growing past the times already
            // noted, so the clock is read in the frame of the cast.
            if (castsOf(10).size() > roars.size()) {
                roars.push_back(clock);
                EXPECT_TRUE(e.state == EnemyChase || e.state == EnemyAttack);
                EXPECT_EQ(castsOf(10).back().casterId, e.networkId);
            }
        }
        // The sizes must match before the loop, which indexes the expected times with the index of
        // the measured ones.
        ASSERT_EQ(roars.size(), c.roars.size()) << c.heroDistance;
        for (size_t i = 0; i < roars.size(); ++i) EXPECT_NEAR(roars[i], c.roars[i], 3 * kFrame);
    }
}

using Egg = EnemyKindsTest;

// The run is cut at 4.5 s, 6.8 s, 6.95 s and 7.05 s. The last two bracket the hatching: the egg is
// still listed just before seven seconds and gone just after.
TEST_F(Egg, HatchesAfterSevenSecondsIntoItsColourOnTheHostAlone) {
    for (bool host : {true, false}) {
        SCOPED_TRACE(host);
        freshGame();
        // The host's round comes first because no step in this loop turns a client back into the
        // host.
        if (!host) beClient();
        // The egg is made with createEnemy() and a given id, the same way for host and client. It
        // is not announced, so the hatchling's message is the only spawn counted below.
        Enemy* egg = createEnemy(EnemyEgg, 15000 + host, 50.0f, 60.0f, AffinityWhite);
        ASSERT_NE(egg, nullptr);
        // From the hatching on only the id may be used, since the pointer no longer leads to a
        // listed enemy.
        const int id = egg->networkId;
        run(4.5f);
        EXPECT_EQ(egg->sprite->frame, 49);
        run(2.3f);
        EXPECT_EQ(egg->sprite->frame, 50);
        run(0.15f);
        EXPECT_TRUE(listed(id));
        run(0.1f);
        EXPECT_FALSE(listed(id));
        std::vector<Enemy*> hatchlings;
        // The hatchling gets an id the test does not know, so it is searched for by kind.
        for (auto& e : enemyList())
            if (e->kind == EnemyHatchling) hatchlings.push_back(e.get());
        if (!host) {
            EXPECT_TRUE(hatchlings.empty());
            continue;
        }
        ASSERT_EQ(hatchlings.size(), 1u);
        EXPECT_EQ(hatchlings[0]->affinity, AffinityWhite);
        // The egg's x and y differ, so swapped coordinates would show.
        EXPECT_FLOAT_EQ(hatchlings[0]->spawnPosition.x, 50.0f);
        EXPECT_FLOAT_EQ(hatchlings[0]->spawnPosition.y, 60.0f);
        ASSERT_EQ(spawns().size(), 1u);
        EXPECT_EQ(spawns()[0].kind, EnemyHatchling);
        // Hatching is no kill.
        EXPECT_TRUE(pendingKills().empty());
    }
}

using Board = EnemyKindsTest;

// Five hits of 100 take the board from 600 to 100 and it recovers from each one; the sixth brings
// it to 0 and it falls.
TEST_F(Board, TutorialBoardShowsEachHitForAMomentAndFallsAtSixHundred) {
    tutorial = true;
    Enemy& board = make(EnemyTargetBoard);
    const int id = board.networkId;
    run(0.5f);
    // Messages from the first half second are dropped, so the first sync read below is the one the
    // hit itself caused, before any further step.
    sent.clear();
    for (int n = 1; n <= 5; ++n) {
        hit(board, 100.0f);
        if (n == 1) {
            // The first change goes out with the state it leaves.
            ASSERT_FALSE(syncs().empty());
            EXPECT_EQ(syncs()[0].state, EnemySpawning);
        }
        step();
        EXPECT_EQ(board.sprite->frame, 12);
        // The time starts one frame after the hit, because a step was needed to bring up frame 12;
        // the tolerance of two frames covers that.
        const float shown = runUntil([&] { return board.sprite->frame != 12; }, 1.0f);
        EXPECT_NEAR(shown, 0.15f, 2 * kFrame) << "hit " << n;
        EXPECT_EQ(board.state, EnemySpawning);
        // The pause lets the board rest on its normal frame, so the next hit is measured from a
        // clean start.
        run(0.2f);
    }
    hit(board, 100.0f);
    step();
    EXPECT_EQ(board.state, EnemyDead);
    // The death frame, then a fade of half a second.
    const float gone = runUntil([&] { return !listed(id); }, 2.0f);
    EXPECT_NEAR(gone, 0.1f + 0.45f, 3 * kFrame);
}

// At a third of a second apart, ten messages fit into 3.5 s (the tenth at about 3.33 s), and an
// eleventh would be due near 3.67 s.
TEST_F(Board, HostSendsItsPlaceEveryThirdOfASecondUntilItDies) {
    Enemy& board = make(EnemyTargetBoard, {70.0f, -30.0f});
    const int id = board.networkId;
    sent.clear();
    run(3.5f);
    ASSERT_EQ(syncs().size(), 10u);
    for (const EnemySyncMsg& m : syncs()) {
        EXPECT_EQ(m.enemyId, id);
        EXPECT_FLOAT_EQ(m.moveTargetX, 70.0f);
        EXPECT_FLOAT_EQ(m.moveTargetY, -30.0f);
    }
    // The points are set without the hurt state, so this also shows that the board dies from
    // reaching 0 alone.
    board.setHP(0.0f);
    step();
    EXPECT_EQ(board.state, EnemyDead);
    sent.clear();
    // The 0.4 s wait is longer than the sending interval, so a board that kept sending would be
    // caught.
    run(0.4f);
    EXPECT_TRUE(syncs().empty());
}

using TimedObjects = EnemyKindsTest;

// Each object takes its frame time from a counter shared by its kind, so several use it up faster:
// nine large ones end after 5 / 9 = 0.56 s, four small ones after 2 / 4 = 0.5 s. The fade is not
// shared and depends on the kind alone.
TEST_F(TimedObjects, ObjectsOfAKindSpendOneCountdownTogether) {
    struct Case {
        int kind, count;
        float stands, fades;
    } cases[] = {
        {EnemyLargeTimedObject, 9, 5.0f / 9.0f, 0.45f},
        {EnemyLargeTimedObject, 1, 5.0f, 0.45f},
        {EnemySmallTimedObject, 1, 2.0f, 0.225f},
        {EnemySmallTimedObject, 4, 0.5f, 0.225f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " x" << c.count);
        freshGame();
        for (int i = 0; i < c.count; ++i) make(c.kind, {100.0f * i, 0.0f}, AffinityNeutral);
        // True for an empty list as well, so the objects being gone would also end the wait.
        auto all = [](int state) {
            for (auto& e : enemyList())
                if (e->state != state) return false;
            return true;
        };
        // Output is held from here to the end of the fade to show that no death line is printed.
        // GoogleTest allows one capture at a time, so it must be closed in the same round; the
        // checks in between are non-fatal for that reason.
        testing::internal::CaptureStdout();
        const float stood = runUntil([&] { return all(EnemyDead); }, 10.0f);
        EXPECT_NEAR(stood, c.stands, 3 * kFrame);
        const float faded = runUntil([] { return enemyList().empty(); }, 2.0f);
        EXPECT_NEAR(faded, c.fades, 3 * kFrame);
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("ENEMY DEAD"), std::string::npos);
        EXPECT_TRUE(pendingKills().empty());
    }
}

// After 3 s, 2 s are left. Without the restart two objects would use those up in 1 s; with it they
// share 5 s and last 2.5 s.
TEST_F(TimedObjects, ANewObjectRestartsItsKindsCountdown) {
    Enemy& first = make(EnemyLargeTimedObject, {}, AffinityNeutral);
    run(3.0f);
    make(EnemyLargeTimedObject, {200.0f, 0.0f}, AffinityNeutral);
    // Two now share a fresh 5 s.
    const float stood = runUntil([&] { return first.state == EnemyDead; }, 10.0f);
    EXPECT_NEAR(stood, 2.5f, 3 * kFrame);
}

}  // namespace
