/*
 * Moves a decoration in a straight line from its start to its end point and holds it there. The
 * constructor works out direction and speed once, and update writes the position straight into the
 * sprite.
 */
#include "world/Props.h"

#include "engine/Camera.h"
#include "engine/Helpers.h"

Props::Props(int texture, int frameWidth, int frameHeight, int frame, float startX, float startY, float endX,
             float endY, float scale, uint8_t itemType_, int triggerIndex_)
    : endPoint(endX, endY), triggerIndex(triggerIndex_), itemType(itemType_) {
    sprite.acquire(texture, frameWidth, frameHeight, frame, startX, startY, scale);
    Vec2 d = endPoint - Vec2(startX, startY);
    direction = unit(d);
    // The whole distance serves as the speed: 300 units apart means 300 units a second.
    glideSpeed = d.length();
    boxHeight = scale * frameHeight;
    boxWidth = scale * frameWidth;
    collisionFlags = itemType != 0 ? 7 : 0;
}

void Props::update(float dt) {
    AnimatedSprite& s = *sprite;
    s.x += direction.x * glideSpeed * dt;
    s.y += direction.y * glideSpeed * dt;
    float step = dt * glideSpeed;
    // A long frame cannot carry the prop past its end: at speed 300 and dt 2 it moves 600, lands
    // 300 beyond, and 300 is less than the step of 600, so it snaps back.
    if (distanceSquared(getPosition(), endPoint) < step * step) {
        s.x = endPoint.x;
        s.y = endPoint.y;
        direction = {0.0f, 0.0f};
    }
    if ((s.texture == 1 && s.frame == 27) || s.texture == 19) s.layer = layerFromY(s.y + 10.0f, getCamera().position.y);
}
