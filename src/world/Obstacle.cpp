/*
 * Sets up a level obstacle from its texture and frame, and runs the breakable ones: crates, and
 * spawners that also release enemies. applyHit only lowers hp and shows the bar; the next update
 * sees hp at zero, opens the grid cells and starts the fade. For a spawner, update also drives a
 * pulse whose idle states call releaseCheck, which may start a burst and spawn an enemy.
 */
#include "world/Obstacle.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Random.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/NavGrid.h"

namespace {
constexpr float kSpawnerReachSq = 513802.21875f;  // 716.8 units
}

Obstacle::Obstacle(int texture, int frameWidth, int frameHeight, int frame, float boxW, float boxH, float x,
                   float y, float offsetX, float offsetY, float scale, uint8_t /*durabilityByte*/,
                   float period, int kind)
    : spawnPeriod(period), spawnTimer(period), spawnKind(kind) {
    sprite.acquire(texture, frameWidth, frameHeight, frame, x, y, scale);
    sprite->offsetX = offsetX;
    sprite->offsetY = offsetY;
    boxWidth = boxW;
    boxHeight = boxH;
    radius = 0.0f;
    collisionFlags = 7;
    bool crate = texture == 4 && frame == 23;
    bool spawner = texture == 19 && frame == 3;
    if (crate || spawner) {
        // Only durability 1 takes damage, and any value but 0 makes fillNavGrid skip the obstacle.
        durability = 1;
        hpBarBack.acquire(23, 256, 32, 0, x, y, 0.4f);
        hpBarBack->scaleY = 0.5f;
        hpBarBack->active = false;
        hpBarFill.acquire(23, 256, 32, 2, x, y, 0.4f);
        hpBarFill->scaleY = 0.5f;
        hpBarFill->active = false;
        maxHP = hp = crate ? 200.0f : (hookUsedSlotCount() <= 2 ? 800.0f : 1200.0f);
    } else if (texture == 4 && frame == 16) {
        durability = 2;
    }
    if (spawner) {
        isSpawner = true;
        // While held, the spawn timer stands still.
        held = true;
        baseScale = scale;
        sprite->scaleX = sprite->scaleY = 0.0f;
        spawnTimer = 1.0f;
        collisionFlags = 5;
        // Needs the sprite and box set above. The grid fill skips spawners, so this one blocks its
        // own cells.
        markNavFootprint(*this, true);
    }
}

Obstacle::~Obstacle() = default;

void Obstacle::applyHit(float amount) {
    // The constructor acquires bars for durability 1 alone, so this test also guards the handles
    // below.
    if (durability != 1) return;
    hp = std::clamp(hp - amount, 0.0f, maxHP);
    hpBarBack->active = true;
    hpBarFill->active = true;
    hpBarTimer = std::max(hpBarTimer, 0.4f);
}

void Obstacle::update(float dt) {
    AnimatedSprite& s = *sprite;
    // Dying comes first, so a broken obstacle no longer spawns or takes the zero hp branch again.
    // At 2 per second an alpha of 1 is gone in half a second.
    if (dyingKind == 1) {
        s.shader = 3;
        s.alpha = std::max(0.0f, s.alpha - 2.0f * dt);
        s.scaleX += 2.0f * dt;
        s.scaleY += 2.0f * dt;
        return;
    }
    if (dyingKind == 2) {
        s.alpha -= dt * 2.0f / 3.0f;
        s.scaleX = std::max(0.0f, s.scaleX - dt * 2.0f / 3.0f);
        s.scaleY = std::max(0.0f, s.scaleY - dt * 2.0f / 3.0f);
        return;
    }
    if (durability != 1) return;
    if (isSpawner) updateSpawner(dt);
    updateHealthBar(dt);
    if (hp <= 0.0f) {
        markNavFootprint(*this, false);
        dyingKind = 1;
        collisionFlags = 0;
        getCamera().shake(14.0f, 0.7f);
    }
}

void Obstacle::updateSpawner(float dt) {
    AnimatedSprite& s = *sprite;
    auto setScale = [&s](float v) { s.scaleX = s.scaleY = v; };
    if (!grown) {
        setScale(s.scaleX + 4.0f * baseScale * dt);
        if (s.scaleX > baseScale) {
            setScale(baseScale);
            grown = true;
        }
    }
    if (!held && spawnTimer > 0.0f) spawnTimer -= dt;
    // States 0 and 1 swell past 1.15 and shrink back to 1.0 times baseScale; their targets lie
    // beyond those limits, as an easing step only creeps toward its target. States 2 and 3 are the
    // burst, up to 1.6 and back.
    switch (pulseState) {
    case 2:
        setScale(s.scaleX + 4.0f * baseScale * dt);
        if (s.scaleX > 1.6f * baseScale) pulseState = 3;
        break;
    case 3:
        setScale(s.scaleX - 4.0f * baseScale * dt);
        if (s.scaleX <= baseScale) {
            pulseState = 0;
            setScale(baseScale);
            s.colour = 0xFFFFFF;
            // The wait restarts when the burst ends, so its length is not part of the period.
            spawnTimer = spawnPeriod;
        }
        break;
    case 1:
        setScale(s.scaleX + (0.98039216f * baseScale - s.scaleX) * 1.4285715f * dt);
        if (s.scaleX <= baseScale) pulseState = 0;
        releaseCheck();
        break;
    default:
        setScale(s.scaleX + (1.15f * 1.02f * baseScale - s.scaleX) * 1.4285715f * dt);
        if (s.scaleX >= 1.15f * baseScale) pulseState = 1;
        releaseCheck();
        break;
    }
}

void Obstacle::releaseCheck() {
    if (spawnTimer > 0.0f) return;
    spawnTimer = spawnPeriod;
    auto& hooks = worldHooks();
    Vec2 here = getPosition();
    bool near = false;
    if (hooks.controlledHero) {
        Human* h = hooks.controlledHero();
        near = h && distanceSquared(h->getPosition(), here) <= kSpawnerReachSq;
    }
    // Other heroes must be active and not crippled; the controlled one counts regardless.
    if (!near && hooks.worldHeroes) {
        for (Human* h : hooks.worldHeroes())
            if (h && h->isActive() && h->crippled == 0 && distanceSquared(h->getPosition(), here) <= kSpawnerReachSq)
                near = true;
    }
    if (!near) {
        // With nobody in reach it tries again after half a period.
        spawnTimer = spawnPeriod / 2.0f;
        return;
    }
    pulseState = 2;
    sprite->colour = 0xFF0000;
    // The burst is already started, so it shows for other slots too, but only slot 0 spawns.
    if (hookLocalSlot() != 0) return;
    // Dead enemies are cleared out only when four ids are held, which keeps at most four tracked.
    if (spawnedIds.size() >= 4) {
        std::erase_if(spawnedIds, [&hooks](int id) { return !(hooks.enemyAlive && hooks.enemyAlive(id)); });
    }
    if (spawnedIds.size() < 4 && hooks.spawnEnemy) {
        int affinity = (rand15() % 2) ? AffinityBlack : AffinityWhite;
        int id = hooks.spawnEnemy(spawnKind, here, affinity);
        if (id >= 0) spawnedIds.push_back(id);
    }
}

void Obstacle::updateHealthBar(float dt) {
    if (!hpBarFill || !hpBarFill->active) return;
    hpBarBack->layer = 104;
    hpBarFill->layer = 105;
    float fill = maxHP > 0.0f ? 0.4f * hp / maxHP : 0.0f;
    hpBarFill->scaleX = fill;
    hpBarFill->scaleY = 0.5f;
    float y = getY() + sprite->offsetY + 50.0f;
    hpBarBack->x = getX();
    hpBarBack->y = y;
    // Scaling works around the centre, so the fill moves left as it shrinks: at half hp, fill is
    // 0.2 and a 256-wide frame shifts by about 24.6.
    hpBarFill->x = getX() - hpBarFill->frameWidth * (0.4f - fill) * 0.48f;
    hpBarFill->y = y;
    hpBarTimer -= dt;
    if (hpBarTimer <= 0.0f) {
        hpBarBack->active = false;
        hpBarFill->active = false;
        hpBarTimer = 0.0f;
    }
}
