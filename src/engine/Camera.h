#pragma once
// The one global camera: the world point at the screen centre, its zoom and
// angle, a capped follow of a target inside the level's bounds, and shakes.

#include "engine/Vec2.h"

struct Camera {
    float zoom = 1.0f;
    float targetZoom = 1.0f;
    float zoomRate = 10.0f;
    float angle = 0.0f;
    float targetAngle = 0.0f;
    float angleRate = 3.14159265358979f;
    bool boundsOn = true;
    float maxSpeed = 450.0f;
    Vec2 position{0.0f, 0.0f};
    Vec2 target{0.0f, 0.0f};
    float gain = 0.85f;
    float minX = 0.0f, maxY = 0.0f, maxX = 0.0f, minY = 0.0f;
    bool shaking = false;
    Vec2 restPosition{0.0f, 0.0f};
    Vec2 shakeOffset{0.0f, 0.0f};
    float magnitude = 0.0f;
    float initialMagnitude = 0.0f;
    float joltAngle = 0.0f;
    float duration = 0.0f;
    float remaining = 0.0f;
    float joltTimer = 0.0f;

    void setPosition(Vec2 p);
    void setZoom(float value);
    // Level bounds of the Environment (left, right, bottom, top).
    void setBounds(float left, float right, float bottom, float top);
    void shake(float magnitude, float duration);
    void update(float dt);
};

Camera& getCamera();
// Back to the state the program starts with (tests, and screens that reset it).
void resetCamera();
