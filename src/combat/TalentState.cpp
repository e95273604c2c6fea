/*
 * Holds the one shared talent state, created and reset on first use and put back to defaults by
 * the same reset.
 */
#include "combat/TalentState.h"

void TalentState::reset() {
    liveTalentProfile.reset();
    editedTalentProfile.reset();
    for (TalentProfile& p : slotTalentProfiles) p.reset();
    attributes.values.fill(0.0f);
    rawSkillTooltips.clear();
    // Sixteen empty texts, so lookups work before tooltips are built.
    SkillTooltips.assign(kTalentCount, std::string());
}

TalentState& talentState() {
    static TalentState state = [] {
        TalentState s;
        s.reset();
        return s;
    }();
    return state;
}

void resetTalentState() { talentState().reset(); }

TalentAttributes& talentAttributes() { return talentState().attributes; }
