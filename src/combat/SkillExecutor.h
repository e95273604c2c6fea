#pragma once
// The skill executor: turns one cast record into its effects on this peer.
// Every peer runs it on every cast, so it reads nothing but the record and
// this peer's own copies of the world.

#include "net/CastRecord.h"

class Projectile;

// How far a hero skill moves the Tessarandel bar (positive towards WHITE);
// 0 for every other skill.
float skillEssence(int skillId);

// The record of those fields, in the executor's order (seed 0).
CastRecord makeCastRecord(int skillId, int targetId, int casterId, float power, float x, float y, float dx, float dy,
                          int affinity);

// The skill's effects; the principal projectile it spawned, or none. A
// skill without an entry does nothing.
Projectile* executeSkill(int skillId, int targetId, int casterId, float power, float x, float y, float dx, float dy,
                         int affinity);
Projectile* executeSkill(const CastRecord& record);
