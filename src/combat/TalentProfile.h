#pragma once
// A player's talents: four skill levels per class, one point pool per class and
// a counter per class; the rules that spend and refund points; and the 15-bit
// TalentCode that carries one class's talents over the network.

#include <array>
#include <cstdint>

// Hero classes, as everywhere else in the game.
constexpr int kHeroClassCount = 4;
constexpr int kTalentCount = 16;           // HeroClass * 4 + skill position
constexpr int kTalentPointsPerClass = 6;
constexpr int kTalentMaxLevel = 3;
constexpr int kTalentMaxCounter = 2;

// Profile index (HeroClass * 4 + skill position Q W E R) of each talent.
enum TalentIndex : int {
    TalentHook = 0, TalentStomp = 1, TalentRush = 2, TalentProtect = 3,
    TalentChainHeal = 4, TalentReverse = 5, TalentInnoculate = 6, TalentHealBlast = 7,
    TalentPierce = 8, TalentBlast = 9, TalentJump = 10, TalentRapid = 11,
    TalentVortex = 12, TalentFlames = 13, TalentShield = 14, TalentChainNova = 15,
};

struct TalentProfile {
    std::array<int32_t, kTalentCount> levels{};
    std::array<int32_t, kHeroClassCount> points{};
    std::array<int32_t, kHeroClassCount> counters{};

    TalentProfile() { reset(); }
    // Every level 1, every pool 6, every counter 0.
    TalentProfile& reset();
    // Level of a talent by profile index, 1..3 for a legal profile.
    int level(int index) const { return (index >= 0 && index < kTalentCount) ? levels[index] : 1; }
    bool operator==(const TalentProfile&) const = default;
};

// Points a talent at this level has cost: 0, 1 or 3; anything else counts 0.
int talentCost(int level);
// Cost of its four levels plus its unspent points equals 6. Counters are not counted.
bool isClassLegal(const TalentProfile& profile, int heroClass);
bool isProfileLegal(const TalentProfile& profile);

// --- Key-based operations on the edited profile -------------------------------
// A TalentKey is a character code 0x22.. naming a talent or a counter; the
// checks take key - 0x22, an index 0..59 of which only 20 name something.
constexpr int kTalentKeyBase = 0x22;
constexpr int kTalentKeyIndexCount = 60;
constexpr int kCounterKeyIndexFirst = 56;  // Knight, Healer, Gunner, Mage counters

// Profile index named by a key index, or -1 (counters and unused indices).
int talentOfKeyIndex(int keyIndex);
// Key index of a profile index 0..15 (the lobby's rows), or -1. The lobby and
// the key checks number talents differently; this is the one conversion.
int keyIndexOfTalent(int profileIndex);
// Class whose counter a key index names, or -1.
int counterClassOfKeyIndex(int keyIndex);

// Rules on any profile (the process-wide forms below use the edited one).
bool canRaiseTalent(const TalentProfile& profile, int keyIndex);
bool canLowerTalent(const TalentProfile& profile, int keyIndex);
// Apply one step when allowed; returns whether anything changed.
bool raiseTalent(TalentProfile& profile, int keyIndex);
bool lowerTalent(TalentProfile& profile, int keyIndex);

// On editedTalentProfile.
bool canRaiseTalent(int keyIndex);
bool canLowerTalent(int keyIndex);
// Raise by key (the character code itself) when allowed; the tooltips are
// rebuilt in every case, also for a refused raise or a key that names nothing.
void upgradeTalent(int key);
// The refund step the customisation view applies, by key; tooltips rebuilt always.
void downgradeTalent(int key);

// --- Process-wide profiles ---------------------------------------------------
TalentProfile* getLiveTalentProfile();
TalentProfile* getEditedTalentProfile();
// Four default per-slot profiles (the main menu and the lobby do this on opening).
void resetSlotTalentProfiles();
// The live profile for the local slot when preferLive is set, else the slot's
// received profile; nullptr for a slot outside 0..3.
TalentProfile* talentProfileOf(int slot, bool preferLive, int localSlot);
// Reset the live profile whole when any class is illegal, with one stdout line.
// Returns true when the profile was legal.
bool validateTalentProfile();

// --- TalentCode ----------------------------------------------------------------
constexpr uint32_t kDefaultTalentCode = 0x249;
constexpr uint32_t kTalentCodeMask = 0x7FFF;  // bits 15..31 carry nothing

// Profile indices of the four level fields of a class, from bit 0 upward.
const std::array<int, 4>& talentCodeOrder(int heroClass);

// Overwrite bits 0..14 of code with heroClass's fields of profile (a class
// above 3 packs as the Mage).
uint32_t packTalentCode(uint32_t code, const TalentProfile& profile, int heroClass);
// The local player's class from the live profile.
uint32_t packLocalTalentCode(uint32_t code, int localHeroClass);
// For the room layer: the local slot packs the live profile with the local
// class, any other slot its received profile with the class the slot table holds.
uint32_t packTalentCode(uint32_t code, int slot, int slotHeroClass, int localSlot, int localHeroClass);
// Write heroClass's four levels and counter from code into profile; levels are
// clamped to 1..3 and the counter to 0..2 (codes come from the network). A class
// outside 0..3 is refused: returns false and leaves profile untouched.
bool unpackTalentCode(TalentProfile& profile, uint32_t code, int heroClass);
