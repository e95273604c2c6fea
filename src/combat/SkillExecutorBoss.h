#pragma once
// The executor's boss and level-event branches: the Wolf's pounce and its
// end (16, 17), the blast marker (27), the Snake's look swap, spit, leap,
// burrow and blast (29 to 33), the boss attacks that spawn kinds 55 to 70
// (65 to 78, 80, 81), the Keeper's leap wind-up (79) and an enemy's new
// attack point (82). executeSkill hands these ids here.

#include "net/CastRecord.h"

class Projectile;

bool isBossSkill(int skillId);
// As executeSkill: the principal projectile spawned, or none.
Projectile* executeBossSkill(const CastRecord& record);
