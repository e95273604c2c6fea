// Hits on heroes: the common hit, the kinds that leave heroes alone, and the
// hero half of the combat pass.

#include <functional>

#include "test_kinds_fixture.h"

namespace {

using Hits = KindsTest;

struct HeroHitCase {
    const char* name;
    bool local, crippled, pushback;
    float damage;
    float hpAfter;
    float reviveBarAfter;  // of the downed hero the reviver stands over (or of this hero)
};

TEST_F(Hits, TheCommonHeroHitGoesThroughTheFormulaAndOnlyTheLocalHeroSyncs) {
    const HeroHitCase cases[] = {
        {"local", true, false, true, 64, 936, 0.5f},
        {"another player's", false, false, true, 64, 936, 0.5f},
        {"the minimum of 1", false, false, true, 0.3f, 999, 0.5f},
        {"crippled: from 0", false, true, true, 64, 0, 0.5f - 64 / 1500.0f},
        {"crippled, without pushback", false, true, false, 64, 0, 0.5f},
    };
    for (const auto& c : cases) {
        makeHeroes(Knight);
        clearDamagePopups();
        initDamagePopups();
        Human& hero = c.local ? *controlled : worldHero(2);
        hero.maxHP = hero.hp = 1000;
        hero.defence = 0;
        if (c.crippled) {
            // Down and being revived: a hit pushes its revive bar back.
            hero.crippled = 7;
            hero.state = HumanReviving;
        }
        hero.reviveBarFill->scaleX = 0.5f;
        Projectile* p = spawnProjectile(5, 4, 0, 0, 0, 0, 0, 0);
        p->damage = c.damage;
        standardHeroHit(hero, *p, c.local, c.pushback);
        EXPECT_FLOAT_EQ(hero.hp, c.hpAfter) << c.name;
        EXPECT_EQ(hero.syncDelay > 0.0f, c.local) << c.name;
        EXPECT_FLOAT_EQ(hero.reviveBarFill->scaleX, c.reviveBarAfter) << c.name;
        ASSERT_EQ(popupList().size(), 1u) << c.name;
        EXPECT_EQ(popupList()[0]->kind, PopupDamageTaken) << c.name;
    }
}

TEST_F(Hits, KindsWithNothingForHeroesLeaveThemAloneButAnotherHeroShowsItsBar) {
    const int kinds[] = {0, 1, 2, 3, 4, 14, 15, 17, 18, 21, 22, 24, 25, 26, 29, 30, 31, 33, 34, 35, 36, 37,
                         38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 52, 53, 54, 62, 65, 67, 70, 71,
                         73, 75};
    for (int kind : kinds) {
        makeHeroes(Knight);
        Human& other = worldHero(2);
        for (Human* h : {controlled.get(), &other}) h->hp = h->maxHP * 0.5f;
        Projectile* p = spawnProjectile(kind, 0, 0, 0, 1, 0, 1.0f, 2);
        p->damage = 50.0f;
        for (int8_t phase : {0, 1, 2}) {
            p->phase = phase;
            p->extra = phase == 2 ? local : 2;
            hitLocalHero(*controlled, *p);
            hitOtherHero(other, *p);
        }
        for (Human* h : {controlled.get(), &other}) {
            EXPECT_EQ(h->hp, h->maxHP * 0.5f) << kind;
            EXPECT_EQ(h->holdCount, 0) << kind;
            for (int id = 1; id < kStatusEffectCount; ++id) EXPECT_FALSE(h->effectActive(id)) << kind << " " << id;
        }
        EXPECT_TRUE(other.hpBarBack->active) << kind;
        EXPECT_GE(other.hpBarTimer, 0.4f) << kind;
        EXPECT_FALSE(controlled->hpBarBack->active) << kind;
    }
}

struct PassCase {
    const char* name;
    std::function<void(Projectile&)> change;
    bool controlledHit, slot1Hit, slot2Hit;
};

TEST_F(Hits, ThePassHandsProjectilesToVisibleLivingHeroesItMayHit) {
    // A regeneration area at the controlled hero (slot 0) reaching slots 1 and 2.
    const PassCase cases[] = {
        {"all in reach", [](Projectile&) {}, true, true, true},
        {"not for the local hero, still for the others", [](Projectile& p) { p.hitsHeroes = false; },
         false, true, true},
        {"crippled heroes", [this](Projectile&) { controlled->crippled = worldHero(1).crippled = 7; },
         false, false, true},
        {"heroes projectiles cannot hit",
         [this](Projectile&) { controlled->collisionFlags = worldHero(2).collisionFlags = 5; },
         false, true, false},
        {"a hidden hero", [this](Projectile&) { worldHero(2).sprite->active = false; }, true, true, false},
        {"an ended projectile", [](Projectile& p) { p.life = -0.5f; }, false, false, false},
        {"a projectile that touches nothing", [](Projectile& p) { p.collisionFlags = 4; },
         false, false, false},
    };
    for (const auto& c : cases) {
        makeHeroes(Knight);
        Projectile* area = spawnProjectile(76, 0, 0, 0, 0, 0, 1.0f, 0);
        updateProjectiles(0.01f);  // its second pass is the one that gives
        c.change(*area);
        checkCombatCollisions();
        EXPECT_EQ(controlled->effectActive(53), c.controlledHit) << c.name;
        EXPECT_EQ(worldHero(1).effectActive(53), c.slot1Hit) << c.name;
        EXPECT_EQ(worldHero(2).effectActive(53), c.slot2Hit) << c.name;
        EXPECT_FALSE(worldHero(0).effectActive(53)) << c.name;  // the local slot's hidden copy
        EXPECT_FALSE(worldHero(3).effectActive(53)) << c.name;  // 300 away: out of reach
    }
}

TEST_F(Hits, TheEnemyContactsRunFirstInTheCombatPass) {
    std::vector<int> seen;
    collisionHooks().enemyContacts = [&] { seen.push_back(controlled->effectActive(53)); };
    spawnProjectile(76, 0, 0, 0, 0, 0, 1.0f, 0);
    updateProjectiles(0.01f);
    checkCombatCollisions();
    EXPECT_EQ(seen, std::vector<int>{0});
    EXPECT_TRUE(controlled->effectActive(53));
}

}  // namespace
