/*
 * Implements the behaviour the enemy kinds share: stats, the grow-in, drawing, states, targeting,
 * movement orders and removal. An enemy is constructed, given a body with setBody, and completed
 * by finishSetup, which reads that body's scale; update then drives it once per frame. State
 * changes pass through enterState before the state field changes. The peer in slot 0 is the host:
 * it issues the move orders and casts, and sendSync passes position, motion and health to the
 * others while syncEnabled is on. Death is marked by hp reaching 0, which update turns into
 * EnemyDead.
 */
#include "combat/Enemy.h"

#include <cmath>
#include <cstdio>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "engine/Camera.h"
#include "engine/Helpers.h"
#include "engine/Random.h"
#include "engine/SoundTable.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "world/Human.h"
#include "world/NavGrid.h"

namespace {

constexpr uint32_t kHurtTint = 0xE11414;
constexpr int kAuraTexture = 55;
constexpr int kProtectedEffect = 20;  // protected heroes are invisible to enemies
constexpr int kControlledHero = 4;

struct KindStats {
    float hp, defence, damage, speed, attackSpeed, fifth;
};

// By kind; hit points times Y, damage times X.
const KindStats kKindStats[kEnemyKindCount] = {
    {800, 0, 1, 190, 1, 1},
    {2400, -1, 1, 120, 1.5f, 1.5f},  // defence log2(1/0.85)
    {600, 0, 1, 150, 2, 1},
    {250, 0, 1, 240, 2, 1},
    {500, 0, 1, 190, 2, 1},
    {4000, -1, 1, 140, 1, 1},  // log2(1/0.85)
    {1500, 0, 1, 190, 2, 1},
    {600, 0, 0, 0, 0, 0},
    {400, 0, 0, 0, 0, 0},
    {9000, -2, 1, 140, 1, 1},  // log2(1.25)
    {200, 0, 0.5f, 100, 1, 1},
    {15000, -2, 2, 1, 0, 1},  // log2(1.25)
    {15000, -2, 1, 80, 1, 1},  // log2(1.25)
    {320, 0, 0.5f, 100, 1, 1},
    {800, 0, 1.4f, 220, 1, 1},
};

// The codes come out as about 0.234 for -1 and 0.322 for -2; other values pass through unchanged.
float defenceOf(float code) {
    if (code == -1) return std::log2(1.0f / 0.85f);
    if (code == -2) return std::log2(1.25f);
    return code;
}

float random01() { return static_cast<float>(rand15()) / 32767.0f; }

}  // namespace

EnemyScaling enemyScalingFor(int usedSlots, bool scalingOn) {
    if (!scalingOn) return {};
    switch (usedSlots) {
    case 1: return {0.45f, 0.35f};
    case 2: return {0.65f, 0.5f};
    case 3: return {0.88f, 0.87f};
    default: return {};
    }
}

// The distance is picked evenly from 0 to 99 % of the radius, so points crowd towards the centre.
// The vector (c - s, c + s) has length √2, so a point can lie up to about 1.4 radii away: radius
// 400 with a = 50 and b = 0 gives e = 200 and the offset (200, 200).
Vec2 randomPointNear(float radius, Vec2 centre) {
    const int a = rand15() % 100;
    const int b = rand15() % 360;
    const float e = static_cast<float>(a) * radius * 0.01f;
    const float angle = static_cast<float>(b) * 3.14159265f / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    return centre + Vec2{e * (c - s), e * (c + s)};
}

Enemy::Enemy(int id, float x, float y, int kind_, int affinity_) : networkId(id), kind(kind_) {
    isEnemy = 1;
    // Must be set before applyKindStats, which scales the stats only when syncing is on.
    syncEnabled = enemyManager().enemySync;
    collisionFlags = 7;
    // Assigned directly rather than through setState, so spawning runs no entry code and sends no
    // message.
    state = previousState = EnemySpawning;
    spawnPosition = moveTarget = {x, y};
    applyKindStats();
    aura.acquire(kAuraTexture, 256, 256, 0, x, y, 1.0f);
    glow.acquire(kAuraTexture, 256, 256, 0, x, y, 1.0f);
    glow->alpha = 0.0f;
    affinity = affinity_;
    auraOffset = 20.0f;
}

Enemy::~Enemy() = default;

void Enemy::applyKindStats() {
    // A kind outside the table falls back to row 0 instead of reading past its end.
    const KindStats& k = kKindStats[kind >= 0 && kind < kEnemyKindCount ? kind : 0];
    const EnemyScaling f =
        enemyScalingFor(hookUsedSlotCount(), syncEnabled && !hookInTutorial() && difficultyScaling());
    baseMaxHP = baseHP = k.hp * f.hp;
    baseDefence = defenceOf(k.defence);
    baseDamage = k.damage * f.damage;
    baseSpeed = k.speed;
    baseAttackSpeed = k.attackSpeed;
    fifthStat = k.fifth;
    // The base values stay as the reference, and the working values start as copies of them. Only
    // hit points and damage are scaled by the number of players.
    maxHP = baseMaxHP;
    hp = maxHP;
    defence = baseDefence;
    damage = baseDamage;
    speed = baseSpeed;
    attackSpeed = baseAttackSpeed;
}

// Call once the body sprite has its final scale: that scale is remembered as the target and then
// zeroed, so a second call would record 0. The aspect ratio is kept apart because growIn advances
// only the x scale and derives y from it.
void Enemy::finishSetup() {
    bodyTargetScale = sprite->scaleX;
    bodyAspect_ = sprite->scaleX != 0.0f ? sprite->scaleY / sprite->scaleX : 1.0f;
    sprite->scaleX = sprite->scaleY = 0.0f;
    auraTargetScale = aura->scaleY;
    aura->scaleX = aura->scaleY = 0.0f;
    setAffinity(affinity);
    if (affinity == AffinityNeutral) {
        aura->active = glow->active = false;
        auraTargetScale = 0.0f;
    }
    glow->alpha = affinity == AffinityBlack ? 0.6f : 0.7f;
    const Vec2 p = spawnPosition;
    sprite->x = p.x;
    sprite->y = p.y;
    moveTarget = p;
    repathTimer = 0.0f;
    attackPoint = {0.0f, 0.0f};
}

// A neutral value leaves the aura and glow frames alone and is only stored; placeSprites hides
// both sprites for it.
void Enemy::setAffinity(int value) {
    if (value == AffinityBlack) {
        aura->frame = 8;
        aura->play(87, true);
        glow->frame = 6;
    } else if (value == AffinityWhite) {
        aura->frame = 0;
        aura->play(86, true);
        glow->frame = 5;
    }
    affinity = value;
}

void Enemy::growIn(float dt) {
    if (grown) return;
    // Growing by four times the target scale per second takes a quarter of a second whatever the
    // size; with dt = 0.05 each step adds a fifth. The aura grows at the same relative rate, so
    // both finish together.
    float s = sprite->scaleX + dt * 4.0f * bodyTargetScale;
    if (s >= bodyTargetScale) {
        s = bodyTargetScale;
        aura->scaleX = 1.6f * auraTargetScale;
        aura->scaleY = auraTargetScale;
        aura->secondsPerFrame = 0.1f;
        grown = true;
    } else {
        aura->scaleY += dt * 4.0f * auraTargetScale;
        aura->scaleX = 1.6f * aura->scaleY;
    }
    glow->scaleX = glow->scaleY = aura->scaleY;
    sprite->scaleX = s;
    sprite->scaleY = s * bodyAspect_;
}

// The layer follows the drawn height relative to the camera, with the aura one layer below the
// body and the glow one above. It runs after the kind's own update so that the extras follow this
// frame's position.
void Enemy::placeSprites() {
    const float drawY = getY() + sprite->offsetY;
    sprite->layer = layerFromY(drawY, getCamera().position.y);
    const bool coloured = affinity != AffinityNeutral;
    aura->x = glow->x = getX();
    aura->y = drawY - auraOffset;
    glow->y = drawY;
    aura->layer = sprite->layer - 1;
    glow->layer = sprite->layer + 1;
    aura->active = glow->active = coloured && sprite->active;
}

bool Enemy::isHost() { return hookLocalSlot() == 0; }

void Enemy::update(float dt) {
    growIn(dt);
    updateKind(dt);

    if (state == EnemyHurt) {
        // The hurt tint is put on only over an untinted sprite and removed only if it is still the
        // current one, so a tint set by something else survives.
        if (sprite->colour == Tint::None) sprite->colour = kHurtTint;
    } else if (sprite->colour == kHurtTint) {
        sprite->colour = Tint::None;
    }

    updateHealthBar(dt);
    placeSprites();

    if (hp > 0.0f) {
        updateStatusEffects(dt);
        recomputeStats();
        // A damage-over-time tick that empties the bar is a kill like a hit.
        if (hp <= 0.0f) kill();
        bool hurtable = true;
        const float shown = hookDisplayedBalance();
        // Between 49 and 51 neither colour counts as hurtable: at a balance of 50 black and white
        // enemies both get the faint shadow. Neutral ones keep the strong one.
        if (affinity == AffinityBlack) hurtable = shown <= 49.0f;
        if (affinity == AffinityWhite) hurtable = shown >= 51.0f;
        shadow->alpha = hurtable ? 0.6f : 0.3f;
    } else if (state == EnemyDead) {
        clearStatusEffects();
    } else {
        // Reached on the first update that starts this step with no health left, whether a hit or
        // a status tick took it. Later frames take the branch above, so the entry code runs once.
        enterState(EnemyDead);
        if (isHost()) sendSync(moveTarget);
        previousState = state;
        state = EnemyDead;
        clearStatusEffects();
    }

    attackTimer -= dt;
    repathTimer -= dt;
    // The ability timer halts while the enemy is stunned and rests once below 0, unlike the two
    // timers above, which keep falling.
    if (abilityTimer >= 0.0f && !isStunned()) abilityTimer -= dt;

    if (hookGameEndState() == 0) integrateMovement(dt);
}

void Enemy::updateKind(float dt) { updateAnimation(dt); }

void Enemy::enterState(int s) { commonStateEntry(s); }

void Enemy::commonStateEntry(int s) {
    if (s == EnemyHurt) {
        playSound(rand15() % 2 == 0 ? 6 : 5);
        hurtTimer = hurtDuration;
    } else if (s == EnemyDead) {
        // Movement is still integrated for a dead enemy, so both vectors are cleared to keep the
        // body from sliding on.
        velocity = knockBack = {0.0f, 0.0f};
    }
}

// Setting the current state again does nothing, so a repeated call does not restart the hurt timer
// or its sound. enterState runs while state still holds the old value, so an override can see what
// is being left.
void Enemy::setState(int s) {
    if (s == state) return;
    enterState(s);
    if (isHost()) sendSync(moveTarget);
    previousState = state;
    state = s;
}

void Enemy::sendSync(Vec2 point) {
    // The target is stored even when syncing is off, so a call also serves as a purely local move
    // order.
    moveTarget = point;
    if (!syncEnabled) return;
    EnemySyncMsg m;
    m.x = getX();
    m.y = getY();
    m.velocityX = velocity.x;
    m.velocityY = velocity.y;
    m.pushX = knockBack.x;
    m.pushY = knockBack.y;
    m.moveTargetX = point.x;
    m.moveTargetY = point.y;
    m.health = hp;
    m.enemyId = networkId;
    m.state = state;
    hookSendToPeers(makeGamePacket(enemyRoomId(), m));
}

// Only empties the health and announces the kill after 0.2 s; the switch to EnemyDead is left to
// update.
void Enemy::kill() {
    hp = 0.0f;
    if (syncEnabled) sendDelayed(0.2f, makeGamePacket(enemyRoomId(), EnemyKilledMsg{networkId, 0.0f}));
}

void Enemy::markRemoved() {
    present = false;
    if (hp > 0.0f) std::printf("ENEMY DEAD BUT HAS HEALTH: %g\n", static_cast<double>(hp));
}

// Takes the nearest eligible hero inside a box centred on the enemy, 1024 by 768 at factor 1. The
// controlled hero is considered first and so wins ties. When nobody qualifies, out is left
// untouched and the stored slot becomes -1.
Human* Enemy::findTarget(Vec2& out, float factor) {
    auto& h = worldHooks();
    const Vec2 me = getPosition();
    const float halfW = 512.0f * factor, halfH = 384.0f * factor;
    Human* best = nullptr;
    int bestSlot = -1;
    float bestDistance = 0.0f;
    auto consider = [&](Human* hero, int slot) {
        if (!hero || hero->crippled || hero->effectActive(kProtectedEffect)) return;
        const Vec2 d = hero->getPosition() - me;
        if (!(std::fabs(d.x) < halfW && std::fabs(d.y) < halfH)) return;
        const float distance = d.x * d.x + d.y * d.y;
        if (best && !(distance < bestDistance)) return;
        best = hero;
        bestSlot = slot;
        bestDistance = distance;
    };
    if (h.controlledHero) consider(h.controlledHero(), kControlledHero);
    if (h.worldHeroes) {
        const std::vector<Human*> heroes = h.worldHeroes();
        const int local = hookLocalSlot();
        for (int slot = 0; slot < 4 && slot < static_cast<int>(heroes.size()); ++slot) {
            Human* hero = heroes[static_cast<size_t>(slot)];
            // The local slot is skipped because the controlled hero already stands for it.
            if (slot == local || !hero || !hero->sprite->active) continue;
            consider(hero, slot);
        }
    }
    targetSlot_ = bestSlot;
    if (best) out = best->getPosition();
    return best;
}

// Looks the hero up again from the stored slot instead of keeping a pointer, so a hero who has
// since gone yields null. Range and protection are not checked again.
Human* Enemy::targetHero() const {
    auto& h = worldHooks();
    if (targetSlot_ == kControlledHero) return h.controlledHero ? h.controlledHero() : nullptr;
    if (targetSlot_ < 0 || !h.worldHeroes) return nullptr;
    const std::vector<Human*> heroes = h.worldHeroes();
    return targetSlot_ < static_cast<int>(heroes.size()) ? heroes[static_cast<size_t>(targetSlot_)] : nullptr;
}

void Enemy::requestPath(Vec2 point, int clearance, float factor) {
    // Without syncing there is no path search: the enemy heads straight for the point.
    if (!syncEnabled) {
        path.assign(1, point);
        moveTarget = point;
        return;
    }
    ++enemyManager().pathSearches;
    const Vec2 me = getPosition();
    findPath(me, path, clearance, factor, point.x, point.y, me.x, me.y);
    // The first point is dropped and the next becomes the move target, sent by the host alone. A
    // result with fewer than two points is kept as it is and gives no order.
    if (path.size() >= 2) {
        path.erase(path.begin());
        if (isHost()) sendSync(path.front());
    }
}

// The next wander comes after 0.1 to 2 s, and the small random part of repathTimer keeps enemies
// from all searching in the same frame.
void Enemy::wander(float radius, Vec2 centre) {
    wanderTimer = 0.1f + 1.9f * random01();
    repathTimer = repathBase + 0.1f * random01();
    const Vec2 p = randomPointNear(radius, centre);
    if (isHost()) sendSync(p);
}

void Enemy::wanderTick(float dt) {
    if (!isHost()) return;
    wanderTimer -= dt;
    if (wanderTimer <= 0.0f) wander(400.0f, getPosition());
}

void Enemy::setAnimation(int animationId, bool loop) {
    // Callers may ask for the same animation every frame; only a change of animation or looping
    // reaches play.
    if (sprite->animation == animationId && sprite->loop == loop) return;
    sprite->play(animationId, loop);
}

void Enemy::setPosition(Vec2 point) {
    sprite->x = point.x;
    sprite->y = point.y;
}

void Enemy::setBody(int texture, int frameWidth, int frameHeight, int frame, float scale) {
    sprite.acquire(texture, frameWidth, frameHeight, frame, spawnPosition.x, spawnPosition.y, scale);
    sprite->secondsPerFrame = 0.1f;
}

void Enemy::castFromSelf(int skillId, Vec2 direction) {
    // castSkill itself sends the cast to the other peers, so only the host may start it; otherwise
    // each peer would add its own copy.
    if (!isHost()) return;
    castSkill(skillId, 0, damage, getX(), getY(), direction.x, direction.y, networkId, affinity);
}

void Enemy::fadeOut(float dt, float rate) {
    sprite->alpha -= rate * dt;
    // The last tenth is cut off: from alpha 1 at rate 0.5 the fade ends after about 1.8 s.
    // Checking present keeps markRemoved to a single call when fading goes on.
    if (sprite->alpha <= 0.1f) {
        sprite->alpha = 0.0f;
        if (present) markRemoved();
    }
}
