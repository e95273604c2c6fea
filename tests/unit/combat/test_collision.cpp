#include <gtest/gtest.h>


#include "combat/Collision.h"
#include "engine/Sprite.h"
#include "world/BaseObject.h"

namespace {

// A plain world object: a box and a circle at a point.
class Body : public BaseObject {
public:
    Body(float x, float y, float w, float h, float r) {
        sprite.acquire(20, 64, 64, 0, x, y, 1.0f);
        boxWidth = w;
        boxHeight = h;
        radius = r;
        collisionFlags = 7;
    }
    void update(float) override {}
};

class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override { initSpritePool(); }
};

struct BoxCase {
    Vec2 a, b;
    BoxSize sa, sb;
    float factor;
    bool overlap;
};

TEST_F(CollisionTest, BoxesOverlapOnlyWhenTheOpenBoxesShareArea) {
    const BoxCase cases[] = {
        {{0, 0}, {10, 0}, {10, 10}, {10, 10}, 1, false},      // edges touch exactly
        {{0, 0}, {9.999f, 0}, {10, 10}, {10, 10}, 1, true},
        {{0, 0}, {0, 10}, {10, 10}, {10, 10}, 1, false},      // touching along y
        {{0, 0}, {5, 9}, {10, 10}, {10, 10}, 1, true},
        {{0, 0}, {6, 0}, {10, 10}, {10, 10}, 0.3f, true},     // B at 30 %: reach 6.5
        {{0, 0}, {6.5f, 0}, {10, 10}, {10, 10}, 0.3f, false},
        {{0, 0}, {-4, 4}, {2, 10}, {0, 0}, 1, false},          // height 2: y decides
        {{0, 0}, {-4, 0.5f}, {2, 10}, {0, 0}, 1, true},        // a point inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(boxesOverlap(c.a, c.b, c.sa, c.sb, c.factor), c.overlap)
            << c.b.x << "," << c.b.y << " f " << c.factor;
    Body a(0, 0, 10, 10, 0), b(10, 0, 10, 10, 0);
    EXPECT_FALSE(boxesOverlap(a, b, 1));
    EXPECT_TRUE(boxesOverlap(a, b, 1.01f));  // only B's box is scaled
}

TEST_F(CollisionTest, PointAndRectTestsAreStrict) {
    Body box(100, 50, 20, 10, 0);  // x 90..110, y 45..55
    const struct { Vec2 p; bool in; } points[] = {
        {{100, 50}, true}, {{90, 50}, false}, {{110, 50}, false}, {{100, 45}, false},
        {{100, 55}, false}, {{90.01f, 54.99f}, true}, {{111, 50}, false},
    };
    for (const auto& c : points) {
        EXPECT_EQ(pointInObjectBox(c.p, box), c.in) << c.p.x << "," << c.p.y;
        EXPECT_EQ(pointInRect(c.p, {90, 55}, {110, 45}), c.in) << c.p.x << "," << c.p.y;
    }
    // y up: a rectangle given with its corners the other way round holds nothing.
    EXPECT_FALSE(pointInRect({100, 50}, {90, 45}, {110, 55}));
}

TEST_F(CollisionTest, PointInBeamCountsItsEdges) {
    const struct { Vec2 p; float angle; bool in; } cases[] = {
        {{2000, 0}, 0, true},     // the far end
        {{-2000, 0}, 0, true},    // behind the origin too
        {{2001, 0}, 0, false},
        {{-2001, 0}, 0, false},
        {{500, 30}, 0, true},     // on the side edge
        {{500, -30}, 0, true},
        {{500, 30.01f}, 0, false},
        {{0, 1500}, 1.5707964f, true},   // turned a quarter: along y
        {{1500, 0}, 1.5707964f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pointInBeam(c.p + Vec2{10, 20}, {10, 20}, 30, c.angle), c.in)
            << c.p.x << "," << c.p.y << " a " << c.angle;
}

TEST_F(CollisionTest, CirclesTouchingCountButZeroRadiiNever) {
    const struct { Vec2 b; float ra, rb; bool overlap; } cases[] = {
        {{30, 0}, 10, 20, true},      // touching exactly
        {{30.01f, 0}, 10, 20, false},
        {{18, 24}, 10, 20, true},     // distance 30 on a diagonal
        {{60, 60}, 10, 20, false},    // far: rejected early
        {{0, 0}, 0, 0, false},        // a radius sum of 0 never overlaps
        {{0, 0}, 0, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(circlesOverlap(Vec2{0, 0}, c.ra, c.b, c.rb), c.overlap) << c.b.x << "," << c.b.y;
    Body a(0, 0, 0, 0, 10), b(30, 0, 0, 0, 20);
    EXPECT_TRUE(circlesOverlap(a, b));
    b.sprite->x = 15;  // half the sum apart
    EXPECT_FLOAT_EQ(overlapFraction(a, b), 0.5f);
}

TEST_F(CollisionTest, PointsInCirclesAndWithinDistanceAreStrict) {
    Body c(0, 0, 0, 0, 5);
    EXPECT_TRUE(pointInCircle({3, 3.99f}, c));
    EXPECT_FALSE(pointInCircle({3, 4}, c));  // on the circle
    EXPECT_TRUE(withinDistance({0, 0}, {349.9f, 0}, 350));
    EXPECT_FALSE(withinDistance({0, 0}, {350, 0}, 350));
    EXPECT_FALSE(withinDistance({0, 0}, {0, 0}, 0));
}

TEST_F(CollisionTest, SegmentHitsCircleOnlyCrossingItsBoundaryInside) {
    Body c(0, 0, 0, 0, 10);
    const struct { Vec2 a, b; bool hit; } cases[] = {
        {{-20, 0}, {20, 0}, true},    // through
        {{-20, 0}, {0, 0}, true},     // enters, ends inside
        {{-5, 0}, {5, 0}, false},     // wholly inside: no crossing
        {{-20, 0}, {-10, 0}, false},  // ends on the boundary (t = 1)
        {{-10, 0}, {-20, 0}, false},  // starts on it (t = 0)
        {{-20, 10}, {20, 10}, true},  // tangent: both roots at t = 0.5
        {{-20, 11}, {20, 11}, false},
        {{3, 3}, {3, 3}, false},      // no length
    };
    for (const auto& k : cases)
        EXPECT_EQ(segmentHitsCircle(k.a, k.b, c), k.hit) << k.a.x << "," << k.a.y << " -> " << k.b.x << "," << k.b.y;
}

TEST_F(CollisionTest, SegmentHitsObjectBoxGivesTheFirstCrossing) {
    Body box(0, 0, 20, 10, 0);  // x -10..10, y -5..5
    struct Case {
        Vec2 a, b;
        bool hit;
        Vec2 at;
    };
    const Case cases[] = {
        {{-20, 0}, {20, 0}, true, {-10, 0}},    // enters at the left edge
        {{20, 0}, {-20, 0}, true, {10, 0}},     // right edge first from this side
        {{0, 20}, {0, -20}, true, {0, 5}},      // top
        {{0, 0}, {0, -20}, true, {0, -5}},      // starts inside: the exit
        {{-5, 0}, {5, 1}, false, {}},           // stays inside
        {{-20, 5}, {20, 5}, false, {}},         // along the top edge
        {{-20, -20}, {-10, 20}, false, {}},     // at the left edge's line, never past it
        {{-20, 4.9f}, {-20, -4.9f}, false, {}}, // beside the box
        {{-30, 10}, {30, -10}, true, {-10, 3.3333335f}},  // a slant through the left edge
        {{-10, -20}, {-10, 20}, false, {}},     // on the left edge's line: x is not strictly inside
        {{12, 8}, {-8, -12}, true, {9, 5}},     // enters through the top near a corner
        {{-20, 15}, {10, -15}, true, {0, -5}},  // through a corner exactly: only the exit counts
    };
    for (const auto& c : cases) {
        Vec2 out{-999, -999};
        EXPECT_EQ(segmentHitsObjectBox(c.a, c.b, box, &out), c.hit) << c.a.x << "," << c.a.y;
        if (c.hit) {
            EXPECT_NEAR(out.x, c.at.x, 1e-4f);
            EXPECT_NEAR(out.y, c.at.y, 1e-4f);
        } else {
            EXPECT_EQ(out, (Vec2{-999, -999}));
        }
    }
    EXPECT_TRUE(segmentHitsObjectBox({-20, 0}, {20, 0}, box, nullptr));
}

TEST_F(CollisionTest, BoxOverlapsCircleByEdgesOrCentre) {
    Body box(0, 0, 200, 200, 0);  // edges at +-100
    const struct { Vec2 c; float r; bool overlap; } cases[] = {
        {{50, 50}, 10, false},   // small, inside, off the edges and the centre
        {{5, 5}, 10, true},      // holds the centre
        {{95, 0}, 10, true},     // crosses the right edge
        {{110, 0}, 10, true},    // tangent to the right edge, mid-edge
        {{115, 0}, 10, false},   // short of it
        {{0, 0}, 500, true},     // around the whole box: no crossing, but the centre
    };
    for (const auto& c : cases) {
        Body circle(c.c.x, c.c.y, 0, 0, c.r);
        EXPECT_EQ(boxOverlapsCircle(circle, box), c.overlap) << c.c.x << "," << c.c.y << " r " << c.r;
    }
}

TEST_F(CollisionTest, PushOutMovesAlongOneAxis) {
    struct Case {
        Vec2 m;
        float factor;
        Vec2 after;
    };
    // S: 40 wide, 20 high at (100, 100); M: 10 wide, 6 high.
    const Case cases[] = {
        {{110, 101}, 1, {125, 101}},    // mostly right of S: out along x
        {{95, 102}, 1, {75, 102}},      // left
        {{102, 108}, 1, {102, 113}},    // above
        {{101, 95}, 1, {101, 87}},      // below
        {{105, 105}, 1, {105, 113}},    // diagonal tie: along y
        {{100, 100}, 1, {100, 87}},     // same centre: below
        {{110, 101}, 0.3f, {121.5f, 101}},  // M's box counts at 30 %
    };
    for (const auto& c : cases) {
        Body s(100, 100, 40, 20, 0), m(c.m.x, c.m.y, 10, 6, 0);
        pushOut(s, m, c.factor);
        EXPECT_FLOAT_EQ(m.getX(), c.after.x) << c.m.x << "," << c.m.y;
        EXPECT_FLOAT_EQ(m.getY(), c.after.y) << c.m.x << "," << c.m.y;
        EXPECT_EQ(s.getPosition(), (Vec2{100, 100}));
    }
}

}  // namespace

// --- The environment half of the pass ------------------------------------------

#include "EnemyShotsFixture.h"
#include "world/Environment.h"

namespace {

class CollisionPass : public EnemyShotsTest {
protected:
    std::unique_ptr<Environment> env;
    void SetUp() override {
        EnemyShotsTest::SetUp();
        env = std::make_unique<Environment>(-2048, 2048, -2048);
        worldHooks().environment = [this] { return env.get(); };
    }
    void TearDown() override {
        projectileState().reset();
        enemyManager().reset();
        env.reset();
        EnemyShotsTest::TearDown();
    }
    // A 100 x 100 obstacle at (x, 0): a crate (texture 4 frame 23), a rock, or a fern.
    Obstacle* obstacle(float x, int texture, int frame) {
        return env->addObstacle(texture, 128, 128, frame, 100, 100, x, 0, 0, 0, 1, 0, 1, 0);
    }
    int crateSounds() const {
        int n = 0;
        for (int id = 16; id <= 20; ++id) n += plays(static_cast<SoundId>(id));
        return n;
    }
};

TEST_F(CollisionPass, BasicAttacksBreakCratesAndPassEverythingElse) {
    const struct { const char* name; int texture, frame; uint8_t flags; bool hurt; } cases[] = {
        {"a crate", 4, 23, 7, true},
        {"a crate projectiles cannot hit yet", 4, 23, 5, false},
        {"a rock", 1, 27, 7, false},
        {"a fern", 4, 16, 7, false},
    };
    for (const auto& c : cases) {
        env = std::make_unique<Environment>(-2048, 2048, -2048);
        projectileState().reset();
        Obstacle* o = obstacle(500, c.texture, c.frame);
        o->collisionFlags = c.flags;
        int sounds = crateSounds();
        size_t popups = popupList().size();
        Projectile* shot = spawnProjectile(1, 0, 445, 0, 1, 0, 1.0f, 0);  // its box just reaches the obstacle
        checkCollisions();
        EXPECT_EQ(shot->life > 0.0f, !c.hurt) << c.name;
        EXPECT_EQ(crateSounds() - sounds, c.hurt ? 1 : 0) << c.name;
        EXPECT_EQ(popupList().size() - popups, c.hurt ? 1u : 0u) << c.name;
        if (c.hurt) {
            EXPECT_FLOAT_EQ(o->hp, 200.0f - shot->damage) << c.name;
            EXPECT_TRUE(o->hpBarFill->active);
            EXPECT_GE(o->hpBarTimer, 0.4f);
        }
    }
}

TEST_F(CollisionPass, AShotEndedOnOneCrateHurtsNoOther) {
    Obstacle* first = obstacle(500, 4, 23);
    Obstacle* second = obstacle(520, 4, 23);
    Projectile* shot = spawnProjectile(1, 0, 470, 0, 1, 0, 1.0f, 0);  // overlapping both
    ASSERT_TRUE(boxesOverlap(*second, *shot, 1.0f));
    checkCollisions();
    EXPECT_LT(first->hp, 200.0f);
    EXPECT_EQ(second->hp, 200.0f);
}

TEST_F(CollisionPass, RushIsHeldAtEveryObstacleAndHeroesArePushedOut) {
    obstacle(500, 1, 27);
    Projectile* rush = spawnProjectile(26, 0, 440, 10, 1, 0, 1.0f, 0);
    Human& walker = worldHero(2);
    walker.sprite->x = 555;
    walker.sprite->y = 20;
    controlled->sprite->x = 520;
    controlled->sprite->y = -45;
    worldHero(3).collisionFlags = 6;  // not pushed by solids
    worldHero(3).sprite->x = 530;
    checkCollisions();
    EXPECT_FLOAT_EQ(rush->getX(), 500 - (30 + 100) / 2.0f);
    EXPECT_FLOAT_EQ(walker.getX(), 500 + (18 + 100) / 2.0f);
    EXPECT_FLOAT_EQ(controlled->getY(), -(18 + 100) / 2.0f);
    EXPECT_EQ(worldHero(3).getX(), 530.0f);
}

TEST_F(CollisionPass, PropsWithAnyFlagPushEveryHero) {
    Props* stone = env->addProps(19, 64, 64, 3, 0, 300, 0, 300, 1, 1, 0);  // a tagged prop: flags 7
    Props* plain = env->addProps(19, 64, 64, 0, 300, 300, 300, 300, 1, 0, 0);
    stone->sprite->x = 0;
    stone->sprite->y = 300;
    plain->sprite->x = 300;
    plain->sprite->y = 300;
    worldHero(3).collisionFlags = 6;  // any flag counts against props
    worldHero(3).sprite->x = 10;
    worldHero(3).sprite->y = 280;
    worldHero(1).sprite->x = 300;
    worldHero(1).sprite->y = 290;
    checkCollisions();
    EXPECT_FLOAT_EQ(worldHero(3).getY(), 300 - (18 + 64) / 2.0f);
    EXPECT_EQ(worldHero(1).getY(), 290.0f);  // an untagged prop blocks nothing
}

// --- The enemy half of the pass ------------------------------------------------------

TEST_F(CollisionPass, EnemiesGoIntoObstaclesAtThirtyPercentOfTheirBox) {
    obstacle(500, 1, 27);
    Enemy& touching = enemy(555, 20);   // within (100 + 0.3 * 64) / 2 = 59.6 of the centre
    Enemy& clear = enemy(440 - 1, 80);  // a full box would overlap, 30 % does not
    Enemy& ghost = enemy(445, 0);
    ghost.collisionFlags = 6;  // not pushed by solids
    checkCollisions();
    EXPECT_FLOAT_EQ(touching.getX(), 559.6f);
    EXPECT_EQ(clear.getPosition(), Vec2(439, 80));
    EXPECT_EQ(ghost.getPosition(), Vec2(445, 0));
}

TEST_F(CollisionPass, ProjectilesHitEnemiesThatCanBeHitAndAreNotDead) {
    const struct {
        const char* name;
        std::function<void(Enemy&, Projectile&)> change;
        bool hit;
    } cases[] = {
        {"a touching shot", [](Enemy&, Projectile&) {}, true},
        {"an enemy shots pass through", [](Enemy& e, Projectile&) { e.collisionFlags = 5; }, false},
        {"a dead enemy", [](Enemy& e, Projectile&) { e.state = EnemyDead; }, false},
        {"an ended shot", [](Enemy&, Projectile& p) { p.life = -0.5f; }, false},
        {"a shot that touches nothing", [](Enemy&, Projectile& p) { p.collisionFlags = 0; }, false},
        {"the enemy side of a shot is not asked", [](Enemy&, Projectile& p) { p.hitsEnemies = false; }, true},
        {"out of reach", [](Enemy& e, Projectile&) { e.sprite->x = 200; }, false},
    };
    for (const auto& c : cases) {
        projectileState().reset();
        enemyManager().enemies.clear();
        Enemy& e = enemy(100, 0);
        Projectile* p = spawnProjectile(1, 0, 60, 0, 1, 0, 1.0f, 0);
        p->damage = 10;
        c.change(e, *p);
        checkCombatCollisions();
        EXPECT_EQ(e.hp < 1000.0f, c.hit) << c.name;
    }
}

TEST_F(CollisionPass, TouchingEnemiesAndWalkingHeroesArePushedApart) {
    Enemy& a = enemy(0, 500);
    Enemy& b = enemy(48, 500);  // radii 32 + 32, centres 48 apart: a quarter overlapping
    checkCombatCollisions();
    EXPECT_NEAR(a.knockBack.x, -125.0f, 1e-3f);
    EXPECT_NEAR(b.knockBack.x, 125.0f, 1e-3f);
    EXPECT_NEAR(a.knockBack.y, 0.0f, 1e-3f);

    // A large timed object is never pushed, nor pushes an enemy; a walking hero still gives way.
    enemyManager().enemies.clear();
    Enemy& object = enemy(0, -500, AffinityNeutral, EnemyLargeTimedObject);
    Enemy& slime = enemy(10, -500);
    Human& walker = worldHero(1);
    walker.sprite->x = -20;
    walker.sprite->y = -500;
    walker.state = HumanWalking;
    checkCombatCollisions();
    EXPECT_EQ(object.knockBack, Vec2(0, 0));
    EXPECT_LT(walker.knockBack.x, 0.0f);
    EXPECT_GT(slime.knockBack.x, 0.0f);  // from the walker only

    // Heroes that stand, are crippled or hidden push and are pushed as the rules say.
    enemyManager().enemies.clear();
    makeHeroes(Knight);
    Enemy& e = enemy(100, 0);
    worldHero(1).state = HumanIdle;  // at (100, 0), standing
    checkCombatCollisions();
    EXPECT_EQ(worldHero(1).knockBack, Vec2(0, 0));
    const float q = overlapFraction(e, worldHero(1));
    EXPECT_NEAR(e.knockBack.length(), 50.0f * q, 1e-3f);
    e.knockBack = {};
    worldHero(1).crippled = 7;
    checkCombatCollisions();
    EXPECT_EQ(e.knockBack, Vec2(0, 0));
}

TEST_F(CollisionPass, TheControlledHeroIsPushedByEnemiesToo) {
    controlled->state = HumanWalking;
    Enemy& e = enemy(20, 0);  // the controlled hero stands at (0, 0)
    checkCombatCollisions();
    const float q = overlapFraction(e, *controlled);
    EXPECT_NEAR(controlled->knockBack.x, -500.0f * q, 1e-3f);
    EXPECT_NEAR(e.knockBack.x, 50.0f * q, 1e-3f);
}

}  // namespace
