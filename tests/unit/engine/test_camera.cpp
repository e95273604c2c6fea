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
    cam.setBounds(-2000.0f, 2000.0f, -1500.0f, 768.0f);
    EXPECT_FLOAT_EQ(cam.minX, -1488.0f);
    EXPECT_FLOAT_EQ(cam.maxX, 1488.0f);
    EXPECT_FLOAT_EQ(cam.maxY, 384.0f);
    EXPECT_FLOAT_EQ(cam.minY, -1256.0f);
    cam.target = {5000.0f, -5000.0f};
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
    EXPECT_NEAR(cam.zoom, 1.85f, 1e-6f);
    cam = freshUnbounded();
    cam.targetZoom = 10.0f;  // the step is clamped to 1
    cam.update(0.1f);
    EXPECT_NEAR(cam.zoom, 2.0f, 1e-6f);
}
