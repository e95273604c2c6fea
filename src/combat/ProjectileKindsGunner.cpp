// The Gunner's skills: Blast (35) with its follow-up area (36), Pierce (37),
// Jump (38) and Rapid (39).

#include <algorithm>
#include <cmath>

#include "combat/Casting.h"
#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/Hooks.h"
#include "world/Human.h"

using namespace kinds;

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr int kBlastFollowUpSkill = 46;
// The flight stage of a Blast lasts until its life falls below this.
constexpr float kBlastFuse = 16.0f;

// A shot that starts just in front of the shooter and is drawn along its flight.
void aimedShot(Projectile& p, int frameWidth, int frameHeight, int frame, float scale, float turn) {
    lookAt(p, p.getPosition() + p.heading * 20.0f, 20, frameWidth, frameHeight, frame, scale);
    p.sprite->angle = pointingRotation(p.heading) - turn;
    p.hitsEnemies = true;
}

// --- Blast ----------------------------------------------------------------------

void setupBlast(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentBlast);
    aimedShot(p, 64, 64, 15, 1.25f, kHalfPi);
    p.collisionFlags = 0;  // it only hits once it explodes
    p.radius = 80.0f;
    p.speed = 600.0f;
    // The shell flies to the aimed point, 450 units at most, then explodes.
    p.life = std::min(p.direction.length(), 450.0f) / 600.0f + kBlastFuse;
    p.damage = T(TalentAttr::BlastDamage + p.talentLevel) * p.power;
}

void updateBlast(Projectile& p, float dt) {
    const int L = p.talentLevel;
    if (p.phase == 0) {
        moveAlong(p, dt);
        if (p.life >= kBlastFuse) return;
        p.phase = 1;
        p.sprite->active = false;
        p.collisionFlags = 7;
        p.boxHeight = p.boxWidth = 0.0f;
        p.radius = T(TalentAttr::BlastRadius + L) / 2.0f;
        const Vec2 at = p.getPosition();
        spawnEffect(16, at, {0.0f, 0.0f}, L);
        playSound(SoundId::GunnerExplodeHit, 1, 1.0f);
        // The follow-up area must exist once for everybody: only the owner
        // makes it, and the cast carries it to the others.
        const int local = hookLocalSlot();
        if (L == 2 && p.owner == local) castSkill(kBlastFollowUpSkill, 0, p.power, at.x, at.y, 0.0f, 0.0f, local, 0);
    } else if (p.phase == 1) {
        p.phase = 2;
    } else {
        p.life = -1.0f;
    }
}

void setupBlastArea(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentBlast);
    const float size = T(TalentAttr::BlastRadius + p.talentLevel);
    look(p, 20, 64, 64, 16, size * 0.025f);
    p.sprite->active = true;
    p.sprite->alpha = 0.0f;
    p.sprite->layer = 26;
    p.hitsEnemies = true;
    p.collisionFlags = 0;
    p.radius = size / 2.0f;
    p.life = p.lifeSpan = T(TalentAttr::BlastFollowUpLife) + 0.4f;
    p.damage = p.power * T(TalentAttr::BlastFollowUpDamage);
}

void updateBlastArea(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    if (p.life >= p.lifeSpan - 0.4f) {
        // It settles before it burns: nothing touches it yet.
        if (p.life < 0.2f) s.alpha = std::max(0.0f, s.alpha - 5.0f * dt);
        return;
    }
    p.collisionFlags = 7;
    s.alpha = std::min(1.0f, s.alpha + 5.0f * dt);
}

// --- Pierce and Jump ------------------------------------------------------------

void setupPierce(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentPierce);
    aimedShot(p, 64, 128, 17, 1.0f, 1.5705f);
    p.collisionFlags = 7;
    p.radius = 64.0f;
    p.speed = 1100.0f;
    p.life = T(TalentAttr::PierceRange + p.talentLevel) / 1100.0f;
    p.damage = T(TalentAttr::PierceDamage + p.talentLevel) * p.power;
}

void setupJump(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentJump);
    aimedShot(p, 64, 64, 29, 1.1f, 0.0f);
    p.collisionFlags = 7;
    p.radius = 48.0f;
    p.speed = 750.0f;
    p.life = T(TalentAttr::JumpRange + p.talentLevel) / 750.0f;
    p.damage = T(TalentAttr::JumpDamage + p.talentLevel) * p.power;
}

void updateJump(Projectile& p, float dt) {
    moveAlong(p, dt);
    if (p.phase != 0) return;
    spawnEffect(19, p.getPosition() - p.heading * 20.0f, {0.0f, 0.0f}, p.talentLevel);
    // The recoil throws the shooter back, away from its shot.
    if (Human* shooter = heroOfSlot(p.extra)) {
        const float push = T(TalentAttr::JumpPush + p.talentLevel) * 2.2f + 400.0f;
        shooter->knockBack = p.heading * -push;
    }
    p.phase = 1;
}

// --- Rapid ----------------------------------------------------------------------

void setupRapid(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentRapid);
    heroBuffMarker(p);
}

void updateRapid(Projectile& p, float) {
    const int L = p.talentLevel;
    Human* gunner = p.anchor.getHero();
    if (gunner && !gunner->crippled) {
        const float seconds = T(TalentAttr::RapidSeconds + L);
        gunner->applyStatusEffect(34, seconds, T(TalentAttr::RapidAttackRate + L));
        gunner->applyStatusEffect(31, seconds, T(TalentAttr::RapidHaste + L));
    }
    p.life = -0.5f;
}

}  // namespace

void addGunnerKinds(ProjectileKindTable& t) {
    t[35] = {setupBlast, updateBlast, nullptr};
    t[36] = {setupBlastArea, updateBlastArea, nullptr};
    t[37] = {setupPierce, moveAlong, nullptr};
    t[38] = {setupJump, updateJump, nullptr};
    t[39] = {setupRapid, updateRapid, nullptr};
}
