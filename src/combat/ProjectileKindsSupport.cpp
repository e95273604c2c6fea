// Kinds that carry no attack: the revive bar (51), the essence markers over a
// hero (52, 53), the Ping (75) and the regeneration area (76).

#include <iostream>

#include "combat/Projectile.h"
#include "combat/ProjectileKindsGroups.h"
#include "engine/Helpers.h"
#include "engine/SoundTable.h"
#include "engine/VisualEffects.h"
#include "world/Hooks.h"
#include "world/Human.h"

using namespace kinds;

namespace {

constexpr int kReviveStopped = 61;
// Compared with the squared distance, so no root is needed. The test is inclusive: heroes 90 apart
// in x and 120 in y give 8100 + 14400 = 22500 and still count as in reach.
constexpr float kReviveReachSq = 22500.0f;  // 150 units

// --- Revive bar ---------------------------------------------------------------------

void setupReviveBar(Projectile& p) {
    Vec2 at = p.getPosition();
    lookAt(p, {at.x, at.y - 70.0f}, 23, 256, 32, 2, 1.0f);
    // This sprite stays hidden and updateReviveBar never shows it; skill 60 shows a bar through
    // the downed hero's showReviveBar instead.
    p.sprite->active = false;
    p.sprite->scaleX = 0.0f;
    p.hitsHeroes = true;
    p.collisionFlags = 7;
    p.radius = 20.0f;
    p.life = p.lifeSpan = 0.2f;
}

// Lives while the revive goes on; when it breaks off, the reviver's own peer
// stops it for everybody.
void updateReviveBar(Projectile& p, float) {
    const Human* reviver = p.anchor.getHero();
    const Human* downed = p.target.getHero();
    if (reviver && downed && distanceSquared(downed->getPosition(), reviver->getPosition()) <= kReviveReachSq &&
        reviver->state == HumanReviving && downed->crippled == 7) {
        // Refilling life to the 0.2 s span on each good update keeps the bar alive for as long as
        // the reach and state tests hold.
        p.life = p.lifeSpan;
        return;
    }
    p.life = -0.5f;
    int local = hookLocalSlot();
    // Each peer runs this update and sees the break-off, so only the owner's peer may send the
    // stop; otherwise the same stop would go out once per peer.
    if (p.owner != local) return;
    std::cout << "ReviveStop Casted by me: " << p.owner << "\n";
    CastRequest stop;
    stop.skillId = kReviveStopped;
    stop.targetId = p.extra;
    stop.power = 1.0f;
    stop.casterId = local;
    hookCastSkill(stop);
}

// --- Essence markers ----------------------------------------------------------------

void setupMarker(Projectile& p, int frame, int effect) {
    look(p, 55, 256, 256, frame, 0.2f);
    p.sprite->alpha = 0.9f;
    p.life = p.lifeSpan = 1.0f;
    p.direction = {0.0f, 160.0f};  // x: the height risen so far; y: where it settles
    // Only a player slot names a hero.
    if (p.owner >= 0 && p.owner < 4) p.anchor = ObjectRef::hero(p.owner);
    Human* hero = p.anchor.getHero();
    // Outside a game (the lobby's preview) nothing flies to the bar.
    if (hero && hookLevelId() != -1) spawnEffect(effect, hero->getPosition(), {0.0f, 0.0f}, 0);
}

void setupWhiteMarker(Projectile& p) { setupMarker(p, 4, 63); }
void setupBlackMarker(Projectile& p) { setupMarker(p, 12, 62); }

void updateMarker(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    float& risen = p.direction.x;
    // Closes a fraction of the remaining gap, so the motion slows as it nears 160: with dt 0.01
    // the first step is 160 * 0.04 = 6.4, the next 153.6 * 0.04 = 6.1.
    risen += (p.direction.y - risen) * 4.0f * dt;
    if (const Human* hero = p.anchor.getHero()) {
        s.x = hero->getX();
        s.y = hero->getY() - 20.0f + risen;
        s.layer = hero->getLayer() - 2;
    }
    // The step is divided by the life left, so growth speeds up as the marker ages. The test on
    // scaleX ends it for both axes, which take equal steps.
    if (s.scaleX < 1.0f) {
        s.scaleX += dt / p.life;
        s.scaleY += dt / p.life;
    }
    s.angle += 4.1887903f * dt;
    // Fades over the last 0.4 of the span: with a span of 1 s the rate is 0.9 / 0.4 = 2.25 per
    // second, which takes the starting alpha of 0.9 to zero just as life runs out.
    if (p.life < 0.4f * p.lifeSpan && s.alpha > 0.0f) s.alpha -= (0.9f / (0.4f * p.lifeSpan)) * dt;
}

// --- Ping ---------------------------------------------------------------------------

void setupPing(Projectile& p) {
    look(p, 20, 128, 128, 23, 1.0f);
    p.sprite->colour = playerColour(p.owner) & 0x00FFFFFFu;
    p.life = 2.0f;
    playSound(SoundId::Ping, 1, 1.0f);
}

void updatePing(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    s.alpha -= 2.0f * dt;
    if (s.alpha > 0.0f) {
        s.scaleX += 2.0f * dt;
        s.scaleY += 2.0f * dt;
    } else {
        // Holds the faded sprite at exactly zero, since the last subtraction can overshoot below
        // it while life still has time to run.
        s.alpha = 0.0f;
    }
}

// --- Regeneration -------------------------------------------------------------------

void setupRegeneration(Projectile& p) {
    look(p, 20, 128, 128, 9, 2.75f);
    p.sprite->layer = 28;
    p.hitsHeroes = true;
    p.collisionFlags = 7;
    p.radius = 275.0f;
    p.life = p.lifeSpan = 0.5f;
    p.damage = p.power;
}

// Over the 0.5 s span the scale gains 2.75 and alpha loses 1, both at constant speed.
void updateRegeneration(Projectile& p, float dt) {
    AnimatedSprite& s = *p.sprite;
    s.scaleX += (2.75f / p.lifeSpan) * dt;
    s.scaleY += (2.75f / p.lifeSpan) * dt;
    s.alpha -= dt / p.lifeSpan;
    stepPhase(p);
}

void regenerationHitHero(Projectile& p, Human& hero, const HeroContact&) {
    // Contacts count in phase 1 alone; stepPhase in the update is what moves the phase on.
    if (p.phase == 1) hero.applyStatusEffect(53, 5.0f, 60.0f);
}

}  // namespace

// Each entry holds setup, update and hero contact in that order. The two markers share one update
// because they differ just in frame and opening effect.
void addSupportKinds(ProjectileKindTable& t) {
    t[51] = {setupReviveBar, updateReviveBar, nullptr};
    t[52] = {setupWhiteMarker, updateMarker, nullptr};
    t[53] = {setupBlackMarker, updateMarker, nullptr};
    t[75] = {setupPing, updatePing, nullptr};
    t[76] = {setupRegeneration, updateRegeneration, regenerationHitHero};
}
