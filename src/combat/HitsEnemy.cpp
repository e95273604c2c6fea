// What a projectile does to an enemy it touches. Every peer resolves every
// hit on its own copy, so enemy hit points fall everywhere alike; only the
// host moves the bar for basic-attack hits, and only the projectile owner's
// peer casts the follow-ups that must happen once.

#include <algorithm>
#include <cmath>

#include "combat/Casting.h"
#include "combat/Collision.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Hits.h"
#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "combat/SkillExecutor.h"
#include "engine/DamageNumbers.h"
#include "engine/Helpers.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/Hooks.h"
#include "world/Human.h"

using kinds::T;

namespace {

constexpr int kTimedLarge = 7, kTimedSmall = 8;
constexpr int kVampiric = 54;
constexpr int kStun = 1;

const Vec2 kZero{0.0f, 0.0f};

bool inHitList(const Projectile& p, const Enemy& e) {
    return std::find(p.hitList.begin(), p.hitList.end(), e.networkId) != p.hitList.end();
}
// Adds the enemy; false when it was there already.
bool firstHit(Projectile& p, const Enemy& e) {
    if (inHitList(p, e)) return false;
    p.hitList.push_back(e.networkId);
    return true;
}
bool attachedTo(const Projectile& p, const Enemy& e) {
    return std::find(p.attached.begin(), p.attached.end(), ObjectRef::enemy(e.networkId)) != p.attached.end();
}

void popupAt(Enemy& e, float amount) {
    PopupTarget named{e.getAffinity(), e.getDrawPosition(), {e.sprite->scaleX, e.sprite->scaleY}};
    spawnDamagePopup(PopupDamageDealt, popupNumber(amount), &named, e.getX(), e.getY());
}

// Hit points lowered by the formula's amount and the hurt state; the amount.
float wound(Enemy& e, float amount) {
    float d = e.adjustIncomingDamage(amount);
    e.setHP(e.hp - d);
    e.setState(EnemyHurt);
    return d;
}

// A wound that also stops the enemy for a moment, then its number.
void stunningWound(Enemy& e, float amount, float stunSeconds) {
    float d = wound(e, amount);
    e.velocity = kZero;
    e.applyStatusEffect(kStun, stunSeconds, 0.0f);
    popupAt(e, d);
}

Human* ownerHero(int slot) {
    if (slot < 0 || slot > 3) return nullptr;  // only a player's shot heals its hero
    return heroOfSlot(slot);
}

void vampiricHeal(const Projectile& p, float dealt) {
    Human* hero = ownerHero(p.owner);
    if (!hero || !hero->effectActive(kVampiric) || !(dealt > 1.0f)) return;
    float heal = dealt * hero->effects[kVampiric].magnitude;
    hero->setHP(hero->getHP() + heal);
    spawnDamagePopup(PopupHealing, popupNumber(heal), nullptr, hero->getX(), hero->getY());
    spawnEffect(29, hero->getPosition(), kZero, 0);
}

// The host moves the bar one step toward the enemy's colour (neutral counts
// as WHITE); clients take the host's value.
void barMove(const Enemy& e) {
    if (hookLocalSlot() != 0) return;
    const float step = hookInTutorial() ? 0.0f : 1.0f;
    const float value = hookBalanceValue();
    hookSetBalanceAndSync(e.affinity == AffinityBlack ? value - step : value + step);
}

// The common hit; the formula's amount.
float standardHit(Enemy& e, const Projectile& p) {
    float d = wound(e, p.damage);
    popupAt(e, d);
    return d;
}

void basicAttackHit(Enemy& e, Projectile& p) {
    float dealt = standardHit(e, p);
    p.life = 0.0f;
    vampiricHeal(p, dealt);
    e.knockBack += unit(e.getPosition() - p.getPosition()) * 20.0f;
    if (p.kind == 0 && hookInTutorial()) {
        auto& hooks = worldHooks();
        if (hooks.tutorialHit) hooks.tutorialHit();
    }
    spawnEffect(1, p.getPosition(), kZero, 0);
    barMove(e);
}

// The nearest enemy strictly within `radius` of `from` that passes `eligible`.
template <typename Eligible>
Enemy* nearestEnemy(const Enemy& from, float radius, Eligible eligible) {
    Enemy* best = nullptr;
    float bestDistance = 0.0f;
    for (auto& owned : enemyList()) {
        Enemy& e = *owned;
        if (&e == &from || !eligible(e) || !withinDistance(e.getPosition(), from.getPosition(), radius)) continue;
        float d = distanceSquared(e.getPosition(), from.getPosition());
        if (best && !(d < bestDistance)) continue;
        best = &e;
        bestDistance = d;
    }
    return best;
}

void chainNovaHit(Enemy& e, Projectile& p) {
    p.life = -0.5f;
    standardEnemyHit(e, p);
    const Vec2 at = e.getPosition();
    executeSkill(53, 0, p.owner, p.power, at.x, at.y, at.x, at.y, 0);
    if (p.extra <= 0) return;
    Enemy* next = nearestEnemy(e, 350.0f, [](const Enemy& o) { return o.state != EnemyDead; });
    if (!next) return;
    const Vec2 d = next->getPosition() - at;
    Projectile* hop = spawnProjectile(42, p.owner, at.x, at.y, d.x, d.y, p.power, 0);
    hop->target = ObjectRef::enemy(next->networkId);
    hop->extra = p.extra - 1;
}

void flamesHit(Enemy& e, Projectile& p) {
    p.life = -0.5f;
    standardEnemyHit(e, p);
    if (p.talentLevel != 2 || p.extra <= 0) return;
    Enemy* next = nearestEnemy(e, 450.0f, [](const Enemy& o) {
        return o.kind != kTimedLarge && o.kind != kTimedSmall && o.hp > 0.0f;
    });
    if (!next) return;
    const Vec2 at = e.getPosition();
    const Vec2 d = next->getPosition() - at;
    Projectile* hop = spawnProjectile(49, p.owner, at.x, at.y, d.x, d.y, p.power, p.extra - 1);
    // The chain never returns to an enemy it has passed.
    hop->attached = p.attached;
    hop->attached.push_back(ObjectRef::enemy(e.networkId));
}

void vortexHit(Enemy& e, Projectile& p) {
    e.velocity = kZero;
    if (p.life > 0.05f) e.velocity = (p.getPosition() - e.getPosition()) * 0.25f;
    if (!firstHit(p, e)) return;
    const float s = p.life < 1.05f ? p.life : 1.05f;
    const float a = e.adjustIncomingDamage(p.damage);
    e.applyStatusEffect(3, s, a);
    e.setState(EnemyHurt);
    e.applyStatusEffect(kStun, p.life, 0.0f);
    if (p.talentLevel == 2 && p.owner == hookLocalSlot())
        castSkill(56, e.networkId, s * a, e.getX(), e.getY(), 0.0f, 0.0f, p.owner, 0);
}

void blastHit(Enemy& e, Projectile& p) {
    p.phase = 2;
    float d = wound(e, p.damage);
    e.velocity = kZero;
    e.applyStatusEffect(kStun, 0.1f, 0.0f);
    popupAt(e, d);
    const Vec2 away = e.getPosition() - p.getPosition();
    const float distance = away.length();
    // Right on the blast's centre there is no direction to throw it.
    const float k = distance > 0.0f ? (220.0f - distance) * 5.0f / distance : 0.0f;
    e.knockBack = away * k;
    playSound(SoundId::GunnerExplodeHit, 1, 1.0f);
}

void innoculateHit(Enemy& e, Projectile& p) {
    const int L = p.talentLevel;
    if (p.phase == 1) {
        const float a = e.adjustIncomingDamage(p.damage);
        const float seconds = T(60 + L);
        e.applyStatusEffect(5, seconds, a);
        e.applyStatusEffect(27, seconds, -T(66 + L));
        e.setState(EnemyHurt);
        spawnEffect(13, e.getPosition(), kZero, 0);
    } else if (p.phase == 2 && L == 2 && e.getStatusEffectTime(5) <= T(62) * 0.5f - 0.2f) {
        // The top level's field keeps the acid going.
        const float seconds = T(62) * 0.5f;
        e.applyStatusEffect(5, seconds, e.adjustIncomingDamage(p.damage));
        e.applyStatusEffect(27, seconds, -T(68));
    }
}

void hookHit(Enemy& e, Projectile& p) {
    if (p.phase != 1 || attachedTo(p, e)) return;
    if (p.talentLevel != 2 && !p.attached.empty()) return;
    if (e.hp > 0.0f) {
        p.hold(ObjectRef::enemy(e.networkId));
        // Below the top level one catch turns the Hook back 20 units later.
        if (p.talentLevel != 2) p.reach = p.travelled + 20.0f;
    }
    standardEnemyHit(e, p);
    e.collisionFlags = 0;
}

void rushHit(Enemy& e, Projectile& p) {
    if (!firstHit(p, e)) return;
    p.hold(ObjectRef::enemy(e.networkId));
    e.velocity = kZero;
    e.applyStatusEffect(kStun, 0.1f, 0.0f);
    float d = wound(e, p.damage);
    if (p.talentLevel == 2) e.applyStatusEffect(40, T(27), T(26));
    popupAt(e, d);
    spawnEffect(1, p.getPosition(), kZero, 0);
}

void orbHit(Enemy& e, Projectile& p) {
    const int L = p.talentLevel;
    if (L != 2) {
        p.life = -0.5f;
        stunningWound(e, p.damage, T(159 + L));
    } else if (firstHit(p, e)) {
        stunningWound(e, p.damage, T(161));  // the top-level orb flies on
    }
}

// The kind's own effect; many kinds do nothing before the tail.
void byKind(Enemy& e, Projectile& p) {
    const int L = p.talentLevel;
    switch (p.kind) {
    case 0: case 1: case 2: case 3: case 4:
        basicAttackHit(e, p);
        break;
    case 14:  // the roar rouses the enemies it reaches
        if (p.phase == 1) {
            e.applyStatusEffect(39, 2.0f, 0.3f);
            e.applyStatusEffect(30, 2.0f, 0.5f);
        }
        break;
    case 23: hookHit(e, p); break;
    case 24:  // Stomp
        if (p.phase == 1) stunningWound(e, p.damage, T(14 + L));
        break;
    case 25:
        e.applyStatusEffect(23, 0.15f, -T(17));
        e.applyStatusEffect(35, 0.15f, -T(18));
        break;
    case 26: rushHit(e, p); break;
    case 28: innoculateHit(e, p); break;
    case 31: case 34:
        if (p.phase == 1) standardEnemyHit(e, p);
        break;
    case 35: blastHit(e, p); break;
    case 36:
        if (e.getStatusEffectTime(4) <= T(101) - 1.0f) {
            e.applyStatusEffect(4, T(101), e.adjustIncomingDamage(p.damage));
            e.setState(EnemyHurt);
        }
        break;
    case 37:  // Pierce
        if (firstHit(p, e)) {
            standardEnemyHit(e, p);
            if (L == 2) e.applyStatusEffect(18, T(93), reductionToDefence(T(92)));
        }
        break;
    case 38:  // Jump
        p.life = -0.5f;
        standardEnemyHit(e, p);
        if (L == 2) {
            e.applyStatusEffect(26, T(113), -T(111));
            e.applyStatusEffect(37, T(113), -T(112));
        }
        break;
    case 41: orbHit(e, p); break;
    case 42:  // a hopped Chain Nova acts on its own target only
        if (!p.target || p.target == ObjectRef::enemy(e.networkId)) chainNovaHit(e, p);
        break;
    case 43:
        if (p.phase == 1) {
            standardEnemyHit(e, p);
            e.applyStatusEffect(25, T(177 + L), -T(171 + L));
            e.applyStatusEffect(36, T(177 + L), -T(174 + L));
        }
        break;
    case 44: e.applyStatusEffect(25, p.life + 0.2f, -T(182)); break;
    case 46: vortexHit(e, p); break;
    case 49:
        if (!attachedTo(p, e)) flamesHit(e, p);
        break;
    case 61:
        if (p.phase == 1) {
            p.target = ObjectRef::enemy(e.networkId);
            p.phase = 2;
        }
        break;
    default:
        break;
    }
}

}  // namespace

void standardEnemyHit(Enemy& enemy, const Projectile& projectile) { standardHit(enemy, projectile); }

void hitEnemy(Enemy& enemy, Projectile& projectile) {
    if (enemy.kind == kTimedLarge || enemy.kind == kTimedSmall) return;
    byKind(enemy, projectile);
    enemy.showHealthBar(true);
    enemy.hpBarFill->scaleX = enemy.hpBarScale * (enemy.maxHP > 0.0f ? enemy.hp / enemy.maxHP : 0.0f);
    if (enemy.hp <= 0.0f) enemy.kill();
}
