#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "SheetCheck.h"
#include "engine/DataFile.h"

namespace {

std::vector<std::string> words(const std::string& path) {
    std::vector<std::string> out;
    auto text = readDataFile(path);
    if (!text) return out;
    std::istringstream in(*text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool powerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

class Textures : public ::testing::Test {
protected:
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
    ASSERT_EQ(m.error, "");
    auto names = words("data/textures/textures.txt");
    ASSERT_EQ(names.size(), 70u);
    ASSERT_EQ(m.sheets.size(), 70u);
    for (int id = 0; id < 70; ++id) {
        ASSERT_TRUE(m.sheets.count(id)) << "no manifest entry for " << id;
        EXPECT_EQ(names[id], m.sheets.at(id).file) << "id " << id;
    }
}

TEST_F(Textures, EverySheetLoadsAtItsPowerOfTwoSize) {
    for (const auto& [id, sheet] : checker->manifest().sheets) {
        const SheetImage* img = checker->image(id);
        ASSERT_NE(img, nullptr) << sheet.file;
        EXPECT_EQ(img->width, sheet.width) << sheet.file;
        EXPECT_EQ(img->height, sheet.height) << sheet.file;
        EXPECT_TRUE(powerOfTwo(img->width) && powerOfTwo(img->height)) << sheet.file;
    }
}

TEST_F(Textures, EveryFrameTheGameDrawsIsInsideItsSheetOnADrawnCell) {
    const auto& frames = checker->manifest().frames;
    ASSERT_GT(frames.size(), 500u);
    for (const ManifestFrame& f : frames)
        EXPECT_EQ(checker->checkFrame(f.texture, f.width, f.height, f.frame), "");
}

TEST_F(Textures, CheckRejectsFramesOffTheSheetOrOnBlankCells) {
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
    EXPECT_EQ(checker->checkFrame(2, 64, 64, 2), "");
}

TEST(ShaderTextures, ListNamesFourLoadableTextures) {
    auto names = words("data/textures/shaderTexture.txt");
    ASSERT_EQ(names.size(), 4u);
    TextureManifest m;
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
    auto u16 = [&](size_t o) { return unsigned((unsigned char)b[o]) | unsigned((unsigned char)b[o + 1]) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    ASSERT_GE(b.size(), 22u);
    EXPECT_EQ(u16(0), 0u);
    EXPECT_EQ(u16(2), 1u);  // icon
    ASSERT_EQ(u16(4), 1u);  // one image
    EXPECT_EQ((unsigned char)b[6], 32);
    EXPECT_EQ((unsigned char)b[7], 32);
    EXPECT_EQ(u16(12), 32u);  // bits per pixel
    size_t size = u32(14), offset = u32(18);
    ASSERT_EQ(offset + size, b.size());
    EXPECT_EQ(u32(offset), 40u);       // BITMAPINFOHEADER
    EXPECT_EQ(u32(offset + 4), 32u);   // width
    EXPECT_EQ(u32(offset + 8), 64u);   // height of colour and mask
    EXPECT_EQ(u16(offset + 14), 32u);
    EXPECT_EQ(u32(offset + 16), 0u);   // uncompressed
    ASSERT_EQ(size, 40u + 32 * 32 * 4 + 32 * 4);
    int opaque = 0;
    for (int i = 0; i < 32 * 32; ++i) opaque += (unsigned char)b[offset + 40 + i * 4 + 3] > 200;
    EXPECT_GT(opaque, 200);
    EXPECT_LT(opaque, 32 * 32);  // a shape, not a filled square
}
