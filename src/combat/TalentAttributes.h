#pragma once
// The numbers behind every hero skill, class and talent level: 216 floats read
// from data/savedata/TalentAttributes.txt. The meaning of each entry is listed
// in data/savedata/README.md; the names below mark the first entry of a group.
// A three-entry row holds levels 1, 2, 3; a four-entry class group is indexed
// by HeroClass.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

constexpr int kTalentAttributeCount = 216;
constexpr const char* kTalentAttributesFile = "data\\savedata\\TalentAttributes.txt";

namespace TalentAttr {
constexpr int HookDamage = 0, HookReach = 3;
constexpr int StompDamage = 8, StompRadius = 11, StompStun = 14;
constexpr int StompAftershockSlow = 17, StompAftershockAttackRate = 18, StompAftershockLife = 19;
constexpr int RushDamage = 20, RushDistance = 23, RushWeakenMagnitude = 26, RushWeakenSeconds = 27;
constexpr int ProtectReduction = 28, ProtectHeal = 31, ProtectSeconds = 34;
constexpr int ChainHealBeam = 35, ChainHealBurst = 38, ChainHealHopRange = 41;
constexpr int ChainHealRegenFactor = 44, ChainHealRegenSeconds = 45;
constexpr int ReverseMagnitude = 46, ReverseSeconds = 49, ReverseReflect = 52, ReverseSize = 53;
constexpr int InnoculateHaste = 54, InnoculateReduction = 57, InnoculateSeconds = 60;
constexpr int InnoculateDamage = 63, InnoculateSlow = 66, InnoculateRadius = 69;
constexpr int HealBlastDamage = 72, HealBlastRadius = 75, HealBlastHeal = 78, HealBlastLife = 81;
constexpr int HealBlastReduction = 84, HealBlastReductionSeconds = 85;
constexpr int PierceDamage = 86, PierceRange = 89, PierceArmourBreak = 92, PierceArmourBreakSeconds = 93;
constexpr int BlastDamage = 94, BlastRadius = 97, BlastFollowUpDamage = 100, BlastFollowUpLife = 101;
constexpr int JumpDamage = 102, JumpRange = 105, JumpPush = 108;
constexpr int JumpSlow = 111, JumpAttackRate = 112, JumpEffectSeconds = 113;
constexpr int RapidAttackRate = 114, RapidHaste = 117, RapidDamage = 120, RapidSeconds = 123;
constexpr int RapidSideShotDamage = 127;
constexpr int VortexDamage = 128, VortexRadius = 131, VortexLife = 134;
constexpr int FlamesDamage = 137, FlamesRate = 140, FlamesLife = 143, FlamesParticleTarget = 146;
constexpr int ShieldDamage = 147, ShieldLife = 150, ShieldOrbDamage = 153, ShieldOrbRange = 156;
constexpr int ShieldOrbStun = 159;
constexpr int ChainNovaDamage = 162, ChainNovaBurstDamage = 165, ChainNovaBurstRadius = 168;
constexpr int ChainNovaSlow = 171, ChainNovaAttackRate = 174, ChainNovaEffectSeconds = 177;
constexpr int ChainNovaFieldRadius = 180, ChainNovaFieldLife = 181, ChainNovaFieldSlow = 182;
constexpr int ChainNovaRange = 183;
constexpr int CounterHpBonus = 185;  // + counter 1 or 2
constexpr int CounterReduction = 188;  // + counter 1 or 2
constexpr int ClassMaxHP = 192, ClassReduction = 196, ClassAttackSpeed = 200, ClassMoveSpeed = 204;
constexpr int ClassBasicRange = 208, ClassBasicDamage = 212;
}  // namespace TalentAttr

struct TalentAttributes {
    std::array<float, kTalentAttributeCount> values{};

    // Entry i; 0 for an index outside the table.
    float at(int i) const { return (i >= 0 && i < kTalentAttributeCount) ? values[i] : 0.0f; }
    float operator[](int i) const { return at(i); }
    // Entry first + level - 1 of a three-entry row; the level is clamped to 1..3
    // so that a stray level can never read a neighbouring group.
    float row(int first, int level) const;
    // Entry first + heroClass of a class group (class clamped to 0..3).
    float ofClass(int first, int heroClass) const;

    float heroMaxHP(int heroClass) const { return ofClass(TalentAttr::ClassMaxHP, heroClass); }
    // The hero's base defence, log2(1 / (1 - reduction)).
    float heroDefence(int heroClass) const;
    float heroAttackSpeed(int heroClass) const { return ofClass(TalentAttr::ClassAttackSpeed, heroClass); }
    float heroMoveSpeed(int heroClass) const { return ofClass(TalentAttr::ClassMoveSpeed, heroClass); }
    float basicRange(int heroClass) const { return ofClass(TalentAttr::ClassBasicRange, heroClass); }
    float basicDamage(int heroClass) const { return ofClass(TalentAttr::ClassBasicDamage, heroClass); }
    // Bonus of a class counter 0..2 (0 gives none): the two values handed to
    // Human::applyTalentBonus.
    float counterHpBonus(int counter) const;
    float counterReduction(int counter) const;
};

// The process-wide table.
TalentAttributes& talentAttributes();

// One number from the start of a text with the stream rules (leading white
// space, sign, digits; the rest ignored). Nothing when no number starts the
// text, it does not fit, or (floats) it is not finite.
std::optional<int32_t> parseInt(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

// Read the attribute file into the table: value k (odd line 2k + 1) into entry k.
// False when the file cannot be opened (the table is left as it was). A value
// line that holds no number leaves its entry and is reported; a file with fewer
// than 216 values fills what it has and says so in one line.
bool loadTalentAttributes(const std::string& path);
// What keeps the attribute file from filling the whole table (missing, fewer
// than 216 values, a value that is not a number), with the folder the game
// looked in; nothing when it is complete. Heroes built from a partial table
// would have no hit points, so the game does not start on one.
std::optional<std::string> talentAttributesProblem(const std::string& path);
// Read the tutorial's 24 profile values into the live profile (levels clamped to
// 1..3, points to 0..6, counters to 0..2). False when the file cannot be opened.
bool loadTutorialTalentProfile(const std::string& path);
