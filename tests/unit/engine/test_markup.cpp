/*
 * Checks how drawMarkupText splits a string with colour marks into separate text draws, which a
 * null graphics device records. The pieces share one origin and are pushed into place by leading
 * line breaks and spaces, so the expectations compare whole padded strings. The fixture fills the
 * global font list before a test and resets it afterwards, and each case clears the device's
 * records before it draws.
 */
#include <gtest/gtest.h>

#include "engine/GraphicsResources.h"
#include "engine/SpriteDraw.h"
#include "platform/null/NullGraphics.h"

namespace {

class MarkupText : public ::testing::Test {
protected:
    plat::NullGraphics dev;
    void SetUp() override {
        resetGraphicsResources();
        setGraphicsDevice(&dev);
        for (int f = 0; f < FontCount; ++f) graphicsResources().fontList.push_back(dev.createFont("f", 15, 7, 400));
    }
    // Runs before the fixture's members are destroyed, so the global resources are reset while
    // dev, whose address they were given, still exists.
    void TearDown() override { resetGraphicsResources(); }
    // Padding that moves a piece to its line and column: n(1, 9) is one line break and nine
    // spaces, so the text starts on the second line at column nine.
    std::string n(int lines, int spaces) { return std::string(lines, '\n') + std::string(spaces, ' '); }
};

TEST_F(MarkupText, LinesUpRunsAsIfTheMarksWereNotThere) {
    // Pieces stand in draw order, a coloured run before the plain text that leads up to it. In the
    // first case "Hold " has 5 characters, so the run is padded by 5; the run has 12, so the rest
    // starts at column 17.
    struct Piece { int font; std::string text; uint32_t argb; };
    struct Case { std::string text; std::vector<Piece> pieces; };
    const Case cases[] = {
        {"Hold @0xFFFFC028@<LEFT CLICK>@/@ to attack the crate.",
         {{6, n(0, 5) + "<LEFT CLICK>", 0xFFFFC028u},
          {5, "Hold ", 0xFFFFFFFFu},
          {5, n(0, 17) + " to attack the crate.", 0xFFFFFFFFu}}},
        {"Casting any skill will give either \n@0xFF909090@BLACK@/@ or @0xFFE5E5E5@WHITE@/@ essence.",
         {{6, n(1, 0) + "BLACK", 0xFF909090u},
          {5, "Casting any skill will give either \n", 0xFFFFFFFFu},
          {6, n(1, 9) + "WHITE", 0xFFE5E5E5u},     // 24 characters in, minus 15 for the marks
          {5, n(1, 5) + " or ", 0xFFFFFFFFu},
          {5, n(1, 14) + " essence.", 0xFFFFFFFFu}}},
        // Line breaks after a run are carried on both of its pieces.
        {"@0xFF00FF00@go@/@ now\nand later",
         {{6, "go\n", 0xFF00FF00u}, {5, "\n", 0xFFFFFFFFu}, {5, n(0, 2) + " now\nand later", 0xFFFFFFFFu}}},
        {"no marks at all", {{5, "no marks at all", 0xFFFFFFFFu}}},
    };
    for (const Case& c : cases) {
        dev.clearRecords();
        drawMarkupText(c.text, 5, -100.6f, 50.4f, 6);
        ASSERT_EQ(dev.texts.size(), c.pieces.size()) << c.text;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            const plat::RecordedText& t = dev.texts[i];
            EXPECT_EQ(t.font, c.pieces[i].font) << c.text << " piece " << i;
            EXPECT_EQ(t.text, c.pieces[i].text) << c.text << " piece " << i;
            EXPECT_EQ(t.argb, c.pieces[i].argb) << c.text << " piece " << i;
            // The origin counts from the middle of the screen with y upward: 512 - 100.6 = 411.4
            // gives 411, and 384 - 50.4 = 333.6 gives 333, where rounding would give 334.
            EXPECT_EQ(t.x, 411) << "origin cut toward zero";
            EXPECT_EQ(t.y, 333);
            EXPECT_EQ(t.align, plat::AlignLeft | plat::AlignTop);
        }
    }
}

TEST_F(MarkupText, MalformedMarksEndTheLayout) {
    const char* cases[] = {
        "open @0xFF00FF00 never closed",
        "open @0xFF00FF00@ run without its end",
        "@0x@0x@0x",
        "@/@@0xFF00FF00@x@/@ a closer before the line's first run",
    };
    for (const char* text : cases) {
        dev.clearRecords();
        drawMarkupText(text, 5, 0, 0, 6);  // returns: never loops
        ASSERT_FALSE(dev.texts.empty()) << text;
        // The inputs are all shorter than 60 characters, so a piece of 200 could only come from
        // runaway padding.
        for (const plat::RecordedText& t : dev.texts) EXPECT_LT(t.text.size(), 200u) << text;
    }
    // The last one has a run at a column that would be negative: it starts at 0.
    EXPECT_EQ(dev.texts[0].text, "x");
}

}  // namespace
