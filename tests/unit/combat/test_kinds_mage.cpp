// The Mage's kinds: the Shield's charges, expiry and release, Chain Nova's
// wait at its target, the Vortex area's once-a-second hits, Flames' particles
// and the life-steal orb.

#include <cmath>

#include "EnemyShotsFixture.h"
#include "combat/SkillExecutor.h"
#include "net/GameMessages.h"

namespace {

using MageKinds = EnemyShotsTest;

// Spent projectiles are left out even while still listed. The pointers stay valid until a frame
// removes their projectile.
std::vector<Projectile*> ofKind(int kind) {
    std::vector<Projectile*> out;
    for (auto& p : projectileList())
        if (p->kind == kind && p->life > 0.0f) out.push_back(p.get());
    return out;
}

// Whole records are kept, not just ids, so a test can check where a cast started and where it was
// aimed.
std::vector<CastRecord> castsSent(const std::vector<GamePacket>& sent, int skillId) {
    std::vector<CastRecord> out;
    for (const auto& p : sent)
        if (auto r = decodeSkillCast(p); r && r->skillId == skillId) out.push_back(*r);
    return out;
}

// The result is in radians from -pi to pi, with straight up at pi / 2.
float angleOf(Vec2 v) { return std::atan2(v.y, v.x); }

// --- Shield -----------------------------------------------------------------------

TEST_F(MageKinds, AShieldGainsAChargeASecondUpToFiveAndAbsorbedDamageTakesThemAway) {
    makeHeroes(Mage);
    setTalent(local, TalentShield, 3);  // lasts 8 s
    Projectile* shield = executeSkill(50, local, local, 1.0f, 0, 0, 0, 0, 0);
    const float charge = T(TalentAttr::ShieldDamage + 2);
    // The Shield's damage is the worth of one charge, and the effect on the hero holds that worth
    // times the number of charges.
    ASSERT_EQ(shield->damage, charge);
    EXPECT_TRUE(controlled->effectActive(46));
    EXPECT_EQ(controlled->effects[46].magnitude, 0.0f);  // no charge at the cast

    // The times lie 0.05 s past a whole second so that rounding in the summed steps cannot hide a
    // charge. The last one, at 6.05 s, shows the cap of five.
    const struct { float until; int charges; } steps[] = {{0.9f, 0}, {1.05f, 1}, {3.05f, 3}, {5.05f, 5}, {6.05f, 5}};
    float t = 0.0f;
    for (const auto& s : steps) {
        // `t` adds up the time really run, so each step runs just the remainder: from 0.9 s to
        // 1.05 s, for example, is 0.15 s.
        t += runUntil([] { return false; }, s.until - t);
        EXPECT_EQ(shield->phase, s.charges) << s.until;
        EXPECT_FLOAT_EQ(controlled->effects[46].magnitude, s.charges * charge) << s.until;
        if (s.charges > 0) {
            EXPECT_TRUE(shield->sprite->active) << s.until;
            // Frames 10 to 14 stand for one to five charges.
            EXPECT_EQ(shield->sprite->frame, 9 + s.charges) << s.until;
        }
    }
    // 3.5 charges absorbed: three and a half gone, one and a half left shows one.
    controlled->adjustIncomingDamage(3.5f * charge);
    // The Shield takes up what was absorbed in the next frame: 5 - 3.5 leaves 1.5, which counts as
    // 1.
    frame();
    EXPECT_EQ(shield->phase, 1);
    EXPECT_EQ(shield->shownCharges, 1);
    EXPECT_EQ(shield->sprite->frame, 10);
    // The next second adds one to what is left.
    runUntil([&] { return shield->phase == 2; }, 1.1f);
    EXPECT_EQ(shield->phase, 2);
    // The half charge is not carried over: one whole charge plus the new one makes exactly 2, not
    // 2.5.
    EXPECT_FLOAT_EQ(controlled->effects[46].magnitude, 2 * charge);
}

TEST_F(MageKinds, AShieldThatRunsOutFiresItsChargesAllRoundAndOnlyItsOwnerWaitsForTheKey) {
    const struct {
        const char* name;
        int owner;
        // With a power of 0 the charges are worth nothing, so the last case must fire no orbs
        // although its Shield runs the full time.
        float power;
        bool tutorial;
        float cooldown;  // of the E key on this peer
        size_t orbs;
    } cases[] = {
        {"own shield", 0, 1.0f, false, 8.0f, 5},
        {"own shield in the tutorial", 0, 1.0f, true, 4.0f, 5},
        {"another player's shield", 3, 1.0f, false, 0.0f, 5},
        {"no absorption, no charges", 0, 0.0f, false, 8.0f, 0},
    };
    for (const auto& c : cases) {
        makeHeroes(Mage);
        // Cooldowns and icon sweeps are cleared so that those of an earlier case cannot pass for
        // this one's, above all for the other player's Shield, which must leave both untouched.
        resetCasting();
        iconSweeps.clear();
        worldHooks().tutorialActive = [&c] { return c.tutorial; };
        setTalent(c.owner, TalentShield, 1);  // lasts 6 s
        Human* mage = heroOfSlot(c.owner);
        Projectile* shield = executeSkill(50, c.owner, c.owner, c.power, mage->getX(), mage->getY(), 0, 0, 0);
        const int releases = plays(SoundId::MageShieldRelease);
        // Seven seconds outlast the Shield's six, and five are enough for all its charges. Once it
        // is gone, `shield` may still be compared with the list but not read.
        runUntil([&] { return !listed(shield); }, 7.0f);
        EXPECT_FALSE(listed(shield)) << c.name;
        std::vector<Projectile*> orbs = ofKind(41);
        ASSERT_EQ(orbs.size(), c.orbs) << c.name;
        for (size_t i = 0; i < orbs.size(); ++i) {
            // The orbs share a full turn evenly: with five they head 0, 72, 144, 216 and 288
            // degrees.
            const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(orbs.size());
            EXPECT_NEAR(orbs[i]->heading.x, std::cos(a), 1e-4f) << c.name << " " << i;
            EXPECT_NEAR(orbs[i]->heading.y, std::sin(a), 1e-4f) << c.name << " " << i;
            EXPECT_EQ(orbs[i]->owner, c.owner);
        }
        // One sound covers the whole ring, and a Shield that runs out without charges is silent.
        EXPECT_EQ(plays(SoundId::MageShieldRelease), releases + (c.orbs > 0 ? 1 : 0)) << c.name;
        EXPECT_FALSE(mage->effectActive(46)) << c.name;
        EXPECT_FLOAT_EQ(castingState().cooldownMaximum[CooldownE], c.cooldown) << c.name;
        EXPECT_EQ(castingState().cooldownStage[CooldownE], 0) << c.name;
        EXPECT_EQ(iconSweeps, c.cooldown > 0 ? std::vector<int>{CooldownE} : std::vector<int>{}) << c.name;
    }
}

TEST_F(MageKinds, AReleaseFansTheChargesTowardTheAim) {
    for (int n : {0, 1, 3, 5}) {
        makeHeroes(Mage);
        Projectile* shield = executeSkill(50, local, local, 1.0f, 0, 0, 0, 0, 0);
        // Phase is the count of charges, so setting it saves waiting a second for each.
        shield->phase = static_cast<int8_t>(n);
        const int sounds = plays(SoundId::MageShieldRelease);
        executeSkill(51, local, local, 1.0f, 0, 0, 0, 100, 0);  // aimed straight up
        EXPECT_LE(shield->life, 0.0f);
        std::vector<Projectile*> orbs = ofKind(41);
        ASSERT_EQ(orbs.size(), static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            // The fan reaches pi / 8, or 22.5 degrees, to either side of the aim, starting on the
            // positive side: three orbs lie at 22.5, 0 and -22.5 degrees. A single orb flies
            // straight, which also avoids dividing by n - 1 = 0.
            const float spread = n == 1 ? 0.0f : 0.3926991f * (1.0f - 2.0f * i / (n - 1));
            EXPECT_NEAR(angleOf(orbs[static_cast<size_t>(i)]->heading), 1.5707963f + spread, 1e-4f) << n << " " << i;
        }
        // A release by key sounds even with no charges, unlike a Shield that runs out empty.
        EXPECT_EQ(plays(SoundId::MageShieldRelease), sounds + 1) << n;
    }
    // With no Shield up the release still sounds.
    const int sounds = plays(SoundId::MageShieldRelease);
    executeSkill(51, local, local, 1.0f, 0, 0, 0, 100, 0);
    EXPECT_EQ(plays(SoundId::MageShieldRelease), sounds + 1);
}

// --- Chain Nova -------------------------------------------------------------------

TEST_F(MageKinds, AChainNovaWaitsAtItsTargetAndBurstsWhereItDies) {
    // At 0.4 s the Nova has come 100 of the 200 units, so it travels 250 a second and arrives
    // after 0.8 s. The 2 s case therefore kills the enemy after a wait of about 1.2 s.
    const struct { float killAfter; float burstX; } cases[] = {{0.4f, 100.0f}, {2.0f, 200.0f}};
    for (const auto& c : cases) {
        // The burst of the first case would otherwise still be listed and spoil the count of kind
        // 43.
        projectileState().reset();
        enemyManager().enemies.clear();
        Enemy& e = enemy(200, 0);
        e.collisionFlags = 0;  // out of reach of touches: only its death ends the Nova
        Projectile* nova = executeSkill(52, e.networkId, local, 1.0f, 0, 0, 200, 0, 0);
        ASSERT_EQ(nova->target, ObjectRef::enemy(e.networkId));
        const float life = nova->life;
        runUntil([] { return false; }, c.killAfter);
        EXPECT_TRUE(listed(nova));
        if (c.killAfter > 1.0f) {
            EXPECT_NEAR(nova->getX(), 200.0f, 5.0f);
            // Two seconds have passed but less than one has come off its life: the flight counts,
            // the wait does not.
            EXPECT_GT(nova->life, life - 1.0f) << "it does not age while it waits";
        }
        // Noted before the enemy dies, because the burst must appear exactly where the Nova stood.
        const float x = nova->getX();
        e.hp = 0.0f;
        frame();
        EXPECT_LE(nova->life, 0.0f) << c.killAfter;
        std::vector<Projectile*> bursts = ofKind(43);
        ASSERT_EQ(bursts.size(), 1u) << c.killAfter;
        EXPECT_NEAR(bursts[0]->getX(), c.burstX, 5.0f) << c.killAfter;
        EXPECT_EQ(bursts[0]->getX(), x);
    }
}

TEST_F(MageKinds, FollowUpsSpawnTheirKinds) {
    const struct { int skill, talent, level; std::vector<int> kinds; } cases[] = {
        {53, TalentChainNova, 1, {43}},
        {53, TalentChainNova, 3, {43, 44}},
        {54, TalentVortex, 1, {45, 53}},
        {55, TalentVortex, 1, {46}},
        {56, TalentVortex, 1, {47}},
        {57, TalentFlames, 1, {48, 53}},
    };
    // The checks after the loop use what the last row cast, so the Flames row has to stay last.
    for (const auto& c : cases) {
        makeHeroes(Mage);
        setTalent(local, c.talent, c.level);
        executeSkill(c.skill, local, local, 1.0f, 0, 0, 0, 0, 0);
        EXPECT_EQ(kinds(), c.kinds) << c.skill << " level " << c.level;
    }
    // The orb and the Flames belong to their Mage; Flames keeps it busy till it goes.
    EXPECT_EQ(nth(0)->anchor, ObjectRef::hero(local));
    EXPECT_TRUE(controlled->busy);
    runUntilGone(nth(0), 5.0f);
    EXPECT_FALSE(controlled->busy);
}

// --- Vortex -----------------------------------------------------------------------

TEST_F(MageKinds, AVortexAreaHitsTheTwoBossesOnceAndEveryOtherEnemyEachSecond) {
    // Each hit of the owner's top-level area steals life: a cast per hit.
    const struct { int owner, level; bool steals; } cases[] = {{0, 1, false}, {0, 3, true}, {2, 3, false}};
    for (const auto& c : cases) {
        makeHeroes(Mage);
        enemyManager().enemies.clear();
        sent.clear();
        setTalent(c.owner, TalentVortex, c.level);
        // The first two, of kinds 11 and 12, are the bosses and take one hit each. The third
        // stands for every other enemy.
        Enemy* inside[] = {&enemy(0, 60, AffinityNeutral, 11), &enemy(0, -60, AffinityNeutral, 12), &enemy(60, 0)};
        executeSkill(54, c.owner, c.owner, 1.0f, 0, 0, 0, 0, 0);
        // Skill 54 spawns the orb, and the area of kind 46 follows from it by itself, so the test
        // waits for it to appear.
        runUntil([] { return !ofKind(46).empty(); }, 1.0f);
        ASSERT_EQ(ofKind(46).size(), 1u);
        Projectile* area = ofKind(46)[0];
        int hits[3] = {};
        while (listed(area)) {
            // A copy is needed because the frame changes the list. A hit counts when an id is
            // missing before the frame and present after it, so repeated hits show as the id
            // leaving the list and coming back.
            std::vector<int32_t> before = area->hitList;
            frame();
            // The frame may have removed the area, and its hit list must not be read after that.
            if (!listed(area)) break;
            for (int i = 0; i < 3; ++i) {
                auto in = [&](const std::vector<int32_t>& l) {
                    return std::find(l.begin(), l.end(), inside[i]->networkId) != l.end();
                };
                if (!in(before) && in(area->hitList)) ++hits[i];
            }
            // This enemy stands at x = 60 with the area at 0, so a pull inwards is a negative x
            // velocity. The small margin lets a standstill pass.
            EXPECT_LT(inside[2]->velocity.x, 0.0f + 1e-3f);  // drawn in
        }
        // Hits follow from the area's life: 3 s gives ceil(2.9) = 3, and 3.5 s would give
        // ceil(3.4) = 4.
        const int seconds = static_cast<int>(std::ceil(T(TalentAttr::VortexLife + c.level - 1) - 0.1f));
        EXPECT_EQ(hits[0], 1) << c.level;
        EXPECT_EQ(hits[1], 1) << c.level;
        EXPECT_EQ(hits[2], seconds) << c.level;
        // The sum is one cast for each second's hit on the ordinary enemy plus one for each of the
        // two bosses.
        EXPECT_EQ(castsSent(sent, 56).size(), c.steals ? static_cast<size_t>(seconds + 2) : 0u)
            << c.owner << " " << c.level;
    }
}

// --- Flames -----------------------------------------------------------------------

TEST_F(MageKinds, FlamesOnTheOwnersPeerCastAParticleAtTheNearestEnemyEachInterval) {
    const struct {
        const char* name;
        int owner, level;
        // The x is counted from the Mage. In the first case kinds 7 and 8 stand nearest, at 100
        // and 120, yet the aim goes to 300: the Flames pass these kinds over.
        std::vector<std::pair<float, int>> enemies;  // x, kind
        // The top level has the shorter interval: six casts in the same time instead of four.
        size_t casts;                                // in 1.1 s
        // Also counted from the Mage. It is 0 where no cast is expected, since no record is then
        // compared with it.
        float aimX;
    } cases[] = {
        {"level 1", 0, 1, {{100, 7}, {120, 8}, {400, 1}, {300, 1}}, 4, 300},
        {"level 3", 0, 3, {{300, 1}}, 6, 300},
        {"nothing strictly within 550", 0, 1, {{550, 1}}, 0, 0},
        {"another player's Flames", 2, 1, {{300, 1}}, 0, 0},
    };
    for (const auto& c : cases) {
        makeHeroes(Mage);
        enemyManager().enemies.clear();
        sent.clear();
        setTalent(c.owner, TalentFlames, c.level);
        Human* mage = heroOfSlot(c.owner);
        for (auto [x, kind] : c.enemies) enemy(mage->getX() + x, 0, AffinityNeutral, kind);
        executeSkill(57, c.owner, c.owner, 1.0f, 0, 0, 0, 0, 0);
        for (auto& e : enemyList()) e->collisionFlags = 0;  // the particles pass by
        runUntil([] { return false; }, 1.1f);
        std::vector<CastRecord> particles = castsSent(sent, 58);
        ASSERT_EQ(particles.size(), c.casts) << c.name;
        for (const CastRecord& r : particles) {
            EXPECT_EQ(r.casterId, local) << c.name;
            // The target id is a fixed number from the talent table and not the enemy's id: the
            // particle is steered by its aim point.
            EXPECT_EQ(r.targetId, static_cast<int>(T(TalentAttr::FlamesParticleTarget))) << c.name;
            EXPECT_FLOAT_EQ(r.dx, mage->getX() + c.aimX) << c.name;
            // Particles start 40 to the side the Mage faces and 40 above it.
            EXPECT_FLOAT_EQ(r.x, mage->getX() + (mage->facingLeft ? -40.0f : 40.0f)) << c.name;
            EXPECT_FLOAT_EQ(r.y, mage->getY() + 40.0f) << c.name;
        }
    }
}

// --- Life-steal orb ---------------------------------------------------------------

TEST_F(MageKinds, ALifeStealOrbHomesOnItsMageAndHealsOnlyIt) {
    // A power of 100 heals 35, so the orb gives back 35 percent of it.
    const struct { const char* name; float power; bool onItsMage; float healed; bool ends; } cases[] = {
        {"its mage", 100.0f, true, 35.0f, true},
        {"no heal, still gone", 0.0f, true, 0.0f, true},
        {"another hero", 100.0f, false, 0.0f, false},
    };
    for (const auto& c : cases) {
        makeHeroes(Mage);
        controlled->setHP(50.0f);
        worldHero(2).setHP(50.0f);
        Projectile* orb = executeSkill(56, 9999, c.onItsMage ? local : 2, c.power, 300, 300, 0, 0, 0);
        updateProjectiles(0.01f);
        // One update is enough to turn the orb: from (300, 300) to a Mage at the origin, for
        // example, it heads down and left at -135 degrees.
        EXPECT_NEAR(angleOf(orb->heading), angleOf(orb->anchor.getHero()->getPosition() - Vec2{300, 300}), 1e-3f);
        // The touch is always by the controlled hero. When the orb belongs to slot 2 it must pass
        // through without healing and fly on.
        hitLocalHero(*controlled, *orb);
        EXPECT_FLOAT_EQ(controlled->hp, 50.0f + c.healed) << c.name;
        // An orb that reaches its own Mage is used up even when it had nothing to heal.
        EXPECT_EQ(orb->life <= 0.0f, c.ends) << c.name;
    }
    // A crippled Mage's orb fades.
    makeHeroes(Mage);
    Projectile* orb = executeSkill(56, 0, local, 1.0f, 300, 300, 0, 0, 0);
    // The Mage is crippled after the cast, so it is the orb's own update that has to notice and
    // end it.
    controlled->crippled = 7;
    updateProjectiles(0.01f);
    EXPECT_LE(orb->life, 0.0f);
}

}  // namespace
