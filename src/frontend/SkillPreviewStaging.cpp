/*
 * Builds the scene and the cast of each demonstration as plain values, keeping no state and
 * touching no world object. skillStaging picks a builder by class, and the builder switches on the
 * full skill number, with its last skill as the default case. Most positions are fixed; a few are
 * worked out from talent attributes so that the scene grows with the talent. The preview asks for
 * the same record twice, to place the figures and later to cast, so equal arguments must keep
 * giving equal results.
 */
#include "frontend/SkillPreviewStaging.h"

#include "combat/Enemy.h"
#include "combat/TalentAttributes.h"

namespace {

constexpr int kSlime = EnemySlime;
constexpr int kBoard = EnemyTargetBoard;
constexpr float kHalf = 0.5f;
constexpr float kThird = 1.0f / 3.0f;

// Fields not named here keep their defaults, so the cases that need targetsMarked, faceAim or
// armShieldRelease set them on the result.
StagedCast cast(int skillId, CastPoint originFrom, Vec2 origin, CastPoint aimFrom, Vec2 aim, int targetId = 0) {
    return StagedCast{.skillId = skillId, .targetId = targetId, .originFrom = originFrom, .origin = origin,
                      .aimFrom = aimFrom, .aim = aim};
}

// A cast from the hero at a fixed point (or (0, 0) for none).
StagedCast fromHero(int skillId, Vec2 aim = {}) { return cast(skillId, CastPoint::Hero, {}, CastPoint::Fixed, aim); }

SkillStaging knight(int skill, int level, const TalentAttributes& t) {
    SkillStaging s;
    switch (skill) {
    case 0: {  // Hook
        s.hero = {-475.0f, 50.0f};
        // From level 2 on the board stands 50 units further right.
        const Vec2 target = level == 1 ? Vec2{-120.0f, 200.0f} : Vec2{-70.0f, 200.0f};
        s.enemies = {{kBoard, target}};
        if (level == 3) s.enemies.insert(s.enemies.end(), {{kBoard, {30.0f, 250.0f}}, {kBoard, {-120.0f, 180.0f}}});
        // The aim is a direction: at level 1, (-120, 200) minus the hero's (-475, 50) gives (355,
        // 150).
        s.cast = cast(34, CastPoint::Hero, {}, CastPoint::FromHero, target);
        break;
    }
    case 1: {  // Stomp
        s.hero = {-250.0f, 130.0f};
        // The slimes move outwards as the attribute grows. A row value of 200 gives v = 200 and
        // puts them at (-450, 130), about (-133, 270) and (-50, 130).
        const float v = t.row(TalentAttr::StompRadius, level) * 0.5f + 100.0f;
        const Vec2 h = s.hero;
        s.enemies = {{kSlime, {h.x - v, h.y}}, {kSlime, {h.x + v / 3.0f + 50.0f, h.y + v - 60.0f}},
                     {kSlime, {h.x + v, h.y}}};
        s.cast = fromHero(35);
        break;
    }
    case 2: {  // Rush
        s.hero = {-475.0f, 50.0f};
        // The other two slimes are placed relative to this one, so the whole row shifts with the
        // level. The cast's direction follows too: (125, 50) below level 3, (175, 90) at level 3.
        const Vec2 target = level == 3 ? Vec2{-300.0f, 140.0f} : Vec2{-350.0f, 100.0f};
        s.enemies = {{kSlime, target}, {kSlime, target + Vec2{95.0f, 70.0f}}, {kSlime, target + Vec2{140.0f, 110.0f}}};
        s.cast = cast(36, CastPoint::Hero, {}, CastPoint::FromHero, target);
        break;
    }
    default: {  // Protect
        s.hero = {-360.0f, 250.0f};
        s.heroHpFraction = kHalf;
        // Both allies hang off the hero's position and each slime off an ally. This puts the
        // Gunner at (-360, 50) with a slime on its left, and the Mage at (-160, 50) with one on
        // its right.
        const Vec2 gunner = s.hero + Vec2{0.0f, -200.0f};
        const Vec2 mage = s.hero + Vec2{200.0f, -200.0f};
        s.allies = {{2, gunner, kHalf}, {3, mage, kHalf}};
        s.enemies = {{kSlime, mage + Vec2{130.0f, 0.0f}}, {kSlime, gunner + Vec2{-100.0f, -20.0f}}};
        s.cast = fromHero(37);
        break;
    }
    }
    return s;
}

SkillStaging healer(int skill, int level, const TalentAttributes& t) {
    SkillStaging s;
    switch (skill) {
    case 4: {  // Chain Heal
        s.hero = {-450.0f, 200.0f};
        s.heroHpFraction = kHalf;
        // Half the hop range goes into the gap between allies 2 and 1, so the chain is drawn wider
        // as the talent grows. With r = 200 ally 2 stands at (-350, 50), ally 1 at (-250, 30) and
        // the Mage at (-170, 100).
        const float r = t.row(TalentAttr::ChainHealHopRange, level);
        const Vec2 h = s.hero;
        const Vec2 mage{h.x + r / 2.0f + 180.0f, h.y - 100.0f};
        s.allies = {{1, {h.x + r / 2.0f + 100.0f, h.y - 170.0f}, kHalf},
                    {2, {h.x + 100.0f, h.y - 150.0f}, kHalf},
                    {3, mage, kHalf}};
        s.enemies = {{kSlime, mage + Vec2{80.0f, -80.0f}}};
        // The target id 2 and the Ally points name the same hero, the Gunner; changing one without
        // the other would split the cast's target from its position.
        s.cast = cast(39, CastPoint::Ally, {}, CastPoint::Ally, {}, 2);
        break;
    }
    case 5: {  // Reverse
        s.hero = {-200.0f, 100.0f};
        // One slime on each side of the hero, at (-100, 130) and (-320, 70), with the cast centred
        // on the hero.
        s.enemies = {{kSlime, s.hero + Vec2{100.0f, 30.0f}}, {kSlime, s.hero + Vec2{-120.0f, -30.0f}}};
        s.cast = cast(43, CastPoint::Hero, {}, CastPoint::Hero, {});
        break;
    }
    case 6:  // Innoculate
        s.hero = {-450.0f, 220.0f};
        s.allies = {{2, {-195.0f, 100.0f}}};
        s.enemies = {{kSlime, {0.0f, 260.0f}}, {kSlime, {25.0f, 200.0f}}};
        // The origin is an offset from the ally: with the Gunner still at (-195, 100) the cast
        // lands at (-145, 160), between it and the slimes.
        s.cast = cast(38, CastPoint::Ally, {50.0f, 60.0f}, CastPoint::Fixed, {});
        break;
    default: {  // Heal Blast
        s.hero = {-400.0f, 50.0f};
        const Vec2 gunner = s.hero + Vec2{220.0f, 100.0f};
        // At a third of its health the ally leaves plenty of room for the heal to show.
        s.allies = {{2, gunner, kThird}};
        s.enemies = {{kSlime, gunner + Vec2{120.0f, 40.0f}}};
        s.cast = cast(42, CastPoint::Ally, {}, CastPoint::Ally, {}, 2);
        break;
    }
    }
    return s;
}

SkillStaging gunner(int skill, int level, const TalentAttributes& t) {
    SkillStaging s;
    switch (skill) {
    case 8:  // Pierce
        s.hero = {-475.0f, 50.0f};
        s.enemies = {{kBoard, {-150.0f, 200.0f}}, {kBoard, {-250.0f, 120.0f}}};
        // The aim is the first board's position as a fixed point, not a direction. The extra shots
        // at level 3 in the preview go to the same point, so move them together.
        s.cast = fromHero(47, {-150.0f, 200.0f});
        break;
    case 9: {  // Blast
        s.hero = {-450.0f, 60.0f};
        // The second and third boards spread to either side as the radius grows: a row value of
        // 200 gives b = 100 and places them at (-250, 190) and (-150, 200).
        const float b = t.row(TalentAttr::BlastRadius, level) * 0.5f;
        s.enemies = {{kBoard, {-200.0f, 150.0f}}, {kBoard, {-150.0f - b, b + 90.0f}},
                     {kBoard, {b - 250.0f, b / 2.0f + 150.0f}}};
        s.cast = fromHero(45, {-240.0f, 180.0f});
        break;
    }
    case 10:  // Jump
        s.hero = {-100.0f, 250.0f};
        s.heroFacingLeft = true;
        // The hero walks left, away from the slime, and so has its back to it when the cast comes;
        // faceAim then turns it round.
        s.heroWalks = true;
        s.walkTo = {-450.0f, 60.0f};
        s.enemies = {{kSlime, {-25.0f, 300.0f}}};
        s.cast = fromHero(48, {-25.0f, 300.0f});
        s.cast.faceAim = true;
        break;
    default:  // Rapid
        s.hero = {-450.0f, 60.0f};
        if (level == 3)
            s.enemies = {{kBoard, {-160.0f, 230.0f}}, {kBoard, {-120.0f, 150.0f}}, {kBoard, {-80.0f, 75.0f}}};
        else
            s.enemies = {{kBoard, {-120.0f, 150.0f}}};
        // No aim is given. The shots around this cast are aimed by the preview's follow-ups, near
        // the board at (-120, 150).
        s.cast = fromHero(49);
        break;
    }
    return s;
}

SkillStaging mage(int skill, int level) {
    SkillStaging s;
    switch (skill) {
    case 12:  // Vortex
        s.hero = {-425.0f, 60.0f};
        s.heroHpFraction = kHalf;
        s.enemies = {{kSlime, {-100.0f, 300.0f}}, {kSlime, {-50.0f, 200.0f}}};
        // The origin is a fixed point between the hero and the slimes, so it does not depend on
        // where the hero stands.
        s.cast = cast(54, CastPoint::Fixed, {-170.0f, 200.0f}, CastPoint::Fixed, {});
        break;
    case 13:  // Flames
        s.hero = {-410.0f, 100.0f};
        s.enemies = {{kBoard, {-80.0f, 120.0f}}};
        if (level == 3) s.enemies.push_back({kBoard, {-120.0f, 275.0f}});
        s.cast = fromHero(57);
        break;
    case 14:  // Shield
        s.hero = {-350.0f, 110.0f};
        s.heroHpFraction = kHalf;
        // The board is the marked target: the later release is aimed at it, while the slime beside
        // the hero stays unmarked.
        s.enemies = {{kSlime, {-450.0f, 210.0f}}, {kBoard, {-110.0f, 200.0f}, true}};
        if (level == 3) s.enemies.push_back({kBoard, {-170.0f, 220.0f}});
        s.cast = fromHero(50);
        s.cast.armShieldRelease = true;
        break;
    default:  // Chain Nova
        s.hero = {-450.0f, 60.0f};
        s.enemies = {{kSlime, {-25.0f, 90.0f}, true}, {kSlime, {-50.0f, 355.0f}}};
        s.cast = cast(52, CastPoint::Hero, {}, CastPoint::Target, {});
        // The slime's network id exists only once it has spawned, so the id and the aim are both
        // looked up at the cast.
        s.cast.targetsMarked = true;
        break;
    }
    return s;
}

}  // namespace

// Expects a skill already checked to lie in 0..15, as stageSkill does; any class number above 2
// falls to the Mage.
SkillStaging skillStaging(int skill, int level, const TalentAttributes& attributes) {
    switch (skill / 4) {
    case 0: return knight(skill, level, attributes);
    case 1: return healer(skill, level, attributes);
    case 2: return gunner(skill, level, attributes);
    default: return mage(skill, level);
    }
}
