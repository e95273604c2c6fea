#pragma once
// The kinds' game with real enemies in the manager's list: plain bodies with
// no AI of their own, so a test sees only what projectiles and hits do.

#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "test_kinds_fixture.h"

// An enemy of any kind with a slime's body and no AI.
class Dummy : public Enemy {
public:
    Dummy(int id, float x, float y, int kind, int affinity) : Enemy(id, x, y, kind, affinity) {
        setBody(11, 192, 192, 0, 1.0f);
        boxWidth = boxHeight = 64.0f;
        radius = 32.0f;
        state = previousState = EnemyIdle;
    }

protected:
    void updateKind(float) override {}
};

class EnemyShotsTest : public KindsTest {
protected:
    int nextId = 10000;

    void SetUp() override {
        KindsTest::SetUp();
        enemyManager().reset();
        enemyManager().enemySync = true;
        worldHooks().findEnemy = [](int id) -> LivingThings* { return findEnemy(id); };
    }
    void TearDown() override {
        projectileState().reset();  // what they hold goes before the enemies
        enemyManager().reset();
        KindsTest::TearDown();
    }

    Enemy& enemy(float x, float y, int affinity = AffinityNeutral, int kind = EnemySlime) {
        auto& list = enemyManager().enemies;
        list.push_back(std::make_unique<Dummy>(nextId++, x, y, kind, affinity));
        Enemy& e = *list.back();
        e.sprite->x = x;
        e.sprite->y = y;
        e.maxHP = e.hp = 1000.0f;
        e.defence = 0.0f;
        return e;
    }

    // Frames of dt until `done` holds (or the limit); the seconds it took.
    template <typename Done>
    static float runUntil(Done done, float limit, float dt = 0.01f) {
        float t = 0.0f;
        while (!done() && t < limit) {
            frame(dt);
            t += dt;
        }
        return t;
    }

    // The EnemySync messages sent so far, decoded.
    std::vector<EnemySyncMsg> syncs() const {
        std::vector<EnemySyncMsg> out;
        for (const auto& p : sent)
            if (auto m = decodeEnemySync(p)) out.push_back(*m);
        return out;
    }
};
