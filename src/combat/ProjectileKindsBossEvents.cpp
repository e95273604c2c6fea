// Boss and level-event attacks that live by themselves: the beam and the
// sweeping beam (65, 67), the boss wave (66), the Keeper's bolt, lob and
// eruption line (68-70), the marker that ends in a blast (71), and the
// Snake's spit, leap and blast area (72-74).

#include <cmath>

#include "combat/Casting.h"
#include "combat/Collision.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Hits.h"
#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "combat/SkillExecutor.h"
#include "engine/Camera.h"
#include "engine/DamageNumbers.h"
#include "engine/Helpers.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/Hooks.h"
#include "world/Human.h"

using namespace kinds;

namespace {

constexpr float kHalfPi = 1.5707963f;
// The lob and the spit start with their flight time plus this, so a life below 16 means they have
// arrived. The surplus keeps them from being removed before their update has handled the landing.
constexpr float kLanded = 16.0f;  // the life's whole part above the flight time
constexpr int kBlast = 33, kEruption = 81;
constexpr int kSnakeBuried = 27;
constexpr int kEruptionGuard = 45, kStun = 2;

bool isHost() { return hookLocalSlot() == 0; }

// Flags of 0 start a kind without contacts: the lob and the blast switch them on later, while the
// eruption does its own distance test.
void hitsHeroes(Projectile& p, float box, float radius, uint8_t flags = 7) {
    p.hitsHeroes = true;
    p.collisionFlags = flags;
    p.boxHeight = p.boxWidth = box;
    p.radius = radius;
}

// The heroes this peer shows, alive: the controlled one first (flagged
// local), then the shown world heroes.
template <typename Act>
void forEachStandingHero(Act act) {
    auto& h = worldHooks();
    if (Human* mine = h.controlledHero ? h.controlledHero() : nullptr)
        if (!mine->crippled) act(*mine, true);
    if (!h.worldHeroes) return;
    // A world hero counts only while its sprite is shown; the controlled hero is taken without
    // that test.
    for (Human* hero : h.worldHeroes())
        if (hero && hero->sprite->active && !hero->crippled) act(*hero, false);
}

// Expects an amount that has already been through adjustIncomingDamage; nothing is reduced here.
void takeDamage(Human& hero, float amount, bool sync) {
    const float hp = hero.getHP() - amount;
    if (sync)
        hero.setHPAndSync(hp);
    else
        hero.setHP(hp);
    spawnDamagePopup(PopupDamageTaken, popupNumber(amount), nullptr, hero.getX(), hero.getY());
}

// --- Beams (65, 67) ---------------------------------------------------------------

// A beam strikes once, as it appears: every standing hero in its strip.
void strike(Projectile& p, float halfWidth) {
    const Vec2 origin = p.getPosition();
    const float angle = p.sprite->angle;
    forEachStandingHero([&](Human& hero, bool) {
        if (!pointInBeam(hero.getPosition(), origin, halfWidth, angle)) return;
        takeDamage(hero, hero.adjustIncomingDamage(p.damage), false);
    });
}

void beamLook(Projectile& p) {
    look(p, 20, 256, 64, 6, 4.0f);
    // The sprite is drawn about its middle, so it is pushed ahead of the caster: a beam cast at x
    // = 100 with heading (1, 0) is centred on x = 750. The strip test uses this shifted point too.
    p.sprite->x += p.heading.x * 650.0f;
    p.sprite->y += p.heading.y * 650.0f;
    p.hitsHeroes = true;
    // The damage comes from strike, so the beam needs no contacts.
    p.collisionFlags = 0;
}

void setupBeam(Projectile& p) {
    // Without its caster the beam is never shown and hurts nobody: the sprite stays hidden as
    // constructed, and life 0 has it removed by the next updateProjectiles.
    if (!findEnemy(p.owner)) {
        p.life = 0.0f;
        return;
    }
    beamLook(p);
    p.sprite->scaleX = p.sprite->scaleY = 6.0f;
    p.sprite->angle = facingRotation(p.heading);
    p.life = 1.0f;
    p.damage = p.power * 80.0f;
    strike(p, 70.0f);
}

void setupSweep(Projectile& p) {
    beamLook(p);
    p.sprite->scaleX = 6.0f;
    p.sprite->angle = pointingRotation(p.heading);
    p.sprite->layer = 103;
    p.life = 0.5f;
    p.damage = p.power * 180.0f;
    playSound(SoundId::ExplodeSlime);
    strike(p, 90.0f);
}

void updateWave(Projectile& p, float dt);

void updateBeam(Projectile& p, float dt) {
    // Life starts at 1 and loses one per second, so it serves directly as the opacity.
    p.sprite->alpha = p.life;
    // A beam's speed is left at 0, so this moves nothing. The wave's fade takes a further 0.5 * dt
    // off the alpha, which does not build up because the line above sets it afresh each time.
    updateWave(p, dt);
}

void updateSweep(Projectile& p, float dt) {
    // This comes on top of the normal ageing, so life falls by 1.5 per second and the 0.5 set at
    // the start lasts about a third of a second.
    if (dt != 0.0f) p.life -= 0.5f * dt;
}

// --- Boss wave (66) ---------------------------------------------------------------

void setupWave(Projectile& p) {
    look(p, 20, 64, 64, 23, 4.0f);
    p.sprite->angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, p.heading.x)));
    hitsHeroes(p, 50.0f, 80.0f);
    p.speed = 150.0f;
    p.life = 8.0f;
    p.damage = p.power * 50.0f;
}

void updateWave(Projectile& p, float dt) {
    moveAlong(p, dt);
    // The fade takes 0.5 per second over the last two seconds, just enough to bring a full alpha
    // of 1 to 0 as the life ends.
    if (p.life < 2.0f) p.sprite->alpha -= 0.5f * dt;
}

// Neither the life nor the flags change on a touch, so the wave rolls on past the hero.
void waveHitHero(Projectile& p, Human& hero, const HeroContact&) {
    hero.applyStatusEffect(9, 2.5f, p.damage);
    hero.applyStatusEffect(10, 2.5f, -0.25f);
}

// --- Boss bolt and lob (68, 69) ---------------------------------------------------

void setupBolt(Projectile& p) {
    look(p, 20, 64, 64, 3, 1.0f);
    // The quarter turn makes a heading of (0, 1) the sprite's unturned pose; a heading of (1, 0)
    // gives -pi/2.
    p.sprite->angle = pointingRotation(p.heading) - kHalfPi;
    hitsHeroes(p, 0.0f, 48.0f);
    p.speed = 750.0f;
    p.life = p.direction.length() / 750.0f + kLanded;
    p.damage = p.power * 60.0f;
}

void updateBolt(Projectile& p, float dt) {
    if (p.phase == 0) {
        moveAlong(p, dt);
        return;
    }
    // Reached in the first update after a hit. The burst is placed 25 units ahead of the bolt, and
    // the negative life leaves the removal to the next updateProjectiles.
    p.sprite->active = false;
    p.collisionFlags = 0;
    spawnEffect(18, p.getPosition() + p.heading * 25.0f, {0.0f, 0.0f}, 0);
    playSound(SoundId::PlantBossRapid, 1, 0.5f);
    p.life = -1.0f;
}

void boltHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    standardHeroHit(hero, p, c.local, true);
    // Only the phase is set, because updateBolt must run once more to show the burst; ending the
    // life here would remove the bolt without it.
    p.phase = 1;
}

void setupLob(Projectile& p) {
    look(p, 20, 64, 64, 9, 1.0f);
    p.sprite->angle = pointingRotation(p.heading) - kHalfPi;
    // No flags while it flies, so it passes over heroes until it lands.
    hitsHeroes(p, 40.0f, 48.0f, 0);
    p.speed = 500.0f;
    // The factor 0.002 is one over the speed of 500 and must change with it. A target 1000 units
    // away gives 2 + 16 = 18, so the life drops below 16 after two seconds, on arrival.
    p.life = p.direction.length() * 0.002f + kLanded;
    p.damage = p.power * 30.0f;
}

// Flies to its point, then bursts for one collision pass.
void updateLob(Projectile& p, float dt) {
    if (p.phase == 0) {
        moveAlong(p, dt);
        if (p.life < kLanded) {
            p.phase = 1;
            p.sprite->active = false;
            // From here on the lob is its burst: the flight box goes and a circle of radius 80
            // takes contacts.
            p.boxHeight = p.boxWidth = 0.0f;
            p.collisionFlags = 7;
            p.radius = 80.0f;
            spawnEffect(17, p.getPosition(), {0.0f, 0.0f}, 0);
            playSound(SoundId::ExplodeSlime, 1, 0.3f);
        }
    } else if (p.phase == 1) {
        // Leaving phase 1 closes the time in which the controlled hero can be hit, so the burst
        // hurts that hero only between the landing update and this one.
        p.phase = 2;
    } else {
        p.life = -1.0f;
    }
}

void lobHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    if (c.local) {
        if (p.phase != 1) return;
        standardHeroHit(hero, p, true, true);
        hero.applyStatusEffect(9, 2.0f, p.damage * 0.7f);
        return;
    }
    standardHeroHit(hero, p, false, true);
    hero.applyStatusEffect(9, 2.0f, randomRange(35.0f, 45.0f));
}

// --- Eruption (70) ----------------------------------------------------------------

void setupEruption(Projectile& p) {
    // Each eruption stands 100 units ahead of the point it was cast from. The next is cast from
    // this one's position with the same heading, which is what makes them a line.
    const Vec2 at = p.getPosition() + p.heading * 100.0f;
    lookAt(p, at, 61, 192, 192, 90, 3.0f);
    hitsHeroes(p, 50.0f, 80.0f, 0);
    p.life = 0.85f;
    p.damage = p.power * 125.0f;
}

// The host carries the line on while its Keeper has eruptions left; each
// eruption strikes every hero near it once, late in its life.
void updateEruption(Projectile& p, float) {
    // Life sets the timetable: from 0.85 it waits 0.1 s, then passes the line on, changes frame
    // below 0.4 and strikes below 0.2. One update takes at most one of these steps.
    if (p.life >= 0.75f) return;
    switch (p.phase) {
    case 0: {
        Enemy* keeper = findEnemy(p.owner);
        // The Keeper is looked up only in this step; once past it, an eruption still strikes even
        // if the Keeper dies.
        if (!keeper || keeper->hp <= 0.0f) {
            p.life = 0.0f;
            return;
        }
        // Only the host counts down and casts, so one eruption leads to one successor and not to
        // one per peer.
        if (isHost() && keeper->eruptionsLeft > 0) {
            --keeper->eruptionsLeft;
            const Vec2 at = p.getPosition();
            castSkill(kEruption, p.extra, p.power, at.x, at.y, p.heading.x, p.heading.y, p.owner, 0);
        }
        p.phase = 1;
        break;
    }
    case 1:
        if (p.life < 0.4f) {
            p.phase = 2;
            p.sprite->frame = 91;
        }
        break;
    case 2:
        if (p.life >= 0.2f) break;
        forEachStandingHero([&](Human& hero, bool local) {
            // Neighbours stand 100 apart but reach 80, so a hero between two of them is in range
            // of both. They strike about 0.1 s apart, and the guard of 0.5 s lets only the first
            // one hurt.
            if (hero.effectActive(kEruptionGuard)) return;
            if (!withinDistance(hero.getPosition(), p.getPosition(), 80.0f)) return;
            takeDamage(hero, hero.adjustIncomingDamage(p.damage), local);
            hero.applyStatusEffect(kEruptionGuard, 0.5f, 0.0f);
        });
        p.phase = 3;
        p.sprite->frame = 92;
        break;
    default: break;
    }
}

// --- Marker and blast area (71, 74) -----------------------------------------------

void setupMarker(Projectile& p) {
    look(p, 20, 128, 128, 19, 1.0f);
    p.collisionFlags = 0;
    p.radius = 0.0f;
    p.life = 1.5f;
}

// Every peer derives the blast from its own marker, so it is never sent.
void updateMarker(Projectile& p, float) {
    if (p.life >= 0.05f) return;
    const Vec2 at = p.getPosition();
    executeSkill(kBlast, p.extra, p.owner, p.power, at.x, at.y, at.x, at.y, 0);
    // Ends the marker in the same update, so it sets off one blast only.
    p.life = -0.5f;
}

void setupBlast(Projectile& p) {
    look(p, 20, 128, 128, 46, 0.1f);
    p.sprite->alpha = 0.0f;
    p.sprite->layer = 24;
    // Without flags at first, so nobody is burnt until updateBlast switches them on, 0.06 s after
    // the start.
    hitsHeroes(p, 0.0f, 160.0f, 0);
    p.life = p.lifeSpan = 5.0f;
    p.damage = p.power * 200.0f;
}

// Grows in, burns while it is fully there, fades out.
void updateBlast(Projectile& p, float dt) {
    // At 4 per second the scale goes from 0.1 to its limit of 3.6 in about 0.9 s. The alpha is
    // quicker, full after about 0.2 s.
    const float s = std::fmin(p.sprite->scaleX + 4.0f * dt, 3.6f);
    p.sprite->scaleX = p.sprite->scaleY = s;
    if (p.life > 0.3f && p.life < p.lifeSpan - 0.06f) {
        p.collisionFlags = 7;
        p.sprite->alpha = std::fmin(p.sprite->alpha + 5.0f * dt, 1.0f);
    }
    // Full opacity is gone in 0.3 s at this rate; a step that would reach zero or less is left
    // out, so the alpha never turns negative.
    if (p.life < 0.3f && p.sprite->alpha - 3.3333333f * dt > 0.0f) p.sprite->alpha -= 3.3333333f * dt;
}

// The effect lasts only 0.2 s, so it takes repeated touches to keep it up and it runs out soon
// after the hero has left the area.
void blastHitHero(Projectile& p, Human& hero, const HeroContact&) { hero.applyStatusEffect(8, 0.2f, p.damage); }

// --- Snake spit (72) --------------------------------------------------------------

void setupSpit(Projectile& p) {
    look(p, 20, 64, 64, 0, 2.0f);
    p.sprite->play(91, true);
    p.sprite->secondsPerFrame = 0.2f;
    hitsHeroes(p, 60.0f, 60.0f);
    p.speed = 900.0f;
    // A spit aimed 900 units away gets 1 + 16 = 17 and lands after one second.
    p.life = p.lifeSpan = p.direction.length() / 900.0f + kLanded;
    p.damage = p.power * 15.0f;
}

// Where a spit lands or hits, the host opens a blast area; it names the
// Snake as its caster.
void blastFrom(const Projectile& p) {
    // A spit exists on every peer; leaving this to the host gives one area per landing.
    if (!isHost()) return;
    const Vec2 at = p.getPosition();
    castSkill(kBlast, 0, p.power, at.x, at.y, 0.0f, 0.0f, p.owner, 0);
}

void updateSpit(Projectile& p, float dt) {
    moveAlong(p, dt);
    if (p.life < kLanded) {
        p.life = -0.5f;
        blastFrom(p);
    }
}

void spitHitHero(Projectile& p, Human& hero, const HeroContact& c) {
    standardHeroHit(hero, p, c.local, true);
    // With life 0 the next updateProjectiles removes the spit before updateSpit can run, so a hit
    // does not open a second area on landing.
    p.life = 0.0f;
    blastFrom(p);
}

// --- Snake leap (73) --------------------------------------------------------------

void setupLeap(Projectile& p) {
    look(p, 20, 64, 64, 0, 2.0f);
    p.sprite->active = false;
    p.hitsHeroes = true;
    p.collisionFlags = 0;
    p.radius = 0.0f;
    p.life = p.lifeSpan = 1.5f;
    p.heading.x = 0.7f;                   // what is left of the landing shake
    // The rise slows to nothing after 600 / 1428.57 = 0.42 s, the same 0.42 that updateLeap uses
    // to switch to the fall. By then the Snake is about 126 units up.
    p.direction = {600.0f, 1428.5715f};  // rising speed, fall rate
}

// The Snake leaps up and falls back on its spot; the landing stuns and
// throws back every standing hero, until the Snake goes under.
void updateLeap(Projectile& p, float dt) {
    Enemy* snake = findEnemy(p.owner);
    if (!snake || snake->hp <= 0.0f) {
        p.life = -0.5f;
        return;
    }
    if (p.phase == 0) {
        // Repeated in each airborne update, so the Snake can be neither touched nor moved by its
        // own velocity during the leap.
        snake->collisionFlags = 0;
        snake->velocity = {0.0f, 0.0f};
        Vec2 at = snake->getPosition();
        if (p.life > p.lifeSpan - 0.42f) {
            at.y += p.direction.x * dt;
            p.direction.x -= p.direction.y * dt;
        } else {
            // The fall has a steady speed of about 714 units per second, so the 126 units take
            // some 0.18 s and the landing comes well within the 1.5 s of life.
            at.y -= p.direction.y * 0.5f * dt;
        }
        // The projectile itself never moves, so its own y is the ground level to stop at.
        if (at.y < p.getY()) {
            at.y = p.getY();
            spawnEffect(9, p.getPosition(), {0.0f, 0.0f}, 2);
            p.phase = 1;
        }
        snake->setPosition(at);
        return;
    }
    // After the landing the life is refilled in each update. The leap then ends only when the
    // Snake is buried, dead or gone, not by age.
    p.life = p.lifeSpan;
    if (snake->state == kSnakeBuried) {
        p.life = -0.5f;
        getCamera().shake(0.0f, 0.0f);
        forEachStandingHero([](Human& hero, bool) {
            // Only heroes who still have the stun are cleared, so the others keep whatever effects
            // they have.
            if (hero.effectActive(kStun)) hero.clearStatusEffects();
        });
        return;
    }
    if (p.heading.x > 0.0f) {
        // The shake weakens with the time left: it starts at 0.7 * 15 = 10.5 and dies away over
        // 0.7 s.
        getCamera().shake(p.heading.x * 15.0f, p.heading.x * 1.3f);
        p.heading.x -= dt;
    }
    // Lasts just 0.2 s and is renewed by each update, so it wears off soon after the leap ends.
    // Its strength is the power, but at least 3.5.
    snake->applyStatusEffect(30, 0.2f, p.power >= 3.5f ? p.power : 3.5f);
    if (p.phase != 1) return;
    // Phase 2 keeps the stun and the throw to a single update, while the shake and the Snake's
    // effect above go on.
    p.phase = 2;
    const Vec2 from = snake->getPosition();
    forEachStandingHero([&](Human& hero, bool) {
        hero.applyStatusEffect(kStun, 3.5f, 0.0f);
        hero.applyStatusEffect(47, 3.5f, std::log2(100.00009536752259f));
        hero.knockBack = unit(hero.getPosition() - from) * 1300.0f;
    });
}

}  // namespace

// The kinds with a null third entry keep their collision flags at 0: what they do to heroes
// happens in their set-up or update.
void addBossEventKinds(ProjectileKindTable& t) {
    t[65] = {setupBeam, updateBeam, nullptr};
    t[66] = {setupWave, updateWave, waveHitHero};
    t[67] = {setupSweep, updateSweep, nullptr};
    t[68] = {setupBolt, updateBolt, boltHitHero};
    t[69] = {setupLob, updateLob, lobHitHero};
    t[70] = {setupEruption, updateEruption, nullptr};
    t[71] = {setupMarker, updateMarker, nullptr};
    t[72] = {setupSpit, updateSpit, spitHitHero};
    t[73] = {setupLeap, updateLeap, nullptr};
    t[74] = {setupBlast, updateBlast, blastHitHero};
}
