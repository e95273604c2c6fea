/*
 * Keeps three kinds of talent profile in step for the lobby: the live one, the edited copy and one
 * per slot filled from received codes.
 */
#include "frontend/ScreenLobbyTalents.h"

#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
#include "combat/TalentTooltips.h"

void unpackSlotTalents(int slot, uint32_t code, int heroClass) {
    if (slot < 0 || slot > 3 || heroClass < 0 || heroClass > 3) return;
    TalentProfile& profile = talentState().slotTalentProfiles[slot];
    // Unpacking goes into a copy, which keeps the slot's levels for other classes and lets the
    // cost be checked before anything is stored.
    TalentProfile unpacked = profile;
    unpackTalentCode(unpacked, code, heroClass);
    int cost = 0;
    for (int row = 0; row < 4; ++row) cost += talentCost(unpacked.levels[heroClass * 4 + row]);
    // More levels than a class's points can buy: no legal profile sent it.
    if (cost > kTalentPointsPerClass) unpackTalentCode(unpacked, kDefaultTalentCode, heroClass);
    profile = unpacked;
}

void prepareLobbyTalents() {
    resetSlotTalentProfiles();
    // Validation comes before restoreEditedTalents, so the edited copy starts from the checked
    // profile.
    validateTalentProfile();
    loadSkillTooltips("data\\levels\\SkillTooltips.txt");
    restoreEditedTalents();
}

void restoreEditedTalents() {
    talentState().editedTalentProfile = talentState().liveTalentProfile;
}

uint32_t slotTalentCode(uint32_t code, int slot, int slotHeroClass, int localSlot,
                        int localHeroClass) {
    return packTalentCode(code, slot, slotHeroClass, localSlot, localHeroClass);
}
