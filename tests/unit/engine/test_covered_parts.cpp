#include <gtest/gtest.h>

#include <vector>

#include "engine/CoveredParts.h"

namespace {

// Pixel by pixel: the parts cover the area less the holes, each pixel once.
void expectExactRemainder(const PixelRect& area, const std::vector<PixelRect>& holes) {
    const std::vector<PixelRect> parts = subtractRects(area, holes);
    for (int y = area.top - 2; y < area.bottom + 2; ++y)
        for (int x = area.left - 2; x < area.right + 2; ++x) {
            bool want = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            for (const PixelRect& h : holes)
                if (x >= h.left && x < h.right && y >= h.top && y < h.bottom) want = false;
            int times = 0;
            for (const PixelRect& p : parts) times += x >= p.left && x < p.right && y >= p.top && y < p.bottom;
            ASSERT_EQ(times, want ? 1 : 0) << "pixel " << x << ", " << y;
        }
}

TEST(CoveredParts, TheRemainderCoversEveryOpenPixelOnce) {
    const PixelRect area{0, 0, 40, 30};
    const std::vector<std::vector<PixelRect>> cases = {
        {},                                          // nothing hidden
        {{-5, -5, 50, 50}},                          // all of it
        {{10, 10, 20, 20}},                          // a hole in the middle
        {{0, 0, 40, 10}, {0, 20, 40, 30}},           // bands leave a strip
        {{5, 5, 25, 25}, {15, 15, 35, 28}},          // overlapping holes
        {{-10, 3, 5, 8}, {38, -4, 60, 12}},          // holes reaching outside
        {{50, 50, 60, 60}, {10, 10, 10, 20}},        // outside, and empty
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {20, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}},  // a grid with gaps
    };
    for (const auto& holes : cases) expectExactRemainder(area, holes);
}

TEST(CoveredParts, RowsOfEqualRunsMergeIntoOnePart) {
    // A frame of open pixels around one hole: four parts, not a strip per row.
    EXPECT_EQ(subtractRects({0, 0, 100, 100}, {{10, 10, 90, 90}}).size(), 4u);
    EXPECT_EQ(subtractRects({0, 0, 100, 100}, {}).size(), 1u);
    EXPECT_TRUE(subtractRects({0, 0, 100, 100}, {{0, 0, 100, 100}}).empty());
}

TEST(CoveredParts, OnlyPixelsWhoseCentresLieSurelyInsideCount) {
    struct Case {
        CoverEdges edges;
        PixelRect want;
    };
    const Case cases[] = {
        {{100, 50, 164, 114}, {100, 50, 164, 114}},                 // on whole pixels
        {{100.5f, 50, 164.5f, 114}, {101, 50, 164, 114}},           // centres on the edges: left out
        {{100.3f, 49.9f, 163.4f, 114.2f}, {100, 50, 163, 114}},     // fractional edges
        {{100, 50, 164, 114, 0.7f, 0, 0.7f, 1.0f}, {101, 50, 163, 113}},  // trimmed sides
        {{10, 10, 10.4f, 20}, {10, 10, 10, 20}},                    // too thin for a centre
    };
    for (const Case& c : cases) {
        const PixelRect got = surelyCovered(c.edges);
        EXPECT_EQ(got.left, c.want.left);
        EXPECT_EQ(got.top, c.want.top);
        EXPECT_EQ(got.right, c.want.right);
        EXPECT_EQ(got.bottom, c.want.bottom);
    }
}

TEST(CoveredParts, AQuadsAreaInsideARectangle) {
    struct Case {
        float corners[4][2];
        PixelRect rect;
        double want;
    };
    const Case cases[] = {
        {{{10, 10}, {30, 10}, {30, 20}, {10, 20}}, {0, 0, 100, 100}, 200.0},   // wholly inside
        {{{10, 10}, {30, 10}, {30, 20}, {10, 20}}, {20, 0, 100, 15}, 50.0},    // a corner of it
        {{{10, 10}, {30, 10}, {30, 20}, {10, 20}}, {40, 0, 100, 100}, 0.0},    // beside it
        {{{50, 40}, {60, 50}, {50, 60}, {40, 50}}, {40, 40, 60, 60}, 200.0},   // turned, in its box
        {{{50, 40}, {60, 50}, {50, 60}, {40, 50}}, {40, 40, 50, 50}, 50.0},    // a quarter of it
        {{{50, 40}, {60, 50}, {50, 60}, {40, 50}}, {45, 45, 55, 55}, 100.0},   // its middle: all rectangle
        {{{30, 10}, {10, 10}, {10, 20}, {30, 20}}, {0, 0, 100, 100}, 200.0},   // the other way round
    };
    for (const Case& c : cases) EXPECT_NEAR(areaInside(c.corners, c.rect), c.want, 1e-3) << c.want;
}

}  // namespace
