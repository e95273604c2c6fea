#pragma once
// Root of every object in the game world: a pooled sprite (which carries the
// position) plus what the collision pass and the owning lists need.

#include <cstdint>

#include "engine/Vec2.h"
#include "world/PooledSprite.h"

class BaseObject {
public:
    PooledSprite sprite;
    float boxHeight = 0.0f;
    float boxWidth = 0.0f;
    float radius = 0.0f;
    uint8_t collisionFlags = 0;
    int holdCount = 0;
    bool alive = true;

    BaseObject() = default;
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;
    virtual ~BaseObject() = default;  // the sprite goes back to the pool

    virtual void update(float dt) = 0;
    virtual int getTextureId() const { return sprite->texture; }
    virtual int getFrame() const { return sprite->frame; }
    virtual bool isInUse() const { return sprite->inUse; }
    virtual bool isActive() const { return sprite->active; }
    virtual Vec2 getVelocity() const { return {0.0f, 0.0f}; }
    virtual bool isLiving() const { return false; }
    virtual void clearVelocity() {}

    Vec2 getPosition() const { return {sprite->x, sprite->y}; }
    float getX() const { return sprite->x; }
    float getY() const { return sprite->y; }
    Vec2 getDrawPosition() const { return {sprite->x + sprite->offsetX, sprite->y + sprite->offsetY}; }
    // (boxHeight, boxWidth), in that order.
    const float* getBoxSize() const { return &boxHeight; }
    float getScale() const { return sprite->scaleX; }
    int getLayer() const { return sprite->layer; }
    AnimatedSprite* getSprite() const { return sprite.get(); }
};

// A list pass may delete a dead object only once no projectile holds it.
inline bool readyToDelete(const BaseObject& o) { return !o.alive && o.holdCount <= 0; }
