// The skill preview's demonstrations as data: what each skill stages at each
// level and which cast shows it.
#include <gtest/gtest.h>

#include "combat/TalentAttributes.h"
#include "frontend/SkillPreview.h"
#include "frontend/SkillPreviewStaging.h"

namespace {

struct Expected {
    int skill;
    int skillId;
    size_t allies;
    size_t enemies[3];  // at levels 1, 2, 3
};

// Runs sixteen skills at levels 1 to 3 through skillStaging and compares the counts and the cast's
// id; positions are left to the next test. Row {0, 34, 0, {1, 1, 3}} reads: skill 0 casts id 34,
// stages no ally, and has one enemy at levels 1 and 2 but three at level 3.
TEST(SkillStaging, EachSkillStagesItsEnemiesAlliesAndCast) {
    const Expected table[] = {
        {0, 34, 0, {1, 1, 3}},  {1, 35, 0, {3, 3, 3}},  {2, 36, 0, {3, 3, 3}},  {3, 37, 2, {2, 2, 2}},
        {4, 39, 3, {1, 1, 1}},  {5, 43, 0, {2, 2, 2}},  {6, 38, 1, {2, 2, 2}},  {7, 42, 1, {1, 1, 1}},
        {8, 47, 0, {2, 2, 2}},  {9, 45, 0, {3, 3, 3}},  {10, 48, 0, {1, 1, 1}}, {11, 49, 0, {1, 1, 3}},
        {12, 54, 0, {2, 2, 2}}, {13, 57, 0, {1, 1, 2}}, {14, 50, 0, {2, 2, 3}}, {15, 52, 0, {2, 2, 2}},
    };
    TalentAttributes t;
    for (const Expected& e : table) {
        for (int level = 1; level <= 3; ++level) {
            const SkillStaging s = skillStaging(e.skill, level, t);
            EXPECT_EQ(s.cast.skillId, e.skillId) << "skill " << e.skill;
            EXPECT_EQ(s.allies.size(), e.allies) << "skill " << e.skill;
            // Levels start at 1, the array at 0.
            EXPECT_EQ(s.enemies.size(), e.enemies[level - 1]) << "skill " << e.skill << " level " << level;
        }
    }
}

TEST(SkillStaging, TheLevelAndTheTalentNumbersMoveTheStaging) {
    // Talent values are stored per level from the attribute's base index: + 2 is level 3, + 1 is
    // level 2. Entries not set here count as 0 in the results below.
    TalentAttributes t;
    t.values[TalentAttr::StompRadius + 2] = 300.0f;  // level 3
    t.values[TalentAttr::BlastRadius] = 200.0f;      // level 1
    t.values[TalentAttr::ChainHealHopRange + 1] = 400.0f;

    // Hook's board steps closer from level 2; Rush's group from level 3.
    EXPECT_FLOAT_EQ(skillStaging(0, 1, t).enemies[0].position.x, -120.0f);
    EXPECT_FLOAT_EQ(skillStaging(0, 2, t).enemies[0].position.x, -70.0f);
    EXPECT_FLOAT_EQ(skillStaging(2, 2, t).enemies[0].position.x, -350.0f);
    EXPECT_FLOAT_EQ(skillStaging(2, 3, t).enemies[0].position.x, -300.0f);
    // Stomp: v = radius / 2 + 100 to either side of the hero at (-250, 130).
    EXPECT_FLOAT_EQ(skillStaging(1, 3, t).enemies[0].position.x, -250.0f - 250.0f);
    // The level 1 radius is unset, so v = 0 / 2 + 100 = 100. Enemy 2 stands to the right of the
    // hero, where enemy 0 stood to the left.
    EXPECT_FLOAT_EQ(skillStaging(1, 1, t).enemies[2].position.x, -250.0f + 100.0f);
    // Blast: b = radius / 2.
    EXPECT_FLOAT_EQ(skillStaging(9, 1, t).enemies[1].position.x, -150.0f - 100.0f);
    // With a radius of 200, b is 100, which puts this enemy at 100 / 2 + 150 = 200.
    EXPECT_FLOAT_EQ(skillStaging(9, 1, t).enemies[2].position.y, 100.0f / 2.0f + 150.0f);
    // Chain Heal: the Healer ally at hop range / 2 + 100 from the hero at x -450.
    EXPECT_FLOAT_EQ(skillStaging(4, 2, t).allies[0].position.x, -450.0f + 200.0f + 100.0f);
}

TEST(SkillStaging, MarkedTargetsAndHitPoints) {
    TalentAttributes t;
    const SkillStaging shield = skillStaging(14, 1, t);
    EXPECT_TRUE(shield.cast.armShieldRelease);
    EXPECT_FLOAT_EQ(shield.heroHpFraction, 0.5f);
    EXPECT_TRUE(shield.enemies[1].target);
    const SkillStaging nova = skillStaging(15, 1, t);
    EXPECT_TRUE(nova.cast.targetsMarked);
    EXPECT_TRUE(nova.enemies[0].target);
    EXPECT_FLOAT_EQ(skillStaging(7, 1, t).allies[0].hpFraction, 1.0f / 3.0f);
    EXPECT_EQ(skillStaging(7, 1, t).cast.targetId, 2);
}

TEST(SkillPreviewTimings, CycleAndCastOffsetTables) {
    EXPECT_FLOAT_EQ(skillCycleTime(0), 3.2f);
    EXPECT_FLOAT_EQ(skillCastOffset(11), 1.4f);
    EXPECT_FLOAT_EQ(skillCycleTime(kPreviewBasicLoop), 2.5f);
    EXPECT_FLOAT_EQ(skillCastOffset(kPreviewBasicLoop), 0.2f);
    // An index without an entry, whether too high or negative, must give 0 and not read outside a
    // table. The basic loop has entries of its own.
    EXPECT_FLOAT_EQ(skillCycleTime(17), 0.0f);
    EXPECT_FLOAT_EQ(skillCycleTime(-1), 0.0f);
}

}  // namespace
