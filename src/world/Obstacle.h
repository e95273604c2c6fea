#pragma once
// A level object that blocks movement: solid rock, destructible crate,
// passable decoration, or a pulsing enemy spawner.

#include <cstdint>
#include <vector>

#include "world/BaseObject.h"

class Obstacle : public BaseObject {
public:
    PooledSprite hpBarBack;
    PooledSprite hpBarFill;
    float hpBarTimer = 0.0f;
    float maxHP = 0.0f, hp = 0.0f;
    int durability = 0;  // 0 solid, 1 destructible, 2 passable
    bool grown = false;
    float baseScale = 1.0f;
    uint8_t pulseState = 0;
    bool held = false;
    float spawnPeriod = 1.0f;
    float spawnTimer = 1.0f;
    bool isSpawner = false;
    int spawnKind = 0;
    std::vector<int> spawnedIds;
    uint8_t dyingKind = 0;  // 1 bursting, 2 fading away

    // The durability byte is not used: the kind follows texture and frame.
    Obstacle(int texture, int frameWidth, int frameHeight, int frame, float boxW, float boxH, float x, float y,
             float offsetX, float offsetY, float scale, uint8_t durabilityByte, float spawnPeriod, int spawnKind);
    ~Obstacle() override;

    void update(float dt) override;
    void updateHealthBar(float dt);
    // A basic attack on a destructible obstacle.
    void applyHit(float amount);

private:
    void updateSpawner(float dt);
    void releaseCheck();
};
