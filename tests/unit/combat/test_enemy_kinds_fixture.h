#pragma once
// The manager's room with the real kinds installed, a clock that also runs
// the sprite animations, and readers for the casts and states of one enemy.

#include <cmath>

#include "combat/EnemyKinds.h"
#include "test_enemy_fixture.h"

class EnemyKindsTest : public EnemyTest {
protected:
    float clock = 0.0f;

    void SetUp() override {
        EnemyTest::SetUp();
        installEnemyKinds();  // the real slime in place of the plain one
    }

    // A new game for the next case of a table: no enemies, nothing sent,
    // the clock back at 0.
    void freshGame() {
        clearEnemies();
        initEnemies();
        sent.clear();
        transport().pendingSends.clear();
        clock = 0.0f;
    }

    Enemy& make(int kind, Vec2 p = {0.0f, 0.0f}, int affinity = AffinityBlack) {
        Enemy* e = spawnEnemy(kind, affinity, p.x, p.y);
        EXPECT_NE(e, nullptr) << "kind " << kind;
        return *e;
    }
    void heroAt(Vec2 p) { placeHero(*controlled, p); }
    // Another player's hero, shown at p.
    void worldHeroAt(int slot, Vec2 p) {
        Human& hero = *world[static_cast<size_t>(slot)];
        placeHero(hero, p);
        hero.sprite->active = true;
    }
    static int pendingKillsOf(int networkId) {
        int n = 0;
        for (const auto& [delay, m] : pendingKills()) n += m.enemyId == networkId;
        return n;
    }

    // One frame as the game runs it: the enemies, then the sprite animations.
    void step(float dt = kFrame) {
        updateEnemies(dt);
        animateSprites(dt);
        clock += dt;
    }
    void run(float seconds) {
        const float end = clock + seconds;
        while (clock < end - 1e-4f) step();
    }
    // Steps until the condition holds or the limit passes; the seconds taken.
    template <typename Condition>
    float runUntil(Condition done, float limit) {
        const float start = clock;
        while (!done() && clock - start < limit) step();
        return clock - start;
    }

    // The casts of one skill sent so far.
    std::vector<CastRecord> castsOf(int skillId) const {
        std::vector<CastRecord> out;
        for (const CastRecord& c : casts())
            if (c.skillId == skillId) out.push_back(c);
        return out;
    }
    static bool listed(int networkId) { return findEnemy(networkId) != nullptr; }
};
