// Boss and level-event attacks: what they tell their caster, whom they hit
// and how often, what the host alone makes of them.

#include <cmath>

#include "EnemyShotsFixture.h"
#include "combat/EnemyKinds.h"
#include "world/Trap.h"

namespace {

class BossKinds : public EnemyShotsTest {
protected:
    void SetUp() override {
        EnemyShotsTest::SetUp();
        installEnemyKinds();
    }
    std::vector<CastRecord> castsSent(int skillId) const {
        std::vector<CastRecord> out;
        for (const auto& p : sent)
            if (auto c = decodeSkillCast(p); c && c->skillId == skillId) out.push_back(*c);
        return out;
    }
    std::vector<EnemySpawnMsg> spawnsSent() const {
        std::vector<EnemySpawnMsg> out;
        for (const auto& p : sent)
            if (auto m = decodeEnemySpawn(p)) out.push_back(*m);
        return out;
    }
    static int count(int kind) {
        int n = 0;
        for (auto& p : projectileList()) n += p->kind == kind && p->life > 0.0f;
        return n;
    }
    // A fresh world seen from the peer of `slot` (0 hosts).
    void beLocalSlot(int slot) {
        projectileState().reset();
        sent.clear();
        local = slot;
        makeHeroes(Knight);
    }
    // The world heroes out of every line of fire.
    void clearWorld() {
        for (int slot = 0; slot < 4; ++slot) heroAt(worldHero(slot), {-5000.0f, -5000.0f - 100.0f * slot});
    }
    void heroAt(Human& hero, Vec2 p) {
        hero.sprite->x = p.x;
        hero.sprite->y = p.y;
        hero.hp = hero.maxHP = 1000.0f;
        hero.defence = 0.0f;
    }
};

TEST_F(BossKinds, CasterAttacksReportTheirAttackInTheFirstFrameAndEndWithTheirCaster) {
    const struct { int skill, kind, attack; } cases[] = {
        {65, 55, 2}, {66, 56, 3}, {67, 57, 5}, {68, 58, 4}, {69, 59, 6}, {70, 60, 9}, {71, 61, 8}, {72, 62, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        projectileState().reset();
        Enemy& boss = enemy(0, 0);
        Projectile* p = executeSkill(c.skill, 0, boss.networkId, 1.0f, 0, 0, 300, 0, 0);
        ASSERT_EQ(p->kind, c.kind);
        EXPECT_EQ(p->anchor, ObjectRef::enemy(boss.networkId));
        EXPECT_EQ(boss.attackStep, 0);
        updateProjectiles(0.01f);
        EXPECT_EQ(boss.animatedAttack, c.attack);
        EXPECT_EQ(boss.attackStep, 3);
        if (c.kind == 62) continue;  // harden acts once and is gone
        boss.hp = 0.0f;
        updateProjectiles(0.01f);
        updateProjectiles(0.01f);
        EXPECT_FALSE(listed(p));
    }
}

TEST_F(BossKinds, BeamsStrikeOnceEachHeroInTheirStripAndNeedTheirCasterForTheStraightOne) {
    const struct { int skill; float halfWidth, damage; } cases[] = {{75, 70, 80}, {77, 90, 180}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        makeHeroes(Knight);
        Enemy& boss = enemy(0, 0);
        heroAt(*controlled, {600, c.halfWidth - 5});   // inside the strip
        heroAt(worldHero(1), {900, -c.halfWidth + 5});  // inside, on the other edge
        heroAt(worldHero(2), {900, c.halfWidth + 10});  // just outside
        executeSkill(c.skill, 0, boss.networkId, 1.0f, 0, 0, 1, 0, 0);
        for (int i = 0; i < 30; ++i) frame();
        EXPECT_FLOAT_EQ(controlled->hp, 1000 - c.damage);
        EXPECT_FLOAT_EQ(worldHero(1).hp, 1000 - c.damage);
        EXPECT_FLOAT_EQ(worldHero(2).hp, 1000.0f);
    }
    makeHeroes(Knight);
    heroAt(*controlled, {600, 0});
    Projectile* orphan = executeSkill(75, 0, 12345, 1.0f, 0, 0, 1, 0, 0);
    EXPECT_LE(orphan->life, 0.0f);
    EXPECT_FLOAT_EQ(controlled->hp, 1000.0f);
}

TEST_F(BossKinds, AnEruptionLineGoesOnOnlyOnTheHostWhileTheKeeperHasEruptionsLeft) {
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        beLocalSlot(slot);
        heroAt(*controlled, {200, 0});
        Enemy& keeper = enemy(0, 0);
        keeper.eruptionsLeft = 2;
        executeSkill(81, 0, keeper.networkId, 1.0f, 0, 0, 1, 0, 0);
        for (int i = 0; i < 300; ++i) frame();
        const size_t expected = slot == 0 ? 2 : 0;
        ASSERT_EQ(castsSent(81).size(), expected);
        EXPECT_EQ(keeper.eruptionsLeft, slot == 0 ? 0 : 2);
        // Each eruption stands 100 further along the line; the hero at 200
        // is within 80 of the second only, and is struck once.
        const float struck = slot == 0 ? 125.0f : 0.0f;
        EXPECT_FLOAT_EQ(controlled->hp, 1000.0f - struck);
    }
}

TEST_F(BossKinds, AnEruptionWithoutItsKeeperEndsBeforeStriking) {
    heroAt(*controlled, {100, 0});
    Projectile* p = executeSkill(81, 0, 12345, 1.0f, 0, 0, 1, 0, 0);
    runUntilGone(p, 2.0f);
    EXPECT_FLOAT_EQ(controlled->hp, 1000.0f);
    EXPECT_TRUE(castsSent(81).empty());
}

TEST_F(BossKinds, TheSnakeLeapStunsAndThrowsBackEveryStandingHeroUntilTheSnakeGoesUnder) {
    makeHeroes(Knight);
    heroAt(*controlled, {0, 300});
    heroAt(worldHero(2), {300, 0});
    heroAt(worldHero(3), {-300, 0});
    worldHero(3).crippled = 1;
    Enemy& snake = enemy(0, 0, AffinityBlack, EnemySnake);
    snake.state = 22;
    executeSkill(31, 0, snake.networkId, 1.0f, 0, 0, 0, 0, 0);
    EXPECT_EQ(snake.state, 26);
    Projectile* leap = nth(0);
    ASSERT_EQ(leap->kind, 73);

    float landed = runUntil([&] { return leap->phase >= 2; }, 3.0f);
    EXPECT_GT(landed, 0.42f);
    EXPECT_FLOAT_EQ(snake.getY(), 0.0f);  // back on its spot
    EXPECT_TRUE(controlled->effectActive(2));
    EXPECT_TRUE(worldHero(2).effectActive(2));
    EXPECT_FALSE(worldHero(3).effectActive(2));  // crippled heroes are left alone
    EXPECT_NEAR(controlled->knockBack.y, 1300.0f, 0.5f);
    EXPECT_NEAR(worldHero(2).knockBack.x, 1300.0f, 0.5f);

    for (int i = 0; i < 200; ++i) frame();  // it lasts while the Snake is up
    EXPECT_TRUE(listed(leap));
    controlled->applyStatusEffect(2, 3.5f, 0.0f);
    snake.state = 27;
    frame();
    EXPECT_FALSE(controlled->effectActive(2));
    EXPECT_FALSE(worldHero(2).effectActive(2));
    frame();
    EXPECT_FALSE(listed(leap));
}

TEST_F(BossKinds, ALeapWhoseSnakeHasGoneEnds) {
    Enemy& snake = enemy(0, 0, AffinityBlack, EnemySnake);
    executeSkill(31, 0, snake.networkId, 1.0f, 0, 0, 0, 0, 0);
    Projectile* leap = nth(0);
    frame();
    enemyManager().enemies.clear();
    runUntilGone(leap, 0.1f);
    EXPECT_FALSE(listed(leap));
}

TEST_F(BossKinds, ThrownSlimeAndHomingAttacksSummonOnTheHostOnly) {
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        beLocalSlot(slot);
        clearWorld();
        Enemy& boss = enemy(-2000, 0);
        heroAt(*controlled, {5000, 5000});
        // A thrown slime that lands: one small BLACK slime where it lands.
        Projectile* thrown = executeSkill(66, 0, boss.networkId, 1.0f, 0, 0, 150, 0, 0);
        runUntilGone(thrown, 2.0f);
        std::vector<EnemySpawnMsg> spawns = spawnsSent();
        ASSERT_EQ(spawns.size(), slot == 0 ? 1u : 0u);
        if (slot == 0) {
            EXPECT_EQ(spawns[0].kind, EnemySmallSlime);
            EXPECT_EQ(spawns[0].affinity, AffinityBlack);
            EXPECT_NEAR(spawns[0].x, 145.0f, 6.0f);  // within 10 of its mark
        }
        // A homing attack that catches its hero: nine large timed objects
        // from 1 to 51 units beyond it, four steps of 30 to each side.
        sent.clear();
        heroAt(*controlled, {400, 0});
        executeSkill(67, local, boss.networkId, 1.0f, 0, 0, 1, 0, 0);
        runUntil([&] { return !spawnsSent().empty() || count(57) == 0; }, 2.0f);
        spawns = spawnsSent();
        ASSERT_EQ(spawns.size(), slot == 0 ? 9u : 0u);
        for (const auto& s : spawns) EXPECT_EQ(s.kind, EnemyLargeTimedObject);
        if (slot == 0) {
            const Vec2 hero = controlled->getPosition();
            const float along[9] = {1, 6, 16, 31, 51, 26, 6, -9, -19};
            for (int i = 0; i < 9; ++i) {
                EXPECT_NEAR(spawns[static_cast<size_t>(i)].x - hero.x, along[i], 0.01f) << i;
                EXPECT_NEAR(std::fabs(spawns[static_cast<size_t>(i)].y - hero.y), std::fabs(30.0f * (i - 4)), 0.01f)
                    << i;
            }
        }
        EXPECT_FLOAT_EQ(controlled->hp, 999.0f);  // no damage of its own: the least a hit does
    }
}

TEST_F(BossKinds, TheDashCarriesTheSnakeLaysTrapsOnTheHostAndHurtsEachHeroOnce) {
    trapState().reset();
    clearWorld();
    Enemy& snake = enemy(0, 0, AffinityBlack, EnemySnake);
    snake.collisionFlags = 7;
    heroAt(*controlled, {100, 0});  // the dash hurts where it starts
    executeSkill(71, 0, snake.networkId, 1.0f, 0, 0, 600, 0, 0);
    Projectile* dash = nth(0);
    ASSERT_EQ(dash->kind, 61);
    runUntilGone(dash, 5.0f);
    // Carried until 140 short of the dash and its 50 beyond.
    EXPECT_NEAR(snake.getX(), 600.0f + 50.0f - 140.0f, 12.0f);
    EXPECT_NEAR(snake.getY(), 0.0f, 0.01f);
    EXPECT_GE(snake.trapIds.size(), 10u);
    for (int id : snake.trapIds) EXPECT_NE(findTrap(id), nullptr);
    EXPECT_FLOAT_EQ(controlled->hp, 800.0f);  // once, though it swept past
    trapState().reset();
}

TEST_F(BossKinds, ASpitOrItsMarkerEndsInABlastAreaThatBurnsWhileItIsFullyThere) {
    // The host opens the area where a spit lands, naming the Snake.
    clearWorld();
    heroAt(*controlled, {0, 3000});
    Enemy& snake = enemy(0, 0, AffinityBlack, EnemySnake);
    Projectile* spit = executeSkill(30, 0, snake.networkId, 1.0f, 0, 0, 900, 0, 0);
    EXPECT_EQ(spit->anchor, ObjectRef::enemy(snake.networkId));
    runUntilGone(spit, 2.0f);
    std::vector<CastRecord> blasts = castsSent(33);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(blasts[0].casterId, snake.networkId);
    EXPECT_NEAR(blasts[0].x, 900.0f, 10.0f);

    // A marker opens one on every peer by itself, unsent.
    projectileState().reset();
    sent.clear();
    heroAt(*controlled, {50, 0});
    Projectile* marker = executeSkill(27, 0, snake.networkId, 2.0f, 0, 0, 0, 0, 0);
    runUntilGone(marker, 2.0f);
    EXPECT_TRUE(castsSent(33).empty());
    ASSERT_EQ(count(74), 1);
    Projectile* area = nth(0);
    EXPECT_EQ(area->collisionFlags, 0);
    frame();
    frame();
    EXPECT_EQ(controlled->getStatusEffectTime(8), 0.0f);  // not yet burning
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(area->collisionFlags, 7);
    EXPECT_GT(controlled->getStatusEffectTime(8), 0.0f);
    EXPECT_FLOAT_EQ(controlled->effects[8].magnitude, 400.0f);
}

TEST_F(BossKinds, TheExecutorsEnemyStateBranches) {
    Enemy& e = enemy(0, 0, AffinityBlack, EnemySnake);
    e.state = 22;
    executeSkill(29, e.networkId, 0, 1.0f, 0, 0, 0, 0, 0);
    EXPECT_TRUE(e.alternateAnimation);
    executeSkill(82, 0, e.networkId, 1.0f, 0, 0, 40, 50, 0);
    EXPECT_EQ(e.attackPoint, Vec2(40, 50));
    executeSkill(79, e.networkId, e.networkId, 0.5f, 0, 0, 100, 0, 0);
    EXPECT_EQ(e.state, 12);
    EXPECT_EQ(e.attackPoint, Vec2(100, 0));
    EXPECT_EQ(e.affinity, AffinityBlack);  // no swap below 0.9
    executeSkill(79, e.networkId, e.networkId, 1.0f, 0, 0, 10, 0, 0);
    EXPECT_EQ(e.affinity, AffinityWhite);
    executeSkill(32, 0, e.networkId, 1.0f, 0, 0, 0, 0, 0);
    EXPECT_EQ(e.state, 27);
    EXPECT_FALSE(e.sprite->active);
    EXPECT_EQ(e.collisionFlags, 0);
    executeSkill(17, 0, e.networkId, 1.0f, 0, 0, 0, 0, 0);
    EXPECT_EQ(e.state, 0);
    EXPECT_EQ(e.collisionFlags, 7);
    // A pounce grabs the hero it names where it lands.
    Projectile* grab = executeSkill(16, local, e.networkId, 1.0f, 0, 0, 30, 0, 0);
    EXPECT_EQ(grab->kind, 18);
    EXPECT_EQ(e.state, 20);
    EXPECT_EQ(grab->target, ObjectRef::hero(local));
    EXPECT_EQ(grab->getPosition(), Vec2(30, 0));
}

TEST_F(BossKinds, HeroRowsOfTheBossShots) {
    const struct {
        int skill;
        float damage;  // power 1; 0 for none
        int effect;    // 0 none
        float seconds;
    } cases[] = {
        {74, 20, 0, 0},    // boss shot, with a knock-back
        {76, 0, 9, 2.5f},  // boss wave: damage over time
        {78, 60, 0, 0},    // boss bolt, gone once it has hit
        {73, 50, 0, 0},    // hold, once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill);
        makeHeroes(Knight);
        heroAt(*controlled, {0, 0});
        Enemy& boss = enemy(-1000, 0);
        Projectile* p = executeSkill(c.skill, local, boss.networkId, 1.0f, 0, 0, 300, 0, 0);
        frame();
        frame();
        EXPECT_FLOAT_EQ(controlled->hp, 1000.0f - c.damage);
        if (c.effect) {
            EXPECT_FLOAT_EQ(controlled->getStatusEffectTime(c.effect), c.seconds);
        }
        if (c.skill == 74) {
            EXPECT_NEAR(controlled->knockBack.x, 300.0f * 2.4f, 0.01f);
        }
        if (c.skill == 78) {
            EXPECT_FALSE(listed(p));
        }
    }
}

}  // namespace
