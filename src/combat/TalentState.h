#pragma once
// Everything the talent system keeps for the whole run, in one place so that
// start-up and tests can put it back with one call.

#include <array>
#include <string>
#include <vector>

#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"

struct TalentState {
    TalentProfile liveTalentProfile;    // the local player's profile in play
    TalentProfile editedTalentProfile;  // the lobby's working copy
    std::array<TalentProfile, 4> slotTalentProfiles;  // what other players sent, by slot
    TalentAttributes attributes;        // the 216 values, zero until loaded
    std::vector<std::string> rawSkillTooltips;  // blocks in file order
    std::vector<std::string> SkillTooltips;     // 16 built texts by profile index

    void reset();
};

TalentState& talentState();
void resetTalentState();
