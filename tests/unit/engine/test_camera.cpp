/*
 * Checks the camera by setting targets, calling update with a chosen time step and reading the
 * fields back: following, bounds, shake, and the easing of zoom and angle. All but the bounds test
 * switch the bounds off, so that targets stay as they were set.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"

namespace {
Camera freshUnbounded() {
    Camera c;
    c.boundsOn = false;
    return c;
}
}  // namespace

TEST(Camera, FollowSpeedIsCappedAndProportional) {
    // At distance 10 the speed is 3.1875 times the distance; at 1000 that would give 3187.5, so
    // the cap of 450 holds.
    const struct { float distance; float speed; } cases[] = {{1000.0f, 450.0f}, {10.0f, 31.875f}};
    for (auto c : cases) {
        Camera cam = freshUnbounded();
        cam.target = {c.distance, 0.0f};
        cam.update(0.01f);
        EXPECT_NEAR(cam.position.x / 0.01f, c.speed, 1e-2f) << c.distance;
    }
}

TEST(Camera, TinyVelocityIsZero) {
    Camera cam = freshUnbounded();
    cam.target = {0.001f, 0.0f};
    cam.update(1.0f);
    EXPECT_EQ(cam.position.x, 0.0f);
}

TEST(Camera, BoundsFromLevel) {
    Camera cam;
    // The sides move in by 512 and the upper y bound by 384, but the lower y bound by only 244:
    // -1500 + 244 = -1256.
    cam.setBounds(-2000.0f, 2000.0f, -1500.0f, 768.0f);
    EXPECT_FLOAT_EQ(cam.minX, -1488.0f);
    EXPECT_FLOAT_EQ(cam.maxX, 1488.0f);
    EXPECT_FLOAT_EQ(cam.maxY, 384.0f);
    EXPECT_FLOAT_EQ(cam.minY, -1256.0f);
    cam.target = {5000.0f, -5000.0f};
    // No time passes, yet update pulls the target itself back into the bounds.
    cam.update(0.0f);
    EXPECT_FLOAT_EQ(cam.target.x, 1488.0f);
    EXPECT_FLOAT_EQ(cam.target.y, -1256.0f);
}

TEST(Camera, ShakeJoltsAndEndsAfterItsDuration) {
    Camera cam = freshUnbounded();
    cam.shake(14.0f, 0.7f);
    EXPECT_TRUE(cam.shaking);
    int jolts = 0;
    float lastMagnitude = 14.0f;
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 60 && cam.shaking; ++i) {
        Vec2 before = cam.shakeOffset;
        cam.update(dt);
        if (!(cam.shakeOffset == before)) ++jolts;
        EXPECT_LE(cam.magnitude, lastMagnitude);
        lastMagnitude = cam.magnitude;
    }
    EXPECT_FALSE(cam.shaking);
    // 0.7 s at 60 frames a second is 42 updates; the range leaves room for rounding in the summed
    // time.
    EXPECT_GE(jolts, 40);
    EXPECT_LE(jolts, 43);
    EXPECT_EQ(cam.magnitude, 0.0f);
}

TEST(Camera, NonPositiveShakeStopsWhereItIs) {
    for (auto args : {std::pair{0.0f, 1.0f}, std::pair{5.0f, 0.0f}}) {
        Camera cam = freshUnbounded();
        cam.shake(10.0f, 1.0f);
        cam.update(0.0f);
        Vec2 at = cam.position;
        // Zero strength or zero duration ends the running shake, and the present position becomes
        // the rest position.
        cam.shake(args.first, args.second);
        EXPECT_FALSE(cam.shaking);
        EXPECT_EQ(cam.restPosition, at);
        EXPECT_EQ(cam.magnitude, 0.0f);
    }
}

TEST(Camera, ZoomEasesByClampedStep) {
    Camera cam = freshUnbounded();
    cam.targetZoom = 2.0f;
    cam.update(0.1f);
    // The step is 8.5 x 0.1 = 0.85 of the gap of 1. For the target of 10 below it would be 9 x
    // 0.85 = 7.65, hence the clamp.
    EXPECT_NEAR(cam.zoom, 1.85f, 1e-6f);
    cam = freshUnbounded();
    cam.targetZoom = 10.0f;  // the step is clamped to 1
    cam.update(0.1f);
    EXPECT_NEAR(cam.zoom, 2.0f, 1e-6f);
}

// Slow frames (a loaded machine's few frames a second) land on the target and
// stay there; unchecked, zoom 0.7 -> 0.35 at 0.25 s went -0.04, 0.79, -0.15, ...
TEST(Camera, LongFramesStopTheEasingAtItsTarget) {
    Camera cam = freshUnbounded();
    cam.zoom = 0.7f;
    cam.targetZoom = 0.35f;
    cam.targetAngle = 0.5f;
    for (int frame = 0; frame < 6; ++frame) {
        cam.update(frame < 3 ? 0.25f : 0.5f);  // the angle overshoots from 0.37 s
        EXPECT_GE(cam.zoom, 0.35f) << "frame " << frame;
        EXPECT_LE(cam.zoom, 0.7f) << "frame " << frame;
        EXPECT_GE(cam.angle, 0.0f) << "frame " << frame;
        EXPECT_LE(cam.angle, 0.5f) << "frame " << frame;
    }
    EXPECT_EQ(cam.zoom, 0.35f);
    EXPECT_EQ(cam.angle, 0.5f);
}
