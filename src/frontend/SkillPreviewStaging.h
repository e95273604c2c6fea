#pragma once
// The sixteen demonstrations of the skill preview as data: where the hero,
// its allies and the practice enemies stand for a skill at a talent level,
// and the cast that shows the skill off.

#include <vector>

#include "engine/Vec2.h"

struct TalentAttributes;

struct StagedAlly {
    int index = 0;  // world hero by class: 1 Healer, 2 Gunner, 3 Mage
    Vec2 position;
    float hpFraction = 1.0f;
};

struct StagedEnemy {
    int kind = 0;
    Vec2 position;
    bool target = false;  // the demonstration's marked target
};

// Where a cast's origin or aim comes from at the moment of the cast.
enum class CastPoint {
    Fixed,          // the point given
    Hero,           // the hero's position
    FromHero,       // the point given minus the hero's position (a direction)
    Ally,           // ally 2's position, plus the point given
    Target,         // the marked target's position
};

struct StagedCast {
    int skillId = 0;
    bool targetsMarked = false;  // targetId: the marked enemy's network id
    int targetId = 0;
    CastPoint originFrom = CastPoint::Hero;
    Vec2 origin;
    CastPoint aimFrom = CastPoint::Fixed;
    Vec2 aim;
    bool faceAim = false;            // the hero turns to the aim point after the cast
    bool armShieldRelease = false;   // the release follows in the same cycle
};

struct SkillStaging {
    Vec2 hero;
    float heroHpFraction = 1.0f;
    bool heroFacingLeft = false;
    bool heroWalks = false;  // the hero walks to walkTo once placed
    Vec2 walkTo;
    std::vector<StagedAlly> allies;
    std::vector<StagedEnemy> enemies;
    StagedCast cast;
};

// The staging of skill 0..15 (class * 4 + row) at talent level 1..3.
SkillStaging skillStaging(int skill, int level, const TalentAttributes& attributes);
