// The giant slime's three searches: which hero each picks, and whom none
// of them may pick.

#include "test_enemy_fixture.h"

namespace {

class TargetSearch : public EnemyTest {
protected:
    Enemy* searcher = nullptr;

    void SetUp() override {
        EnemyTest::SetUp();
        searcher = spawnEnemy(EnemySlime, AffinityBlack, 0, 0);
        // The controlled hero (a Knight) at 300, world heroes 1 to 3 at 100,
        // 600 and 900 with hit points 50, 20 and 80.
        heroAt(*controlled, {300, 0}, 40);
        const struct { float x, hp; int heroClass; } others[] = {{100, 50, Healer}, {600, 20, Gunner}, {900, 80, Mage}};
        for (int slot = 1; slot <= 3; ++slot) {
            Human& hero = *world[static_cast<size_t>(slot)];
            heroAt(hero, {others[slot - 1].x, 0}, others[slot - 1].hp);
            hero.heroClass = others[slot - 1].heroClass;
            hero.sprite->active = true;
        }
    }
    static void heroAt(Human& hero, Vec2 p, float hp) {
        placeHero(hero, p);
        hero.maxHP = 100;
        hero.hp = hp;
    }
    Human& slot(int s) { return *world[static_cast<size_t>(s)]; }

    // Which slot a search found (-1 none), and that it wrote the position.
    template <typename Search>
    int found(Search search) {
        Vec2 out{-1, -1};
        int s = -1;
        Human* hero = search(out, &s);
        if (!hero) return -1;
        EXPECT_EQ(out, hero->getPosition());
        return s;
    }
    int ranked(bool nearest, float f = 2.0f) {
        return found([&](Vec2& o, int* s) { return searcher->findTargetRanked(o, nearest, f, s); });
    }
    int byHealth(bool lowest) {
        return found([&](Vec2& o, int* s) { return searcher->findTargetByHealth(o, lowest, 2.0f, s); });
    }
    int ofClass(int heroClass) {
        return found([&](Vec2& o, int* s) { return searcher->findTargetOfClass(o, heroClass, 2.0f, s); });
    }
};

TEST_F(TargetSearch, NearestFarthestFewestAndMostHitPoints) {
    EXPECT_EQ(ranked(true), 1);
    EXPECT_EQ(ranked(false), 3);
    EXPECT_EQ(byHealth(true), 2);
    EXPECT_EQ(byHealth(false), 3);
    // The rectangle (here twice the screen) is strict and scales: at 0.5
    // only what lies within 256.
    EXPECT_EQ(ranked(false, 0.5f), 1);
    placeHero(slot(1), {256, 0});
    EXPECT_EQ(ranked(true, 0.5f), -1);
}

TEST_F(TargetSearch, CrippledProtectedAndHiddenHeroesAreNeverPicked) {
    slot(3).crippled = 1;
    slot(2).applyStatusEffect(20, 5.0f, 0.0f);
    EXPECT_EQ(ranked(false), 0);  // the controlled hero, in the local slot
    EXPECT_EQ(byHealth(true), 0);
    slot(1).sprite->active = false;
    EXPECT_EQ(ranked(true), 0);
    controlled->crippled = 1;
    EXPECT_EQ(ranked(true), -1);
}

TEST_F(TargetSearch, OfAClassTheControlledHeroAloneWhenItIsOfItElseTheNearestWorldHeroOfAnyClass) {
    EXPECT_EQ(ofClass(Knight), 0);
    EXPECT_EQ(ofClass(Mage), 1);  // not the Mage: the nearest of the others
    controlled->crippled = 1;
    EXPECT_EQ(ofClass(Knight), -1);  // of the class but down: nobody is looked at
}

}  // namespace
