#pragma once
// A hidden window with a GL 3.3 core context (Mesa's software renderer) for
// the device tests; an Xvfb of our own when no display is set.

#include <gtest/gtest.h>

#include <memory>

#include "platform/sdl/GlGraphics.h"
#include "platform/sdl/GlWindow.h"

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The back buffer's pixel at (x, y), top-left origin, as 0xRRGGBB.
    uint32_t pixel(int x, int y) const;
    void readBack();

    std::unique_ptr<plat::GlWindow> window;
    std::unique_ptr<plat::Graphics> gfx;
    std::vector<uint8_t> image;
};
