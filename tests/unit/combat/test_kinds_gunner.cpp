// The Gunner's kinds: the Blast's flight, explosion and follow-up area, the
// reach of Pierce and Jump, Jump's recoil and Rapid's boost.

#include <cmath>

#include "EnemyShotsFixture.h"
#include "combat/SkillExecutor.h"
#include "net/GameMessages.h"

namespace {

using GunnerKinds = EnemyShotsTest;

// Projectiles whose life has run out can still sit in the list, so they are filtered out here. The
// pointers belong to the list and dangle once a frame drops their projectile, so fetch them again
// after running frames.
std::vector<Projectile*> ofKind(int kind) {
    std::vector<Projectile*> out;
    for (auto& p : projectileList())
        if (p->kind == kind && p->life > 0.0f) out.push_back(p.get());
    return out;
}

// The skill ids of the SkillCast messages sent.
std::vector<int> castsSent(const std::vector<GamePacket>& sent) {
    // Packets that do not decode as a SkillCast are passed over, so other traffic in `sent` does
    // not disturb the comparison. Order of sending is kept.
    std::vector<int> out;
    for (const auto& p : sent)
        if (auto r = decodeSkillCast(p)) out.push_back(r->skillId);
    return out;
}

TEST_F(GunnerKinds, ABlastFliesToItsAimedPointAtMost450AwayThenExplodes) {
    // Flight time is distance over a speed of 600: an aim at 1000 is cut to 450, and 450 / 600 =
    // 0.75 s, while 100 / 600 = 1/6 s.
    const struct { float aim; float seconds; } cases[] = {{1000, 0.75f}, {100, 1.0f / 6.0f}};
    // The fine step keeps the tolerances tight: two steps are 0.002 s, or 1.2 units of flight at
    // 600 a second.
    const float dt = 0.001f;
    for (const auto& c : cases) {
        for (int level : {1, 3}) {
            makeHeroes(Gunner);
            setTalent(local, TalentBlast, level);
            // Plays are compared as a difference, so sounds from earlier rounds of the loops do
            // not matter.
            int booms = plays(SoundId::GunnerExplodeHit);
            Projectile* blast = executeSkill(45, local, local, 1.0f, 0, 0, c.aim, 0, 0);
            ASSERT_NE(blast, nullptr);
            EXPECT_EQ(blast->collisionFlags, 0);  // nothing is hit in flight
            // Phase stays 0 in flight, and leaving it marks the explosion.
            float t = runUntil([&] { return blast->phase != 0; }, 2.0f, dt);
            EXPECT_NEAR(t, c.seconds, 2 * dt) << c.aim;
            // Flown from 20 in front of the shooter.
            EXPECT_NEAR(blast->getX(), 20.0f + 600.0f * c.seconds, 600.0f * 2 * dt) << c.aim;
            EXPECT_FALSE(blast->sprite->active);
            EXPECT_EQ(blast->collisionFlags, 7);
            // The rows of one attribute lie side by side by level, so level 3 reads BlastRadius +
            // 2. The table's value is halved to get the radius.
            EXPECT_FLOAT_EQ(blast->radius, T(TalentAttr::BlastRadius + level - 1) / 2.0f);
            EXPECT_EQ(plays(SoundId::GunnerExplodeHit), booms + 1);
            frame(dt);
            frame(dt);
            EXPECT_LE(blast->life, 0.0f) << "an explosion lasts two passes";
        }
    }
}

TEST_F(GunnerKinds, OnlyTheOwnersTopLevelBlastCastsTheFollowUpArea) {
    const struct { int owner; int level; bool area; } cases[] = {{0, 3, true}, {0, 2, false}, {2, 3, false}};
    for (const auto& c : cases) {
        makeHeroes(Gunner);
        // Messages of the previous case would otherwise be counted again, and the first case does
        // send a 46.
        sent.clear();
        setTalent(c.owner, TalentBlast, c.level);
        Projectile* blast = executeSkill(45, c.owner, c.owner, 1.0f, 0, 0, 100, 0, 0);
        runUntil([&] { return blast->phase != 0; }, 1.0f);
        // The cast must go out to the peers as well as happen here: this line checks the message,
        // the next one the projectile of kind 36.
        EXPECT_EQ(castsSent(sent), c.area ? std::vector<int>{46} : std::vector<int>{}) << c.owner << c.level;
        EXPECT_EQ(ofKind(36).size(), c.area ? 1u : 0u) << c.owner << c.level;
    }
}

TEST_F(GunnerKinds, TheFollowUpAreaBurnsOnlyAfterItSettles) {
    Enemy& e = enemy(0, 0);
    Projectile* area = executeSkill(46, 0, local, 2.0f, 0, 0, 0, 0, 0);
    // The cast's power of 2 scales the table's damage.
    EXPECT_FLOAT_EQ(area->damage, 2.0f * T(TalentAttr::BlastFollowUpDamage));
    // The settling time of 0.4 s is added on top of the table's life, so it does not shorten the
    // burning.
    EXPECT_FLOAT_EQ(area->life, T(TalentAttr::BlastFollowUpLife) + 0.4f);
    // A condition that is never true runs the whole time given. 0.35 s ends just short of the 0.4
    // s of settling, and the 0.1 s further down carries it to 0.45 s, just past it.
    runUntil([] { return false; }, 0.35f);
    EXPECT_FALSE(e.effectActive(4));
    EXPECT_EQ(area->sprite->alpha, 0.0f);
    runUntil([] { return false; }, 0.1f);
    EXPECT_TRUE(e.effectActive(4));  // the burn
    EXPECT_GT(area->sprite->alpha, 0.0f);
}

TEST_F(GunnerKinds, ShotsReachTheirLevelsRange) {
    const struct { int skill, talent, rangeRow; } cases[] = {
        {47, TalentPierce, TalentAttr::PierceRange},
        {48, TalentJump, TalentAttr::JumpRange},
    };
    for (const auto& c : cases) {
        for (int level = 1; level <= 3; ++level) {
            makeHeroes(Gunner);
            setTalent(local, c.talent, level);
            Projectile* shot = executeSkill(c.skill, local, local, 1.0f, 0, 0, 0, 500, 0);
            // Speed is read before the run, because the shot no longer exists once it has left the
            // list.
            const float speed = shot->speed;
            const float t = runUntilGone(shot, 3.0f, 0.001f);
            // Range is measured as time alive times speed. The 3 units allow for the last steps
            // and for rounding in the summed time.
            EXPECT_NEAR(t * speed, T(c.rangeRow + level - 1), 3.0f) << c.skill << " level " << level;
        }
    }
}

TEST_F(GunnerKinds, JumpThrowsItsShooterBackAndDamagesWhatItHits) {
    for (int shooter : {0, 2}) {  // the controlled hero, another player's hero
        for (int level = 1; level <= 3; ++level) {
            makeHeroes(Gunner);
            setTalent(shooter, TalentJump, level);
            Human* hero = heroOfSlot(shooter);
            Vec2 at = hero->getPosition();
            // The aim lies (3, 4) from the hero, a distance of 5, so the shot's direction is (0.6,
            // 0.8) and the recoil points along (-0.6, -0.8).
            Projectile* jump = executeSkill(48, shooter, shooter, 1.0f, at.x, at.y, at.x + 3, at.y + 4, 0);
            // Just the ageing step is run, without the collision pass, so the knock-back read
            // below comes from the Jump's own update.
            updateProjectiles(0.01f);
            // A table value of 100, for example, gives 2.2 * 100 + 400 = 620, which is a
            // knock-back of (-372, -496).
            const float push = 2.2f * T(TalentAttr::JumpPush + level - 1) + 400.0f;
            EXPECT_NEAR(hero->knockBack.x, -0.6f * push, 0.01f) << shooter << " " << level;
            EXPECT_NEAR(hero->knockBack.y, -0.8f * push, 0.01f) << shooter << " " << level;
            // Cleared by hand so that a second push in the next update would show.
            hero->knockBack = {};
            updateProjectiles(0.01f);
            EXPECT_EQ(hero->knockBack, Vec2{}) << "once";
            EXPECT_FLOAT_EQ(jump->damage, T(TalentAttr::JumpDamage + level - 1));
        }
    }
}

TEST_F(GunnerKinds, RapidBoostsItsLivingGunnerOnce) {
    for (bool crippled : {false, true}) {
        for (int level : {1, 3}) {
            makeHeroes(Gunner);
            setTalent(local, TalentRapid, level);
            controlled->crippled = crippled ? 7 : 0;
            Projectile* rapid = executeSkill(49, local, local, 1.0f, 0, 0, 0, 0, 0);
            updateProjectiles(0.01f);
            // Rapid is spent in its first update even when its Gunner is crippled and gets
            // nothing.
            EXPECT_LE(rapid->life, 0.0f);
            EXPECT_EQ(controlled->effectActive(34), !crippled);
            EXPECT_EQ(controlled->effectActive(31), !crippled);
            if (crippled) continue;
            const int L = level - 1;
            // The margin covers the 0.01 s step already run.
            EXPECT_NEAR(controlled->getStatusEffectTime(34), T(TalentAttr::RapidSeconds + L), 0.02f);
            EXPECT_FLOAT_EQ(controlled->effects[34].magnitude, T(TalentAttr::RapidAttackRate + L));
            EXPECT_FLOAT_EQ(controlled->effects[31].magnitude, T(TalentAttr::RapidHaste + L));
        }
    }
}

TEST_F(GunnerKinds, SkillsPlayTheirSoundAndMoveTheBarByTheirEssence) {
    const struct { int skill; SoundId sound; float essence; int marker; } cases[] = {
        {45, SoundId::GunnerExplosiveShot, -20, 53},
        {47, SoundId::GunnerPiercingShot, -12, 53},
        {48, SoundId::GunnerRocketJump, 12, 52},
        {49, SoundId::GunnerSpree, 20, 52},
    };
    for (const auto& c : cases) {
        makeHeroes(Gunner);
        // Starting at 50 leaves room both ways: the Blast's -20 ends at 30 and Rapid's 20 ends at
        // 70.
        balance = 50.0f;
        int before = plays(c.sound);
        executeSkill(c.skill, local, local, 1.0f, 0, 0, 100, 0, 0);
        EXPECT_EQ(plays(c.sound), before + 1) << c.skill;
        EXPECT_FLOAT_EQ(balance, 50.0f + c.essence) << c.skill;
        // The marker's kind follows the sign of the essence: 53 for the skills that lower the bar,
        // 52 for those that raise it.
        EXPECT_EQ(ofKind(c.marker).size(), 1u) << c.skill;
    }
}

}  // namespace
