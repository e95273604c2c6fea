/*
 * Checks the small shared helpers one by one against worked values: random numbers, player
 * colours, draw layers, text splitting, vector maths and data file reading. The random tests seed
 * the generator and the layer tests reset the camera, since both are shared state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/Camera.h"
#include "engine/DataFile.h"
#include "engine/Helpers.h"

TEST(Random, StaysInFifteenBitsAndRepeatsFromASeed) {
    srand15(12345);
    int lo = RAND15_MAX, hi = 0;
    int first[8];
    // About six draws for each of the 32768 possible values, enough for both ends to turn up with
    // this seed.
    for (int i = 0; i < 200000; ++i) {
        int r = rand15();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, RAND15_MAX);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
        if (i < 8) first[i] = r;
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, RAND15_MAX);
    srand15(12345);
    for (int v : first) EXPECT_EQ(rand15(), v);
}

TEST(RandomRange, EndsAreReachableAndEqualEndsAreFixed) {
    srand15(7);
    bool sawZero = false, sawOne = false;
    for (int i = 0; i < 400000 && !(sawZero && sawOne); ++i) {
        float v = randomRange(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sawZero |= v == 0.0f;
        sawOne |= v == 1.0f;
    }
    EXPECT_TRUE(sawZero);
    EXPECT_TRUE(sawOne);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(randomRange(2.0f, 2.0f), 2.0f);
}

TEST(Helpers, PlayerColours) {
    const struct { int slot; uint32_t colour; } cases[] = {
        {0, 0xFFFF0101u}, {1, 0xFF0101FFu}, {2, 0xFF01FF01u},
        {3, 0xFFFFFF01u}, {4, 0xFFFFFFFFu}, {-1, 0xFFFFFFFFu},
    };
    for (auto c : cases) EXPECT_EQ(playerColour(c.slot), c.colour) << c.slot;
}

TEST(Helpers, LayerFromY) {
    resetCamera();
    // The view reaches 384 up and down from the camera, which spans 39 layers either way: 64 + 39
    // = 103 and 64 - 39 = 25. Values beyond are held at those ends, even -1e30, which would not
    // fit in an int.
    const struct { float y; int layer; } cases[] = {
        {0.0f, 64}, {-384.0f, 103}, {384.0f, 25}, {1e9f, 25}, {-1e9f, 103}, {-1e30f, 103},
    };
    for (auto c : cases) EXPECT_EQ(layerFromY(c.y, 0.0f), c.layer) << c.y;
    getCamera().zoom = 2.0f;  // the view is half as tall
    EXPECT_EQ(layerFromY(-192.0f, 0.0f), 103);
    resetCamera();
}

TEST(Helpers, SplitOnSpaces) {
    EXPECT_EQ(splitOnSpaces("  a  bc "), (std::vector<std::string>{"a", "bc"}));
    EXPECT_TRUE(splitOnSpaces("").empty());
    // Tabs and line breaks are ordinary characters here.
    EXPECT_EQ(splitOnSpaces("a\tb\nc"), (std::vector<std::string>{"a\tb\nc"}));
}

TEST(Helpers, ReductionToDefenceAndVectors) {
    // Counts how often the damage is halved: 0.75 leaves a quarter, which is two halvings.
    EXPECT_FLOAT_EQ(reductionToDefence(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(reductionToDefence(0.75f), 2.0f);
    EXPECT_FLOAT_EQ(reductionToDefence(0.0f), 0.0f);
    Vec2 inf = Vec2(1.0f, -1.0f) / 0.0f;
    EXPECT_TRUE(std::isinf(inf.x) && inf.x > 0);
    EXPECT_TRUE(std::isinf(inf.y) && inf.y < 0);
    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5.0f);
    EXPECT_FLOAT_EQ(distanceSquared({1, 1}, {4, 5}), 25.0f);
    // A zero vector has no direction and comes back as zero instead of being divided by its
    // length.
    EXPECT_EQ(unit({0, 0}), Vec2(0, 0));
    float x, y;
    rotateZDegrees(90.0f).apply(1.0f, 0.0f, x, y);
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, 1.0f, 1e-6f);
}

TEST(DataFile, BackslashesBecomeSlashes) {
    EXPECT_EQ(dataPath("data\\savedata\\TalentAttributes.txt"), "data/savedata/TalentAttributes.txt");
    const char* name = "/tmp/ts_datafile_test.txt";
    // Binary mode keeps the line break as one byte on any platform, so the text read back can
    // match exactly.
    std::FILE* f = std::fopen(name, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a b\n", f);
    std::fclose(f);
    EXPECT_EQ(readDataFile("\\tmp\\ts_datafile_test.txt").value_or(""), "a b\n");
    EXPECT_FALSE(readDataFile("/tmp/does/not/exist").has_value());
    std::remove(name);
}
