// The Mage's skills: Shield (40) with its orbs (41), Chain Nova (42) with its
// burst (43) and field (44), Vortex (45) with its area (46), the life-steal
// orb (47), Flames (48) and its particles (49).

#include <algorithm>
#include <cmath>

#include "combat/Casting.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "combat/SkillExecutor.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "engine/Helpers.h"
#include "engine/Random.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/Hooks.h"
#include "world/Human.h"

using namespace kinds;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707963f;
constexpr int kShieldPool = 46;
constexpr int kMaxCharges = 5;
constexpr int kShieldKey = CooldownE;
// These are skill numbers for executeSkill and castSkill. The kind table at the end uses a
// separate numbering, in which the burst is 43, the area 46 and the particle 49.
constexpr int kChainNovaBurstSkill = 53, kVortexAreaSkill = 55, kFlameParticleSkill = 58;
constexpr int kKeeper = 11, kSnake = 12;
constexpr int kTimedLarge = 7, kTimedSmall = 8;

void follow(Projectile& p, Vec2 at) {
    p.sprite->x = at.x;
    p.sprite->y = at.y;
}

// --- Shield ---------------------------------------------------------------------

void setupShield(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentShield);
    look(p, 20, 192, 192, 10, 0.75f);
    p.sprite->active = true;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = 20.0f;
    p.life = p.lifeSpan = T(TalentAttr::ShieldLife + p.talentLevel);
    // The damage field is what one charge absorbs. It is also the unit in which chargesIn and
    // updateShield measure the pool, so it must not change while the Shield is up.
    p.damage = T(TalentAttr::ShieldDamage + p.talentLevel) * p.power;
}

// Whole charges left in the hero's shield pool. Without absorption per charge
// there are none (and no division by zero); the count never passes five.
int chargesIn(const Projectile& p, const Human* hero) {
    // Writing the test as not greater than zero also rejects NaN, which a plain less-or-equal test
    // would let through.
    if (!hero || !(p.damage > 0.0f)) return 0;
    const float pool = hero->effects[kShieldPool].magnitude / p.damage;
    if (!(pool > 0.0f)) return 0;
    // The part of a charge that is left does not count: a pool of 130 at 50 per charge gives 2.6,
    // so 2. Capping before the conversion keeps a huge pool from overflowing the int.
    return static_cast<int>(std::min(pool, static_cast<float>(kMaxCharges)));
}

// The Shield runs out on its own: the key waits, and the charges fly out all round.
void shieldRunsOut(Projectile& p, Human* hero, int charges) {
    // Only the peer that owns the Shield touches its cooldown. Remaining and maximum are set
    // together, so the wait starts full: 8 seconds, or 4 in the tutorial.
    if (p.owner == hookLocalSlot()) {
        CastingState& cs = castingState();
        cs.cooldownStage[kShieldKey] = 0;
        const float wait = hookInTutorial() ? 4.0f : 8.0f;
        cs.cooldownRemaining[kShieldKey] = cs.cooldownMaximum[kShieldKey] = wait;
        hookStartSkillIconCooldown(kShieldKey);
    }
    p.life = -0.5f;
    // The negative duration and zero magnitude withdraw what is left of the pool, since its
    // charges now leave as orbs.
    if (hero) hero->applyStatusEffect(kShieldPool, -0.5f, 0.0f);
    // Leaving here without charges skips the sound and the orbs.
    if (charges <= 0) return;
    const Vec2 at = p.getPosition();
    for (int i = 0; i < charges; ++i) {
        // The orbs split the full circle evenly, so four charges leave at 0, 90, 180 and 270
        // degrees.
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(charges);
        spawnProjectile(41, p.owner, at.x, at.y, std::cos(a), std::sin(a), p.power, 0);
    }
    playSound(SoundId::MageShieldRelease, 1, 1.0f);
}

// Recounts the charges from the hero's pool on each update, adds one per elapsed second, and keeps
// the Shield on its hero until it runs out.
void updateShield(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    s.angle += kTwoPi * dt;
    while (s.angle >= kTwoPi) s.angle -= kTwoPi;
    Human* hero = p.anchor.getHero();
    int c = chargesIn(p, hero);
    // Phase holds the number of charges here, not a step in a sequence as in other kinds.
    p.phase = static_cast<int8_t>(c);
    // The lifeSpan is a marker that moves down by one second with each tick. From 10, the first
    // tick comes when life drops below 9 and the next when it drops below 8.
    const bool secondPassed = p.life < p.lifeSpan - 1.0f;
    if (secondPassed || c != p.shownCharges) {
        if (secondPassed) {
            if (c != kMaxCharges && p.damage > 0.0f) ++c;
            p.phase = static_cast<int8_t>(c);
            // The pool is rewritten to a whole number of charges, which also tops up a partly used
            // one. With 50 per charge, a pool of 130 counts as 2, becomes 3 and is set to 150.
            if (hero) hero->applyStatusEffect(kShieldPool, p.life, static_cast<float>(c) * p.damage);
            // Every elapsed second counts, also at five charges: otherwise a
            // spent charge would be back on the next frame.
            p.lifeSpan -= 1.0f;
        }
        s.active = c > 0;
        // One to five charges show frames 10 to 14.
        if (c > 0) s.frame = 9 + c;
        p.shownCharges = static_cast<int8_t>(c);
    }
    if (hero) {
        follow(p, hero->getPosition());
        // A dead hero's Shield meets the condition below in the same update, so it ends the same
        // way and its remaining charges still fly out.
        if (hero->getHP() <= 0.0f) p.life = -0.5f;
    }
    // Acting up to three frames early makes the release happen before the life reaches zero. The
    // life is then set negative.
    if (p.life <= 3.0f * dt) shieldRunsOut(p, hero, c);
}

void setupShieldOrb(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentShield);
    look(p, 20, 64, 64, 17, 1.0f);
    p.sprite->active = true;
    p.sprite->play(89, true);
    p.sprite->secondsPerFrame = 0.1f;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = 20.0f;
    p.speed = 600.0f;
    // Range divided by speed: 360 units at 600 per second is 0.6 seconds.
    p.life = p.lifeSpan = T(TalentAttr::ShieldOrbRange + p.talentLevel) / 600.0f;
    p.damage = T(TalentAttr::ShieldOrbDamage + p.talentLevel) * p.power;
}

// --- Chain Nova -----------------------------------------------------------------

void setupChainNova(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentChainNova);
    look(p, 20, 64, 64, 14, 1.6f);
    p.sprite->active = true;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = 32.0f;
    p.speed = 250.0f;
    p.life = T(TalentAttr::ChainNovaRange + p.talentLevel) * 0.004f;
    p.damage = T(TalentAttr::ChainNovaDamage + p.talentLevel) * p.power;
    p.extra = 2;  // hops left
    p.emitter = spawnEffect(15, p.getPosition(), {0.0f, 0.0f}, 0);
}

void updateChainNova(Projectile& p, float dt) {
    // This asks whether a target was ever assigned, and get() asks whether it still exists. A Nova
    // without a target just flies straight, while one whose target has vanished bursts.
    if (p.target) {
        LivingThings* target = p.target.get();
        if (!target || target->hp <= 0.0f) {
            // Its target died on the way: it bursts where it is.
            p.life = -0.5f;
            const Vec2 at = p.getPosition();
            executeSkill(kChainNovaBurstSkill, 0, p.owner, p.power, at.x, at.y, at.x, at.y, 0);
            return;
        }
        // The heading is taken anew at each step, so the Nova follows a moving target.
        p.direction = target->getPosition() - p.getPosition();
        p.heading = unit(p.direction);
        // Arrived, it waits there without ageing until the touch resolves it.
        if (p.direction.length() < 5.0f) p.life += dt;
    }
    moveAlong(p, dt);
    p.emitter.setPosition(p.getPosition());
}

void setupNovaBurst(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentChainNova);
    const float size = T(TalentAttr::ChainNovaBurstRadius + p.talentLevel);
    look(p, 20, 64, 64, 1, size * 0.025f);
    p.sprite->active = true;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = size / 2.0f;
    p.life = 16.0f;
    p.damage = T(TalentAttr::ChainNovaBurstDamage + p.talentLevel) * p.power;
}

void setupNovaField(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentChainNova);
    const float size = T(TalentAttr::ChainNovaFieldRadius);
    look(p, 20, 128, 128, 14, size * 0.01f);
    p.sprite->active = true;
    // Starts transparent because updateNovaField fades it in.
    p.sprite->alpha = 0.0f;
    p.sprite->layer = 27;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = size / 2.0f;
    p.life = p.lifeSpan = T(TalentAttr::ChainNovaFieldLife);
}

// Fades in over about 0.2 seconds, pulses once per second, and fades out when 0.2 seconds are
// left.
void updateNovaField(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    if (p.phase == 0) {
        s.alpha += 5.0f * dt;
        if (s.alpha > 1.0f) p.phase = 1;
    } else if (p.phase == 1) {
        // The fade-in has used about 0.2 seconds, so the cosine starts near angle 0 and the alpha
        // near 1, without a jump. It then swings between 0.5 and 1.
        s.alpha = 0.75f + 0.25f * std::cos(kTwoPi * (p.lifeSpan - 0.2f - p.life));
        if (p.life <= 0.2f) p.phase = 2;
    } else {
        s.alpha = std::max(0.0f, s.alpha - 2.5f * dt);
    }
}

// --- Vortex ---------------------------------------------------------------------

void setupVortex(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentVortex);
    look(p, 20, 64, 64, 0, 0.3f);
    p.sprite->active = true;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    // The opening has no radius or damage of its own. The hurting is left to the area it starts
    // when it ends.
    p.radius = 0.0f;
    p.life = p.lifeSpan = 0.5f;
}

void updateVortex(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    // With a life of 0.5, k is a third of a second. The scale grows by 3.5 in the first sixth of a
    // second, from 0.3 to 3.8, and shrinks back by 3.5 during the remaining third.
    const float k = 2.0f * p.lifeSpan / 3.0f;
    const float grow = p.life > k ? 7.0f * dt / k : -3.5f * dt / k;
    s.scaleX += grow;
    s.scaleY += grow;
    // The area is started in the last three frames, before the life runs out. Setting the life
    // negative keeps a second area from being started.
    if (p.life < 3.0f * dt) {
        const Vec2 at = p.getPosition();
        executeSkill(kVortexAreaSkill, 0, p.owner, p.power, at.x, at.y, at.x, at.y, 0);
        p.life = -0.5f;
    }
}

void setupVortexArea(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentVortex);
    const float size = T(TalentAttr::VortexRadius + p.talentLevel);
    look(p, 20, 64, 64, 0, size * 0.025f);
    p.sprite->active = false;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = size / 2.0f;
    p.life = p.lifeSpan = T(TalentAttr::VortexLife + p.talentLevel);
    p.damage = T(TalentAttr::VortexDamage + p.talentLevel) * p.power;
}

void updateVortexArea(Projectile& p, float) {
    // The lifeSpan steps down as a marker. A Vortex of 4 seconds ticks just below 3, 2 and 1
    // seconds left, and the 0.1 limit prevents a further tick as it ends.
    if (!(p.life < p.lifeSpan - 1.0f && p.life > 0.1f)) return;
    p.lifeSpan -= 1.0f;
    // Each second everything inside is hurt again, except the two bosses,
    // which one Vortex hurts once.
    std::erase_if(p.hitList, [](int32_t id) {
        // Clearing an id from the hit list lets that enemy be hurt again. Ids whose enemy no
        // longer exists are dropped as well, so the list does not collect them.
        const Enemy* e = findEnemy(id);
        return !e || (e->kind != kKeeper && e->kind != kSnake);
    });
    p.phase = 1;
}

// --- Life-steal orb -------------------------------------------------------------

void setupLifeStealOrb(Projectile& p) {
    look(p, 20, 64, 64, 144, 1.0f);
    p.sprite->active = true;
    p.hitsHeroes = true;
    p.collisionFlags = 7;
    p.radius = 40.0f;
    p.speed = 450.0f;
    p.life = 3.0f;
    p.damage = p.power * 0.35f;  // the heal it brings
}

void updateLifeStealOrb(Projectile& p, float dt) {
    Human* mage = p.anchor.getHero();
    // The orb homes in on its Mage at each step. If the Mage is gone it keeps its last heading
    // until its three seconds are over.
    if (mage) {
        p.direction = mage->getPosition() - p.getPosition();
        p.heading = unit(p.direction);
    }
    moveAlong(p, dt);
    if (mage && mage->crippled) p.life = -0.5f;
}

void lifeStealOrbHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    // Other heroes neither receive the heal nor stop the orb. Reaching the Mage uses it up, even
    // when there is nothing to heal.
    if (p.anchor.getHero() != &hero) return;
    if (p.damage > 0.0f) healHero(hero, p.damage, c.local);
    p.life = -0.5f;
}

// --- Flames ---------------------------------------------------------------------

void setupFlames(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentFlames);
    look(p, 20, 64, 64, 0, 1.0f);
    p.sprite->active = false;
    // The caster itself is invisible and sets no hit flags. It only times and aims the particles.
    p.radius = 0.0f;
    p.life = p.lifeSpan = T(TalentAttr::FlamesLife + p.talentLevel);
}

// The nearest living enemy strictly within `range` that is not a timed object.
Enemy* flameTarget(Vec2 from, float range) {
    Enemy* best = nullptr;
    float bestDistance = 0.0f;
    for (auto& owned : enemyList()) {
        Enemy& e = *owned;
        if (e.kind == kTimedLarge || e.kind == kTimedSmall || !(e.hp > 0.0f)) continue;
        const float d = distanceSquared(e.getPosition(), from);
        // Comparing squares avoids a root. The first enemy in range is taken as it is, and on
        // equal distance the earlier one in the list stays.
        if (!(d < range * range) || (best && !(d < bestDistance))) continue;
        best = &e;
        bestDistance = d;
    }
    return best;
}

void updateFlames(Projectile& p, float) {
    Human* mage = p.anchor.getHero();
    if (mage) {
        follow(p, mage->getPosition());
        mage->playAnimation(mage->facingLeft ? mage->castAnimLeft : mage->castAnimRight, true,
                            mage->attackSpeed * 0.1f);
        if (mage->crippled) p.life = -0.5f;
    }
    const int local = hookLocalSlot();
    // Each particle is the owner's cast: the other peers get it as such.
    if (p.owner != local) return;
    // Half the tabled rate is the number of particles per second, so 20 gives one each 0.1
    // seconds.
    const float interval = 1.0f / (T(TalentAttr::FlamesRate + p.talentLevel) * 0.5f);
    // The 2 % tolerance lets a frame that lands just before the due time count, instead of waiting
    // for the next one.
    if (!(0.98f * interval < p.lifeSpan - p.life)) return;
    // Rounding to a multiple of the interval keeps the rhythm when a frame is late: at 2.88
    // seconds left and an interval of 0.1 the marker becomes 2.9, not 2.88. It is set before the
    // target search, so a turn without a target is skipped and not saved up.
    p.lifeSpan = std::trunc(p.life / interval + 0.99f) * interval;  // the next emission
    const Vec2 at = p.getPosition();
    Enemy* target = flameTarget(at, 550.0f);
    if (!target) return;
    // The flame leaves 40 units to the side the Mage faces and 40 along y. Without a Mage it takes
    // the right side.
    const Vec2 from = at + Vec2{mage && mage->facingLeft ? -40.0f : 40.0f, 40.0f};
    const int hops = static_cast<int>(T(TalentAttr::FlamesParticleTarget));
    castSkill(kFlameParticleSkill, hops, p.power, from.x, from.y, target->getX(), target->getY(), local, 0);
}

void setupFlameParticle(Projectile& p) {
    p.talentLevel = projectileTalentLevel(p.owner, TalentFlames);
    look(p, 20, 32, 64, rand15() % 2 == 1 ? 5 : 4, 1.6f);
    p.sprite->active = true;
    p.sprite->blendMode = BlendAdditive;
    p.sprite->angle = pointingRotation(p.heading) - kHalfPi;
    p.hitsEnemies = true;
    p.collisionFlags = 7;
    p.radius = 30.0f;
    p.speed = 600.0f;
    // At 600 per second this life covers 550 units, the same distance updateFlames searches for a
    // target. The two values must change together.
    p.life = 0.9166667f;
    p.damage = T(TalentAttr::FlamesDamage + p.talentLevel) * p.power;
}

}  // namespace

// The orbs and flame particles need no update of their own beyond moveAlong. The life-steal orb is
// the one kind here that reacts to touching a hero.
void addMageKinds(ProjectileKindTable& t) {
    t[40] = {setupShield, updateShield, nullptr};
    t[41] = {setupShieldOrb, moveAlong, nullptr};
    t[42] = {setupChainNova, updateChainNova, nullptr};
    t[43] = {setupNovaBurst, pulseTwice, nullptr};
    t[44] = {setupNovaField, updateNovaField, nullptr};
    t[45] = {setupVortex, updateVortex, nullptr};
    t[46] = {setupVortexArea, updateVortexArea, nullptr};
    t[47] = {setupLifeStealOrb, updateLifeStealOrb, lifeStealOrbHitHero};
    t[48] = {setupFlames, updateFlames, nullptr};
    t[49] = {setupFlameParticle, moveAlong, nullptr};
}
