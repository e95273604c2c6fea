// Enemy and turret attacks: how each flies, lands and ends, and what it
// does to the hero it touches.

#include <functional>

#include "EnemyShotsFixture.h"

namespace {

using EnemyShots = EnemyShotsTest;

// Casts enemy and turret attacks through executeSkill, or spawns them bare, then steps time and
// reads what became of the shot, the hero and the caster. An attack is tied to its caster by
// network id: ring, grab, drain and blink depend on that enemy and end when it is dead or gone.
// Hits come from a collision pass or from calling hitLocalHero and hitOtherHero directly, which
// separates a hit's effect from the flight. Where damage is counted, heroes have 1000 hp and no
// defence, so the hp lost equals the raw damage.
TEST_F(EnemyShots, ALobWaitsThenLandsOneSecondAndFiveHundredUnitsLaterAndBlastsOnce) {
    Enemy& burrower = enemy(-500, 0);
    controlled->hp = controlled->maxHP = 1000;
    controlled->defence = 0;
    // The aim is an offset from the start: -500 + 500 puts the landing at 0, where the blast
    // reaches the controlled hero.
    Projectile* lob = executeSkill(5, local, burrower.networkId, 1.0f, -500, 0, 500, 0, 0);
    ASSERT_EQ(lob->kind, 5);
    EXPECT_FLOAT_EQ(lob->getY(), 15.0f);  // drawn a little above its thrower
    EXPECT_EQ(lob->target, ObjectRef::hero(local));

    float shown = runUntil([&] { return lob->sprite->active; }, 2.0f);
    EXPECT_NEAR(shown, 0.15f, 0.015f);
    float landed = shown + runUntil([&] { return lob->phase >= 1; }, 2.0f);
    EXPECT_NEAR(landed - shown, 1.0f, 0.015f);
    EXPECT_NEAR(lob->getX(), 0.0f, 6.0f);
    // Landing arms the shot: by now it has its collision flags and its blast radius, while the hit
    // itself comes in a later pass.
    EXPECT_EQ(lob->collisionFlags, 7);
    EXPECT_FLOAT_EQ(lob->radius, 120.0f);
    EXPECT_FLOAT_EQ(controlled->hp, 1000.0f);  // nothing touched it in flight

    runUntilGone(lob, 1.0f);
    EXPECT_FLOAT_EQ(controlled->hp, 1000.0f - 65.0f);  // the blast's one pass in phase 1
}

TEST_F(EnemyShots, TurretFlamesLeaveTheirSideOfTheTrapAndGrowFromScaleTwo) {
    // The aim is the same for all four, so the side comes from the skill alone, 40 units out from
    // the trap's centre.
    const struct { int skill, kind; Vec2 start; } cases[] = {
        {23, 6, {0, 40}}, {24, 7, {0, -40}}, {25, 8, {-40, 0}}, {26, 9, {40, 0}},
    };
    for (const auto& c : cases) {
        projectileState().reset();
        int sounds = plays(SoundId::Flame);
        Projectile* p = executeSkill(c.skill, 0, 4, 30.0f, 0, 0, 1, 0, 0);
        ASSERT_EQ(p->kind, c.kind);
        EXPECT_EQ(p->getPosition(), c.start) << c.kind;
        EXPECT_EQ(plays(SoundId::Flame) - sounds, 1) << c.kind;
        updateProjectiles(0.01f);
        EXPECT_FLOAT_EQ(p->sprite->scaleX, 2.0f) << c.kind;
        EXPECT_FLOAT_EQ(p->radius, 36.0f) << c.kind;
        for (int i = 0; i < 50; ++i) updateProjectiles(0.01f);
        // Half a second more at 2 per second takes the scale from 2 to 3, and the radius follows
        // at 18 per unit of scale: 36 at first, about 54 here.
        EXPECT_NEAR(p->sprite->scaleX, 3.0f, 0.01f) << c.kind;
        EXPECT_FLOAT_EQ(p->radius, 18.0f * p->sprite->scaleX) << c.kind;
        hitLocalHero(*controlled, *p);
        EXPECT_FLOAT_EQ(controlled->getStatusEffectTime(48), 2.0f) << c.kind;
        EXPECT_FLOAT_EQ(controlled->effects[48].magnitude, 30.0f) << c.kind;
        controlled->clearStatusEffects();
    }
}

TEST_F(EnemyShots, HeroRowsOfEnemyShots) {
    const struct {
        int kind;
        int8_t phase;
        float damageFactor;  // of power 2; 0 for none
        int effect;          // 0 none
        float seconds, magnitude;
        bool endsOnLocal, endsOnOther;
    } cases[] = {
        {5, 0, 0, 0, 0, 0, false, false},  // in flight
        {5, 1, 65, 0, 0, 0, false, false},
        {10, 0, 55, 28, 0.5f, -0.5f, true, true},
        {11, 0, 90, 0, 0, 0, true, true},
        {12, 0, 35, 0, 0, 0, true, true},
        {13, 0, 95, 28, 1.0f, -0.7f, false, false},
        {16, 0, 280, 0, 0, 0, false, true},  // another player's peer keeps its own slam
        {19, 0, 1, 2, 1.0f, 0.0f, true, true},
        {20, 0, 1, 29, 2.0f, -0.5f, true, true},
    };
    for (const auto& c : cases) {
        // Hides the fixture's slot number of the same name inside this loop.
        for (bool local : {true, false}) {
            makeHeroes(Knight);
            Human& hero = local ? *controlled : worldHero(2);
            hero.maxHP = hero.hp = 1000;
            hero.defence = 0;
            Projectile* p = spawnProjectile(c.kind, 10000, 0, 0, 1, 0, 2.0f, 0);
            p->phase = c.phase;
            // Set by hand, so that a life of 0 afterwards can come from the hit alone.
            p->life = 1.0f;
            if (c.kind == 19 || c.kind == 20) p->damage = 2.0f;  // no set-up of their own
            if (local)
                hitLocalHero(hero, *p);
            else
                hitOtherHero(hero, *p);
            // Damage is the row's factor times power 2: kind 10 takes 2 * 55 = 110 and leaves 890.
            EXPECT_FLOAT_EQ(hero.hp, 1000 - 2 * c.damageFactor) << c.kind << " local " << local;
            if (c.effect) {
                EXPECT_FLOAT_EQ(hero.getStatusEffectTime(c.effect), c.seconds) << c.kind;
                EXPECT_FLOAT_EQ(hero.effects[c.effect].magnitude, c.magnitude) << c.kind;
            }
            EXPECT_EQ(p->life <= 0.0f, local ? c.endsOnLocal : c.endsOnOther) << c.kind << " local " << local;
            // A hit that hurts sets syncDelay on the local hero alone; another player's hero is
            // left for its own peer to report.
            EXPECT_EQ(hero.syncDelay > 0.0f, local && c.damageFactor > 0) << c.kind;
        }
    }
}

TEST_F(EnemyShots, AStrikeLandsAtTheEndOfItsReachAtOnce) {
    Projectile* strike = executeSkill(9, 0, 10000, 1.0f, 0, 0, 0, -1, 0);
    updateProjectiles(0.01f);
    // The first update carries the strike its whole 300 * 0.19 = 57 units, though the step is 0.01
    // s, and the second one ends it.
    EXPECT_FLOAT_EQ(strike->getY(), -300.0f * 0.19f);
    updateProjectiles(0.01f);
    EXPECT_LE(strike->life, 0.0f);
}

TEST_F(EnemyShots, TheRoarRingSwellsAndActsInItsSecondPhaseOnly) {
    Projectile* roar = executeSkill(10, 0, 10000, 1.0f, 0, 0, 0, 0, 0);
    EXPECT_EQ(plays(SoundId::Roar), 1);
    EXPECT_FLOAT_EQ(roar->sprite->scaleX, 0.0f);
    Enemy& near = enemy(100, 0);
    checkCombatCollisions();
    EXPECT_FALSE(near.effectActive(30));
    for (int i = 0; i < 3; ++i) {
        updateProjectiles(0.01f);
        // The pass before this loop finds the ring in phase 0 and does nothing. This one comes
        // after the first update, in phase 1, and acts. Two more updates then take the ring out of
        // that phase before the late enemy is tried.
        if (i == 0) checkCombatCollisions();
    }
    EXPECT_FLOAT_EQ(near.getStatusEffectTime(39), 2.0f);
    EXPECT_FLOAT_EQ(near.effects[39].magnitude, 0.3f);
    EXPECT_FLOAT_EQ(near.effects[30].magnitude, 0.5f);
    EXPECT_NEAR(roar->sprite->scaleX, 0.5f, 1e-4f);

    // Outside phase 1 it rouses nobody.
    Enemy& late = enemy(-100, 0);
    checkCombatCollisions();
    EXPECT_FALSE(late.effectActive(30));
}

TEST_F(EnemyShots, TheRingRidesItsEnemyWhileItLives) {
    Enemy& keeper = enemy(0, 0);
    Projectile* ringOf = executeSkill(11, 0, keeper.networkId, 1.0f, 0, 0, 0, 0, 0);
    keeper.sprite->x = 70;
    // Thirty steps are 0.3 s: the ring outlasts its span because its life is kept full while the
    // enemy lives, and it turns by 1 radian per second.
    for (int i = 0; i < 30; ++i) updateProjectiles(0.01f);  // longer than its 0.2 s
    EXPECT_FLOAT_EQ(ringOf->getX(), 70.0f);
    EXPECT_FLOAT_EQ(ringOf->life, ringOf->lifeSpan);
    EXPECT_NEAR(ringOf->sprite->angle, 0.3f, 1e-4f);

    keeper.hp = 0;
    updateProjectiles(0.01f);
    EXPECT_LE(ringOf->life, 0.0f);

    // An enemy that has gone is dead too.
    Enemy& other = enemy(0, 0);
    Projectile* second = executeSkill(11, 0, other.networkId, 1.0f, 0, 0, 0, 0, 0);
    enemyManager().enemies.clear();
    updateProjectiles(0.01f);
    EXPECT_LE(second->life, 0.0f);
}

TEST_F(EnemyShots, AWarningMarkSlamsWhereItStandsAfterAboutEightyFiveHundredths) {
    controlled->hp = controlled->maxHP = 1000;
    controlled->defence = 0;
    Projectile* mark = executeSkill(13, 0, 10000, 1.0f, 50, 0, 0, 0, 0);
    EXPECT_EQ(mark->collisionFlags, 0);
    auto slams = [] {
        for (auto& p : projectileList())
            if (p->kind == 16) return true;
        return false;
    };
    float t = runUntil(slams, 2.0f);
    EXPECT_NEAR(t, 0.8f, 0.015f);
    Projectile* slam = projectileList().back().get();
    EXPECT_EQ(slam->getPosition(), Vec2(50, 0));
    EXPECT_EQ(plays(SoundId::ExplodeSlime), 1);
    EXPECT_TRUE(sent.empty());  // every peer slams from its own mark
    runUntilGone(slam, 1.0f);
    EXPECT_FLOAT_EQ(controlled->hp, 1000.0f - 280.0f);
}

// --- The grab ---------------------------------------------------------------------

class Grab : public EnemyShotsTest {
public:
    Enemy* wolf = nullptr;
    Projectile* grab = nullptr;
    // Builds a grab in progress by hand: the wolf already in state 20, the shot anchored to it and
    // aimed at the local hero. The base set-up has to run first, as the controlled hero changed
    // here comes from it.
    void SetUp() override {
        EnemyShotsTest::SetUp();
        wolf = &enemy(0, 0, AffinityNeutral, EnemyWolf);
        wolf->state = 20;  // pouncing
        controlled->sprite->x = 50;
        controlled->maxHP = controlled->hp = 1000;
        controlled->defence = 0;
        grab = spawnProjectile(18, wolf->networkId, 0, 0, 50, 0, 1.0f, local);
        grab->anchor = ObjectRef::enemy(wolf->networkId);
        grab->target = ObjectRef::hero(local);
    }
};

TEST_F(Grab, HoldsItsHeroStunnedAndBitesTwice) {
    std::vector<float> hpSeen;
    for (int i = 0; i < 190; ++i) {
        updateProjectiles(0.01f);
        EXPECT_TRUE(controlled->effectActive(2));
        EXPECT_EQ(grab->getPosition(), controlled->getPosition());
        // Keeps each new hp value once, so the list shows the number of bites and their size:
        // 1000, 880, 760 is two bites of 120 within 1.9 s.
        if (hpSeen.empty() || hpSeen.back() != controlled->hp) hpSeen.push_back(controlled->hp);
    }
    EXPECT_EQ(hpSeen, (std::vector<float>{1000, 880, 760}));
    EXPECT_GT(controlled->syncDelay, 0.0f);  // the local hero's owner tells the others
    EXPECT_GT(grab->life, 0.0f);
}

// Each case changes one thing about a running grab and allows it one update. With the wolf at 0,
// the distance limit lies between 179 and 181 units. A wolf still in state 20 returns to the chase
// when the grab breaks, while one that has taken up another state keeps it.
TEST_F(Grab, EndsWhenItsHeroGetsAwayOrTheGrabberIsStunnedAndTheGrabberChasesAgain) {
    const struct {
        const char* name;
        std::function<void()> change;
        bool ends;
        int wolfState;
    } cases[] = {
        {"the hero 179 away", [this] { controlled->sprite->x = 179; }, false, 20},
        {"the hero 181 away", [this] { controlled->sprite->x = 181; }, true, EnemyChase},
        {"a stunned grabber", [this] { wolf->applyStatusEffect(1, 1.0f, 0.0f); }, true, EnemyChase},
        {"a dead grabber", [this] { wolf->hp = 0; }, true, EnemyChase},
        {"a hurt grabber holds on", [this] { wolf->state = EnemyHurt; }, false, EnemyHurt},
        {"a grabber doing something else", [this] { wolf->state = EnemyIdle; }, true, EnemyIdle},
        {"no grabber", [this] { enemyManager().enemies.clear(); wolf = nullptr; }, true, -1},
    };
    for (const auto& c : cases) {
        // Rebuilds the whole fixture, as the case before may have killed or removed the wolf. The
        // changes capture this, so they act on the new wolf and hero. Each extra TearDown is
        // paired with a SetUp, which leaves the framework's own final TearDown a world to clear.
        TearDown();
        SetUp();
        sent.clear();
        c.change();
        updateProjectiles(0.01f);
        EXPECT_EQ(grab->life <= 0.0f, c.ends) << c.name;
        if (!wolf) continue;
        EXPECT_EQ(wolf->state, c.wolfState) << c.name;
        if (c.wolfState == EnemyChase) {
            auto s = syncs();
            ASSERT_EQ(s.size(), 1u) << c.name;
            EXPECT_EQ(s[0].state, 20) << c.name;  // the state being left
        }
    }
}

// --- The life drain ---------------------------------------------------------------

TEST_F(EnemyShots, TheDrainHealsItsEnemyBySixTenthsOfWhatItTakesAndBreaksAtThreeHundredFifty) {
    Enemy& drainer = enemy(0, 0, AffinityNeutral, EnemyDrainer);
    controlled->sprite->x = 200;
    controlled->defence = 0;
    Projectile* beam = executeSkill(14, local, drainer.networkId, 1.0f, 0, 0, 200, 0, 0);
    EXPECT_TRUE(beam->sprite->active);
    EXPECT_EQ(plays(SoundId::LifeDrain), 1);
    updateProjectiles(0.01f);
    EXPECT_FLOAT_EQ(beam->damage, 50.0f);
    EXPECT_FLOAT_EQ(drainer.effects[12].magnitude, 30.0f);
    EXPECT_FLOAT_EQ(controlled->effects[11].magnitude, 50.0f);
    EXPECT_FLOAT_EQ(controlled->effects[24].magnitude, -0.2f);
    // Laid from 30 units before the drainer's face to the hero.
    EXPECT_FLOAT_EQ(beam->getX(), 115.0f);
    EXPECT_FLOAT_EQ(beam->sprite->scaleX, 170.0f * 1.1f / 256.0f);

    controlled->sprite->x = 349;
    updateProjectiles(0.01f);
    EXPECT_GT(beam->life, 0.0f);  // 319 from the drainer's face
    // 381 - 30 = 351, just past the limit of 350, which is counted from the drainer's face and not
    // from its centre.
    controlled->sprite->x = 381;
    updateProjectiles(0.01f);
    EXPECT_LE(beam->life, 0.0f);
    EXPECT_FALSE(controlled->effectActive(11));
}

TEST_F(EnemyShots, TheDrainEndsWithItsHeroDownOrItsEnemyStunnedOrDead) {
    const struct {
        const char* name;
        std::function<void(Human&, Enemy&)> change;
        int drainerState;
    } cases[] = {
        {"a crippled hero: the drainer roams", [](Human& h, Enemy&) { h.crippled = 7; }, 5},
        {"a stunned drainer flees", [](Human&, Enemy& e) { e.applyStatusEffect(1, 1.0f, 0.0f); }, 7},
        {"a dead drainer", [](Human&, Enemy& e) { e.hp = 0; }, EnemyIdle},
    };
    for (const auto& c : cases) {
        projectileState().reset();
        enemyManager().enemies.clear();
        makeHeroes(Knight);
        Enemy& drainer = enemy(0, 0, AffinityNeutral, EnemyDrainer);
        Projectile* beam = executeSkill(14, local, drainer.networkId, 1.0f, 0, 0, 100, 0, 0);
        // The drain is given one update to take hold, so the change below breaks a running one.
        updateProjectiles(0.01f);
        c.change(*controlled, drainer);
        updateProjectiles(0.01f);
        EXPECT_LE(beam->life, 0.0f) << c.name;
        EXPECT_EQ(drainer.state, c.drainerState) << c.name;
    }
}

TEST_F(EnemyShots, ASecondDrainReplacesTheFirstAndOneWithoutItsEnemyEndsAtOnce) {
    Enemy& drainer = enemy(0, 0, AffinityNeutral, EnemyDrainer);
    Projectile* first = executeSkill(14, local, drainer.networkId, 1.0f, 0, 0, 100, 0, 0);
    Projectile* second = executeSkill(14, local, drainer.networkId, 1.0f, 0, 0, 100, 0, 0);
    // The first ends at the second cast, before any update, so two drains do not stack on the
    // hero.
    EXPECT_LE(first->life, 0.0f);
    EXPECT_GT(second->life, 0.0f);

    Projectile* orphan = executeSkill(14, local, 12345, 1.0f, 0, 0, 100, 0, 0);
    // No enemy has this id, so the anchor is empty; the shot is still made and ends in its first
    // update.
    EXPECT_FALSE(orphan->anchor);
    updateProjectiles(0.01f);
    EXPECT_LE(orphan->life, 0.0f);
    // A live drain would set effect 11 in this update, so the second one must have given way to
    // the orphan too.
    EXPECT_FALSE(controlled->effectActive(11));
}

// --- The blink --------------------------------------------------------------------

TEST_F(EnemyShots, ABlinkShrinksItsEnemyAwayAndGrowsItBackAtTheAimedPoint) {
    const struct { int kind; int stateAfter; } cases[] = {{EnemyDrainer, 5}, {EnemySnake, EnemyIdle}};
    for (const auto& c : cases) {
        projectileState().reset();
        enemyManager().enemies.clear();
        Enemy& e = enemy(0, 0, AffinityNeutral, c.kind);
        Projectile* blink = executeSkill(15, 0, e.networkId, 1.0f, 0, 0, 300, 100, 0);
        EXPECT_EQ(e.collisionFlags, 1) << c.kind;  // shots pass while it is away
        float gone = runUntil([&] { return blink->phase == 1; }, 1.0f);
        // 0.22 / 1.5 is about 0.147 s. The enemy already stands at the aimed point when phase 1 is
        // first seen.
        EXPECT_NEAR(gone, 0.22f / 1.5f, 0.015f) << c.kind;
        EXPECT_EQ(e.getPosition(), Vec2(300, 100)) << c.kind;
        EXPECT_GT(plays(SoundId::Blink), 0) << c.kind;
        runUntilGone(blink, 1.0f);
        // The blink may not end before the enemy is back to a scale of 1.5 and has its full
        // collision flags again.
        EXPECT_GE(e.sprite->scaleX, 1.5f) << c.kind;
        EXPECT_EQ(e.collisionFlags, 7) << c.kind;
        EXPECT_EQ(e.state, c.stateAfter) << c.kind;
    }
}

// Both casts still give a shot, which ends in its first update. The dead enemy must stay where it
// is, so its death has to be noticed before the move.
TEST_F(EnemyShots, ABlinkOfADeadOrMissingEnemyEndsAtOnce) {
    Enemy& e = enemy(0, 0);
    e.hp = 0;
    Projectile* dead = executeSkill(15, 0, e.networkId, 1.0f, 0, 0, 300, 100, 0);
    Projectile* missing = executeSkill(15, 0, 4321, 1.0f, 0, 0, 300, 100, 0);
    updateProjectiles(0.01f);
    EXPECT_LE(dead->life, 0.0f);
    EXPECT_LE(missing->life, 0.0f);
    EXPECT_EQ(e.getPosition(), Vec2(0, 0));
}

}  // namespace
