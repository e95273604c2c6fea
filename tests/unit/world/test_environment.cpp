/*
 * Exercises an Environment through its life: props, obstacles, background and triggers are added,
 * time is advanced with update, and the results are read from the returned pointers and the
 * environment's lists. Many effects of a call appear only after later updates, so the tests count
 * steps of fixed length. Spawners, crates and hit points also depend on the process-wide hooks,
 * camera and navigation grid, which the tests set before the objects that use them.
 */
#include <algorithm>
#include <cmath>

#include "WorldFixture.h"
#include "world/Environment.h"

namespace {

class EnvironmentTest : public WorldTest {};

TEST_F(EnvironmentTest, ObjectsStayUsableWhenThePoolIsFull) {
    // Takes sprites until the pool has none left, so whatever is created below must work without
    // one.
    std::vector<AnimatedSprite*> hog;
    while (AnimatedSprite* s = acquireSprite(0, 1, 1, 0, 0, 0, 1)) hog.push_back(s);
    ASSERT_EQ(hog.size(), static_cast<size_t>(kSpritePoolSize));
    {
        // The enclosing braces destroy the environment and the hero while the pool is still full,
        // so the final count also covers what their destructors release.
        Environment env(0, 100, 0);
        Props* p = env.addProps(1, 64, 64, 3, 10, 20, 10, 20, 1, 0, 0);
        Obstacle* o = env.addObstacle(4, 128, 128, 23, 64, 64, 5, 6, 0, 0, 1, 0, 1, 0);
        Human hero(true, Mage);
        EXPECT_FALSE(p->isInUse());
        EXPECT_FLOAT_EQ(p->getX(), 10);
        EXPECT_EQ(o->getPosition(), Vec2(5, 6));
        o->applyHit(10);
        env.update(0.1f);
        hero.update(0.1f);
        hero.applyStatusEffect(1, 1, 0);
        env.buildBackground(0);
        EXPECT_TRUE(env.background.empty());
    }
    for (AnimatedSprite* s : hog) releaseSprite(s);
    // Nothing the objects held was a pool sprite, so nothing was released twice.
    EXPECT_EQ(std::count_if(spritePool().begin(), spritePool().end(), [](auto& s) { return s.inUse; }), 0);
}

TEST_F(EnvironmentTest, PropsGlideOnceAndRest) {
    Environment env(0, 100, 0);
    Props* still = env.addProps(1, 64, 64, 3, 10, 20, 10, 20, 1, 0, 0);
    Props* stone = env.addProps(19, 64, 64, 0, 0, 300, 0, 0, 2, 0, 0);
    // Two steps of 0.1 s take the stone from 300 to 120, which is 900 units a second after the
    // tripling. A third step of 90 would leave 30, but the stone must already rest at exactly 0.
    stone->glideSpeed *= 3;  // a tombstone lands in a third of a second
    EXPECT_EQ(still->getVelocity(), Vec2(0, 0));
    env.update(0.1f);
    env.update(0.1f);
    EXPECT_EQ(still->getPosition(), Vec2(10, 20));
    EXPECT_EQ(stone->getVelocity(), Vec2(0, -1));
    EXPECT_FLOAT_EQ(stone->getY(), 120);
    env.update(0.1f);  // within one step of the end: it lands
    EXPECT_EQ(stone->getPosition(), Vec2(0, 0));
    EXPECT_EQ(stone->getVelocity(), Vec2(0, 0));
    EXPECT_EQ(still->collisionFlags, 0);
    EXPECT_EQ(env.addProps(1, 64, 64, 3, 0, 0, 0, 0, 1, 4, 0)->collisionFlags, 7);  // tagged props are solid
}

TEST_F(EnvironmentTest, NextFreeTriggerIndexIsTheFirstGap) {
    struct Case {
        std::vector<int> indices;
        int expected;
    };
    // The last case shows that the order of adding does not matter: 2, 0, 1 has no gap, so the
    // answer is 3.
    for (const Case& c : {Case{{0, 1, 3}, 2}, Case{{1, 2}, 0}, Case{{}, 0}, Case{{2, 0, 1}, 3}}) {
        Environment env(0, 100, 0);
        for (int i : c.indices) env.addProps(1, 64, 64, 0, 0, 0, 0, 0, 1, 5, i);
        // Index 0 of type 6 must not count for type 5. If it did, the empty case would give 1 and
        // the case 1, 2 would give 3.
        env.addProps(1, 64, 64, 0, 0, 0, 0, 0, 1, 6, 0);  // another item type
        EXPECT_EQ(env.nextFreeTriggerIndex(5), c.expected);
    }
}

TEST_F(EnvironmentTest, BackgroundFollowsTheCameraWithoutGaps) {
    Environment env(0, 100, 0);
    env.buildBackground(63);
    ASSERT_EQ(env.background.size(), 9u);
    // The camera travels 5000 units right and 2500 down, several pictures of 1024 far, so the nine
    // pictures must be moved along again and again.
    for (int step = 0; step <= 100; ++step) {
        float t = step * 50.0f;
        getCamera().position = {t, -t * 0.5f};
        env.update(0.016f);
        const auto& bg = env.background;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) {
                EXPECT_FLOAT_EQ(bg[r * 3 + c + 1]->x - bg[r * 3 + c]->x, 1024);
                // Row 0 is the top. Each row lies 1024 above the next, and the last is compared
                // with the first, two rows higher, hence -2048. The list must therefore keep its
                // row and column order whenever pictures move.
                EXPECT_FLOAT_EQ(bg[r * 3 + c]->y - bg[(r + 1) % 3 * 3 + c]->y, r < 2 ? 1024 : -2048);
            }
        // The centre picture may be half a picture from the camera, 512, plus the 50 units that
        // the camera moves in one step.
        EXPECT_LE(std::fabs(env.backgroundCentre->x - t), 512.0f + 50.0f);
        EXPECT_LE(std::fabs(env.backgroundCentre->y + t * 0.5f), 512.0f + 50.0f);
    }
}

TEST_F(EnvironmentTest, FindObstacleIgnoresHiddenOnesAndTakesTheFirst) {
    Environment env(0, 100, 0);
    // The three boxes reach 32 to each side, so they overlap: -32 to 32, -22 to 42 and -12 to 52.
    // At 15 all three hold the point, and at 45 just the last does.
    Obstacle* hidden = env.addObstacle(1, 64, 64, 1, 64, 64, 0, 0, 0, 0, 1, 0, 1, 0);
    Obstacle* first = env.addObstacle(1, 64, 64, 2, 64, 64, 10, 0, 0, 0, 1, 0, 1, 0);
    env.addObstacle(1, 64, 64, 3, 64, 64, 20, 0, 0, 0, 1, 0, 1, 0);
    hidden->sprite->active = false;
    EXPECT_EQ(env.findObstacleAt(15, 0), first);
    EXPECT_EQ(env.findObstacleAt(52, 0), nullptr);  // 20 + 32 is the edge: strict
    EXPECT_EQ(env.findObstacleAt(45, 0)->getFrame(), 3);
}

TEST_F(EnvironmentTest, EditorQueriesAndTriggerRemoval) {
    Environment env(0, 100, 0);
    Obstacle* block = env.addObstacle(1, 64, 64, 27, 128, 64, 0, 0, 0, 0, 2, 0, 1, 0);
    env.tiles.push_back(acquireSprite(1, 64, 64, 3, 500, 500, 1));
    Props probe(1, 64, 64, 0, 40, 0, 40, 0, 1, 1, 0);  // box 64 x 64
    // The second argument scales the probe's box but not the obstacle's. At scale 1 the limit is
    // 48, and at 0.5 it is exactly 40, which the strict comparison rejects.
    EXPECT_TRUE(env.overlapsObstacle(probe, 1));    // |40| < (64 + 128) / 4
    EXPECT_FALSE(env.overlapsObstacle(probe, 0.5f));  // |40| < (32 + 128) / 4 fails
    block->sprite->x = 1000;
    EXPECT_FALSE(env.overlapsObstacle(probe, 1));
    // Distance is taken on each axis by itself: 60 and 60 are both under 64, although the straight
    // line is about 85.
    EXPECT_TRUE(env.hasTileNear(560, 440, 1));
    EXPECT_FALSE(env.hasTileNear(564, 500, 1));  // strictly within n x 64

    TriggerObject* a = env.addTriggerObject({0, 0}, {0, 300}, {200, 0}, true);
    TriggerObject* b = env.addTriggerObject({1000, 0}, {1000, 300}, {1200, 0}, true);
    a->addSpawn({50, 50}, 0, true, 0, 0, 10);
    a->addSpawn({90, 50}, 1, true, 0, 0, 10);
    EXPECT_EQ(env.findTriggerObjectAt({1001, 299}), b);
    // The point is nearer the second entry at x = 90, but the pictures overlap and the list order
    // decides.
    EXPECT_EQ(env.findTriggerSpawnAt({91, 50}), &a->spawns[0]);  // the first whose picture holds it
    // Kept before the removal, because the entry that holds this pointer is about to go. The
    // sprite itself stays in the pool, where its inUse flag can still be read.
    AnimatedSprite* entryPicture = a->spawns[1].kindSprite;
    env.removeTriggerAt(entryPicture);  // an entry's picture: only that entry goes
    ASSERT_EQ(env.triggerObjects.size(), 2u);
    EXPECT_EQ(a->spawns.size(), 1u);
    EXPECT_FALSE(entryPicture->inUse);
    env.removeTriggerAt(b->endHandle);  // a handle: the whole object goes
    ASSERT_EQ(env.triggerObjects.size(), 1u);
    EXPECT_EQ(env.triggerObjects[0].get(), a);
}

TEST_F(EnvironmentTest, ScriptRemovalFadesBeforeTheObstacleGoes) {
    Environment env(0, 100, 0);
    Obstacle* o = env.addObstacle(1, 64, 64, 27, 128, 128, 0, 0, 0, 0, 0.5f, 0, 1, 0);
    // The obstacle stops colliding at once but stays in the list while it fades: it is still there
    // after 1.4 seconds and gone after 1.6.
    env.removeObstacle(o, false, 2);
    EXPECT_EQ(o->collisionFlags, 0);
    for (int i = 0; i < 14; ++i) env.update(0.1f);
    ASSERT_EQ(env.obstacles.size(), 1u);
    EXPECT_GE(o->sprite->scaleX, 0.0f);  // the fade never turns the sprite inside out
    env.update(0.1f);
    env.update(0.1f);
    EXPECT_TRUE(env.obstacles.empty());
}

TEST_F(EnvironmentTest, ObstacleKindFollowsTextureAndFrame) {
    int slots = 2;
    // Captured by reference, so setting slots to 3 further down changes the answer without a new
    // hook.
    worldHooks().usedSlotCount = [&slots] { return slots; };
    Environment env(0, 100, 0);
    struct Case {
        int texture, frame, durability;
        float hp;
    };
    for (Case c : {Case{4, 23, 1, 200}, Case{19, 3, 1, 800}, Case{4, 16, 2, 0}, Case{1, 27, 0, 0}}) {
        Obstacle* o = env.addObstacle(c.texture, 64, 64, c.frame, 64, 64, 0, 0, 0, 0, 1, 0, 1, 0);
        EXPECT_EQ(o->durability, c.durability) << c.texture << "/" << c.frame;
        EXPECT_FLOAT_EQ(o->maxHP, c.hp);
    }
    slots = 3;
    // The hit points grow by 400 for each used slot: 800 with two, 1200 with three.
    EXPECT_FLOAT_EQ(env.addObstacle(19, 64, 64, 3, 64, 64, 0, 0, 0, 0, 1, 0, 1, 0)->hp, 1200);
}

TEST_F(EnvironmentTest, DestroyedCrateBurstsAndFreesItsCells) {
    drawGrid({"######", "######", "######", "######"});
    Environment env(0, 100, 0);
    // Centred on (128, -128) and 128 wide, the crate covers x from 64 to 192 and y from -64 to
    // -192, which is columns 1 and 2 of rows 1 and 2. Those cells must open, while the corner cell
    // stays blocked.
    Obstacle* crate = env.addObstacle(4, 128, 128, 23, 128, 128, 128, -128, 0, 0, 1, 0, 1, 0);
    // The hit is larger than the 200 hit points of this kind, so hp must stop at 0. The burst is
    // looked for after the next update.
    crate->applyHit(500);
    EXPECT_FLOAT_EQ(crate->hp, 0);
    EXPECT_TRUE(crate->hpBarFill->active);
    env.update(0.1f);
    EXPECT_EQ(crate->dyingKind, 1);
    EXPECT_EQ(crate->collisionFlags, 0);
    EXPECT_TRUE(getCamera().shaking);
    EXPECT_EQ(navCellAt(1, 1), 1);
    EXPECT_EQ(navCellAt(2, 2), 1);
    EXPECT_EQ(navCellAt(0, 0), 0);
    for (int i = 0; i < 6; ++i) env.update(0.1f);
    EXPECT_TRUE(env.obstacles.empty());
}

// Stands in for the rest of the game: the hooks hand out enemy ids from 10000 and call an enemy
// living while its id is in the alive list. A test kills one by erasing its id. The hooks hold
// this fixture's address, so they must be reset before it is destroyed, which the inherited
// TearDown does.
class SpawnerTest : public EnvironmentTest {
protected:
    std::vector<int> alive;
    int nextId = 10000;
    std::unique_ptr<Human> hero;
    void SetUp() override {
        EnvironmentTest::SetUp();
        hero = std::make_unique<Human>(true, Knight);
        auto& h = worldHooks();
        h.controlledHero = [this] { return hero.get(); };
        h.spawnEnemy = [this](int, Vec2, int) {
            alive.push_back(nextId);
            return nextId++;
        };
        h.enemyAlive = [this](int id) { return std::find(alive.begin(), alive.end(), id) != alive.end(); };
    }
    void run(Environment& env, float seconds) {
        // The last step may run past the time asked for: 1.02 seconds takes 21 steps, or 1.05
        // seconds. The hero is not updated and stays where the test puts it.
        for (float t = 0; t < seconds; t += 0.05f) env.update(0.05f);
    }
};

TEST_F(SpawnerTest, HeldSpawnerWaitsThenReleasesAtMostFourLivingEnemies) {
    Environment env(0, 100, 0);
    Obstacle* s = env.addObstacle(19, 64, 64, 3, 64, 64, 0, 0, 0, 0, 1, 0, 2, 5);
    EXPECT_EQ(s->collisionFlags, 5);
    run(env, 5);
    EXPECT_TRUE(s->grown);
    EXPECT_FLOAT_EQ(s->spawnTimer, 1);  // held: the timer does not run
    EXPECT_TRUE(alive.empty());
    s->held = false;
    s->collisionFlags = 7;
    run(env, 30);
    EXPECT_EQ(alive.size(), 4u);
    EXPECT_EQ(s->spawnedIds.size(), 4u);
    // The spawner must also drop the dead id from spawnedIds, or that list would hold five after
    // the next release.
    alive.erase(alive.begin());  // one dies: room for one more
    run(env, 5);
    EXPECT_EQ(alive.size(), 4u);
    EXPECT_EQ(s->spawnedIds.size(), 4u);
}

TEST_F(SpawnerTest, NoHeroNearChecksAgainAfterHalfThePeriod) {
    Environment env(0, 100, 0);
    Obstacle* s = env.addObstacle(19, 64, 64, 3, 64, 64, 0, 0, 0, 0, 1, 0, 2, 5);
    s->held = false;
    hero->sprite->x = 800;  // beyond 716.8
    run(env, 1.02f);
    // The timer of 1 second has run out once and, with no hero in range, starts again at about 1,
    // half of the 2 passed to addObstacle. The tolerance is one step.
    EXPECT_NEAR(s->spawnTimer, 1.0f, 0.051f);
    EXPECT_TRUE(alive.empty());
    hero->sprite->x = 700;
    run(env, 1.2f);
    EXPECT_EQ(alive.size(), 1u);
    // The hero is still in range at 700, so the local slot alone keeps the second spawner from
    // releasing.
    worldHooks().localSlot = [] { return 1; };  // a client pulses but never releases
    Obstacle* other = env.addObstacle(19, 64, 64, 3, 64, 64, 0, 0, 0, 0, 1, 0, 2, 5);
    other->held = false;
    run(env, 3);
    EXPECT_TRUE(other->spawnedIds.empty());
}

}  // namespace
