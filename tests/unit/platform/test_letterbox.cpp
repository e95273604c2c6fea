/*
 * Checks how the 1024x768 picture is fitted into a window and how window points map back to
 * picture coordinates.
 */
#include <gtest/gtest.h>

#include "platform/Letterbox.h"

TEST(Letterbox, FitsAndCentresThePicture) {
    // For 1920x1080 the height limits the scale: 1080 / 768 = 1.40625, so the width is 1440 and
    // the spare 480 splits into 240 a side. A window without area gets the unscaled picture.
    const struct { int w, h; plat::Letterbox box; } cases[] = {
        {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}},   // bars left and right
        {1024, 1024, {0, 128, 1024, 768}},    // bars above and below
        {512, 384, {0, 0, 512, 384}},
        {0, 0, {0, 0, 1024, 768}},
    };
    for (auto c : cases) {
        plat::Letterbox b = plat::fitLetterbox(c.w, c.h);
        EXPECT_EQ(b.x, c.box.x) << c.w << "x" << c.h;
        EXPECT_EQ(b.y, c.box.y) << c.w << "x" << c.h;
        EXPECT_EQ(b.width, c.box.width) << c.w << "x" << c.h;
        EXPECT_EQ(b.height, c.box.height) << c.w << "x" << c.h;
    }
    float bx, by;
    // (960 - 240) * 1024 / 1440 = 512.
    plat::windowToBackBuffer(plat::fitLetterbox(1920, 1080), 960.0f, 540.0f, bx, by);
    EXPECT_FLOAT_EQ(bx, 512.0f);
    EXPECT_FLOAT_EQ(by, 384.0f);
    plat::windowToBackBuffer(plat::fitLetterbox(1920, 1080), 240.0f, 0.0f, bx, by);
    EXPECT_FLOAT_EQ(bx, 0.0f);
    EXPECT_FLOAT_EQ(by, 0.0f);
}
