/*
 * Checks the rules that LivingThings applies to damage, healing, timed effects, stats and
 * movement, using a bare object that does nothing by itself. A test applies effects by number,
 * then either asks for one result, such as the adjusted damage, or advances the time with
 * updateStatusEffects and reads hp, colours, visuals and popups. Skill casts go to a recorder
 * through the world hooks. The popup list is shared by the objects of a test, so counts must allow
 * for earlier numbers.
 */
#include <cmath>

#include "WorldFixture.h"
#include "world/LivingThings.h"

namespace {

// The smallest concrete LivingThings. Its update is empty, so time passes for it just when a test
// calls updateStatusEffects or integrateMovement. Affinity and kind are plain fields that a test
// can set, and the position expectations below rely on the start at (100, 200).
class Dummy : public LivingThings {
public:
    int affinity = AffinityNeutral;
    int kind = -1;
    explicit Dummy(bool enemy = false) {
        isEnemy = enemy ? 1 : 0;
        sprite.acquire(11, 192, 192, 0, 100, 200, 1);
        maxHP = hp = 1000;
    }
    void update(float) override {}
    int getAffinity() const override { return affinity; }
    int getEnemyKind() const override { return kind; }
};

// The installed hook keeps this object's address, so the recorder must live until the hooks are
// reset. As a member of the fixture it does, since TearDown runs before members are destroyed.
struct Recorder {
    std::vector<CastRequest> casts;
    void install() {
        worldHooks().castSkill = [this](const CastRequest& c) { casts.push_back(c); };
    }
};

// A number shows the amount asked for plus 0 to 2.
void expectPopup(size_t index, int amount, int kind) {
    // A failure here leaves this helper before the list is indexed, but the calling test goes on.
    ASSERT_LT(index, popupList().size());
    const PopupDmg& p = *popupList()[index];
    EXPECT_EQ(p.kind, kind);
    EXPECT_GE(popupValue(p), amount);
    EXPECT_LE(popupValue(p), amount + 2);
}

class LivingTest : public WorldTest {
protected:
    Recorder rec;
    void SetUp() override {
        WorldTest::SetUp();
        // Must follow the base SetUp, which resets the world hooks and would remove the
        // recorder's.
        rec.install();
    }
};

TEST_F(LivingTest, DamageFormula) {
    struct Case {
        float amount, defence, pool, invert, expected, poolAfter;
    };
    // pool / invert < 0: effect not active
    const Case cases[] = {
        {0.3f, 0, -1, -1, 1, -1},   // the minimum of 1
        {64, 3, -1, -1, 8, -1},     // three halvings
        {64, 3, 5, -1, 3, 0},       // the shield absorbs what it holds
        {64, 3, 20, -1, 0, 12},
        {64, 3, 8, -1, 0, 0},
        {10, 0, 20, 0.5f, -5, 20},  // damage turned into healing; shield untouched
        {-50, 0, -1, -1, 1, -1},
    };
    // Defence acts before the shield: 64 at defence 3 is halved to 8, and a pool of 5 then leaves
    // 3. The other order would give 59 / 8, about 7.4. The minimum of 1 does not apply to what a
    // shield absorbs, so a pool of 8 leaves exactly 0.
    for (const Case& c : cases) {
        // A new object for each case, because the shield's pool is used up by the hit.
        Dummy t;
        t.defence = c.defence;
        if (c.pool >= 0) t.applyStatusEffect(46, 5, c.pool);
        if (c.invert >= 0) t.applyStatusEffect(42, 5, c.invert);
        EXPECT_FLOAT_EQ(t.adjustIncomingDamage(c.amount), c.expected) << c.amount << " at " << c.defence;
        if (c.poolAfter >= 0) {
            EXPECT_FLOAT_EQ(t.effects[46].magnitude, c.poolAfter);
        }
    }
}

TEST_F(LivingTest, ColouredEnemiesTakeDamageOnlyOnTheirSideOfTheBar) {
    float balance = 50;
    worldHooks().balanceValue = [&balance] { return balance; };
    struct Case {
        int affinity;
        float balance, expected;
    };
    const Case cases[] = {
        {AffinityWhite, 50.4f, 0}, {AffinityWhite, 50.5f, 10}, {AffinityWhite, 50.0f, 0},
        {AffinityBlack, 49.6f, 0}, {AffinityBlack, 49.5f, 10}, {AffinityBlack, 50.0f, 0},
        {AffinityNeutral, 0.0f, 10}, {AffinityNeutral, 50.0f, 10}, {AffinityNeutral, 100.0f, 10},
    };
    // White needs a balance of at least 50.5 and black at most 49.5, so between the two neither
    // colour can be hurt.
    for (const Case& c : cases) {
        Dummy enemy(true);
        enemy.affinity = c.affinity;
        balance = c.balance;
        EXPECT_FLOAT_EQ(enemy.adjustIncomingDamage(10), c.expected) << c.affinity << " at " << c.balance;
    }
    Dummy hero;  // heroes have no colour
    hero.affinity = AffinityWhite;
    balance = 0;
    EXPECT_FLOAT_EQ(hero.adjustIncomingDamage(10), 10);
    // A wrong-coloured enemy takes exactly 0, not the minimum.
    Dummy black(true);
    black.affinity = AffinityBlack;
    // This is black's wrong side. The 0.2 would otherwise be raised to 1, so the colour rule has
    // to win over the minimum.
    balance = 60;
    EXPECT_FLOAT_EQ(black.adjustIncomingDamage(0.2f), 0);
}

TEST_F(LivingTest, ReflectCastsOnlyForTheLocallyControlledHero) {
    int index = 0;
    worldHooks().localSlot = [] { return 2; };
    worldHooks().playerIndexOf = [&index](const LivingThings*) { return index; };
    Dummy hero;
    // The magnitude is the share sent back: 0.5 of a hit of 40 gives a cast with power 20. The
    // hero still takes the full 40.
    hero.applyStatusEffect(41, 3, 0.5f);
    index = 1;
    // The hero is player 1 but the local slot is 2, so this peer must stay silent.
    hero.adjustIncomingDamage(40);
    EXPECT_TRUE(rec.casts.empty());
    index = 2;
    EXPECT_FLOAT_EQ(hero.adjustIncomingDamage(40), 40);
    ASSERT_EQ(rec.casts.size(), 1u);
    EXPECT_EQ(rec.casts[0].skillId, 44);
    EXPECT_FLOAT_EQ(rec.casts[0].power, 20);
    EXPECT_EQ(rec.casts[0].casterId, 2);
    EXPECT_FLOAT_EQ(rec.casts[0].x, 100);
    // The request carries the hero's y of 200 in dy, next to its x of 100.
    EXPECT_FLOAT_EQ(rec.casts[0].dy, 200);
}

TEST_F(LivingTest, RefreshRules) {
    struct Case {
        int id;
        float seconds, magnitude, againSeconds, againMagnitude, remaining, expectedMagnitude;
    };
    const Case cases[] = {
        {1, 2, 0, 0.5f, 0, 2, 0},      // stun keeps the longer time
        {1, 2, 0, 3, 0, 3, 0},
        {23, 2, 0.3f, 1, 0.9f, 2, 0.3f},  // shorter slow: no change
        {23, 2, 0.3f, 3, 0.9f, 3, 0.9f},
        {3, 2, 5, 1, 9, 2, 5},
        {11, 2, 1, 2, 2, 2, 3},        // same duration in one frame: magnitudes add
        {11, 2, 1, 1.5f, 4, 1.5f, 4},  // later: replaced
        {15, 2, 5, 1, 9, 1, 5},        // time replaced, magnitude kept
        {7, 2, 1, 1, 2, 1, 2},         // default: both replaced
    };
    for (const Case& c : cases) {
        Dummy t;
        t.applyStatusEffect(c.id, c.seconds, c.magnitude);
        // No time passes between the two calls, so the first duration is still whole. Id 11 adds
        // magnitudes just when the new duration equals what remains: 2 and 2 give 1 + 2 = 3, while
        // 1.5 replaces the effect.
        t.applyStatusEffect(c.id, c.againSeconds, c.againMagnitude);
        EXPECT_FLOAT_EQ(t.effects[c.id].remaining, c.remaining) << "id " << c.id;
        EXPECT_FLOAT_EQ(t.effects[c.id].magnitude, c.expectedMagnitude) << "id " << c.id;
    }
    Dummy t;
    // Id 0 must not start although it asks for 5 seconds. For 57 and -3 no slot is examined, and
    // the calls simply have to return.
    t.applyStatusEffect(0, 5, 1);
    t.applyStatusEffect(57, 5, 1);
    t.applyStatusEffect(-3, 5, 1);
    EXPECT_FLOAT_EQ(t.effects[0].remaining, 0);
}

TEST_F(LivingTest, VisualsFollowTheirEffectAndEndWithIt) {
    Dummy t;
    t.velocity = {50, 0};
    t.applyStatusEffect(1, 1, 0);  // stun stops and shows its mark
    EXPECT_EQ(t.velocity, Vec2(0, 0));
    // A copy of the handle, used below to see that a refresh lengthens this same mark and does not
    // start a second one.
    EffectHandle mark = t.effects[1].visual;
    ASSERT_TRUE(mark);
    EXPECT_FLOAT_EQ(mark.life(), 1);
    t.applyStatusEffect(1, 2, 0);
    EXPECT_FLOAT_EQ(mark.life(), 2);  // lifetime follows the refresh
    t.sprite->x = 300;
    t.updateStatusEffects(0.1f);
    EXPECT_FLOAT_EQ(mark.position().x, 300);  // and the mark follows the object
    EXPECT_FLOAT_EQ(mark.position().y, 200 + 0.8f * t.hpBarOffset);
    t.applyStatusEffect(20, 0, 0);  // 20 shows nothing for no time
    EXPECT_FALSE(t.effects[20].visual);
    // The stun has 1.9 seconds left, so this step runs past its end, and the remaining time must
    // stop at 0 and not go below.
    t.updateStatusEffects(2.5f);
    EXPECT_FLOAT_EQ(t.effects[1].remaining, 0);
    // By now the copied handle may be empty or may still refer to a mark whose life is over, and
    // both are accepted. The effect's own handle must be empty.
    EXPECT_TRUE(!mark || mark.life() < 0);
    EXPECT_FALSE(t.effects[1].visual);
}

TEST_F(LivingTest, TintsComeBackToWhatIsStillRunning) {
    Dummy t;
    t.applyStatusEffect(5, 1, 0);
    EXPECT_EQ(t.sprite->colour, Tint::Acid);
    t.applyStatusEffect(25, 3, -0.2f);
    EXPECT_EQ(t.sprite->colour, Tint::Frost);
    // The ending effect may not simply clear the colour: 25 has 1.5 seconds left and still needs
    // its own.
    t.updateStatusEffects(1.5f);  // 5 ends while 25 runs
    EXPECT_EQ(t.sprite->colour, Tint::Frost);
    t.updateStatusEffects(2.0f);
    EXPECT_EQ(t.sprite->colour, Tint::None);

    Dummy p;
    p.applyStatusEffect(6, 1, 0);
    p.applyStatusEffect(24, 3, -0.3f);
    p.updateStatusEffects(1.5f);  // the poison ends, the slow keeps its colour
    EXPECT_EQ(p.sprite->colour, Tint::Frost);
    // The slow still has 1.5 seconds to run, so clearing must remove both the effect and its
    // colour early.
    p.clearStatusEffects();
    EXPECT_EQ(p.sprite->colour, Tint::None);
    EXPECT_FALSE(p.effectActive(24));
}

TEST_F(LivingTest, FastWearingEnemiesLoseEffectsInHalfTheTime) {
    Dummy e(true);
    e.kind = 11;
    e.applyStatusEffect(23, 2, -0.5f);
    // Half a second takes a whole second off kind 11, from 2 to 1, but just half a second off kind
    // 3.
    e.updateStatusEffects(0.5f);
    EXPECT_FLOAT_EQ(e.effects[23].remaining, 1);
    Dummy plain(true);
    plain.kind = 3;
    plain.applyStatusEffect(23, 2, -0.5f);
    plain.updateStatusEffects(0.5f);
    EXPECT_FLOAT_EQ(plain.effects[23].remaining, 1.5f);
}

TEST_F(LivingTest, HealingOverTimeShowsWholeNumbersOncePerSecond) {
    Dummy t;
    t.hp = 500;
    t.applyStatusEffect(12, 10, 12.7f);
    t.applyStatusEffect(42, 10, 1);  // never turns healing into damage
    // Four quarters add up to exactly 1 in floating point, which makes this a true test of the
    // limit. Steps of 0.1 could land on either side of it.
    for (int i = 0; i < 4; ++i) t.updateStatusEffects(0.25f);
    EXPECT_TRUE(popupList().empty());  // exactly one second: not yet more than one
    t.updateStatusEffects(0.05f);
    ASSERT_EQ(popupList().size(), 1u);
    expectPopup(0, 12, PopupHealing);
    // Health rises with every update, while the number waits for its second: 12.7 x 1.05 adds
    // about 13.3. The popup drops the fraction of the rate and starts from 12.
    EXPECT_NEAR(t.hp, 500 + 12.7f * 1.05f, 0.01f);
    t.hp = 999;
    t.updateStatusEffects(1);
    EXPECT_FLOAT_EQ(t.hp, 1000);  // capped

    // The first object's popups are still in the shared list, so the second is judged by the
    // change in length.
    const size_t before = popupList().size();
    Dummy weak;
    weak.hp = 10;
    weak.applyStatusEffect(13, 5, 0.8f);
    for (int i = 0; i < 30; ++i) weak.updateStatusEffects(0.1f);
    EXPECT_EQ(popupList().size(), before);  // below 1 a second: no numbers
    // Three seconds at 0.8 add 2.4, so the healing works even though it shows no number.
    EXPECT_GT(weak.hp, 12);
}

TEST_F(LivingTest, DamageOverTimeThroughDefenceAndShield) {
    Dummy t;
    t.defence = 1;
    t.applyStatusEffect(6, 5, 40);
    t.updateStatusEffects(0.5f);
    EXPECT_FLOAT_EQ(t.hp, 1000 - 10);  // 40 halved, half a second
    t.applyStatusEffect(46, 5, 15);   // a pool of 15 lessens the 20 a second to 5
    t.updateStatusEffects(0.5f);
    // The pool of 15 is set against the rate: 20 - 15 leaves 5 a second, or 2.5 in half a second.
    EXPECT_FLOAT_EQ(t.hp, 1000 - 12.5f);
    EXPECT_FLOAT_EQ(t.effects[46].magnitude, 15);  // the rate does not draw on the pool
    // With 1.25 seconds gone, the number for a whole second is due. It goes through the shield as
    // a single hit of 20: the pool takes 15, is emptied, and 5 is shown.
    t.updateStatusEffects(0.25f);  // past a second: the number draws 20 from the pool of 15
    ASSERT_EQ(popupList().size(), 1u);
    expectPopup(0, 5, PopupDamageTaken);
    EXPECT_FLOAT_EQ(t.effects[46].magnitude, 0);

    Dummy plain(true);  // plain damage over time ignores defence
    plain.defence = 3;
    plain.applyStatusEffect(3, 5, 30);
    plain.updateStatusEffects(1.0f);
    // The full 30 is lost. Three halvings would have left less than 4.
    EXPECT_FLOAT_EQ(plain.hp, 970);
}

TEST_F(LivingTest, RecomputeStats) {
    struct Case {
        bool enemy;
        std::vector<std::pair<int, float>> effects;
        float defence, damage, speed, attackSpeed;
    };
    const std::vector<Case> cases = {
        {false, {}, 1, 2, 200, 1},
        {false, {{19, 1}, {47, 2}}, 4, 2, 200, 1},
        {false, {{24, -0.3f}, {7, -0.2f}}, 1, 2, 100, 1},
        {false, {{24, -0.6f}, {28, -0.7f}}, 1, 2, 0, 1},  // stacked slows stop, never reverse
        {false, {{34, 1}, {52, 0.5f}}, 1, 2, 300, 1.0f / 3.0f},
        {false, {{51, 1}, {55, 0.5f}}, 1, 5, 200, 1},
        {false, {{44, 2}}, 1, 2, 200, 1},  // an enemy effect on a hero does nothing
        {true, {{44, 2}, {18, 1}}, 4, 2, 200, 1},
        {true, {{23, -0.5f}, {49, 0.25f}}, 1, 2, 150, 1},
        {true, {{35, 1}, {36, -1}}, 1, 2, 200, 1},
        {true, {{40, 0.5f}, {39, 0.5f}}, 1, 4, 200, 1},
    };
    // Changes of one stat are summed before they are applied. Speed changes of -0.5 and 0.25 make
    // -0.25, so 200 becomes 150, where multiplying in turn would give 125. Likewise two damage
    // bonuses of 0.5 double 2 to 4. A sum below -1, such as -0.6 - 0.7, stops at speed 0.
    for (const Case& c : cases) {
        Dummy t(c.enemy);
        t.baseDefence = 1;
        t.baseDamage = 2;
        t.baseSpeed = 200;
        t.baseAttackSpeed = 1;
        for (auto [id, m] : c.effects) t.applyStatusEffect(id, 5, m);
        // Works from the base values set above, so those have to be in place first.
        t.recomputeStats();
        EXPECT_FLOAT_EQ(t.defence, c.defence);
        EXPECT_FLOAT_EQ(t.damage, c.damage);
        EXPECT_FLOAT_EQ(t.speed, c.speed);
        EXPECT_FLOAT_EQ(t.attackSpeed, c.attackSpeed);
        EXPECT_FLOAT_EQ(t.maxHP, 1000);
    }
}

TEST_F(LivingTest, SetHPClampsAndMovementDecays) {
    Dummy t;
    t.setHP(-5);
    EXPECT_FLOAT_EQ(t.hp, 0);
    t.setHP(5000);
    EXPECT_FLOAT_EQ(t.hp, 1000);
    // NaN compares false with every number, so an ordinary range check could let it through. It
    // has to end as 0.
    t.setHP(std::nanf(""));
    EXPECT_FLOAT_EQ(t.hp, 0);
    t.velocity = {10, 0};
    t.knockBack = {0, 100};
    EXPECT_EQ(t.getVelocity(), Vec2(10, 100));
    // The push moves the object at full strength and fades afterwards: y gains 100 x 0.1 = 10,
    // then 100 x (1 - 7 x 0.1) leaves 30.
    t.integrateMovement(0.1f);
    EXPECT_FLOAT_EQ(t.getX(), 101);
    EXPECT_FLOAT_EQ(t.getY(), 210);
    EXPECT_NEAR(t.knockBack.y, 30, 1e-4);
    // Frames of 1/7 s and longer end the push: it never turns round or grows.
    for (float dt : {0.2f, 0.3f, 0.5f}) {
        t.knockBack = {0, 100};
        // Without a floor, 0.2 s would give a factor of -0.4 and turn the push round, and 0.5 s
        // would give -2.5 and make it grow.
        t.integrateMovement(dt);
        EXPECT_FLOAT_EQ(t.knockBack.y, 0.0f) << dt;
    }
    t.clearVelocity();
    EXPECT_EQ(t.getVelocity(), Vec2(0, 0));
}

}  // namespace
