/*
 * Turns a cast record into projectiles, sounds, status effects and changes to heroes, enemies and
 * the essence bar. executeSkill wraps the record in a Cast and picks a branch function by id
 * range; the branch spawns through the Cast's helpers, then sets anchors and targets on the new
 * projectile. Hero and enemy lookups can come back empty, so branches test them and may return no
 * projectile. Some skills are follow-ups of others, and Chain Heal calls executeSkill again for
 * the healer's own share.
 */
#include "combat/SkillExecutor.h"

#include <cmath>
#include <cstdio>

#include "combat/Casting.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/SkillExecutorBoss.h"
#include "combat/TalentAttributes.h"
#include "engine/Helpers.h"
#include "engine/Random.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/Trap.h"

namespace {

// The record being executed, with the helpers every branch shares.
struct Cast {
    // A reference, so a Cast must not outlive its record. In the overload that takes separate
    // fields the record is a temporary, which lasts until the inner executeSkill returns.
    const CastRecord& r;

    Vec2 origin() const { return {r.x, r.y}; }
    Vec2 aim() const { return {r.dx, r.dy}; }                    // a direction
    // The record's dx, dy hold a direction for some skills and a world point for others, so each
    // branch must pick the matching helper. A cast from (100, 50) at the point (130, 90) needs
    // (30, 40); aim() would give (130, 90).
    Vec2 aimVector() const { return {r.dx - r.x, r.dy - r.y}; }  // towards an aimed point

    // The branches use the result at once without testing it, so they count on spawnProjectile
    // giving back an object.
    Projectile* spawn(int kind, Vec2 at, Vec2 direction) const {
        return spawnProjectile(kind, r.casterId, at.x, at.y, direction.x, direction.y, r.power, r.targetId);
    }
    // These two lookups read the ids as hero slots. In enemyAttack casterId names an enemy
    // instead, so caster() does not fit there.
    Human* caster() const { return heroOfSlot(r.casterId); }
    Human* target() const { return heroOfSlot(r.targetId); }

    // The hero of targetId swings: attack state, facing the aim.
    void attackState() const {
        if (Human* hero = target()) {
            hero->setState(HumanAttacking);
            // An aim straight up or down has dx 0 and turns the hero left.
            hero->facingLeft = r.dx <= 0.0f;
        }
    }

    // The bar moves by the skill's essence; the host's move is also sent.
    // The marker rises over `hero` (none when the slot has no hero).
    void essence(Human* hero, int markerSlot) const {
        // Each peer adds the same amount to its own copy of the bar, and slot 0 also sends its
        // result. With the bar at 10, a Hook of -16 leaves -6 everywhere. The bar moves before the
        // hero is tested, so a peer without that hero still keeps in step.
        const float amount = skillEssence(r.skillId);
        const float value = hookBalanceValue() + amount;
        if (hookLocalSlot() == 0)
            hookSetBalanceAndSync(value);
        else
            hookSetBalance(value);
        if (!hero) return;
        Vec2 at = hero->getPosition();
        // A positive amount takes the white marker and anything else the black one. The skills
        // that call this all have a nonzero amount, so zero does not come up.
        Projectile* marker = spawnProjectile(amount > 0.0f ? 52 : 53, r.casterId, at.x, at.y, 0.0f, 0.0f, 0.0f,
                                             r.targetId);
        // setupMarker anchors the marker to its owner's hero. Flames passes the target's slot
        // instead, so the anchor is set again here to follow the hero that was asked for.
        marker->anchor = ObjectRef::hero(markerSlot);
    }
    void essenceOnCaster() const { essence(caster(), r.casterId); }

    void statusOnCaster(int effect, float seconds, float magnitude) const {
        if (Human* hero = caster()) hero->applyStatusEffect(effect, seconds, magnitude);
    }
};

const Vec2 kNone{0.0f, 0.0f};

void play(SoundId id, float volume = 1.0f) { playSound(id, 1, volume); }

// Returns the projectile that hits. For skill 0 the visible twin is left out, so a caller that
// alters the result alters the blow and not the picture. For these skills targetId is the slot of
// the attacking hero, which is why both the class lookup and attackState go through target().
Projectile* basicAttack(const Cast& c) {
    const CastRecord& r = c.r;
    Projectile* first = nullptr;
    switch (r.skillId) {
    case 0: {
        // The swing starts just in front of the hero's drawn centre.
        Vec2 at = c.origin() + unit(c.aim()) * 15.0f + Vec2(0.0f, 28.0f);
        first = c.spawn(0, at, c.aim());
        first->sprite->active = false;  // the one that hits
        Projectile* shown = c.spawn(0, at, c.aim());
        shown->collisionFlags = 0;      // the one that is seen
        play(SoundId::KnightBasicAttack);
        break;
    }
    case 1:
        first = c.spawn(1, c.origin(), c.aim());
        play(SoundId::HealerBasicAttack);
        break;
    case 2:
        first = c.spawn(2, c.origin(), c.aim());
        // Replaces the damage set at spawning with power times the class's multiplier: power 10 at
        // a multiplier of 1.5 gives 15. With no hero in the slot there is no class to look up, and
        // the spawned damage stands.
        if (Human* hero = c.target()) first->damage = r.power * talentAttributes().basicDamage(hero->heroClass);
        play(SoundId::GunnerBasicAttack);
        break;
    case 3:
        first = c.spawn(3, c.origin(), c.aim());
        play(SoundId::GunnerBasicAttack);
        break;
    default:
        first = c.spawn(4, c.origin(), c.aim());
        play(SoundId::MageBasicAttack);
        break;
    }
    c.attackState();
    return first;
}

Projectile* knightSkill(const Cast& c) {
    Projectile* p = nullptr;
    switch (c.r.skillId) {
    case 34:  // Hook
        p = c.spawn(23, c.origin(), c.aim());
        p->anchor = ObjectRef::hero(c.r.casterId);
        play(SoundId::KnightHook);
        c.essenceOnCaster();
        break;
    case 35:  // Stomp
        p = c.spawn(24, c.origin(), kNone);
        // The effect takes its talent level from the projectile, so the projectile has to be
        // spawned first.
        spawnEffect(9, c.origin(), kNone, p->talentLevel);
        play(SoundId::KnightStomp);
        c.essenceOnCaster();
        break;
    case 36:  // Rush
        p = c.spawn(26, c.origin(), c.aim());
        p->anchor = ObjectRef::hero(c.r.casterId);
        play(SoundId::KnightDash);
        c.essenceOnCaster();
        break;
    default: {  // 37 Protect: one aura on every hero this peer shows
        const int local = hookLocalSlot();
        // The slot travels as the target and the caster as the anchor, so each aura knows both
        // whom it covers and who cast it. The first aura made becomes the principal projectile;
        // with no hero to cover, p stays null.
        auto aura = [&](Human* hero, int slot) {
            Projectile* a = spawnProjectile(27, c.r.casterId, hero->getX(), hero->getY(), 0.0f, 0.0f, c.r.power, slot);
            a->anchor = ObjectRef::hero(c.r.casterId);
            if (!p) p = a;
        };
        // Either hook may be unset; then there is no controlled hero, or an empty hero list, and
        // that part of the work is skipped.
        auto& hooks = worldHooks();
        if (Human* mine = hooks.controlledHero ? hooks.controlledHero() : nullptr) aura(mine, local);
        std::vector<Human*> heroes = hooks.worldHeroes ? hooks.worldHeroes() : std::vector<Human*>{};
        // The list may hold fewer than four heroes, so its size bounds the loop along with the
        // slot count.
        for (int slot = 0; slot < 4 && slot < static_cast<int>(heroes.size()); ++slot) {
            Human* hero = heroes[static_cast<size_t>(slot)];
            // Empty slots, hidden heroes and crippled ones get no aura. The controlled hero above
            // is not put through this test.
            if (hero && hero->sprite->active && !hero->crippled) aura(hero, slot);
        }
        c.essenceOnCaster();
        play(SoundId::KnightProtect);
        break;
    }
    }
    return p;
}

Projectile* healerSkill(const Cast& c) {
    const CastRecord& r = c.r;
    Projectile* p = nullptr;
    switch (r.skillId) {
    case 38:  // Innoculate: its direction carries the cast point
        p = c.spawn(28, c.origin(), c.origin());
        c.essenceOnCaster();
        play(SoundId::HealerInnoculate);
        break;
    case 39: {  // Chain Heal
        if (Human* ally = c.target()) {
            // Starts from where this peer sees the ally now, not from the record's x, y, so the
            // position can differ a little between peers.
            p = c.spawn(29, ally->getPosition(), kNone);
            p->anchor = ObjectRef::hero(r.casterId);
        }
        Human* healer = c.caster();
        // Skipped when the healer is the target, as the main cast covers it then. The nested calls
        // cannot loop: 40 and 41 spawn one projectile each and cast nothing further.
        if (r.targetId != r.casterId && healer) {
            // The healer heals itself too; every peer derives this, none sends it.
            Vec2 at = healer->getPosition();
            executeSkill(40, r.casterId, r.casterId, r.power, at.x, at.y, at.x, at.y, 0);
            executeSkill(41, r.casterId, r.casterId, r.power, at.x, at.y, at.x, at.y, 0);
        }
        c.essenceOnCaster();
        break;
    }
    case 40:  // heal beam
        // Spawned at the zero point; the target set next is what ties the beam to a hero.
        p = c.spawn(30, kNone, kNone);
        p->target = ObjectRef::hero(r.targetId);
        play(SoundId::HealerShadowWaveHeal);
        break;
    case 41:  // burst
        p = c.spawn(31, c.origin(), kNone);
        break;
    case 42:  // Heal Blast
        if (Human* ally = c.target()) {
            p = c.spawn(32, ally->getPosition(), kNone);
            // Stays inside the test because it reads the level from p, which is null without the
            // ally.
            spawnEffect(6, c.origin(), kNone, p->talentLevel);
        }
        // Outside the ally test on purpose of keeping step: the bar has to move on this peer even
        // when the ally's hero is not found here.
        c.essenceOnCaster();
        play(SoundId::HealerHealingBurst);
        break;
    case 43:  // Reverse
        if (Human* ally = c.target()) {
            p = c.spawn(33, ally->getPosition(), kNone);
            p->target = ObjectRef::hero(r.targetId);
        }
        c.essenceOnCaster();
        play(SoundId::HealerReverseDamage);
        break;
    default:  // 44 reflected damage
        p = c.spawn(34, c.origin(), kNone);
        break;
    }
    return p;
}

// Skills 45, 47 and 48 carry an aimed point in dx, dy, hence aimVector. The follow-up area 46
// moves no essence, since the Blast that leads to it has already paid.
Projectile* gunnerSkill(const Cast& c) {
    Projectile* p = nullptr;
    switch (c.r.skillId) {
    case 45:  // Blast
        p = c.spawn(35, c.origin(), c.aimVector());
        play(SoundId::GunnerExplosiveShot);
        c.essenceOnCaster();
        break;
    case 46:  // Blast follow-up area
        p = c.spawn(36, c.origin(), kNone);
        break;
    case 47:  // Pierce
        p = c.spawn(37, c.origin(), c.aimVector());
        play(SoundId::GunnerPiercingShot);
        c.essenceOnCaster();
        break;
    case 48:  // Jump
        p = c.spawn(38, c.origin(), c.aimVector());
        play(SoundId::GunnerRocketJump);
        c.essenceOnCaster();
        break;
    default:  // 49 Rapid
        p = c.spawn(39, c.origin(), kNone);
        p->anchor = ObjectRef::hero(c.r.casterId);
        play(SoundId::GunnerSpree);
        c.essenceOnCaster();
        break;
    }
    return p;
}

// A Shield's release: it ends, and its charges fan toward the aim from
// +22.5 to -22.5 degrees. The sound plays even with no Shield to release.
Projectile* releaseShield(const Cast& c) {
    // With no live Shield of this caster the result is null, and the same holds for a Shield with
    // no charges, which still ends.
    const CastRecord& r = c.r;
    Projectile* shield = nullptr;
    // Takes the first match and stops; the life test passes over Shields that have ended but are
    // still in the list.
    for (auto& q : projectileList())
        if (q->kind == 40 && q->owner == r.casterId && q->life > 0.0f) {
            shield = q.get();
            break;
        }
    Projectile* first = nullptr;
    if (shield) {
        shield->end();
        // Read after end(), so end() must neither free the Shield nor reset its phase, which holds
        // the number of charges.
        const int n = shield->phase;
        const Vec2 v = c.aimVector();
        // A lone orb flies straight at the aim; two or more share the full fan of 2 * 0.3926991
        // radians, or 45 degrees.
        const float spread = n == 1 ? 0.0f : 0.3926991f;
        for (int i = 0; i < n; ++i) {
            // Spaces the orbs evenly from one edge to the other. For n = 3 the angles are +22.5, 0
            // and -22.5 degrees; for n = 2 just the two edges. The n > 1 test also keeps n - 1
            // from being a zero divisor.
            const float a = spread - (n > 1 ? 2.0f * spread * static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f);
            const float cs = std::cos(a), sn = std::sin(a);
            // A plain rotation of the aim vector, which keeps its length, so each orb still
            // carries the full distance to the aimed point.
            Projectile* orb = c.spawn(41, c.origin(), {v.x * cs - v.y * sn, v.x * sn + v.y * cs});
            orb->extra = 0;
            if (!first) first = orb;
        }
    }
    play(SoundId::MageShieldRelease);
    return first;
}

Projectile* mageSkill(const Cast& c) {
    const CastRecord& r = c.r;
    Projectile* p = nullptr;
    switch (r.skillId) {
    case 50:  // Shield: its charges come later, so the pool starts empty
        p = c.spawn(40, c.origin(), kNone);
        p->anchor = ObjectRef::hero(r.casterId);
        // The status lasts exactly as long as the Shield, and its size is charges times damage per
        // charge: 3 charges of 20 would give 60.
        if (Human* hero = c.caster()) hero->applyStatusEffect(46, p->life, static_cast<float>(p->phase) * p->damage);
        play(SoundId::MageShield);
        c.essenceOnCaster();
        break;
    case 51:
        return releaseShield(c);
    case 52:  // Chain Nova
        p = c.spawn(42, c.origin(), c.aimVector());
        // The enemy may be gone on this peer by now; the nova then flies without a target rather
        // than pointing at a missing one.
        if (findEnemy(r.targetId)) p->target = ObjectRef::enemy(r.targetId);
        play(SoundId::MageFrostNovaCast);
        c.essenceOnCaster();
        break;
    case 53:  // frost burst, with a lingering field at the top level
        p = c.spawn(43, c.origin(), kNone);
        spawnEffect(14, c.origin(), kNone, 0);
        play(SoundId::MageFrostHit);
        // The field is an extra: the burst stays the returned projectile. The level is compared
        // with 2 and not 3, because talentLevel on a projectile reaches its top there.
        if (p->talentLevel == 2) c.spawn(44, c.origin(), kNone);
        break;
    case 54:  // Vortex
        p = c.spawn(45, c.origin(), kNone);
        c.essenceOnCaster();
        break;
    case 55:  // Vortex area
        p = c.spawn(46, c.origin(), kNone);
        play(SoundId::MageVortex);
        spawnEffect(23, c.origin(), kNone, p->talentLevel);
        spawnEffect(24, c.origin(), kNone, p->talentLevel);
        break;
    case 56:  // life-steal orb, back to its Mage
        p = c.spawn(47, c.origin(), kNone);
        p->anchor = ObjectRef::hero(r.casterId);
        break;
    case 57: {  // Flames
        // For Flames the Mage is in targetId, so the position, the anchor and the essence marker
        // all use the target's slot and not the caster's.
        Human* mage = c.target();
        if (mage) {
            p = c.spawn(48, mage->getPosition(), kNone);
            p->anchor = ObjectRef::hero(r.targetId);
            // Marks the Mage as occupied; nothing in this branch clears it again, so the release
            // has to come from elsewhere.
            mage->busy = true;
        }
        c.essence(mage, r.targetId);
        break;
    }
    default:  // 58 flame particle
        p = c.spawn(49, c.origin(), c.aimVector());
        play(SoundId::MageFlames, 0.8f);
        break;
    }
    return p;
}

// One of five slime voices, louder than the heroes' sounds.
void enemySound() { playSound(static_cast<int>(SoundId::SlimeAtt) + rand15() % 5, 1, 2.0f); }

// Enemy and turret attacks. The caster is the enemy of casterId; a shot
// whose enemy has gone still flies, without it.
Projectile* enemyAttack(const Cast& c) {
    const CastRecord& r = c.r;
    Enemy* caster = findEnemy(r.casterId);
    switch (r.skillId) {
    case 5: {  // lob
        Projectile* p = c.spawn(5, c.origin(), c.aim());
        p->target = ObjectRef::hero(r.targetId);
        enemySound();
        return p;
    }
    case 6: case 7: case 8: case 9: {  // shots and the strike
        // Maps skills 6 to 9 onto kinds 10 to 13 by a fixed offset, so the two ranges have to keep
        // the same order.
        Projectile* p = c.spawn(r.skillId + 4, c.origin(), c.aim());
        enemySound();
        return p;
    }
    case 10: {  // roar
        Projectile* p = c.spawn(14, c.origin(), kNone);
        play(SoundId::Roar);
        return p;
    }
    case 11: {
        Projectile* p = c.spawn(15, c.origin(), kNone);
        enemySound();
        return p;
    }
    case 12: {  // slam
        Projectile* p = c.spawn(16, c.origin(), c.aim());
        play(SoundId::ExplodeSlime);
        return p;
    }
    case 13:  // the mark a slam follows
        return c.spawn(17, c.origin(), kNone);
    case 14: {  // life drain: a second one from the same enemy replaces the first
        if (caster) {
            // Stops at the first match: with this replacement an enemy has at most one live drain
            // at a time. It has to run before the new drain is spawned, or the search could end
            // the new one.
            for (auto& q : projectileList())
                if (q->kind == 21 && q->life > 0.0f && q->anchor == ObjectRef::enemy(r.casterId)) {
                    q->end();
                    break;
                }
        }
        Projectile* p = c.spawn(21, c.origin(), c.aim());
        p->target = ObjectRef::hero(r.targetId);
        if (caster) p->anchor = ObjectRef::enemy(r.casterId);
        p->sprite->active = true;
        play(SoundId::LifeDrain);
        return p;
    }
    case 15: {  // blink: shots pass through the enemy while it is away
        Projectile* p = c.spawn(22, c.origin(), c.aim());
        if (caster) {
            p->anchor = ObjectRef::enemy(r.casterId);
            caster->collisionFlags = 1;
        }
        return p;
    }
    case 23: case 24: case 25: case 26: {  // turret flames, up, down, left, right
        // Skills 23 to 26 become kinds 6 to 9, one for each direction in the order given above.
        Projectile* p = c.spawn(r.skillId - 17, c.origin(), c.aim());
        play(SoundId::Flame, 0.15f);
        return p;
    }
    default:  // 28: the enemy of targetId turns to the other colour
        // A toggle, so two casts cancel out. Each peer must run the cast exactly once or its
        // colours will differ from the others'.
        if (Enemy* e = findEnemy(r.targetId)) e->setAffinity(e->affinity == AffinityBlack ? AffinityWhite : AffinityBlack);
        return nullptr;
    }
}

// The stages of a revive: 60 starts it, 61 breaks it off, 62 completes it, and 63 puts a hero
// down. Only 60 yields a projectile, the bar whose update watches both heroes and asks for 61 when
// the conditions fail.
Projectile* revive(const Cast& c) {
    const CastRecord& r = c.r;
    Human* reviver = c.caster();
    Human* downed = c.target();
    switch (r.skillId) {
    case 60: {
        std::printf("Revive is casted once!\n");
        // Leaves before anything is changed, so a missing hero cannot leave the other one stuck in
        // the reviving state or the loop sound running.
        if (!reviver || !downed) return nullptr;
        Projectile* bar = c.spawn(51, downed->getPosition(), downed->getPosition() - reviver->getPosition());
        // updateReviveBar reads the reviver from the anchor and the downed hero from the target;
        // swapping them would make its state test fail and end the revive.
        bar->anchor = ObjectRef::hero(r.casterId);
        bar->target = ObjectRef::hero(r.targetId);
        // Only the controlled hero's peer tells the others where it stopped.
        if (r.casterId == hookLocalSlot())
            reviver->stopAndSendState();
        else
            reviver->stop();
        // Has to be in place before the bar's first update, which ends the revive if the reviver
        // is in another state.
        reviver->setState(HumanReviving);
        downed->setState(HumanReviving);
        downed->showReviveBar(true);
        // The count of -1 makes it repeat until stopReviveLoop is called, as both 61 and 62 do.
        playSound(SoundId::ReviveLoop, -1);
        return bar;
    }
    case 61:
        // Only a hero still reviving is sent back to idle; one that has gone on to another state
        // in the meantime keeps it.
        if (reviver && reviver->state == HumanReviving) {
            reviver->setState(HumanIdle);
            reviver->stop();
        }
        if (downed) {
            downed->setState(HumanIdle);
            downed->stop();
            downed->showReviveBar(false);
        }
        // Outside the hero tests, so the loop falls silent even if one of the two heroes has left.
        stopReviveLoop();
        return nullptr;
    case 62:
        if (downed) {
            downed->completeRevive();
            play(SoundId::Revive);
            spawnEffect(47, downed->getPosition(), kNone, 0);
        }
        stopReviveLoop();
        play(SoundId::ReviveActivate);
        return nullptr;
    default:  // 63 cripple
        if (reviver) reviver->cripple();
        play(SoundId::Dead);
        return nullptr;
    }
}

// Of these items only regeneration yields a projectile, an area at the caster's feet that hands
// out its status on contact. The others put a status straight on the caster and return null.
Projectile* itemEffect(const Cast& c) {
    switch (c.r.skillId) {
    // The status takes a defence figure and not a fraction, so the 99 percent reduction is
    // converted first.
    case 85: c.statusOnCaster(50, 4.0f, reductionToDefence(0.99f)); break;  // invincibility
    case 86: c.statusOnCaster(51, 4.0f, 1.0f); break;                        // double damage
    case 87: c.statusOnCaster(52, 5.0f, 0.5f); break;                        // hyperspeed
    case 88:                                                                  // regeneration
        if (Human* hero = c.caster()) return c.spawn(76, hero->getPosition(), kNone);
        break;
    default: c.statusOnCaster(54, 5.0f, 1.0f); break;  // 89 vampiric
    }
    return nullptr;
}

}  // namespace

// Follow-up casts such as 46, 53 and 55 fall to 0, so a skill moves the bar once, through its
// opening cast.
float skillEssence(int skillId) {
    switch (skillId) {
    case 34: return -16.0f;  // Hook
    case 35: return -20.0f;  // Stomp
    case 36: return 16.0f;   // Rush
    case 37: return 20.0f;   // Protect
    case 38: return 18.0f;   // Innoculate
    case 39: return -16.0f;  // Chain Heal
    case 42: return 18.0f;   // Heal Blast
    case 43: return -20.0f;  // Reverse
    case 45: return -20.0f;  // Blast
    case 47: return -12.0f;  // Pierce
    case 48: return 12.0f;   // Jump
    case 49: return 20.0f;   // Rapid
    case 50: return 16.0f;   // Shield
    case 52: return 18.0f;   // Chain Nova
    case 54: return -20.0f;  // Vortex
    case 57: return -18.0f;  // Flames
    default: return 0.0f;
    }
}

// The target comes before the caster, and both are plain ints, so swapped arguments compile
// without complaint.
CastRecord makeCastRecord(int skillId, int targetId, int casterId, float power, float x, float y, float dx, float dy,
                          int affinity) {
    CastRecord record;
    record.skillId = skillId;
    record.targetId = targetId;
    record.casterId = casterId;
    record.power = power;
    record.x = x;
    record.y = y;
    record.dx = dx;
    record.dy = dy;
    record.affinity = affinity;
    return record;
}

Projectile* executeSkill(int skillId, int targetId, int casterId, float power, float x, float y, float dx, float dy,
                         int affinity) {
    return executeSkill(makeCastRecord(skillId, targetId, casterId, power, x, y, dx, dy, affinity));
}

// The ranges are also the branches' input check: each branch function treats its default case as
// one certain skill, such as 44 for the healer. Widening a range without adding a case would run
// that default for the new id.
Projectile* executeSkill(const CastRecord& record) {
    const Cast c{record};
    const int id = record.skillId;
    if (id >= 0 && id <= 4) return basicAttack(c);
    if ((id >= 5 && id <= 15) || (id >= 23 && id <= 26) || id == 28) return enemyAttack(c);
    if (id >= 34 && id <= 37) return knightSkill(c);
    if (id >= 38 && id <= 44) return healerSkill(c);
    if (id >= 45 && id <= 49) return gunnerSkill(c);
    if (id >= 50 && id <= 58) return mageSkill(c);
    if (id >= 60 && id <= 63) return revive(c);
    // Picks up the ids that enemyAttack's ranges leave out, 16, 17, 27 and 29 to 33, along with 65
    // to 82.
    if (isBossSkill(id)) return executeBossSkill(record);
    if (id == 83) return c.spawn(75, c.origin(), kNone);  // Ping
    if (id == kSpikeTriggerSkill) {
        runSpikeTrigger(record.targetId);
        return nullptr;
    }
    if (id >= 85 && id <= 89) return itemEffect(c);
    return nullptr;  // no effect, or a skill whose world is not in the game yet
}
