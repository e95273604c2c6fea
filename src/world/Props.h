#pragma once
// Decoration: a sprite that glides once from its start to its end point in
// one second, then rests; props with an item type are solid and tagged for
// level scripts.

#include <cstdint>

#include "world/BaseObject.h"

class Props : public BaseObject {
public:
    Vec2 direction;
    Vec2 endPoint;
    float glideSpeed = 0.0f;
    int triggerIndex = 0;
    uint8_t itemType = 0;

    Props(int texture, int frameWidth, int frameHeight, int frame, float startX, float startY, float endX,
          float endY, float scale, uint8_t itemType, int triggerIndex);

    void update(float dt) override;
    Vec2 getVelocity() const override { return direction; }
};
