// The kinds that carry no attack: revive bar, essence markers, Ping, regeneration.

#include "test_kinds_fixture.h"

namespace {

using SupportKinds = KindsTest;

struct ReviveCase {
    const char* name;
    // Only slot 1 owns the bar, so a row can expect a cast only when local is 1. The two 151 rows
    // differ in nothing else: both end the bar, one casts.
    int local;          // this peer's slot; the reviver is slot 1
    float walkAway;     // how far the reviver then stands from the downed hero
    bool stillReviving, stillDown;
    bool ends, casts;
};

TEST_F(SupportKinds, TheReviveBarLastsWhileTheReviveHoldsAndItsOwnerStopsIt) {
    const ReviveCase cases[] = {
        {"close, reviving, down", 1, 150, true, true, false, false},
        {"walked off, own peer", 1, 151, true, true, true, true},
        {"walked off, another peer", 0, 151, true, true, true, false},
        {"reviver did something else", 1, 50, false, true, true, true},
        {"the downed hero got up", 1, 50, true, false, true, true},
    };
    for (const auto& c : cases) {
        local = c.local;
        makeHeroes(Healer);
        casts.clear();
        Human& reviver = *heroOfSlot(1);
        Human& downed = *heroOfSlot(2);
        downed.crippled = 7;
        reviver.state = HumanReviving;
        Projectile* bar = spawnProjectile(51, 1, 200, 0, 100, 0, 1.0f, 2);
        bar->anchor = ObjectRef::hero(1);
        bar->target = ObjectRef::hero(2);
        EXPECT_FALSE(bar->sprite->active);
        // The spawn asked for y 0, so construction itself moves the bar by -70.
        EXPECT_EQ(bar->getY(), -70.0f);
        for (int i = 0; i < 30; ++i) updateProjectiles(0.05f);  // longer than its own 0.2 s
        ASSERT_TRUE(listed(bar)) << c.name;
        // A walkAway of 151 puts the reviver at x 49. The rows with 150 and 151 pin the limit: 150
        // still holds the revive, 151 breaks it.
        reviver.sprite->x = 200 - c.walkAway;
        if (!c.stillReviving) reviver.state = HumanIdle;
        if (!c.stillDown) downed.crippled = 0;
        updateProjectiles(0.05f);
        // A second update is needed because a projectile ended during one walk stays listed until
        // the next.
        updateProjectiles(0.05f);
        EXPECT_EQ(listed(bar), !c.ends) << c.name;
        // Exactly one cast after two updates also shows that the ending bar does not cast again.
        // ASSERT stops here because casts[0] is read below.
        ASSERT_EQ(casts.size(), c.casts ? 1u : 0u) << c.name;
        if (c.casts) {
            EXPECT_EQ(casts[0].skillId, 61);
            EXPECT_EQ(casts[0].targetId, 2);
            EXPECT_EQ(casts[0].casterId, 1);
            EXPECT_EQ(casts[0].power, 1.0f);
        }
    }
}

TEST_F(SupportKinds, APingShowsItsPlayersColourAndFadesInHalfASecond) {
    Projectile* ping = spawnProjectile(75, 2, 30, 40, 0, 0, 0.0f, 0);
    EXPECT_EQ(plays(SoundId::Ping), 1);
    EXPECT_EQ(ping->sprite->colour, 0x01FF01u);  // slot 2's 0xFF01FF01
    EXPECT_EQ(ping->collisionFlags, 0);
    // 51 steps of 0.01 make 0.51 s, just past the half second of the fade.
    for (int i = 0; i < 51; ++i) updateProjectiles(0.01f);
    EXPECT_EQ(ping->sprite->alpha, 0.0f);
    float grown = ping->sprite->scaleX;
    EXPECT_NEAR(grown, 2.0f, 0.03f);
    // This brings the total to 191 steps, 1.91 s, with the faded ping still listed. The 15 steps
    // further down reach 2.06 s, so its life ends between the two.
    for (int i = 0; i < 140; ++i) updateProjectiles(0.01f);
    EXPECT_EQ(ping->sprite->scaleX, grown);  // stops growing once faded
    EXPECT_TRUE(listed(ping));
    for (int i = 0; i < 15; ++i) updateProjectiles(0.01f);
    EXPECT_FALSE(listed(ping));
}

TEST_F(SupportKinds, EssenceMarkersRiseOverTheirHeroAndFlyToTheBarOnlyInAGame) {
    for (int level : {-1, 3}) {
        makeHeroes(Knight);
        // The level is captured by value because the hook is kept beyond this statement.
        worldHooks().levelId = [level] { return level; };
        // Particles left from an earlier pass would otherwise be counted as this marker's.
        clearEffects(false);
        Human& hero = worldHero(2);
        hero.sprite->layer = 60;
        Projectile* marker = spawnProjectile(53, 2, 0, 0, 0, 0, 0.0f, 0);
        EXPECT_EQ(liveParticleCount() > 0, level != -1);
        EXPECT_EQ(marker->sprite->frame, 12);
        for (int i = 0; i < 99; ++i) updateProjectiles(0.01f);
        ASSERT_TRUE(listed(marker));
        EXPECT_EQ(marker->sprite->x, hero.getX());
        EXPECT_NEAR(marker->sprite->y - (hero.getY() - 20.0f), 160.0f, 5.0f);
        // Two layers below the 60 given to the hero above.
        EXPECT_EQ(marker->sprite->layer, 58);
        EXPECT_LT(marker->sprite->alpha, 0.05f);
    }
    EXPECT_EQ(spawnProjectile(52, 0, 0, 0, 0, 0, 0.0f, 0)->sprite->frame, 4);
}

TEST_F(SupportKinds, RegenerationGivesItsHealingOnlyInItsSecondPass) {
    Projectile* area = spawnProjectile(76, 0, 0, 0, 0, 0, 3.0f, 0);
    // A hit before the area's first update must give nothing. One update opens the healing, the
    // next closes it again.
    hitLocalHero(*controlled, *area);
    EXPECT_FALSE(controlled->effectActive(53));
    updateProjectiles(0.01f);
    hitLocalHero(*controlled, *area);
    hitOtherHero(worldHero(1), *area);
    for (Human* h : {controlled.get(), &worldHero(1)}) {
        EXPECT_FLOAT_EQ(h->getStatusEffectTime(53), 5.0f);
        EXPECT_FLOAT_EQ(h->effects[53].magnitude, 60.0f);
    }
    updateProjectiles(0.01f);
    // Hero 2 has not been hit before, so an active effect here could only come from this late hit.
    hitOtherHero(worldHero(2), *area);
    EXPECT_FALSE(worldHero(2).effectActive(53));
}

}  // namespace
