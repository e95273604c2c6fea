// The enemy kinds in the running game: scaled by the room, fighting the
// heroes through their casts and projectiles, and falling to the heroes'.
#include <gtest/gtest.h>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "game/GameHooks.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

// The four classes are filled in whatever the player count. Only the level byte varies between
// these tests: the tutorial ones pass 0, the rest keep 1.
GameSetup room(int players, int levelByte = 1) {
    GameSetup s;
    s.players = players;
    s.levelByte = levelByte;
    s.classes = {Knight, Healer, Gunner, Mage};
    return s;
}

Human& hero(GameHarness& h) { return *h.game()->localHero; }

// The offset is added to the hero's position at the moment of the call, so the gap holds only
// until either of them moves. Callers check the result for null before they read it.
Enemy* spawnBeside(GameHarness& h, int kind, Vec2 offset, int affinity = AffinityNeutral) {
    const Vec2 p = hero(h).getPosition() + offset;
    return spawnEnemy(kind, affinity, p.x, p.y);
}

// Rows give the expected values after scaling. For three players a hatchling has 800 * 0.88 = 704
// hit points and deals 1.4 * 0.87 = 1.218 damage.
TEST(EnemyKinds, HitPointsAndDamageFollowTheRoomAndTheTutorial) {
    struct Case {
        int players;
        bool tutorial;
        int kind;
        float hp, damage;
    } cases[] = {
        {2, false, EnemySlime, 520, 0.5f},
        {1, true, EnemySlime, 800, 1},
        {1, true, EnemyTargetBoard, 600, 1},
        {3, false, EnemyHatchling, 800 * 0.88f, 1.4f * 0.87f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, kind " << c.kind);
        GameHarness h;
        // Set before the game is entered, so the hook already answers true when the enemy is
        // spawned and gets its tutorial values.
        if (c.tutorial) gameHooks().tutorialActive = [] { return true; };
        ASSERT_TRUE(h.enterGame(room(c.players, c.tutorial ? 0 : 1)));
        Enemy* e = spawnBeside(h, c.kind, {400, 0});
        ASSERT_NE(e, nullptr);
        // Read straight after the spawn with no frame played in between, so no hit can have
        // changed hp yet.
        EXPECT_FLOAT_EQ(e->maxHP, c.hp);
        EXPECT_FLOAT_EQ(e->hp, c.hp);
        EXPECT_FLOAT_EQ(e->damage, c.damage);
    }
}

TEST(EnemyKinds, EachFightingKindHurtsTheHeroBesideIt) {
    struct Case {
        int kind;
        Vec2 offset;
    } cases[] = {
        {EnemySlime, {40, 0}},     {EnemyBigSlime, {60, 0}}, {EnemySmallSlime, {40, 0}},
        {EnemyHatchling, {40, 0}}, {EnemyBurrower, {150, 0}}, {EnemyExploder, {40, 0}},
        {EnemyDrainer, {150, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        GameHarness h;
        ASSERT_TRUE(h.enterGame(room(1)));
        const float full = hero(h).hp;
        ASSERT_NE(spawnBeside(h, c.kind, c.offset), nullptr);
        // At most 300 frames, which is 5 s at 60 a second, and it stops on the first frame the
        // hero loses anything.
        for (int frame = 0; frame < 60 * 5 && hero(h).hp >= full; ++frame) h.play(1);
        EXPECT_LT(hero(h).hp, full);
    }
}

TEST(EnemyKinds, ATutorialBoardFallsAtSixHundredAndShowsEachHit) {
    GameHarness h;
    gameHooks().tutorialActive = [] { return true; };
    ASSERT_TRUE(h.enterGame(room(1, 0)));
    Enemy* board = spawnBeside(h, EnemyTargetBoard, {70, 0});
    ASSERT_NE(board, nullptr);
    const int id = board->networkId;
    h.play(30);
    float dealt = 0.0f;
    int hits = 0;
    // The list is asked before hp is read, because the board leaves it some time after falling.
    // The limit of 100 ends the loop if hits take off too little.
    while (findEnemy(id) && findEnemy(id)->hp > 0.0f && hits < 100) {
        const float before = board->hp;
        const Vec2 at = hero(h).getPosition();
        // Unlike the swing in the burrower test, this one starts at the hero and is aimed along
        // the line to the board.
        castSkill(0, 0, hero(h).damage, at.x, at.y, board->getX() - at.x, board->getY() - at.y, 0, 0);
        int frames = 0;
        // Stops on the very frame the hit lands, so the checks below see the hurt state from its
        // start.
        while (board->hp == before && frames < 30) {
            h.play(1);
            ++frames;
        }
        ASSERT_LT(board->hp, before) << "hit " << hits;
        dealt += before - board->hp;
        ++hits;
        // The last hit is left out of the frame check, which is meant for a board that lives on.
        if (board->hp <= 0.0f) break;
        // Frame 12 while hurt, for the 0.15 s of the hurt state.
        EXPECT_EQ(board->sprite->frame, 12);
        int shown = 0;
        while (board->sprite->frame == 12 && shown < 60) {
            h.play(1);
            ++shown;
        }
        // 0.15 s at 60 frames a second is 9 frames, give or take 2.
        EXPECT_NEAR(shown, 9, 2);
        h.play(20);
    }
    EXPECT_GT(hits, 1);
    // The losses add up to the starting hit points minus the final ones, so 600 also shows that
    // the last hit left exactly 0 and not a negative value.
    EXPECT_NEAR(dealt, 600.0f, 0.01f);
    for (int i = 0; i < 120 && findEnemy(id); ++i) h.play(1);
    EXPECT_EQ(findEnemy(id), nullptr);
}

TEST(EnemyKinds, AKilledExploderIsGoneAtOnceAndItsSpotSlamsAMomentLater) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(1)));
    const float full = hero(h).hp;
    Enemy* e = spawnBeside(h, EnemyExploder, {40, 0});
    ASSERT_NE(e, nullptr);
    const int id = e->networkId;
    e->setHP(0.0f);  // killed before its fuse could start
    h.play(1);
    EXPECT_EQ(findEnemy(id), nullptr);
    // Starts at 1 because one frame was already played after the kill; 0.85 s * 60 = 51. From here
    // on the exploder's pointer is stale, and only its id was used above.
    int frames = 1;
    while (hero(h).hp >= full && frames < 180) {
        h.play(1);
        ++frames;
    }
    EXPECT_LT(hero(h).hp, full);
    EXPECT_NEAR(frames, 51, 3);  // the mark's 0.85 s
}

TEST(EnemyKinds, ShotsPassThroughABurrowerUnderground) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(1)));
    Enemy* b = spawnBeside(h, EnemyBurrower, {100, 0});
    ASSERT_NE(b, nullptr);
    // A Knight's swing laid right on the burrower.
    auto swingAt = [&](const Enemy& target) {
        const float before = target.hp;
        castSkill(0, 0, hero(h).damage, target.getX() - 15.0f, target.getY() - 28.0f, 1.0f, 0.0f, 0, 0);
        h.play(20);
        return before - target.hp;
    };
    for (int i = 0; i < 120 && b->state != 6; ++i) h.play(1);
    ASSERT_EQ(b->state, 6);
    // The hero steps out of reach: the burrower goes down and roams.
    Human& knight = hero(h);
    knight.sprite->x = b->getX() + 450.0f;
    // State 5 alone does not end the wait: collisionFlags must be 1 as well, so the swing is cast
    // only once shots are meant to pass through.
    for (int i = 0; i < 120 && !(b->state == 5 && b->collisionFlags == 1); ++i) h.play(1);
    ASSERT_EQ(b->state, 5);
    EXPECT_EQ(swingAt(*b), 0.0f);
    // Once it has come up next to the hero again, the same swing lands.
    for (int i = 0; i < 600 && b->state != 6; ++i) h.play(1);
    ASSERT_EQ(b->state, 6);
    EXPECT_GT(swingAt(*b), 0.0f);
}

}  // namespace
