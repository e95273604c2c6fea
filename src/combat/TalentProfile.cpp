/*
 * Spends and refunds talent points under fixed rules, and packs one class's talents into the low
 * 15 bits of a code and back. A step by key index is first resolved to a talent or a counter, then
 * checked, and only then applied to level and pool together. Steps made by key in the lobby act on
 * the edited profile and rebuild the tooltips, while validation and packing for the local slot use
 * the live profile. These profiles and the per-slot ones live in the shared TalentState, so a
 * change is visible at once to whoever holds a pointer to them.
 */
#include "combat/TalentProfile.h"

#include <algorithm>
#include <cstdio>

#include "combat/TalentState.h"
#include "combat/TalentTooltips.h"

TalentProfile& TalentProfile::reset() {
    levels.fill(1);
    points.fill(kTalentPointsPerClass);
    counters.fill(0);
    return *this;
}

// Total cost of having reached a level, not the price of one step: level 3 costs 3 because the
// step to 2 took 1 point and the step to 3 took 2 more. raiseTalent and lowerTalent must keep step
// prices that add up to these totals.
int talentCost(int level) {
    switch (level) {
    case 2: return 1;
    case 3: return 3;
    default: return 0;
    }
}

// The total must match exactly, so points left over count as well as points spent. Levels 3, 2, 1,
// 1 cost 3 + 1 = 4 and are legal only with 2 points in the pool.
bool isClassLegal(const TalentProfile& profile, int heroClass) {
    if (heroClass < 0 || heroClass >= kHeroClassCount) return false;
    // 64-bit sum: a hostile points value must not wrap into a legal total.
    int64_t total = profile.points[heroClass];
    for (int k = 0; k < 4; ++k) total += talentCost(profile.levels[heroClass * 4 + k]);
    return total == kTalentPointsPerClass;
}

bool isProfileLegal(const TalentProfile& profile) {
    for (int c = 0; c < kHeroClassCount; ++c)
        if (!isClassLegal(profile, c)) return false;
    return true;
}

// --- Keys ------------------------------------------------------------------------

namespace {

// Key index -> profile index for the 16 talents; the key order groups the
// talents differently from the profile, so both directions come from here.
constexpr std::array<std::pair<int, int>, kTalentCount> kKeyTalents{{
    {0, TalentHook},       {1, TalentStomp},    {2, TalentRush},      {3, TalentProtect},
    {4, TalentInnoculate}, {5, TalentChainHeal}, {8, TalentHealBlast}, {9, TalentReverse},
    {11, TalentBlast},     {13, TalentPierce},  {14, TalentJump},     {15, TalentRapid},
    {16, TalentShield},    {18, TalentChainNova}, {20, TalentVortex}, {23, TalentFlames},
}};

}  // namespace

// Key indices have gaps: 5 is TalentChainHeal and 8 is TalentHealBlast, but 6 and 7 match no pair
// and give -1.
int talentOfKeyIndex(int keyIndex) {
    for (const auto& [key, talent] : kKeyTalents)
        if (key == keyIndex) return talent;
    return -1;
}

int keyIndexOfTalent(int profileIndex) {
    for (const auto& [key, talent] : kKeyTalents)
        if (talent == profileIndex) return key;
    return -1;
}

int counterClassOfKeyIndex(int keyIndex) {
    if (keyIndex >= kCounterKeyIndexFirst && keyIndex < kCounterKeyIndexFirst + kHeroClassCount)
        return keyIndex - kCounterKeyIndexFirst;
    return -1;
}

// Levels outside 1..3, counters outside 0..2 and negative pools never move: a
// step from there could only make the profile less legal.
bool canRaiseTalent(const TalentProfile& profile, int keyIndex) {
    // Talent keys end at index 23 and counter keys start at 56, so a key can never match both
    // branches. The price of a step is the current level, which is why the pool is compared with
    // it; t / 4 is the class, since a profile index is class * 4 + position.
    if (int t = talentOfKeyIndex(keyIndex); t >= 0) {
        int level = profile.levels[t];
        return level >= 1 && level < kTalentMaxLevel && profile.points[t / 4] >= level;
    }
    if (int c = counterClassOfKeyIndex(keyIndex); c >= 0) {
        int counter = profile.counters[c];
        return counter >= 0 && counter < kTalentMaxCounter && profile.points[c] >= 1;
    }
    return false;
}

bool canLowerTalent(const TalentProfile& profile, int keyIndex) {
    if (int t = talentOfKeyIndex(keyIndex); t >= 0) {
        int level = profile.levels[t];
        // Level 1 is the floor and has nothing to refund.
        return level >= 2 && level <= kTalentMaxLevel;
    }
    if (int c = counterClassOfKeyIndex(keyIndex); c >= 0) {
        int counter = profile.counters[c];
        return counter >= 1 && counter <= kTalentMaxCounter;
    }
    return false;
}

bool raiseTalent(TalentProfile& profile, int keyIndex) {
    if (!canRaiseTalent(profile, keyIndex)) return false;
    if (int t = talentOfKeyIndex(keyIndex); t >= 0) {
        // Pay before raising, because the price is the old level. From level 2 with 5 points this
        // leaves 3 points at level 3; in the other order it would charge 3 instead of 2.
        profile.points[t / 4] -= profile.levels[t];
        profile.levels[t] += 1;
    } else {
        // The check above passed and the key is no talent, so this class index cannot be -1.
        int c = counterClassOfKeyIndex(keyIndex);
        profile.points[c] -= 1;
        profile.counters[c] += 1;
    }
    return true;
}

bool lowerTalent(TalentProfile& profile, int keyIndex) {
    if (!canLowerTalent(profile, keyIndex)) return false;
    if (int t = talentOfKeyIndex(keyIndex); t >= 0) {
        // Lower first, because the refund is the new level: going from 3 to 2 returns 2 points,
        // from 2 to 1 returns 1. This mirrors raiseTalent, so a raise followed by a lower restores
        // the pool.
        profile.levels[t] -= 1;
        profile.points[t / 4] += profile.levels[t];
    } else {
        int c = counterClassOfKeyIndex(keyIndex);
        profile.counters[c] -= 1;
        profile.points[c] += 1;
    }
    return true;
}

bool canRaiseTalent(int keyIndex) { return canRaiseTalent(talentState().editedTalentProfile, keyIndex); }
bool canLowerTalent(int keyIndex) { return canLowerTalent(talentState().editedTalentProfile, keyIndex); }

void upgradeTalent(int key) {
    // A character below the base gives a negative index, which matches no talent or counter and is
    // refused like other unused keys.
    raiseTalent(talentState().editedTalentProfile, key - kTalentKeyBase);
    buildSkillTooltips();
}

void downgradeTalent(int key) {
    lowerTalent(talentState().editedTalentProfile, key - kTalentKeyBase);
    buildSkillTooltips();
}

// --- Process-wide profiles -----------------------------------------------------

TalentProfile* getLiveTalentProfile() { return &talentState().liveTalentProfile; }
TalentProfile* getEditedTalentProfile() { return &talentState().editedTalentProfile; }

void resetSlotTalentProfiles() {
    for (TalentProfile& p : talentState().slotTalentProfiles) p.reset();
}

TalentProfile* talentProfileOf(int slot, bool preferLive, int localSlot) {
    TalentState& s = talentState();
    // Tested before the range check, so with preferLive the live profile is returned even when the
    // local slot number lies outside the array.
    if (slot == localSlot && preferLive) return &s.liveTalentProfile;
    if (slot < 0 || slot >= static_cast<int>(s.slotTalentProfiles.size())) return nullptr;
    return &s.slotTalentProfiles[slot];
}

bool validateTalentProfile() {
    TalentProfile& live = talentState().liveTalentProfile;
    if (isProfileLegal(live)) return true;
    std::printf("Illegal profile detected, reseting to default...\n");
    live.reset();
    return false;
}

// --- TalentCode -------------------------------------------------------------------

const std::array<int, 4>& talentCodeOrder(int heroClass) {
    // Packing and unpacking both walk this table, and its order is not the profile order: for the
    // first class, bits 3..5 hold TalentRush and bits 6..8 TalentStomp. Changing a row changes the
    // meaning of codes exchanged with other players.
    static constexpr std::array<std::array<int, 4>, kHeroClassCount> kOrder{{
        {TalentHook, TalentRush, TalentStomp, TalentProtect},
        {TalentInnoculate, TalentHealBlast, TalentChainHeal, TalentReverse},
        {TalentPierce, TalentBlast, TalentJump, TalentRapid},
        {TalentShield, TalentChainNova, TalentVortex, TalentFlames},
    }};
    return kOrder[std::clamp(heroClass, 0, kHeroClassCount - 1)];
}

uint32_t packTalentCode(uint32_t code, const TalentProfile& profile, int heroClass) {
    // As unsigned: anything above the Mage packs as the Mage.
    int c = static_cast<unsigned>(heroClass) > 3u ? 3 : heroClass;
    const auto& order = talentCodeOrder(c);
    // The counter takes bits 12..14 and the four levels take three bits each below it. Four levels
    // of 1 with counter 0 give 1 + 8 + 64 + 512 = 0x249, the default code.
    uint32_t fields = (static_cast<uint32_t>(profile.counters[c]) & 7u) << 12;
    for (int f = 0; f < 4; ++f)
        fields |= (static_cast<uint32_t>(profile.levels[order[f]]) & 7u) << (3 * f);
    return (code & ~kTalentCodeMask) | fields;
}

uint32_t packLocalTalentCode(uint32_t code, int localHeroClass) {
    return packTalentCode(code, talentState().liveTalentProfile, localHeroClass);
}

uint32_t packTalentCode(uint32_t code, int slot, int slotHeroClass, int localSlot, int localHeroClass) {
    if (slot == localSlot) return packLocalTalentCode(code, localHeroClass);
    const TalentProfile* p = talentProfileOf(slot, false, localSlot);
    // A slot without a profile leaves the caller's code unchanged.
    if (!p) return code;
    return packTalentCode(code, *p, slotHeroClass);
}

// Only this class's levels and counter are written. The point pool is not part of the code and
// keeps its previous value.
bool unpackTalentCode(TalentProfile& profile, uint32_t code, int heroClass) {
    if (heroClass < 0 || heroClass >= kHeroClassCount) return false;
    const auto& order = talentCodeOrder(heroClass);
    for (int f = 0; f < 4; ++f)
        profile.levels[order[f]] = std::clamp(static_cast<int>((code >> (3 * f)) & 7u), 1, kTalentMaxLevel);
    // Three bits can hold up to 7, so a received 7 becomes 2 here, and a level field of 0 becomes
    // 1 above.
    profile.counters[heroClass] = std::clamp(static_cast<int>((code >> 12) & 7u), 0, kTalentMaxCounter);
    return true;
}
