// Basic attacks and the Knight's kinds: set-up, flight, seizing and carrying.

#include <filesystem>

#include "engine/Helpers.h"
#include "harness/lib/SheetCheck.h"
#include "test_kinds_fixture.h"

namespace {

using Kinds = KindsTest;

// Spawns attacks by kind number and steps them by hand, then checks set-up, flight and end, mostly
// against the talent table T(). Talents are set before the spawn, because the spawn reads them.
// Steps made with updateProjectiles move the shots alone, while those made with frame also let
// them touch heroes. The anchor names the hero who throws or rides, and the tests that need one
// set it after the spawn. A projectile leaves the list when it ends, so loops ask listed() before
// they read it.
TEST_F(Kinds, BasicShotsFlyTheirClassRangeFacingTheirFlight) {
    const struct { int kind, heroClass; float speed, tolerance; } shots[] = {
        {0, Knight, 500, 0.02f}, {1, Healer, 700, 0.02f}, {2, Gunner, 1000, 0.02f},
        {4, Mage, 500, 0.25f},  // speeds up: its shortened life keeps it near the range
    };
    for (const auto& s : shots) {
        projectileState().reset();
        Projectile* p = spawnProjectile(s.kind, 0, 10, 20, 3, 4, 2.0f, 0);
        EXPECT_TRUE(p->hitsEnemies);
        EXPECT_FALSE(p->hitsHeroes);
        EXPECT_EQ(p->collisionFlags, 7);
        EXPECT_EQ(p->getVelocity(), (Vec2{3, 4}));
        EXPECT_FLOAT_EQ(p->damage, 2.0f * T(TalentAttr::ClassBasicDamage + s.heroClass));
        EXPECT_EQ(p->sprite->layer, 102);
        EXPECT_NEAR(p->sprite->angle, -std::acos(-0.6f), 1e-5f);  // heading (0.6, 0.8)
        Vec2 start = p->getPosition();
        Vec2 last = start;
        for (float t = 0; listed(p) && t < 3; t += 0.001f) {
            // Kept from before each step, so the flight is measured up to the step that ended the
            // shot and can fall short by that one step.
            last = p->getPosition();
            updateProjectiles(0.001f);
        }
        const float range = T(TalentAttr::ClassBasicRange + s.heroClass);
        EXPECT_FALSE(listed(p)) << s.kind;
        float flown = (last - start).length();
        // A shot may stop 2% short whatever its kind; only the upper bound is loosened, to 25% for
        // the Mage.
        EXPECT_GE(flown, range * (1 - 0.02f)) << s.kind;
        EXPECT_LE(flown, range * (1 + s.tolerance)) << s.kind;
    }
}

TEST_F(Kinds, TheKnightSwingFadesInAThirdOfASecond) {
    Projectile* p = spawnProjectile(0, 0, 0, 0, 1, 0, 1.0f, 0);
    for (int i = 0; i < 20; ++i) updateProjectiles(0.01f);
    // Twenty steps make 0.2 s, and a fade of 3 per second leaves 1 - 0.2 * 3 = 0.4, reaching
    // nothing after a third of a second.
    EXPECT_NEAR(p->sprite->alpha, 0.4f, 1e-4f);
}

struct RapidCase {
    int slot;
    int level;  // as the profile holds it, perhaps out of range
    bool sideShots;
};

TEST_F(Kinds, TopLevelRapidAddsSideShotsAtFifteenDegrees) {
    local = 1;
    const RapidCase cases[] = {
        {1, 3, true}, {1, 2, false}, {2, 3, true},
        {2, 9, true},    // a level from the network is clamped to 3
        {3, -4, false},  // and to 1
        {6, 3, false},   // no player: level 1
    };
    for (const auto& c : cases) {
        projectileState().reset();
        // Both profile stores are emptied, or a talent from the case before would carry over into
        // this one.
        talentState().slotTalentProfiles = {};
        talentState().liveTalentProfile.reset();
        if (c.slot < 4) setTalent(c.slot, TalentRapid, c.level);
        Projectile* rapid = spawnProjectile(3, c.slot, 0, 0, 0, 2, 1.5f, 0);
        // The index counts from 0: level 3 gives 2 and level 2 gives 1. After clamping, the stored
        // 9 therefore expects 2 and the stored -4 expects 0.
        int L = c.sideShots ? 2 : (c.level == 2 && c.slot == 1 ? 1 : 0);
        EXPECT_EQ(rapid->talentLevel, L) << c.slot << " " << c.level;
        EXPECT_FLOAT_EQ(rapid->damage, (T(TalentAttr::RapidDamage + L) + T(TalentAttr::ClassBasicDamage + Gunner)) * 1.5f);
        ASSERT_EQ(projectileList().size(), c.sideShots ? 3u : 1u) << c.slot << " " << c.level;
        if (!c.sideShots) continue;
        for (int i : {0, 1}) {
            // The side shots stand ahead of the rapid shot in the list, so places 0 and 1 are
            // theirs.
            Projectile* side = nth(static_cast<size_t>(i));
            EXPECT_EQ(side->kind, 2);
            EXPECT_EQ(side->owner, c.slot);
            float degrees = std::atan2(side->heading.y, side->heading.x) * 180.0f / 3.14159265f;
            // The rapid shot flies along (0, 2), at 90 degrees, so the pair lies at 90 + 15 and 90
            // - 15, in that order.
            EXPECT_NEAR(degrees, i == 0 ? 105.0f : 75.0f, 1e-3f);
            EXPECT_NEAR(side->damage, rapid->damage * T(TalentAttr::RapidSideShotDamage), 1e-3f);
        }
    }
}

TEST_F(Kinds, AHookThatSeizesNothingFliesItsReachAndBack) {
    Projectile* hook = spawnProjectile(23, 0, 0, 500, 1, 0, 1.0f, 0);
    const float reach = T(TalentAttr::HookReach);
    EXPECT_FLOAT_EQ(hook->sprite->x, 20.0f);  // thrown from in front of the Knight
    EXPECT_TRUE(hook->hitsEnemies && hook->hitsHeroes);
    float furthest = 0, t = 0;
    int sawPhase2 = 0;
    while (listed(hook) && t < 3) {
        furthest = std::max(furthest, hook->getX() - 20.0f);
        sawPhase2 += hook->phase == 2;
        frame(0.005f);
        t += 0.005f;
    }
    // One step covers 1000 * 0.005 = 5 units, so the furthest point seen may be a step away from
    // the full reach.
    EXPECT_NEAR(furthest, reach, 5.0f);
    EXPECT_GT(sawPhase2, 0);
    EXPECT_NEAR(t, 2 * reach / 1000.0f, 0.03f);
}

TEST_F(Kinds, AHookSeizesOneHeroBelowTheTopLevelAndEveryOneAtIt) {
    // Level 1 must turn back at the first hero, while level 3 must go on to the second, 80 units
    // behind it.
    for (int level : {1, 3}) {
        makeHeroes(Knight);
        setTalent(0, TalentHook, level);
        Human& near = worldHero(1);
        Human& far = worldHero(2);
        near.sprite->x = 250;
        far.sprite->x = 330;
        worldHero(3).sprite->y = 2000;  // out of the way
        Projectile* hook = spawnProjectile(23, 0, 0, 0, 1, 0, 1.0f, 0);
        hook->anchor = ObjectRef::hero(0);  // the controlled Knight, touched at the throw
        // Stops in the very frame of the seizure, since the distance checked below depends on how
        // far the hook has flown after it.
        for (int i = 0; i < 300 && near.holdCount == 0; ++i) frame(0.005f);
        ASSERT_EQ(near.holdCount, 1) << level;
        EXPECT_EQ(near.collisionFlags, 0);
        EXPECT_EQ(controlled->holdCount, 0);  // never its own thrower
        // Turned back 20 units after the seizure, 5 of which it has flown since.
        if (level == 1) {
            // At level 3 the hook still flies on toward the far hero here, so the turn is measured
            // at level 1.
            EXPECT_NEAR(hook->reach - hook->travelled, 15.0f, 1e-3f);
        }
        for (int i = 0; i < 1000 && listed(hook); ++i) frame(0.005f);
        EXPECT_FALSE(listed(hook));
        // Dragged back to just in front of the Knight, then let go.
        EXPECT_LT(near.getX(), 120.0f) << level;
        EXPECT_EQ(near.holdCount, 0);
        EXPECT_EQ(near.collisionFlags, 7);
        if (level == 3) {
            EXPECT_LT(far.getX(), 130.0f);
        } else {
            EXPECT_EQ(far.getX(), 330.0f);
        }
        EXPECT_EQ(far.holdCount, 0);
        EXPECT_EQ(far.collisionFlags, 7);
    }
}

TEST_F(Kinds, StompActsInExactlyTwoPassesAndItsTopLevelLeavesAnAftershock) {
    for (int level : {2, 3}) {
        projectileState().reset();
        setTalent(0, TalentStomp, level);
        Projectile* stomp = spawnProjectile(24, 0, 40, 50, 0, 0, 2.0f, 3);
        EXPECT_FLOAT_EQ(stomp->radius, T(TalentAttr::StompRadius + level - 1) / 2.0f);
        EXPECT_FALSE(stomp->sprite->active);
        int passes = 0;
        for (int i = 0; i < 5; ++i) {
            // Counts the updates that the stomp enters with life left. listed() is asked first, as
            // the stomp leaves the list within these five steps.
            passes += listed(stomp) && stomp->life > 0.0f;
            updateProjectiles(0.01f);
        }
        EXPECT_EQ(passes, 2);
        ASSERT_EQ(projectileList().size(), level == 3 ? 1u : 0u);
        if (level == 3) {
            Projectile* after = nth(0);
            EXPECT_EQ(after->kind, 25);
            EXPECT_EQ(after->getPosition(), (Vec2{40, 50}));
            EXPECT_EQ(after->power, 2.0f);
            EXPECT_EQ(after->extra, 3);
            // The aftershock has aged through all five steps, 5 * 0.01 = 0.05 s, the first one
            // included.
            EXPECT_NEAR(after->life, T(TalentAttr::StompAftershockLife) - 0.05f, 1e-4f);
        }
    }
}

TEST_F(Kinds, RushCarriesTheKnightAndItsCatchThenThrowsTheCatchAway) {
    enemies.push_back(std::make_unique<TestEnemy>(10001, 40, 10));
    TestEnemy& caught = *enemies.back();
    Projectile* rush = spawnProjectile(26, 0, 0, 0, 1, 0, 1.0f, 0);
    rush->anchor = ObjectRef::hero(0);
    // Seized by hand, as this test runs no collision check.
    rush->hold(ObjectRef::enemy(10001));
    EXPECT_EQ(caught.holdCount, 1);
    Vec2 last;
    for (int i = 0; i < 200 && listed(rush); ++i) {
        // The Knight is compared exactly with this last place, so the step that removes the rush
        // must not move him any further.
        last = rush->getPosition();
        updateProjectiles(0.005f);
    }
    EXPECT_FALSE(listed(rush));
    EXPECT_NEAR(last.x, T(TalentAttr::RushDistance), 10.0f);
    EXPECT_EQ(controlled->getPosition(), last);   // the Knight rode on it
    EXPECT_NEAR(caught.getX(), last.x + 40.0f, 1e-3f);  // carried the same way
    EXPECT_EQ(caught.holdCount, 0);
    // The throw has a strength of 320 along the line from the rush's last place to the catch, so
    // its direction depends on where the catch was held.
    Vec2 away = unit(caught.getPosition() - last) * 320.0f;
    EXPECT_NEAR(caught.knockBack.x, away.x, 1e-3f);
    EXPECT_NEAR(caught.knockBack.y, away.y, 1e-3f);
}

TEST_F(Kinds, ProtectShieldsTheHeroOfItsSlotAndHidesAlliesAtTheTopLevel) {
    setTalent(0, TalentProtect, 3);
    Human& ally = worldHero(2);
    // The last argument is the slot to be shielded, 2 and then 0, while the anchor is the caster
    // for both.
    Projectile* onAlly = spawnProjectile(27, 0, 200, 0, 0, 0, 1.0f, 2);
    Projectile* onKnight = spawnProjectile(27, 0, 0, 0, 0, 0, 1.0f, 0);
    onAlly->anchor = onKnight->anchor = ObjectRef::hero(0);
    hitOtherHero(worldHero(1), *onAlly);  // not its slot
    EXPECT_EQ(worldHero(1).getStatusEffectTime(19), 0.0f);
    hitOtherHero(ally, *onAlly);
    hitLocalHero(*controlled, *onKnight);
    for (Human* h : {&ally, controlled.get()}) {
        EXPECT_FLOAT_EQ(h->getStatusEffectTime(13), T(TalentAttr::ProtectSeconds));
        EXPECT_FLOAT_EQ(h->effects[13].magnitude, T(TalentAttr::ProtectHeal + 2));
        // Effect 19 holds defence, so the talent's damage reduction is converted before it is
        // compared.
        EXPECT_FLOAT_EQ(h->effects[19].magnitude, reductionToDefence(T(TalentAttr::ProtectReduction + 2)));
    }
    EXPECT_FLOAT_EQ(ally.getStatusEffectTime(20), T(TalentAttr::ProtectSeconds));
    EXPECT_EQ(controlled->getStatusEffectTime(20), 0.0f);
}

TEST_F(Kinds, EveryKindDrawsFramesOnDrawnCellsOfItsSheet) {
    if (!std::filesystem::exists("data/textures/manifest.txt")) GTEST_SKIP() << "art not generated";
    SheetChecker checker(loadManifest());
    auto check = [&](const Sprite& s, int kind) {
        EXPECT_EQ(checker.checkFrame(s.texture, s.frameWidth, s.frameHeight, s.frame), "") << "kind " << kind;
    };
    // Each kind is checked at the frame it spawns with. A kind that changes frame later, as 30 and
    // 32 do, needs its own branch below.
    for (int kind : {0, 1, 2, 3, 4, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 51, 52, 53, 75, 76}) {
        projectileState().reset();
        Projectile* p = spawnProjectile(kind, 0, 0, 0, 1, 0, 1.0f, 0);
        check(*p->sprite, kind);
        if (kind == 32) {  // turns to its second frame once it has struck
            p->sprite->frame = 10;
            check(*p->sprite, kind);
        }
        if (kind == 30) {  // the beam plays an animation
            for (int frame : animationFrames(p->sprite->animation)) {
                p->sprite->frame = frame;
                check(*p->sprite, kind);
            }
        }
    }
}

}  // namespace
