// The Keeper of the Forest: the second story level's boss. It never walks:
// it lobs, fires bolt volleys, rings and lines of eruptions, and changes
// place only by leaping onto a hero. The host alone casts; clients follow it
// into the eruption and the flight by the host's state and reach the other
// states by their own tests.

#include <cmath>

#include "combat/BossCommon.h"
#include "combat/Bosses.h"
#include "combat/Casting.h"
#include "combat/Collision.h"
#include "combat/EnemyKinds.h"
#include "combat/EnemyManager.h"
#include "engine/Camera.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/Environment.h"
#include "world/Obstacle.h"

namespace {

constexpr int kBoltSkill = 78, kLeapSkill = 79, kLobSkill = 80, kEruptionSkill = 81, kLandingSkill = 82;
constexpr int kHoldSkill = 73, kShotSkill = 74, kWaveSkill = 76;
constexpr int kWindUpLeft = 109, kWindUpRight = 115, kLandingLeft = 110, kLandingRight = 116;
constexpr float kCloseFactor = 1.640625f;  // half-sizes 840 x 630
constexpr float kFarFactor = 3.203125f;    // half-sizes 1640 x 1230
constexpr float kPi = 3.14159265358979f;

using boss::farthestHero;
using boss::shownWorldHeroes;
using boss::standingLocalHero;

bool host() { return Enemy::isHost(); }

// A maxHP of zero or less counts as no health left, which also avoids dividing by zero.
float share(const Keeper& k) { return k.maxHP > 0.0f ? k.hp / k.maxHP : 0.0f; }

float restAfterAction(const Keeper& k) { return k.bossPhase == 1 ? 1.5f : 1.0f; }

// The animation must match as well as be finished. State steps run before animate(), so in a
// state's first frame the sprite still holds the previous animation and its finished flag must not
// count.
bool playedOut(const Enemy& e, int left, int right) {
    return (e.sprite->animation == left || e.sprite->animation == right) && e.sprite->finished;
}

bool attackPlayedOut(const Keeper& k) {
    return playedOut(k, k.animations[AnimAttackLeft], k.animations[AnimAttackRight]);
}

void face(Keeper& k, Vec2 point) { k.facingLeft = k.getX() > point.x; }

// The slot comes from targetHero(), the direction of a cast from attackPoint. Code that aims with
// farthestHero sets only the point.
int targetSlot(const Keeper& k) { return hookPlayerIndexOf(k.targetHero()); }

// Host: an attack of the Keeper's colour at its target, from `from` toward
// the Keeper's attack point.
void castAtTarget(Keeper& k, int skill, Vec2 from) {
    // Clients return here but still run the calling state step, so their counters, timers and
    // facing move on without a cast.
    if (!host()) return;
    castSkill(skill, targetSlot(k), k.damage, from.x, from.y, k.attackPoint.x - from.x, k.attackPoint.y - from.y,
              k.networkId, k.affinity);
}

// 60 units beyond the attack point, cut at the first wall on the way.
Vec2 landingPoint(const Keeper& k) {
    const Vec2 me = k.getPosition();
    // With the Keeper at (0, 0) and the attack point at (300, 0) this gives (360, 0). Each
    // crossing found below replaces it, so later obstacles are tested against the shortened path.
    // Without an environment the full 60 units stay.
    Vec2 p = k.attackPoint + unit(k.attackPoint - me) * 60.0f;
    auto& h = worldHooks();
    if (Environment* env = h.environment ? h.environment() : nullptr) {
        for (const auto& o : env->obstacles) {
            Vec2 crossing;
            if (o && segmentHitsObjectBox(me, p, *o, &crossing)) p = crossing;
        }
    }
    return p;
}

// Host: the leap cast that puts every peer's Keeper into its wind-up; with
// `swap` it also turns the Keeper to the other colour. The caster is the
// Keeper itself, so no hero's cast queue is involved.
void castLeap(Keeper& k, bool swap) {
    const Vec2 p = landingPoint(k);
    k.windUpTimer = 0.0f;
    // The arguments are used in an unusual way: the target is the Keeper's own network id, the
    // damage slot carries the swap flag as 1 or 0, and the direction is the offset to the landing
    // point.
    castSkill(kLeapSkill, k.networkId, swap ? 1.0f : 0.0f, 0.0f, 0.0f, p.x - k.getX(), p.y - k.getY(), k.networkId,
              AffinityNeutral);
}

bool anyHeroStanding() { return !shownWorldHeroes().empty() || standingLocalHero(false); }

// A line of eruptions begins here.
void startEruption(Keeper& k) {
    k.setState(KeeperEruption);
    // eruption() counts its lines with attackCounter, so it has to start from 0, and waits for
    // eruptionsLeft to run out before the next line.
    k.attackCounter = 0;
    k.eruptionsLeft = 10;
    k.eruptionFired = false;
}

void standing(Keeper& k, float dt) {
    // With no hero standing the whole step is skipped, so the ring and wander timers stop too;
    // areaCooldown runs on in updateKind.
    if (!anyHeroStanding()) return;
    const Vec2 me = k.getPosition();

    if (host()) {
        k.ringTimer -= dt;
        // landing() arms this ring with a one second delay. The eight waves leave 45 degrees
        // apart: i = 2 gives 90 degrees, the direction (0, 10).
        if (k.ringPending && k.ringTimer <= 0.0f) {
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * kPi / 4.0f;
                castSkill(kWaveSkill, targetSlot(k), k.damage, me.x, me.y, 10.0f * std::cos(a), 10.0f * std::sin(a),
                          k.networkId, k.affinity);
            }
            face(k, k.attackPoint);
            k.ringPending = false;
        }
    } else if (k.hostState == KeeperEruption) {
        k.findTarget(k.attackPoint, kCloseFactor);
        startEruption(k);
        return;
    }

    // This search also refreshes the attack point every frame. When it finds nobody the host leaps
    // toward the wider search's point, while clients carry on with the rest of the step.
    if (!k.findTarget(k.attackPoint, kCloseFactor)) {
        if (host()) {
            k.findTarget(k.attackPoint, kFarFactor);
            castLeap(k, false);
            // The leap has begun; nothing may override it this frame.
            if (k.state != EnemySpawning) return;
        }
    }

    if (k.areaCooldown <= 0.0f) {
        int near = 0;
        for (Human* hero : shownWorldHeroes()) near += distanceSquared(hero->getPosition(), me) <= 150.0f * 150.0f;
        if (Human* local = standingLocalHero(true))
            near += distanceSquared(local->getPosition(), me) <= 350.0f * 350.0f;
        // One near hero is not enough. Every peer makes this test for itself and plays the
        // animation, but only the host casts. The 1.5 seconds put off the next lob or volley, and
        // the 5 second cooldown is counted down in updateKind.
        if (near >= 2) {
            if (host())
                for (int i = 0; i < 8; ++i) {
                    const float a = static_cast<float>(i) * kPi / 4.0f;
                    castSkill(kShotSkill, 0, k.damage, me.x, me.y, 570.0f * std::cos(a), 570.0f * std::sin(a),
                              k.networkId, k.affinity);
                }
            face(k, k.attackPoint);
            k.areaAnimationDue = true;
            k.wanderTimer = 1.5f;
            k.areaCooldown = 5.0f;
        }
    }

    // wanderTimer is the pause before the next action. The phase is chosen only when it runs out,
    // so a hit that crosses 50 or 25 % takes effect at the next action.
    k.wanderTimer -= dt;
    if (k.wanderTimer <= 0.0f) {
        const float s = share(k);
        if (s > 0.5f) {
            k.bossPhase = 1;
            // Each lob adds one to attackCounter. From 0, three lobs bring it to 3 and the fourth
            // action is a volley, which needs the counter back at 0 to fire its bolts.
            if (k.attackCounter > 2) {
                k.attackCounter = 0;
                k.setState(KeeperVolley);
            } else {
                k.setState(KeeperLob);
                // Must be cleared on each entry, or lob() would throw nothing and only wait for
                // the animation.
                k.lobDone = false;
            }
        } else {
            k.bossPhase = s > 0.25f ? 2 : 3;
            if (k.attackCounter < 3) {
                k.setState(KeeperLob);
                // After three lobs the specials alternate: an odd specialCounter gives a volley,
                // an even one an eruption line.
                k.lobDone = false;
            } else if (++k.specialCounter % 2 != 0) {
                k.attackCounter = 0;
                k.setState(KeeperVolley);
            } else if (host()) {
                Vec2 seen;
                // A separate point keeps attackPoint unchanged when the search fails. The host
                // then stays standing with its timer spent, and the next odd count picks a volley.
                if (k.findTarget(seen, kCloseFactor)) {
                    k.attackPoint = seen;
                    startEruption(k);
                    // Clients enter the eruption only by reading hostState, so the host syncs as
                    // soon as it starts.
                    k.sendSync(k.getPosition());
                }
            }
        }
    }

    const float s = share(k);
    // A swap comes each time health falls below the threshold, which then moves to 10 % of full
    // health under the present share. A share of 0.84 puts the next swap below 0.74; one big hit
    // from there to 0.40 causes a single swap and sets 0.30.
    if (k.swapThreshold > s) {
        if (host()) {
            // farthestHero gives null when no shown hero is farther than 0, so the wide search
            // stands in.
            if (Human* far = farthestHero(me))
                k.attackPoint = far->getPosition();
            else
                k.findTarget(k.attackPoint, kFarFactor);
            castLeap(k, true);
            // Set on the host alone, so only the host spawns the burrowers in windUp().
            k.swapSummonPending = true;
        }
        k.swapThreshold = s - 0.1f;
    }
}

void windUp(Keeper& k, float dt) {
    k.windUpTimer += dt;
    // The rest of wanderTimer runs only once the wind-up animation has ended. Clients also wait
    // for that end before they follow the host into flight.
    if (playedOut(k, kWindUpLeft, kWindUpRight)) {
        k.wanderTimer -= dt;
        if (!host() && k.hostState == KeeperFlight) {
            k.setState(KeeperFlight);
            return;
        }
    }
    if (k.swapSummonPending) {
        // The burrowers keep the colour the Keeper had before the swap.
        const int colour = k.affinity == AffinityWhite ? AffinityBlack : AffinityWhite;
        spawnEnemy(EnemyBurrower, colour, k.getX(), k.getY());
        spawnEnemy(EnemyBurrower, colour, k.getX(), k.getY());
        k.swapSummonPending = false;
    }
    // The 4 second limit gets the host into the air even if the animation never counts as played
    // out.
    if (host() && (k.wanderTimer <= 0.0f || k.windUpTimer > 4.0f)) {
        castSkill(kLandingSkill, k.networkId, 1.0f, k.attackPoint.x, k.attackPoint.y, k.attackPoint.x, k.attackPoint.y,
                  k.networkId, AffinityNeutral);
        k.setState(KeeperFlight);
    }
}

void flight(Keeper& k, float dt) {
    const Vec2 me = k.getPosition();
    const Vec2 toGo = k.attackPoint - me;
    const float speed = k.bossPhase == 1 ? 400.0f : 600.0f;
    // Never past the point: a long frame would carry it beyond and round again.
    const float step = std::fmin(speed * dt, vec2Length(toGo));
    k.setPosition(me + unit(toGo) * step);
    if (host()) k.sendSync(k.getPosition());
    // 2500 is 50 squared: the Keeper lands once within 50 units of the point. Each peer makes this
    // test on its own flight.
    if (distanceSquared(k.attackPoint, k.getPosition()) <= 2500.0f) {
        k.setState(KeeperLanding);
        spawnEffect(22, k.getPosition(), {0.0f, 0.0f}, 0);
    }
}

void landing(Keeper& k) {
    // The rest, the ring and the holds all wait for the landing animation to finish.
    if (!playedOut(k, kLandingLeft, kLandingRight)) return;
    k.wanderTimer = restAfterAction(k);
    k.setState(EnemySpawning);
    k.ringTimer = 1.0f;
    k.ringPending = true;
    const Vec2 me = k.getPosition();
    auto hold = [&](Human* hero) {
        if (!hero || distanceSquared(hero->getPosition(), me) > 350.0f * 350.0f) return;
        // Every hero within 350 units is held in turn, so the attack point and facing end on the
        // last one, the local hero if it is in reach.
        k.attackPoint = hero->getPosition();
        if (host())
            castSkill(kHoldSkill, hookPlayerIndexOf(hero), k.damage, me.x, me.y, 0.0f, 0.0f, k.networkId, k.affinity);
        face(k, k.attackPoint);
    };
    for (Human* hero : shownWorldHeroes()) hold(hero);
    hold(standingLocalHero(true));
}

void lob(Keeper& k) {
    if (!k.lobDone) {
        k.findTarget(k.attackPoint, kCloseFactor);
        castAtTarget(k, kLobSkill, k.getPosition() + k.shotOrigin);
        face(k, k.attackPoint);
        ++k.attackCounter;
        k.lobDone = true;
    }
    // The throw happens once, on the first step; the state then lasts until the attack animation
    // has ended.
    if (attackPlayedOut(k)) {
        k.setState(EnemySpawning);
        k.wanderTimer = restAfterAction(k);
    }
}

void volley(Keeper& k, float dt) {
    k.wanderTimer -= dt;
    // Bolts go out at counter 0, 1 and 2, 0.4 seconds apart and each aimed afresh. At 3 the state
    // waits for the animation, then clears the counter so that lobs come next.
    if (k.attackCounter > 2 && attackPlayedOut(k)) {
        k.setState(EnemySpawning);
        k.attackCounter = 0;
        k.wanderTimer = restAfterAction(k);
    } else if (k.attackCounter <= 2 && k.wanderTimer <= 0.0f) {
        if (Human* far = farthestHero(k.getPosition())) k.attackPoint = far->getPosition();
        castAtTarget(k, kBoltSkill, k.getPosition() + k.shotOrigin);
        face(k, k.attackPoint);
        ++k.attackCounter;
        k.wanderTimer = 0.4f;
    }
}

// The farthest hero within 1000; a later one at an equal distance wins.
void aimAtFarthestWithin1000(Keeper& k) {
    const Vec2 me = k.getPosition();
    float best = 0.0f;
    auto consider = [&](Human* hero) {
        if (!hero) return;
        const float d = distanceSquared(hero->getPosition(), me);
        // The limit is 1000 squared. Starting from 0 with >= lets a hero at distance 0 count,
        // unlike farthestHero. With nobody in range the attack point stays as it was.
        if (d <= 1000000.0f && d >= best) {
            best = d;
            k.attackPoint = hero->getPosition();
        }
    };
    for (Human* hero : shownWorldHeroes()) consider(hero);
    consider(standingLocalHero(true));
}

void endEruption(Keeper& k) {
    k.wanderTimer = restAfterAction(k);
    k.setState(EnemySpawning);
    // Clients leave the eruption when hostState shows the Keeper standing, so the end is synced at
    // once.
    k.sendSync(k.getPosition());
}

void eruption(Keeper& k) {
    if (!host()) {
        if (k.hostState == EnemySpawning) {
            k.wanderTimer = restAfterAction(k);
            k.setState(EnemySpawning);
        }
        return;
    }
    // The first line is cast one step after the state begins and raises attackCounter to 1.
    if (!k.eruptionFired) {
        castAtTarget(k, kEruptionSkill, k.getPosition());
        ++k.attackCounter;
        face(k, k.attackPoint);
        k.eruptionFired = true;
        return;
    }
    if (k.eruptionsLeft > 0) return;
    // Above 25 % health one line is enough. At or below it two more follow, with eruptionsLeft set
    // to 10, 15 and 50 in turn, and the counter reaching 4 ends the state.
    if (share(k) > 0.25f) {
        endEruption(k);
        return;
    }
    ++k.attackCounter;
    if (k.attackCounter == 2) {
        // Saved before the new aim overwrites it, as the third line needs both points.
        k.firstEruptionPoint = k.attackPoint;
        aimAtFarthestWithin1000(k);
        k.eruptionsLeft = 15;
    } else if (k.attackCounter == 3) {
        // The third line goes midway between the first two aims: (100, 0) and (300, 200) give
        // (200, 100).
        k.attackPoint = (k.firstEruptionPoint + k.attackPoint) * 0.5f;
        k.eruptionsLeft = 50;
    } else {
        endEruption(k);
        return;
    }
    castAtTarget(k, kEruptionSkill, k.getPosition());
    face(k, k.attackPoint);
}

// While hurt, s is the interrupted state, so its action goes on. A stun holds back only the lob
// and standing steps; the flight, landing, eruption and volley carry on. Other values, such as
// death or -1, do nothing here.
void stateStep(Keeper& k, int s, float dt) {
    switch (s) {
    case KeeperFlight:
        k.collisionFlags = 1;
        flight(k, dt);
        break;
    case KeeperWindUp:
        k.collisionFlags = 1;
        windUp(k, dt);
        break;
    case KeeperLanding:
        k.collisionFlags = 7;
        landing(k);
        break;
    case KeeperLob:
        if (!k.isStunned()) lob(k);
        break;
    case KeeperEruption: eruption(k); break;
    case KeeperVolley: volley(k, dt); break;
    case EnemySpawning:
        if (!k.isStunned()) standing(k, dt);
        break;
    default: break;
    }
}

void animate(Keeper& k, float dt) {
    auto play = [&](int left, int right, bool loop) { k.setAnimation(k.facingLeft ? left : right, loop); };
    // Animation slots come in pairs, the left-facing one first and the right-facing one directly
    // after it.
    auto pair = [&](int leftSlot, bool loop) {
        k.setAnimation(k.animations[static_cast<size_t>(leftSlot + (k.facingLeft ? 0 : 1))], loop);
    };
    AnimatedSprite& body = *k.sprite;
    if (k.isStunned() && k.state != EnemyDead) {
        pair(AnimHurtLeft, false);
        return;
    }
    body.secondsPerFrame = 0.2f;
    // A hurt Keeper keeps the interrupted state's animation, so an attack can still play out and
    // end its state.
    switch (k.state == EnemyHurt ? k.previousState : k.state) {
    case KeeperFlight:
        pair(AnimMoveLeft, true);
        body.secondsPerFrame = 0.1f;
        break;
    case KeeperWindUp: play(kWindUpLeft, kWindUpRight, false); break;
    case KeeperLanding:
        play(kLandingLeft, kLandingRight, false);
        body.secondsPerFrame = 0.1f;
        break;
    case KeeperLob:
    case KeeperVolley:
        pair(AnimAttackLeft, false);
        body.secondsPerFrame = 0.07f;
        break;
    case KeeperEruption: pair(AnimHurtLeft, true); break;
    case EnemySpawning:
        pair(AnimStandLeft, true);
        body.secondsPerFrame = 0.5f;
        break;
    case EnemyDead: {
        const Vec2 at = k.getPosition();
        // This case runs every frame while dead, so the flags keep each sound and effect to a
        // single start.
        if (!k.deathEffect1Done) {
            k.deathEffect1Done = true;
            playSound(SoundId::GhostMark);
            spawnEffect(57, at, {0.0f, 0.0f}, 0);
        }
        body.secondsPerFrame = 0.8f;
        pair(AnimDeathLeft, false);
        k.aura->scaleX = k.aura->scaleY = 0.0f;
        k.glow->scaleX = k.glow->scaleY = 0.0f;
        // The second effect and the fade wait for the death animation to end.
        if (!body.finished) break;
        getCamera().shake(0.0f, 0.0f);
        if (!k.deathEffect2Done) {
            k.deathEffect2Done = true;
            playSound(SoundId::DeathSFX);
            spawnEffect(56, at, {0.0f, 0.0f}, 0);
        }
        boss::fadeAway(k, dt, k.fadedOut);
        break;
    }
    default: break;
    }
}

}  // namespace

Keeper::Keeper(int id, float x, float y, int affinity) : Enemy(id, x, y, EnemyKeeper, affinity) {
    setBody(61, 192, 192, 0, 1.8f);
    sprite->offsetY = 80.0f;
    aura->scaleX = aura->scaleY = 1.5f;
    auraOffset = 81.0f;
    hpBarScale = 1.0f;
    hpBarOffset = 175.0f;
    boxWidth = boxHeight = 128.0f;
    radius = 95.0f;
    setAnimations({107, 113, 112, 118, 108, 114, 111, 117, 120, 121});
    // EnemySpawning serves as the Keeper's standing state. previousState is set too, so that a
    // hurt before any other state returns to it.
    state = previousState = EnemySpawning;
    bossPhase = 1;
    hurtTimer = 0.01f;  // the first hurt lasts a frame
    wanderTimer = 1.5f;
}

void Keeper::enterState(int s) {
    switch (s) {
    case KeeperLanding: getCamera().shake(14.0f, 0.65f); break;
    case EnemyHurt: playSound(SoundId::PlantBossHit); break;
    case EnemyDead: getCamera().shake(14.0f, 1.4f); break;
    default: break;
    }
}

void Keeper::updateKind(float dt) {
    int step = state;
    if (state == EnemyHurt) {
        wanderTimer -= dt;
        hurtTimer -= dt;
        // A hurt does not interrupt the action: the previous state's step still runs. When the
        // hurt ends, the timer is refilled for the next one, the state is restored and -1 skips
        // the step for this frame.
        step = previousState;
        if (hurtTimer < 0.0f) {
            hurtTimer = hurtDuration;
            setState(previousState);
            step = -1;
        }
    }
    if (step != EnemyHurt) stateStep(*this, step, dt);

    // Set after the state step, so a cast made in that step used the side from the frame before.
    shotOrigin.x = facingLeft ? -60.0f : 60.0f;
    // tintApplied is true while the phase 2 colour is on, so a colour is written at the change and
    // not every frame.
    if (bossPhase == 2 && !tintApplied) {
        tintApplied = true;
        sprite->colour = 0x6F8CC0;
    } else if (bossPhase == 3 && tintApplied) {
        tintApplied = false;
        sprite->colour = 0x656565;
    }
    areaCooldown -= dt;
    // The area attack's animation takes the place of animate() for this one update, which would
    // otherwise choose the state's own animation. Successive area attacks alternate between the
    // right and left versions.
    if (areaAnimationDue) {
        sideToggle = !sideToggle;
        setAnimation(animations[!sideToggle ? AnimAttackRight : AnimAttackLeft], false);
        areaAnimationDue = false;
    } else {
        animate(*this, dt);
    }
    if (hp > 0.0f) showHealthBar(true);
}

// The cast gives null for a null pointer as well as for an enemy of another type.
Keeper* asKeeper(Enemy* e) { return dynamic_cast<Keeper*>(e); }

void registerKeeperKind() { registerEnemyKind(EnemyKeeper, makeKind<Keeper>); }
