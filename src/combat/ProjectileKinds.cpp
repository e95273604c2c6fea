#include "combat/ProjectileKinds.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "combat/TalentProfile.h"
#include "world/Hooks.h"

namespace {

constexpr int kKindCount = 77;

std::array<ProjectileKindOps, kKindCount> buildTable() {
    std::array<ProjectileKindOps, kKindCount> table{};
    return table;
}

}  // namespace

const ProjectileKindOps& projectileKindOps(int kind) {
    static const std::array<ProjectileKindOps, kKindCount> table = buildTable();
    static const ProjectileKindOps none{};
    if (kind < 0 || kind >= kKindCount) return none;
    return table[static_cast<size_t>(kind)];
}

int projectileTalentLevel(int owner, int talentIndex) {
    int localSlot = hookLocalSlot();
    const TalentProfile* profile = talentProfileOf(owner, owner == localSlot, localSlot);
    int level = profile ? profile->level(talentIndex) : 1;
    // Profiles of other players come from the network: never trust the range.
    return std::clamp(level, 1, kTalentMaxLevel) - 1;
}
