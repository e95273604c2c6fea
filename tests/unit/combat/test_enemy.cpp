// The enemy record: statistics and scaling, grow-in, state changes with their
// messages, kills, the target search and the generic AI.

#include "test_enemy_fixture.h"

namespace {

using EnemyRecordTest = EnemyTest;

TEST(EnemyScaling, ByUsedSlotsOnlyWithScalingOn) {
    struct Row {
        int slots;
        bool on;
        float hp, damage;
    };
    // Counts of 0 and 4 both expect factor 1, so only one to three used slots shrink an enemy. The
    // last row repeats the two-slot count with scaling off and expects 1 instead of 0.65 and 0.5.
    const Row rows[] = {{1, true, 0.45f, 0.35f}, {2, true, 0.65f, 0.5f}, {3, true, 0.88f, 0.87f},
                        {4, true, 1, 1},         {0, true, 1, 1},        {2, false, 1, 1}};
    for (const Row& r : rows) {
        const EnemyScaling s = enemyScalingFor(r.slots, r.on);
        EXPECT_FLOAT_EQ(s.hp, r.hp) << r.slots << " " << r.on;
        EXPECT_FLOAT_EQ(s.damage, r.damage) << r.slots << " " << r.on;
    }
}

TEST_F(EnemyRecordTest, SlimeStatisticsScaleWithPlayersOutsideTheTutorial) {
    struct Row {
        int used;
        bool tutorial, scaling, sync;
        float hp, damage;
    };
    // The first row is the scaled case: 800 × 0.65 = 520 health and 1 × 0.5 damage. The next three
    // rows each change one condition of it, and the last one the slot count, and all fall back to
    // 800 and 1.
    const Row rows[] = {
        {2, false, true, true, 520, 0.5f},   // two players
        {2, true, true, true, 800, 1},       // the tutorial never scales
        {2, false, false, true, 800, 1},     // scaling switched off
        {2, false, true, false, 800, 1},     // the lobby's preview
        {4, false, true, true, 800, 1},
    };
    for (const Row& r : rows) {
        used = r.used;
        tutorial = r.tutorial;
        difficultyScaling() = r.scaling;
        enemyManager().enemySync = r.sync;
        // The settings must be in place before this call, because the numbers are read from the
        // new enemy without an update in between.
        Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->hp, r.hp) << r.used << r.tutorial << r.scaling << r.sync;
        EXPECT_FLOAT_EQ(e->maxHP, r.hp);
        EXPECT_FLOAT_EQ(e->damage, r.damage);
        // Speed and attack speed are the same in every row: scaling reaches health and damage
        // only.
        EXPECT_FLOAT_EQ(e->speed, 190.0f);
        EXPECT_FLOAT_EQ(e->attackSpeed, 1.0f);
        // Each row needs an empty manager so that id 10001 can be created again. The kind is
        // registered after initEnemies, in the same order as in SetUp.
        clearEnemies();
        initEnemies();
        registerEnemyKind(EnemySlime, &PlainSlime::make);
    }
}

TEST_F(EnemyRecordTest, GrowsInOverAQuarterSecondWithItsAura) {
    Enemy* e = createEnemy(EnemySlime, 10001, 10, 20, AffinityWhite);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->sprite->scaleX, 0.0f);
    EXPECT_FLOAT_EQ(e->glow->alpha, 0.7f);
    EXPECT_EQ(e->aura->animation, 86);
    EXPECT_EQ(e->moveTarget, (Vec2{10, 20}));
    // Half of the 0.25 s grow-in, so the scale stands at 0.125 / 0.25 = 0.5.
    e->update(0.125f);
    EXPECT_FALSE(e->grown);
    EXPECT_NEAR(e->sprite->scaleX, 0.5f, 1e-5);
    EXPECT_NEAR(e->aura->scaleX, 1.6f * e->aura->scaleY, 1e-5);
    // The total is now 0.325 s, past the end of the grow-in. The scale has to stop at exactly 1
    // and not overshoot to 1.3.
    e->update(0.2f);
    EXPECT_TRUE(e->grown);
    EXPECT_FLOAT_EQ(e->sprite->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(e->aura->scaleY, e->auraTargetScale);
    EXPECT_TRUE(e->aura->active);

    Enemy* neutral = createEnemy(EnemySlime, 10002, 0, 0, AffinityNeutral);
    neutral->update(0.3f);
    EXPECT_FALSE(neutral->aura->active);
    EXPECT_FALSE(neutral->glow->active);
}

TEST_F(EnemyRecordTest, AStateChangeSendsTheStateBeingLeftOnTheHostOnly) {
    Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
    // Drops whatever creating the enemy sent, so that the checks below see only what setState
    // sends.
    sent.clear();
    e->setState(EnemyIdle);  // already idle: nothing at all
    EXPECT_TRUE(syncs().empty());

    e->setState(EnemyHurt);
    ASSERT_EQ(syncs().size(), 1u);
    // The message carries the old state while the record already holds the new one; code reading
    // these messages must not take the field for the state being entered.
    EXPECT_EQ(syncs()[0].state, EnemyIdle);
    EXPECT_EQ(syncs()[0].enemyId, 10001);
    EXPECT_EQ(e->state, EnemyHurt);
    EXPECT_EQ(e->previousState, EnemyIdle);
    EXPECT_FLOAT_EQ(e->hurtTimer, 0.15f);  // the entry step ran

    // Changing the slot that the hook reports is enough to silence the sends. The state itself
    // still changes on such a peer.
    local = 1;
    sent.clear();
    e->setState(EnemyChase);
    EXPECT_TRUE(syncs().empty());
    EXPECT_EQ(e->state, EnemyChase);
}

TEST_F(EnemyRecordTest, AKillIsAnnouncedOnceAFifthOfASecondLaterAndEntersDeath) {
    Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
    // kill empties the health and queues the delayed message at once, but the state turns to
    // EnemyDead only in the next update.
    e->kill();
    EXPECT_EQ(e->hp, 0.0f);
    auto kills = pendingKills();
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_FLOAT_EQ(kills[0].first, 0.2f);
    EXPECT_EQ(kills[0].second.enemyId, 10001);
    EXPECT_EQ(kills[0].second.health, 0.0f);

    sent.clear();
    e->update(kFrame);
    EXPECT_EQ(e->state, EnemyDead);
    EXPECT_FALSE(syncs().empty());  // the host tells where it died
    // Entering death must not queue a second message beside the one from kill.
    EXPECT_EQ(pendingKills().size(), 1u);
}

TEST_F(EnemyRecordTest, ADamageOverTimeDeathIsAnnouncedOnce) {
    Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityNeutral);
    e->hp = 1.0f;
    e->applyStatusEffect(6, 3.0f, 500.0f);  // poison
    // 120 frames are 2 s, far longer than the 0.2 s delay of a kill message. Updating the enemy
    // alone leaves that message queued, so a second announcement would show as a count of 2.
    for (int i = 0; i < 120; ++i) e->update(kFrame);
    EXPECT_EQ(e->hp, 0.0f);
    EXPECT_EQ(e->state, EnemyDead);
    EXPECT_EQ(pendingKills().size(), 1u);
}

TEST_F(EnemyRecordTest, FindTargetTakesTheNearestVisibleHeroInsideTheScreen) {
    Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
    // SetUp leaves the world heroes' sprites inactive. Slots 2 and 3 are shown here to make them
    // candidates; slot 1 stays hidden and far off.
    world[2]->sprite->active = true;
    world[3]->sprite->active = true;
    placeHero(*controlled, {300, 0});
    placeHero(*world[2], {200, 0});
    placeHero(*world[3], {100, 0});
    Vec2 out{-1, -1};

    // The heroes stand 100, 200 and 300 away, and each later step rules out the nearest one left,
    // so the choice moves from slot 3 to slot 2 to the controlled hero.
    EXPECT_EQ(e->findTarget(out, 1.0f), world[3].get());
    EXPECT_EQ(out, (Vec2{100, 0}));
    EXPECT_EQ(e->targetHero(), world[3].get());

    world[3]->applyStatusEffect(20, 5.0f, 1.0f);  // protected: invisible to enemies
    EXPECT_EQ(e->findTarget(out, 1.0f), world[2].get());
    world[2]->crippled = 1;
    EXPECT_EQ(e->findTarget(out, 1.0f), controlled.get());
    EXPECT_EQ(e->targetHero(), controlled.get());

    // Strictly inside 512 f by 384 f; the local slot's world hero never counts.
    placeHero(*controlled, {1024, 0});
    world[0]->sprite->active = true;
    placeHero(*world[0], {10, 0});
    out = {-1, -1};
    // At factor 2 the half width is 512 × 2 = 1024, exactly where the hero stands, so he is
    // outside. A failed search leaves the output point untouched but clears the remembered target.
    // Factor 2.01 reaches 1029.12 and finds him.
    EXPECT_EQ(e->findTarget(out, 2.0f), nullptr);
    EXPECT_EQ(out, (Vec2{-1, -1}));
    EXPECT_EQ(e->targetHero(), nullptr);
    EXPECT_EQ(e->findTarget(out, 2.01f), controlled.get());
}

TEST_F(EnemyRecordTest, GenericSlimeChasesAttacksEverySecondAndGivesUp) {
    Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
    placeHero(*controlled, {600, 0});  // outside factor 1, inside factor 2
    // A third of a second, enough to finish the quarter-second grow-in and start moving.
    frames(20);
    EXPECT_EQ(e->state, EnemyChase);
    EXPECT_GT(e->getX(), 0.0f);

    // Within factor 0.1 (51.2 units across): stop and attack with SkillId 6.
    placeHero(*controlled, {e->getX() + 30.0f, 0});
    sent.clear();
    frames(2);
    EXPECT_EQ(e->state, EnemyAttack);
    EXPECT_EQ(e->velocity, (Vec2{0, 0}));
    // With the two frames above this makes 181 frames, just over three seconds. The list was
    // cleared before those two, so a cast made in them counts towards the three.
    frames(60 * 3 - 1);
    int attacks = 0;
    for (const CastRecord& c : casts())
        if (c.casterId == 10001) {
            ++attacks;
            EXPECT_EQ(c.skillId, 6);
            EXPECT_EQ(c.affinity, AffinityBlack);
            EXPECT_GT(c.dx, 0.0f);
        }
    EXPECT_EQ(attacks, 3);

    // Out of factor 0.2: chase again; out of factor 2: idle.
    placeHero(*controlled, {e->getX() + 200.0f, 0});
    // 200 units lie beyond 0.2 × 512 = 102.4 but within 1024, hence chase and not idle. Attacking
    // starts at 51.2 and ends at 102.4; the gap keeps a hero near one limit from flipping the
    // state every frame.
    frames(1);
    EXPECT_EQ(e->state, EnemyChase);
    placeHero(*controlled, {e->getX() + 1100.0f, 0});
    // 1100 is past the chase limit of 1024.
    frames(1);
    EXPECT_EQ(e->state, EnemyIdle);
}

TEST_F(EnemyRecordTest, ClientsRunTheStateTestsButNeverCastOrSend) {
    beClient();
    Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
    placeHero(*controlled, {30, 0});
    sent.clear();
    // 1.5 s covers the grow-in and a full one-second attack interval, so a host would have cast by
    // now.
    frames(90);
    EXPECT_EQ(e->state, EnemyAttack);
    EXPECT_TRUE(sent.empty());
}

TEST_F(EnemyRecordTest, HurtShowsThePreviousAnimationAndReturnsToThatState) {
    Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
    frames(20);
    e->setState(EnemyHurt);
    frames(1);
    EXPECT_EQ(e->sprite->animation, e->facingLeft ? 26 : 27);  // still the idle state's move animation
    EXPECT_EQ(e->sprite->colour, 0xE11414u);
    // Going back to idle first makes the second hurt a real change, since setting the current
    // state again does nothing. It starts with a full timer and with idle as the state to return
    // to.
    e->setState(EnemyIdle);
    e->setState(EnemyHurt);
    frames(12);  // 0.2 s: the hurt time is over
    EXPECT_EQ(e->state, EnemyIdle);
    EXPECT_EQ(e->sprite->colour, Tint::None);
}

TEST_F(EnemyRecordTest, TheDeathAnimationFadesOutAndMarksTheEnemyRemoved) {
    Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
    frames(20);
    e->kill();
    testing::internal::CaptureStdout();
    int n = 0;
    // The limit of 300 frames, 5 s, ends the loop if the enemy is never removed. The 27 checked
    // below is 0.45 s × 60, so removal must take longer than the fade alone. From here the enemy
    // is looked up by id and not through the pointer.
    for (; n < 300 && findEnemy(10001); ++n) frames(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(findEnemy(10001), nullptr);
    // The death animation's frames, then 0.45 s of fading.
    EXPECT_GT(n, 27);
    EXPECT_EQ(out.find("ENEMY DEAD BUT HAS HEALTH"), std::string::npos);
}

TEST_F(EnemyRecordTest, RemovalWithHealthLeftIsReported) {
    Enemy* e = createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
    testing::internal::CaptureStdout();
    e->markRemoved();
    // The 800 is the slime's unscaled health, as the fixture starts with four used slots.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ENEMY DEAD BUT HAS HEALTH: 800"), std::string::npos);
    EXPECT_FALSE(e->present);
}

}  // namespace
