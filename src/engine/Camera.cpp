/*
 * Moves the view one step per update(): position chases target at a capped speed, while angle and
 * zoom ease toward targets of their own. A shake lays a displacement over that motion, with
 * restPosition keeping the point without it. The single shared instance lives here and is reached
 * through getCamera().
 */
#include "engine/Camera.h"

#include <cmath>

#include "engine/Random.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTinyStep = 2.22e-16f;
Camera camera;

// Proportional to the distance left but capped at 1 either way. With a gain of 0.85, easing from 1
// to 2 gives 0.85, and from 1 to 3 gives 1.
float easeStep(float gain, float target, float value) {
    float step = gain * (target - value);
    if (step > 1.0f) step = 1.0f;
    if (step < -1.0f) step = -1.0f;
    if (std::fabs(step) < kTinyStep) step = 0.0f;
    return step;
}

// A long frame (a few frames a second) would carry the eased value past its
// target and swing it wider each frame; it stops at the target instead.
float easeToward(float value, float target, float change) {
    return std::fabs(change) >= std::fabs(target - value) ? target : value + change;
}
}  // namespace

Camera& getCamera() { return camera; }
void resetCamera() { camera = Camera{}; }

void Camera::setPosition(Vec2 p) {
    position = p;
    target = p;
}

void Camera::setZoom(float value) {
    zoom = value;
    targetZoom = value;
}

void Camera::setBounds(float left, float right, float bottom, float top) {
    // Uses the zoom of this moment: 512 is taken off at zoom 1, 256 at zoom 2. Later zoom changes
    // do not move the bounds until this is called again.
    minX = left + 512.0f / zoom;
    maxX = right - 512.0f / zoom;
    maxY = top - 384.0f / zoom;
    minY = bottom - 140.0f + 384.0f / zoom;
}

void Camera::shake(float mag, float dur) {
    if (mag <= 0.0f || dur <= 0.0f) {
        shaking = false;
        restPosition = position;
        magnitude = 0.0f;
        initialMagnitude = 0.0f;
        return;
    }
    duration = dur;
    remaining = dur;
    shaking = true;
    magnitude = mag;
    initialMagnitude = mag;
    joltAngle = static_cast<float>(rand15()) / 32767.0f * 2.0f * kPi;
    restPosition = position;
    joltTimer = 0.0f;
}

void Camera::update(float dt) {
    bool wasShaking = shaking;
    if (shaking) {
        // Takes off the last jolt, so that the follow below starts from the undisplaced point.
        position = restPosition;
        if (remaining > 0.0f) remaining -= dt;
        magnitude -= dt * initialMagnitude / duration;
        joltTimer -= dt;
    }
    if (boundsOn) {
        if (target.x < minX) target.x = minX;
        else if (target.x > maxX) target.x = maxX;
        if (target.y > maxY) target.y = maxY;
        else if (target.y < minY) target.y = minY;
    }
    // With the default gain and maxSpeed the factor is 3.1875: a distance of 100 gives 318.75 a
    // second, while 200 would give 637.5 and is cut to 450.
    Vec2 velocity = (target - position) * (gain * (maxSpeed / 120.0f));
    float speed = velocity.length();
    if (speed > maxSpeed) velocity = velocity * (maxSpeed / speed);
    else if (speed < 0.01f) velocity = {0.0f, 0.0f};
    position += velocity * dt;

    if (wasShaking && joltTimer <= 0.0f) {
        joltTimer += 1.0f / 60.0f;
        restPosition = position;
        shakeOffset = Vec2(std::cos(joltAngle), std::sin(joltAngle)) * magnitude;
        position += shakeOffset;
        int r = rand15();
        // turn lies between 30 and 60 degrees, so the next jolt points 120 to 150 degrees away
        // from this one, to the side picked by the parity of r.
        float turn = (1.0f + static_cast<float>(r) / 32767.0f) * kPi / 6.0f;
        joltAngle += (r % 2 == 0) ? kPi - turn : kPi + turn;
        if (remaining <= 0.0f) {
            joltAngle = 0.0f;
            shaking = false;
            magnitude = 0.0f;
            initialMagnitude = 0.0f;
        }
    }

    angle = easeToward(angle, targetAngle, dt * easeStep(gain, targetAngle, angle) * angleRate);
    zoom = easeToward(zoom, targetZoom, dt * easeStep(gain, targetZoom, zoom) * zoomRate);
}
