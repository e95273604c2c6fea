#include "frontend/ScreenLobbyTalents.h"

#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
#include "combat/TalentTooltips.h"

void unpackSlotTalents(int slot, uint32_t code, int heroClass) {
    if (slot < 0 || slot > 3 || heroClass < 0 || heroClass > 3) return;
    unpackTalentCode(talentState().slotTalentProfiles[slot], code, heroClass);
}

void prepareLobbyTalents() {
    resetSlotTalentProfiles();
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
