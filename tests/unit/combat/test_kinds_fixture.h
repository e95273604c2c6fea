#pragma once
// The casting game plus what the kinds read: the talent table from the data
// folder, damage numbers, the casts the world asks for, and a frame loop.

#include <cmath>

#include "CastingFixture.h"
#include "combat/Collision.h"
#include "combat/Hits.h"
#include "combat/ProjectileKinds.h"
#include "combat/TalentAttributes.h"
#include "engine/DamageNumbers.h"

class KindsTest : public CastingTest {
protected:
    std::vector<CastRequest> casts;

    void SetUp() override {
        CastingTest::SetUp();
        ASSERT_TRUE(loadTalentAttributes("data/savedata/TalentAttributes.txt"));
        initDamagePopups();
        worldHooks().castSkill = [this](const CastRequest& c) { casts.push_back(c); };
    }
    void TearDown() override {
        clearDamagePopups();
        CastingTest::TearDown();
    }

    static float T(int i) { return talentAttributes().at(i); }
    // The talent level (1..3) of profile index `talent` for a slot's player.
    void setTalent(int slot, int talent, int level) {
        TalentProfile& p = slot == local ? talentState().liveTalentProfile
                                         : talentState().slotTalentProfiles[static_cast<size_t>(slot)];
        p.levels[static_cast<size_t>(talent)] = level;
    }
    // One frame as the game orders it: the pass, then the projectiles age.
    static void frame(float dt = 0.01f) {
        checkCombatCollisions();
        updateProjectiles(dt);
    }
    static bool listed(const Projectile* p) {
        for (auto& q : projectileList())
            if (q.get() == p) return true;
        return false;
    }
    // Frames until `p` leaves the list (or the limit); the seconds it took.
    static float runUntilGone(const Projectile* p, float limit, float dt = 0.01f) {
        float t = 0.0f;
        while (listed(p) && t < limit) {
            frame(dt);
            t += dt;
        }
        return t;
    }
};
