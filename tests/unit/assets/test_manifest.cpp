/*
 * Checks the texture data against what the game draws: the name lists, the loaded sheet images,
 * the recorded frames and the window icon. The Textures tests share one SheetChecker, built from
 * the manifest before the first of them runs and deleted after the last. Image sizes and frame
 * checks go through that checker, while frame overlap is worked out here from frameBox. The shader
 * texture test builds a small manifest and checker of its own, and the icon test reads the file's
 * bytes directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "harness/lib/SheetCheck.h"
#include "engine/DataFile.h"

namespace {

// Splits on whitespace, so a file name must not contain a space. An unreadable file gives an empty
// list, which the callers' size assertions then report.
std::vector<std::string> words(const std::string& path) {
    std::vector<std::string> out;
    auto text = readDataFile(path);
    if (!text) return out;
    std::istringstream in(*text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// v & (v - 1) clears the lowest set bit, so only a power of two leaves nothing: 64 & 63 is 0, but
// 96 & 95 is 64. Zero would pass that test too, hence v > 0.
bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

class Textures : public ::testing::Test {
protected:
    // Runs once for the whole suite, not per test, so the tests must leave the checker usable for
    // one another.
    static void SetUpTestSuite() { checker = new SheetChecker(loadManifest()); }
    static void TearDownTestSuite() {
        delete checker;
        checker = nullptr;
    }
    static SheetChecker* checker;
};
SheetChecker* Textures::checker = nullptr;

}  // namespace

TEST_F(Textures, ListNamesSeventySheetsInManifestOrder) {
    const auto& m = checker->manifest();
    // Asserted first, because a manifest that failed to load would make the later mismatches
    // misleading.
    ASSERT_EQ(m.error, "");
    auto names = words("data/textures/textures.txt");
    // Must stop the test on a mismatch: names[id] below is not bounds-checked.
    ASSERT_EQ(names.size(), 70u);
    ASSERT_EQ(m.sheets.size(), 70u);
    for (int id = 0; id < 70; ++id) {
        // With exactly 70 entries and each of 0 to 69 present, the manifest can hold no other id.
        ASSERT_TRUE(m.sheets.count(id)) << "no manifest entry for " << id;
        // A sheet's id is its position in the list, so swapping two names fails here even though
        // the count still fits.
        EXPECT_EQ(names[id], m.sheets.at(id).file) << "id " << id;
    }
}

TEST_F(Textures, EverySheetLoadsAtItsPowerOfTwoSize) {
    for (const auto& [id, sheet] : checker->manifest().sheets) {
        const SheetImage* img = checker->image(id);
        ASSERT_NE(img, nullptr) << sheet.file;
        EXPECT_EQ(img->width, sheet.width) << sheet.file;
        EXPECT_EQ(img->height, sheet.height) << sheet.file;
        // Asked of the image itself, so a wrong size written in both image and manifest is still
        // caught.
        EXPECT_TRUE(powerOfTwo(img->width) && powerOfTwo(img->height)) << sheet.file;
    }
}

TEST_F(Textures, EveryFrameTheGameDrawsIsInsideItsSheetOnADrawnCell) {
    const auto& frames = checker->manifest().frames;
    // Without a lower bound an empty frame list would pass the loop below unnoticed.
    ASSERT_GT(frames.size(), 500u);
    // checkFrame returns the problem as text and an empty string for a good frame, so a failure
    // prints its own reason.
    for (const ManifestFrame& f : frames)
        EXPECT_EQ(checker->checkFrame(f.texture, f.width, f.height, f.frame), "");
}

TEST_F(Textures, FramesOfDifferentSizesNeverShareAPixelUnlessMarkedShared) {
    // Two uses of one size and frame are one picture; different sizes on the same pixels would
    // draw two pictures into one place, except where a small frame is by design part of a larger one.
    const auto& m = checker->manifest();
    // Only frames on the same sheet can collide, so pairs are compared sheet by sheet.
    std::map<int, std::vector<ManifestFrame>> bySheet;
    for (const ManifestFrame& f : m.frames) bySheet[f.texture].push_back(f);
    for (const auto& [tex, frames] : bySheet) {
        int sheetWidth = m.sheets.at(tex).width;
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size(); ++j) {
                const ManifestFrame &a = frames[i], &b = frames[j];
                // The shared mark on either frame is enough to excuse the pair.
                if ((a.width == b.width && a.height == b.height) || a.shared || b.shared) continue;
                FrameBox p = frameBox(sheetWidth, a.width, a.height, a.frame);
                FrameBox q = frameBox(sheetWidth, b.width, b.height, b.frame);
                // The strict comparisons let boxes touch: a 64 wide box at x 0 and another at x 64
                // do not overlap, since 64 < 64 is false.
                bool overlap = p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h;
                EXPECT_FALSE(overlap) << "texture " << tex << ": " << a.width << "x" << a.height << " #" << a.frame
                                      << " and " << b.width << "x" << b.height << " #" << b.frame;
            }
    }
}

TEST_F(Textures, FramesTheGameNamesAreRecordedAndDrawn) {
    // Uses taken from the game's own tables (hero, enemy and boss animations, HUD, cursor, effects,
    // screens), so a use dropped from the generator's list shows here.
    struct Use {
        int texture, w, h, frame;
    } named[] = {
        {0, 512, 512, 0},    {1, 64, 64, 27},     {1, 128, 128, 31},   {2, 64, 64, 11},   {3, 128, 128, 2},
        {4, 128, 128, 23},   {4, 128, 128, 37},   {6, 192, 192, 76},   {7, 192, 192, 37}, {8, 192, 192, 50},
        {9, 192, 192, 52},   {11, 192, 192, 13},  {12, 192, 192, 23},  {13, 192, 192, 6}, {14, 192, 192, 15},
        {18, 192, 192, 12},  {19, 64, 64, 8},     {20, 32, 32, 24},    {20, 32, 64, 5},   {20, 64, 64, 151},
        {20, 64, 128, 17},   {20, 128, 64, 5},    {20, 128, 128, 50},  {20, 192, 192, 14}, {20, 256, 64, 22},
        {21, 512, 58, 0},    {22, 64, 64, 22},    {22, 128, 64, 10},   {22, 128, 128, 6}, {23, 64, 64, 7},
        {23, 256, 32, 7},    {23, 256, 64, 4},    {24, 512, 64, 0},    {24, 64, 64, 10},  {24, 512, 128, 1},
        {24, 64, 128, 16},   {25, 512, 384, 1},   {26, 512, 384, 1},   {27, 1024, 256, 0}, {28, 512, 256, 1},
        {29, 128, 128, 41},  {29, 256, 128, 6},   {30, 128, 128, 50},  {31, 1024, 768, 0}, {32, 1024, 768, 0},
        {33, 256, 64, 48},   {33, 512, 64, 14},   {33, 64, 64, 96},    {34, 64, 64, 3},   {35, 1024, 512, 2},
        {36, 256, 256, 1},   {36, 512, 256, 2},   {37, 1024, 768, 0},  {38, 256, 64, 22}, {39, 512, 512, 4},
        {40, 1024, 768, 0},  {41, 512, 512, 3},   {42, 256, 256, 2},   {43, 1024, 768, 0}, {44, 1024, 768, 0},
        {45, 512, 512, 2},   {46, 1024, 768, 0},  {47, 64, 64, 15},    {48, 400, 512, 5}, {49, 64, 96, 3},
        {50, 128, 128, 0},   {51, 64, 64, 10},    {53, 192, 192, 0},   {54, 384, 384, 23}, {54, 192, 192, 0},
        {55, 256, 256, 12},  {56, 192, 192, 16},  {57, 256, 256, 28},  {58, 64, 64, 6},   {59, 574, 64, 0},
        {60, 1024, 1024, 3}, {61, 192, 192, 92},  {63, 512, 512, 0},   {64, 128, 128, 5}, {64, 64, 64, 121},
        {65, 256, 64, 3},    {66, 256, 64, 3},    {67, 192, 192, 17},  {68, 384, 384, 7}, {69, 128, 128, 18},
    };
    // Keyed by all four values, so a sheet recorded with the right frame number but another size
    // does not count as a match.
    std::set<std::tuple<int, int, int, int>> recorded;
    for (const ManifestFrame& f : checker->manifest().frames) recorded.insert({f.texture, f.width, f.height, f.frame});
    for (const Use& u : named) {
        EXPECT_TRUE(recorded.count({u.texture, u.w, u.h, u.frame}))
            << "texture " << u.texture << " " << u.w << "x" << u.h << " #" << u.frame << " is not in the manifest";
        // A separate check from the one above: a frame can be recorded and still fall on a blank
        // cell.
        EXPECT_EQ(checker->checkFrame(u.texture, u.w, u.h, u.frame), "");
    }
}

TEST_F(Textures, CheckRejectsFramesOffTheSheetOrOnBlankCells) {
    // problem is only a fragment of the expected message, so checkFrame may add details around it.
    struct Case {
        int texture, w, h, frame;
        const char* problem;
    } cases[] = {
        {21, 512, 58, 1, "outside its sheet"},   // a second chat box row would start below the 64-row sheet
        {2, 512, 64, 0, "wider than its sheet"}, // 512-wide frames get no column on a 256 sheet
        {2, 64, 64, 0, "blank cell"},            // key-cap sheet cell that holds no picture
        {5, 64, 64, 0, "blank cell"},            // an unused id: transparent placeholder
        {99, 64, 64, 0, "no sheet image"},
        {2, 64, 64, -1, "not a frame"},
    };
    for (const Case& c : cases) {
        std::string r = checker->checkFrame(c.texture, c.w, c.h, c.frame);
        EXPECT_NE(r.find(c.problem), std::string::npos) << c.texture << "/" << c.frame << ": " << r;
    }
    // The counterpart to the blank cell case above: same sheet and size, but frame 2 holds a
    // picture, so the rejection came from the cell alone.
    EXPECT_EQ(checker->checkFrame(2, 64, 64, 2), "");
}

TEST(ShaderTextures, ListNamesFourLoadableTextures) {
    auto names = words("data/textures/shaderTexture.txt");
    ASSERT_EQ(names.size(), 4u);
    TextureManifest m;
    // The zeros stand in for a size; the expected 256 is compared with the loaded image below.
    for (int i = 0; i < 4; ++i) m.sheets[i] = {names[i], 0, 0};
    SheetChecker checker(m);
    for (int i = 0; i < 4; ++i) {
        const SheetImage* img = checker.image(i);
        ASSERT_NE(img, nullptr) << names[i];
        EXPECT_EQ(img->width, 256);
        EXPECT_EQ(img->height, 256);
        EXPECT_EQ(checker.checkFrame(i, 256, 256, 0), "") << names[i];
    }
}

TEST(WindowIcon, IsOne32x32TrueColourEntryWithVisiblePixels) {
    auto file = readDataFile("logo.ico");
    ASSERT_TRUE(file);
    const std::string& b = *file;
    // Little-endian reads. Each char goes through unsigned char first, because a signed char of
    // 0x80 or more would spread its sign over the upper bits.
    auto u16 = [&](size_t o) { return unsigned((unsigned char)b[o]) | unsigned((unsigned char)b[o + 1]) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    // A 6-byte header and one 16-byte directory entry; the fixed offsets up to 21 are read only
    // after this holds.
    ASSERT_GE(b.size(), 22u);
    EXPECT_EQ(u16(0), 0u);
    EXPECT_EQ(u16(2), 1u);  // icon
    ASSERT_EQ(u16(4), 1u);  // one image
    EXPECT_EQ((unsigned char)b[6], 32);
    EXPECT_EQ((unsigned char)b[7], 32);
    EXPECT_EQ(u16(12), 32u);  // bits per pixel
    size_t size = u32(14), offset = u32(18);
    // The image data must end exactly where the file ends, which also keeps the pixel reads below
    // inside the buffer.
    ASSERT_EQ(offset + size, b.size());
    EXPECT_EQ(u32(offset), 40u);       // BITMAPINFOHEADER
    EXPECT_EQ(u32(offset + 4), 32u);   // width
    EXPECT_EQ(u32(offset + 8), 64u);   // height of colour and mask
    EXPECT_EQ(u16(offset + 14), 32u);
    EXPECT_EQ(u32(offset + 16), 0u);   // uncompressed
    // Header 40, colour 32 * 32 * 4 = 4096 and a one-bit mask of 4 bytes per row, 128: 4264 bytes
    // in all.
    ASSERT_EQ(size, 40u + 32 * 32 * 4 + 32 * 4);
    int opaque = 0;
    // The fourth byte of each pixel is its alpha; the comparison adds 1 for a nearly or fully
    // opaque pixel.
    for (int i = 0; i < 32 * 32; ++i) opaque += (unsigned char)b[offset + 40 + i * 4 + 3] > 200;
    EXPECT_GT(opaque, 200);
    EXPECT_LT(opaque, 32 * 32);  // a shape, not a filled square
}
