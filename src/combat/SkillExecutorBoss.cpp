/*
 * Carries out the boss and level-event casts by spawning projectiles and changing the state,
 * colour or collisions of enemies. executeBossSkill is one switch over the record's skill id, and
 * isBossSkill names the ids it accepts, so the two must change together. Enemies are looked up by
 * id and may be gone: some casts then do nothing, while others still spawn their projectile
 * without an anchor.
 */
#include "combat/SkillExecutorBoss.h"

#include "combat/Casting.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/SoundTable.h"

namespace {

constexpr int kPounce = 20, kLeapWindUp = 12, kSnakeLeap = 26;

void enemyVoice() { playSound(static_cast<int>(SoundId::SlimeAtt) + rand15() % 5, 1, 2.0f); }

Projectile* spawn(const CastRecord& r, int kind, Vec2 at, Vec2 direction) {
    return spawnProjectile(kind, r.casterId, at.x, at.y, direction.x, direction.y, r.power, r.targetId);
}

// Aimed at a hero: the shot knows whom it flies at.
Projectile* spawnAtHero(const CastRecord& r, int kind) {
    // For these casts targetId is a hero slot, unlike 29 and 79, where it names an enemy.
    Projectile* p = spawn(r, kind, {r.x, r.y}, {r.dx, r.dy});
    p->target = ObjectRef::hero(r.targetId);
    enemyVoice();
    return p;
}

int otherColour(int affinity) { return affinity == AffinityBlack ? AffinityWhite : AffinityBlack; }

}  // namespace

bool isBossSkill(int id) {
    return id == 16 || id == 17 || id == 27 || (id >= 29 && id <= 33) || (id >= 65 && id <= 82);
}

Projectile* executeBossSkill(const CastRecord& r) {
    const Vec2 at{r.x, r.y}, aim{r.dx, r.dy}, none{0.0f, 0.0f};
    Enemy* caster = findEnemy(r.casterId);
    switch (r.skillId) {
    case 16: {  // the Wolf's pounce grabs the hero it lands on
        // The aim serves as both position and direction, so the projectile starts at the aimed
        // point and not at the caster.
        Projectile* p = spawn(r, 18, aim, aim);
        if (caster) {
            p->anchor = ObjectRef::enemy(r.casterId);
            caster->setState(kPounce);
        }
        p->target = ObjectRef::hero(r.targetId);
        playSound(SoundId::Dismember);
        return p;
    }
    case 17:
        if (caster) {
            caster->setState(EnemyIdle);
            caster->collisionFlags = 7;
        }
        return nullptr;
    case 27: return spawn(r, 71, at, none);
    case 29:
        if (Enemy* e = findEnemy(r.targetId)) e->alternateAnimation = !e->alternateAnimation;
        return nullptr;
    case 30: {
        Projectile* p = spawn(r, 72, at, aim);
        if (caster) p->anchor = ObjectRef::enemy(r.casterId);
        return p;
    }
    case 31: {  // the leap calls back every spit still flying
        // Ends every kind 72 in the list, whichever enemy spat it, and does so even when the
        // caster is gone.
        for (auto& q : projectileList())
            if (q->kind == 72) q->end();
        if (!caster) return nullptr;
        caster->setState(kSnakeLeap);
        caster->facingLeft = false;
        caster->clearStatusEffects();
        Projectile* p = spawn(r, 73, caster->getPosition(), aim);
        p->anchor = ObjectRef::enemy(r.casterId);
        return p;
    }
    case 32:  // gone underground
        if (caster) {
            caster->setState(EnemySpawning);
            // Hidden, shrunk to nothing and without collisions, so the enemy can be neither seen
            // nor hit until something restores all three.
            caster->sprite->scaleX = caster->sprite->scaleY = 0.0f;
            caster->sprite->active = false;
            caster->collisionFlags = 0;
        }
        return nullptr;
    case 33: return spawn(r, 74, at, none);
    case 78: return spawnAtHero(r, 68);
    case 79:
        getCamera().shake(13.0f, 0.55f);
        if (Enemy* e = findEnemy(r.targetId)) {
            e->setState(kLeapWindUp);
            // Here the aim is an offset from the enemy: at (200, 100) with aim (50, 0) the point
            // is (250, 100). Skill 82 stores the aim as the point itself.
            e->attackPoint = e->getPosition() + aim;
            // Power acts as a switch here and not as a strength: 0.9 or more also flips the
            // colour.
            if (r.power >= 0.9f) e->setAffinity(otherColour(e->affinity));
        }
        return nullptr;
    case 80: return spawnAtHero(r, 69);
    case 81: {
        Projectile* p = spawnAtHero(r, 70);
        getCamera().shake(5.5f, 0.2f);
        return p;
    }
    case 82:
        if (caster) caster->attackPoint = aim;
        return nullptr;
    default:  // 65 to 77: kinds 55 to 67
        // A fixed offset of 10: skill 65 gives kind 55 and skill 77 gives kind 67.
        if (r.skillId >= 65 && r.skillId <= 77) return spawn(r, r.skillId - 10, at, aim);
        return nullptr;
    }
}
