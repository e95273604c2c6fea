// The Healer's skills: Innoculate (28), Chain Heal with its beams and bursts
// (29-31), Heal Blast (32), Reverse (33) and the damage Reverse reflects (34).

#include <algorithm>
#include <array>

#include "combat/Casting.h"
#include "combat/Collision.h"
#include "combat/Hits.h"
#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "combat/SkillExecutor.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "engine/DamageNumbers.h"
#include "engine/Helpers.h"
#include "engine/VisualEffects.h"
#include "world/Hooks.h"
#include "world/Human.h"

using namespace kinds;

namespace {

// These are skill numbers for executeSkill, not indices into the kind table: there, 40 and 41
// belong to the Mage's Shield and its orbs.
constexpr int kHealBeamSkill = 40, kHealBurstSkill = 41;

// The size a growing area settles at: its circle drawn on 78 % of the frame.
float settledScale(const Projectile& p) { return 2.0f * p.radius / (p.sprite->frameWidth * 0.78125f); }

// --- Innoculate -------------------------------------------------------------------

void setupInnoculate(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentInnoculate);
    // The attribute tables hold one value per talent level side by side, so adding L to an
    // attribute picks the entry for this level.
    const int L = p.talentLevel;
    float size = T(TalentAttr::InnoculateRadius + L);
    float s = size * 0.5f / 60.0f;
    look(p, 20, 128, 128, 9, s);
    // The circle starts small and flat and is opened up by updateInnoculate. With a size of 240, s
    // is 2.0, so the area starts at 1.0 by 0.35, while settledScale gives 2 * 120 / 100 = 2.4 as
    // the final width.
    p.sprite->scaleX = s * 0.5f;
    p.sprite->scaleY = s * 0.175f;
    p.hitsEnemies = p.hitsHeroes = true;
    p.collisionFlags = 7;
    p.radius = size / 2.0f;
    // At the top level the cloud ends one second before the tabled duration. The gifts it renews
    // are given for one second, so with a value of 6 it lives 5 seconds and its last gift runs to
    // about 6.
    p.life = p.lifeSpan = L == 2 ? T(TalentAttr::InnoculateSeconds + 2) - 1.0f : 0.5f;
    p.damage = T(TalentAttr::InnoculateDamage + L) * p.power;
    p.emitter = spawnEffect(12, p.getPosition(), {0.0f, 0.0f}, L);
}

// Opens the circle to its settled size, advances the phase that innoculateHitHero tests, and fades
// the area out at the end.
void updateInnoculate(Projectile& p, float dt) {
    float d = settledScale(p);
    AnimatedSprite& s = *p.sprite;
    // Only the width is compared. It grows by four times the final width per second, so 1.0 to 2.4
    // takes about 0.15 seconds. The other branch then sets both scales exactly, which removes any
    // overshoot and brings the height to 0.7 of the width.
    if (d > s.scaleX) {
        s.scaleX += d * 4.0f * dt;
        s.scaleY += d * 0.7f * 4.0f * dt;
    } else {
        s.scaleX = d;
        s.scaleY = d * 0.7f;
    }
    stepPhase(p);
    // Losing 5 per second over the last 0.2 seconds takes the alpha from 1 to 0 just as the life
    // runs out.
    if (p.life <= 0.2f) {
        s.alpha -= 5.0f * dt;
        p.emitter.setLife(-0.5f);
    }
}

// Phase 1 hands out the full-length gifts. Phase 2 renews them at the top level, and in phase 0 a
// touch does nothing.
void innoculateHitHero(Projectile& p, Human& hero, const HeroContact&) {
    const int L = p.talentLevel;
    if (p.phase == 1) {
        spawnEffect(13, hero.getPosition(), {0.0f, 0.0f}, 0);
        float seconds = T(TalentAttr::InnoculateSeconds + L);
        hero.applyStatusEffect(21, seconds, reductionToDefence(T(TalentAttr::InnoculateReduction + L)));
        hero.applyStatusEffect(32, seconds, T(TalentAttr::InnoculateHaste + L));
    } else if (p.phase == 2 && L == 2) {
        // The lingering cloud of the top level keeps its allies' gifts fresh.
        hero.applyStatusEffect(21, 1.0f, reductionToDefence(T(TalentAttr::InnoculateReduction + 2)));
        hero.applyStatusEffect(32, 1.0f, T(TalentAttr::InnoculateHaste + 2));
    }
}

// --- Chain Heal ---------------------------------------------------------------------

void setupChainHeal(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentChainHeal);
    look(p, 20, 64, 64, 1, 2.0f);
    // This projectile is an invisible director. Its life of 16 is a placeholder, since
    // updateChainHeal ends it on the first update, and the healing comes from the beams.
    p.sprite->active = false;
    p.hitsHeroes = true;
    p.radius = 10.0f;
    p.life = 16.0f;
    p.damage = p.power;
}

// Guards the four-entry visited array, because an owner need not be a hero slot.
bool isSlot(int slot) { return slot >= 0 && slot < 4; }

// The nearest living hero strictly within `range` of `from` whose slot is not
// visited yet: the controlled hero first (when another player healed), then
// the shown world heroes; a later one wins only when strictly nearer.
int nextHop(const Projectile& p, const std::array<bool, 4>& visited, Vec2 from, float range) {
    // A best of -1 means that no hero qualified. It makes the first candidate win without a
    // comparison and ends the loop in updateChainHeal.
    int best = -1;
    float bestDistance = 0.0f;
    auto consider = [&](int slot, const Human* h) {
        if (!h || h->crippled || visited[slot] || !withinDistance(h->getPosition(), from, range)) return;
        float d = distanceSquared(h->getPosition(), from);
        if (best < 0 || d < bestDistance) {
            best = slot;
            bestDistance = d;
        }
    };
    int local = hookLocalSlot();
    if (p.owner != local && isSlot(local)) consider(local, heroOfSlot(local));
    for (int slot = 0; slot < 4; ++slot) {
        if (slot == local) continue;  // the local slot's world hero is the hidden copy
        const Human* h = heroOfSlot(slot);
        if (h && h->isActive()) consider(slot, h);
    }
    return best;
}

// Runs once: the beam and burst at the aimed ally, then a hop to the nearest
// living hero in reach from the last one, each hero at most once.
void updateChainHeal(Projectile& p, float) {
    // The life is ended before the early return, so a heal whose aimed hero is gone also ends
    // after one update.
    p.life = -0.5f;
    Human* aimed = heroOfSlot(p.extra);
    if (!aimed) return;
    Projectile* beam = executeSkill(kHealBeamSkill, p.extra, p.owner, p.power, 0, 0, 0, 0, 0);
    // The attached object is where the beam starts. A Healer who aims at themselves gets none, so
    // updateHealBeam heals them but has no line to draw.
    if (beam && p.extra != p.owner) beam->attached.push_back(p.anchor);
    Vec2 at = aimed->getPosition();
    executeSkill(kHealBurstSkill, 0, p.owner, p.power, at.x, at.y, at.x, at.y, 0);

    // The Healer and the aimed ally count as visited from the start. If slot 0 heals slot 2, only
    // slots 1 and 3 remain, so at most two hops follow. Each pass marks one more slot, which
    // guarantees that the loop ends.
    std::array<bool, 4> visited{};
    if (isSlot(p.owner)) visited[p.owner] = true;
    visited[p.extra] = true;
    const float range = T(TalentAttr::ChainHealHopRange + p.talentLevel);
    int lastSlot = p.extra;
    // Reach is measured from the hero healed last, not from the Healer, so the chain can travel
    // further than one hop range. Each hop passes on the full p.power; nothing is lost along the
    // way.
    for (int slot = nextHop(p, visited, at, range); slot >= 0; slot = nextHop(p, visited, at, range)) {
        visited[slot] = true;
        beam = executeSkill(kHealBeamSkill, slot, p.owner, p.power, 0, 0, 0, 0, 0);
        if (beam) beam->attached.push_back(ObjectRef::hero(lastSlot));
        Human* hero = heroOfSlot(slot);
        at = hero->getPosition();
        executeSkill(kHealBurstSkill, 0, p.owner, p.power, at.x, at.y, at.x, at.y, 0);
        lastSlot = slot;
    }
}

void setupHealBeam(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentChainHeal);
    look(p, 20, 256, 64, 18, 1.0f);
    p.sprite->play(90, true);
    p.sprite->secondsPerFrame = 0.2f;
    // The beam stays hidden until updateHealBeam has both ends and can place it.
    p.sprite->active = false;
    p.radius = 10.0f;
    p.life = p.lifeSpan = 0.7f;
    p.direction = {0.0f, 15.0f};  // x: how far it has drifted up; y: the drift per second
    p.damage = T(TalentAttr::ChainHealBeam + p.talentLevel) * p.power;
}

// Heals its target once on the first update. The rest of its life is display: two thirds stretched
// between the two heroes, then one third of swelling and fading.
void updateHealBeam(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    p.direction.x += dt * p.direction.y;
    const float third = p.lifeSpan / 3.0f;
    Human* target = p.target.getHero();
    if (p.life >= third) {
        // This slow fade takes only about 0.07 off the alpha in the first two thirds, leaving the
        // last third to do the visible fading.
        s.alpha -= (0.1f / p.lifeSpan) * dt;
        LivingThings* from = p.attached.empty() ? nullptr : p.attached.front().get();
        if (from && target) {
            Vec2 a = from->getPosition(), v = target->getPosition() - a;
            s.angle = pointingRotation(v);
            // The picture is stretched a tenth beyond the distance so that it overlaps both
            // heroes. At 320 units and a 256-wide frame the scale is 352 / 256 = 1.375.
            s.scaleX = v.length() * 1.1f / static_cast<float>(s.frameWidth);
            s.x = a.x + v.x * 0.5f;
            // The position is recomputed from the heroes each time, so the drift has to be added
            // as a running total. The last third no longer follows them and moves the sprite
            // directly.
            s.y = a.y + v.y * 0.5f + p.direction.x;
            s.active = true;
        }
    } else {
        s.alpha -= dt / third;
        s.scaleX += (0.35f / third) * dt;
        s.scaleY += (0.7f / third) * dt;
        s.y += p.direction.y * dt;
    }
    if (p.phase == 0) {
        // The phase changes before the target is checked, so the heal cannot repeat, and a beam
        // without a target on its first update never heals later.
        p.phase = 1;
        if (!target) return;
        healHero(*target, p.damage, p.extra == hookLocalSlot());
        if (p.talentLevel == 2)
            target->applyStatusEffect(15, T(TalentAttr::ChainHealRegenSeconds),
                                      p.power * T(TalentAttr::ChainHealRegenFactor));
    }
}

void setupHealBurst(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentChainHeal);
    look(p, 20, 64, 64, 0, 1.0f);
    p.sprite->active = false;
    spawnEffect(11, p.getPosition(), {0.0f, 0.0f}, p.talentLevel);
    // The burst is the part of Chain Heal that hurts enemies. Its radius is fixed, and the talent
    // level changes its damage and its effect.
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = 112.5f;
    p.life = 16.0f;
    p.damage = T(TalentAttr::ChainHealBurst + p.talentLevel) * p.power;
}

// --- Heal Blast ---------------------------------------------------------------------

void setupHealBlast(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentHealBlast);
    const int L = p.talentLevel;
    look(p, 20, 128, 128, 9, 1.0f);
    p.sprite->scaleY = 0.7f;
    p.sprite->layer = 28;
    p.hitsHeroes = true;
    p.collisionFlags = 7;
    // The tabled value is the full width of the area, so 300 gives a radius of 150.
    p.radius = T(TalentAttr::HealBlastRadius + L) / 2.0f;
    p.life = T(TalentAttr::HealBlastLife + L);
    // Here the damage field carries the amount healHero gives the aimed ally.
    p.damage = T(TalentAttr::HealBlastDamage + L) * p.power;
}

void updateHealBlast(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    // The circle opens only after healBlastHitHero has healed the aimed ally and set phase 1. For
    // a width of 300 it grows from 1.0 to 3.0 at 15 per second, in about 0.13 seconds. Moving to
    // frame 10 then stops this branch from running again.
    if (p.phase == 1 && s.frame == 9) {
        float d = settledScale(p);
        s.scaleX += 5.0f * d * dt;
        s.scaleY += 0.7f * 5.0f * d * dt;
        if (s.scaleX >= d) {
            s.scaleX = d;
            s.scaleY = d * 0.7f;
            s.frame = 10;
        }
    }
    if (p.life < 0.3f) s.alpha = std::max(0.0f, s.alpha - 3.3333333f * dt);
}

void healBlastHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    const int L = p.talentLevel;
    if (p.phase == 0) {
        // Until the aimed ally is touched, other heroes get nothing, even if they stand inside the
        // area.
        if (p.extra != c.slot) return;
        // The aimed ally is healed once; the blast then soothes everyone it touches.
        p.phase = 1;
        healHero(hero, p.damage, c.local);
        if (L == 2)
            hero.applyStatusEffect(22, T(TalentAttr::HealBlastReductionSeconds),
                                   reductionToDefence(T(TalentAttr::HealBlastReduction)));
    } else {
        // The effect is given for a fifth of a second, so it lasts only while the touches keep
        // renewing it. The aimed ally receives it too on later touches.
        hero.applyStatusEffect(14, 0.2f, T(TalentAttr::HealBlastHeal + L));
    }
}

// --- Reverse ------------------------------------------------------------------------

void setupReverse(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentReverse);
    heroBuffMarker(p);
}

// Works once and ends. A missing or crippled target gets no effect, but the projectile is still
// used up.
void updateReverse(Projectile& p, float) {
    const int L = p.talentLevel;
    Human* target = p.target.getHero();
    if (target && !target->crippled) {
        target->applyStatusEffect(42, T(TalentAttr::ReverseSeconds + L), T(TalentAttr::ReverseMagnitude + L));
        // The reflecting effect gets the same duration as the main one, so the two run side by
        // side.
        if (L == 2) target->applyStatusEffect(41, T(TalentAttr::ReverseSeconds + 2), T(TalentAttr::ReverseReflect));
    }
    p.life = -0.5f;
}

void setupReflected(Projectile& p) {
    look(p, 20, 128, 128, 45, 0.4f);
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = T(TalentAttr::ReverseSize) / 2.0f;
    p.life = p.lifeSpan = 0.2f;
    // The power passed in is already the amount to deal, so no talent factor is applied.
    p.damage = p.power;
}

void updateReflected(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    // Spreads a growth of one hundredth of the size over the whole life. A size of 100 adds 1.0 in
    // 0.2 seconds, taking the scale from 0.4 to 1.4.
    float grow = T(TalentAttr::ReverseSize) * 0.01f / p.lifeSpan * dt;
    s.scaleX += grow;
    s.scaleY += grow;
    if (p.life < p.lifeSpan / 3.0f) s.alpha -= dt / (p.lifeSpan / 3.0f);
    stepPhase(p);
}

}  // namespace

// Each entry holds setup, update and hero-touch functions. Chain Heal and its beam have no touch
// function because they pick their heroes by slot.
void addHealerKinds(ProjectileKindTable& t) {
    t[28] = {setupInnoculate, updateInnoculate, innoculateHitHero};
    t[29] = {setupChainHeal, updateChainHeal, nullptr};
    t[30] = {setupHealBeam, updateHealBeam, nullptr};
    t[31] = {setupHealBurst, pulseTwice, nullptr};
    t[32] = {setupHealBlast, updateHealBlast, healBlastHitHero};
    t[33] = {setupReverse, updateReverse, nullptr};
    t[34] = {setupReflected, updateReflected, nullptr};
}
