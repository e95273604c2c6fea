#include "combat/ProjectileKinds.h"

#include <array>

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
