// The shipped talent files, read through the game's own loaders.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
#include "combat/TalentTooltips.h"

namespace {

using namespace TalentAttr;

constexpr const char* kAttributes = "data\\savedata\\TalentAttributes.txt";
constexpr const char* kTutorial = "data\\savedata\\TalentProfileTutorial.txt";
constexpr const char* kTooltips = "data\\levels\\SkillTooltips.txt";

// First entries of every three-entry row (levels 1, 2, 3).
constexpr int kRows[] = {
    HookDamage, HookReach, StompDamage, StompRadius, StompStun, RushDamage, RushDistance, ProtectReduction,
    ProtectHeal, ChainHealBeam, ChainHealBurst, ChainHealHopRange, ReverseMagnitude, ReverseSeconds,
    InnoculateHaste, InnoculateReduction, InnoculateSeconds, InnoculateDamage, InnoculateSlow, InnoculateRadius,
    HealBlastDamage, HealBlastRadius, HealBlastHeal, HealBlastLife, PierceDamage, PierceRange, BlastDamage,
    BlastRadius, JumpDamage, JumpRange, JumpPush, RapidAttackRate, RapidHaste, RapidDamage, RapidSeconds,
    VortexDamage, VortexRadius, VortexLife, FlamesDamage, FlamesRate, FlamesLife, ShieldDamage, ShieldLife,
    ShieldOrbDamage, ShieldOrbRange, ShieldOrbStun, ChainNovaDamage, ChainNovaBurstDamage, ChainNovaBurstRadius,
    ChainNovaSlow, ChainNovaAttackRate, ChainNovaEffectSeconds, ChainNovaRange,
};

class TalentDataTest : public ::testing::Test {
protected:
    void SetUp() override { resetTalentState(); }
    void TearDown() override { resetTalentState(); }
};

// "+50%", "1.5", "20%" -> 0.5, 1.5, 0.2; nothing for a word that is no number.
std::optional<float> optionValue(std::string word) {
    bool percent = !word.empty() && word.back() == '%';
    if (percent) word.pop_back();
    if (!word.empty() && word.front() == '+') word.erase(0, 1);
    std::optional<float> v = parseFloat(word);
    if (!v) return v;
    return percent ? *v / 100.0f : *v;
}

}  // namespace

TEST_F(TalentDataTest, AttributesLoadWholeAndMakeSense) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadTalentAttributes(kAttributes));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const TalentAttributes& t = talentAttributes();
    for (int k = 0; k < kTalentAttributeCount; ++k) EXPECT_TRUE(std::isfinite(t.at(k))) << k;

    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        // A spike trap (350 at two players or fewer) must not kill a fresh hero.
        EXPECT_GT(t.heroMaxHP(c) * (1 - t.ofClass(ClassReduction, c)), 350.0f);
        EXPECT_GE(t.ofClass(ClassReduction, c), 0.0f);
        EXPECT_LT(t.ofClass(ClassReduction, c), 0.9f);
        EXPECT_GT(t.heroAttackSpeed(c), 0.1f);
        // Heroes outrun the common slime (190) and the hatchling (220).
        EXPECT_GT(t.heroMoveSpeed(c), 220.0f);
        EXPECT_GT(t.basicRange(c), 0.0f);
        EXPECT_GT(t.basicDamage(c), 0.0f);
    }
    // Only the Knight fights in melee; the others reach the 500 units they attack from.
    EXPECT_LT(t.basicRange(0), 200.0f);
    for (int c = 1; c < 4; ++c) EXPECT_GE(t.basicRange(c), 500.0f) << c;

    // Every level is felt: each row grows from level to level.
    for (int first : kRows) {
        EXPECT_LT(t.row(first, 1), t.row(first, 2)) << first;
        EXPECT_LT(t.row(first, 2), t.row(first, 3)) << first;
    }
    // Slows are subtracted from a speed factor of 1: they must leave some speed.
    for (int i : {StompAftershockSlow, InnoculateSlow, InnoculateSlow + 1, InnoculateSlow + 2, JumpSlow,
                  ChainNovaSlow, ChainNovaSlow + 1, ChainNovaSlow + 2, ChainNovaFieldSlow}) {
        EXPECT_GT(t.at(i), 0.0f) << i;
        EXPECT_LT(t.at(i), 0.8f) << i;
    }
    // Damage reductions given to heroes stay below 1 (1 would be infinite defence).
    for (int i : {ProtectReduction + 2, InnoculateReduction + 2, HealBlastReduction, CounterReduction + 2})
        EXPECT_LT(t.at(i), 0.9f) << i;
    EXPECT_EQ(t.counterHpBonus(0), 0.0f);
    EXPECT_LT(t.counterHpBonus(1), t.counterHpBonus(2));
    EXPECT_LT(t.counterReduction(1), t.counterReduction(2));
    EXPECT_EQ(t.at(FlamesParticleTarget), std::trunc(t.at(FlamesParticleTarget)));
}

TEST_F(TalentDataTest, TutorialProfileIsALegalKnightProfileWithTheTutorialSkills) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadTutorialTalentProfile(kTutorial));
    EXPECT_TRUE(validateTalentProfile());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const TalentProfile& p = *getLiveTalentProfile();
    // The tutorial teaches Stomp and Rush and locks Hook and Protect.
    EXPECT_EQ(p.levels[TalentStomp], 3);
    EXPECT_EQ(p.levels[TalentRush], 3);
    EXPECT_EQ(p.levels[TalentHook], 1);
    EXPECT_EQ(p.levels[TalentProtect], 1);
    EXPECT_EQ(p.points[0], 0);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(p.points[c], 6);
    EXPECT_EQ(p.counters, (std::array<int32_t, 4>{0, 0, 0, 0}));
}

TEST_F(TalentDataTest, TooltipsShowTheLevelValuesOfTheAttributeTable) {
    ASSERT_TRUE(loadTalentAttributes(kAttributes));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(loadSkillTooltips(kTooltips));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const TalentState& s = talentState();
    ASSERT_EQ(s.rawSkillTooltips.size(), 16u);
    const char* titles[16] = {"Sword Hook",        "Massive Stomp", "Dash Strike",  "Protect the People",
                              "Shadow Heal",       "Reverse Damage", "Innoculate",  "Healing Blast",
                              "Piercing Shot",     "Explosive Round", "Rocket Jump", "Rapid Fire",
                              "Vortex",            "Flame Overcharge", "Charged Lightning", "Chain Nova"};
    const TalentAttributes& t = talentAttributes();
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(titles[i]);
        const std::string& raw = s.rawSkillTooltips[i];
        EXPECT_EQ(raw.substr(0, raw.find('\n')), titles[i]);
        // Every options line names a row of the table, in level order.
        std::istringstream lines(raw);
        std::string line;
        int options = 0;
        while (std::getline(lines, line)) {
            size_t m = line.find("<custom>");
            if (m == std::string::npos) continue;
            ++options;
            std::istringstream words(line.substr(m + 8));
            std::string a, slash1, b, slash2, c;
            words >> a >> slash1 >> b >> slash2 >> c;
            ASSERT_EQ(slash1 + slash2, "//") << line;
            auto va = optionValue(a), vb = optionValue(b), vc = optionValue(c);
            ASSERT_TRUE(va && vb && vc) << line;
            bool found = false;
            for (int first : kRows)
                found = found || (std::fabs(t.row(first, 1) - *va) < 1e-4f && std::fabs(t.row(first, 2) - *vb) < 1e-4f &&
                                  std::fabs(t.row(first, 3) - *vc) < 1e-4f);
            EXPECT_TRUE(found) << "no table row holds " << line;
        }
        EXPECT_GE(options, 2);
        // Built at each level, every options tag colours exactly the option of that level.
        for (int level = 1; level <= 3; ++level) {
            std::string built = buildSkillTooltip(raw, level);
            size_t count = 0;
            for (size_t p = built.find(kTooltipHighlight); p != std::string::npos;
                 p = built.find(kTooltipHighlight, p + 1))
                ++count;
            bool hasLevel3Passage = raw.find("<custom1") != std::string::npos;
            EXPECT_EQ(count, static_cast<size_t>(options) + (level == 3 && hasLevel3Passage ? 1 : 0)) << level;
            EXPECT_EQ(built.find("<custom"), std::string::npos);
        }
    }
    ASSERT_EQ(s.SkillTooltips.size(), 16u);
    // Built from the edited profile, which starts at level 1 everywhere.
    EXPECT_NE(s.SkillTooltips[TalentHook].find(std::string(kTooltipHighlight) + "80" + kTooltipHighlightEnd),
              std::string::npos);
}
