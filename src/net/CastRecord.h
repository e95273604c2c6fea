#pragma once
// The 40-byte cast record: what a SkillCast message carries, field for field.

#include <cstdint>

struct CastRecord {
    int32_t casterId = 0;  // player slot 0..3, 4 for a trap, an enemy's network id
    int32_t targetId = 0;
    int32_t skillId = 0;
    int32_t affinity = 0;
    int32_t seed = 0;
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
    float power = 0.0f;
    bool operator==(const CastRecord&) const = default;
};
