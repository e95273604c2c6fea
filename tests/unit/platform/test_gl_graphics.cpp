/*
 * Draws small scenes through the graphics device and checks the pixels that come back, then loads
 * the game's own effects and textures from data/. A typical test writes its input to the temp
 * folder, loads it, sets effect parameters, blend mode and transforms, calls drawQuad, and
 * compares after readBack. World space has its origin at the screen's centre with y up, while
 * pixels count from the top left: world (x, y) is pixel (512 + x, 384 - y).
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "test_gl_files.h"
#include "test_gl_fixture.h"

namespace fs = std::filesystem;

namespace {

using GlGraphicsTest = GlTest;

// Equal within rounding, channel by channel.
bool near(uint32_t got, uint32_t want) {
    // Channels are compared apart, so a carry from one into the next cannot hide or fake a
    // difference; 2 steps either way are allowed.
    for (int shift : {16, 8, 0})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 2) return false;
    return true;
}

TEST_F(GlGraphicsTest, TexturesKeepTheirPixelsAtTheTopLeftOfAPowerOfTwo) {
    // 3 x 5: top row red, bottom row blue, the rest green.
    std::string path = writeTga("tex", 3, 5, [](int, int y) {
        return y == 0 ? 0xFFFF0000u : y == 4 ? 0xFF0000FFu : 0xFF00FF00u;
    });
    int tex = gfx->loadTexture(path);
    ASSERT_GE(tex, 0);
    // Each side is rounded up to a power of two: 3 becomes 4 and 5 becomes 8.
    EXPECT_EQ(gfx->textureSize(tex).width, 4);
    EXPECT_EQ(gfx->textureSize(tex).height, 8);
    EXPECT_EQ(gfx->loadTexture(path + ".missing"), -1);
    EXPECT_EQ(gfx->loadTexture(writeFile("notimage", "not an image")), -1);

    int fx = gfx->loadEffect(writeFile("tint.fx", kTint));
    ASSERT_TRUE(gfx->effectValid(fx));
    gfx->setEffectTexture(fx, "color_tex", tex);
    gfx->setBlendMode(0);
    // The 3 x 5 image over a 300 x 500 quad whose top-left is at pixel (100, 100).
    gfx->setTextureTransform(3.0f / 4, 5.0f / 8, 0, 0);
    // The quad is one unit wide and centred on the origin. Scaled first and then moved, its centre
    // lands on pixel (250, 350), and each texel covers 100 x 100 pixels.
    gfx->setWorldTransform(plat::Mat4::scaling(300, 500) * plat::Mat4::translation(-512 + 250, 384 - 350));
    gfx->drawQuad(fx, 0);
    readBack();
    EXPECT_TRUE(near(pixel(250, 150), 0xFF0000u)) << std::hex << pixel(250, 150);  // top row, texel centre
    EXPECT_TRUE(near(pixel(250, 350), 0x00FF00u)) << std::hex << pixel(250, 350);
    EXPECT_TRUE(near(pixel(250, 550), 0x0000FFu)) << std::hex << pixel(250, 550);  // bottom row
    // Still the black that SetUp cleared to.
    EXPECT_EQ(pixel(90, 120), 0x000000u);  // outside the quad
    fs::remove(path);
}

TEST_F(GlGraphicsTest, EffectFilesThatDoNotBuildStayInvalidAndSayWhy) {
    struct Case { const char* source; const char* says; };
    const Case cases[] = {
        {"param float a\n", "no @fragment"},
        {"param vec3 a\n@fragment\nvoid main() { fragColor = vec4(1); }\n", "float or texture"},
        {"param float ts_x\n@fragment\nvoid main() { fragColor = vec4(1); }\n", "bad parameter name"},
        {"param float a vertex\nparam float b vertex\nparam float c vertex\nparam float d vertex\n"
         "param float e vertex\n@fragment\nvoid main() { fragColor = vec4(1); }\n", "more than four"},
        {"@fragment\nvoid main() { fragColor = undefinedThing; }\n", "does not compile"},
        {"hello\n", "expected"},
    };
    for (const Case& c : cases) {
        // The loader prints its reason to stdout, so the capture has to enclose the load.
        testing::internal::CaptureStdout();
        int fx = gfx->loadEffect(writeFile("bad.fx", c.source));
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_GE(fx, 0) << "a readable file still takes a handle";
        EXPECT_FALSE(gfx->effectValid(fx)) << c.source;
        EXPECT_EQ(gfx->effectPassCount(fx), 0);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        // No pixel is checked here; the call only has to return with an effect that has no passes.
        gfx->drawQuad(fx, 0);  // ignored
    }
    // Unlike a file that fails to build, one that cannot be opened gets no handle.
    EXPECT_EQ(gfx->loadEffect("/nonexistent/x.fx"), -1);
}

TEST_F(GlGraphicsTest, EveryEffectOfTheGameBuilds) {
    // The path is relative, so the test has to run from the folder that holds data/.
    std::ifstream list("data/shaders/shaders.txt");
    ASSERT_TRUE(list);
    std::string name;
    int count = 0;
    while (list >> name) {
        testing::internal::CaptureStdout();
        int fx = gfx->loadEffect("data/shaders/" + name);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(gfx->effectValid(fx)) << name << ": " << out;
        ++count;
    }
    // Catches a list that was cut short; the number must follow when an effect is added to or
    // taken from the list.
    EXPECT_EQ(count, 15);
}

TEST_F(GlGraphicsTest, BlendModesAndTheBackBufferCopy) {
    // With a single white texel the quad's colour comes from the tint parameters alone.
    std::string white = writeTga("white", 1, 1, [](int, int) { return 0xFFFFFFFFu; });
    int tex = gfx->loadTexture(white);
    int fx = gfx->loadEffect(writeFile("tint.fx", kTint));
    gfx->setEffectTexture(fx, "color_tex", tex);
    gfx->setTextureTransform(1, 1, 0, 0);
    // Three columns of red at alpha 0.5 over grey, one per blend mode.
    gfx->clear(0xFF404040u);
    for (int mode = 0; mode < 3; ++mode) {
        gfx->setBlendMode(mode);
        // Red is not set and keeps the default of 1 that the effect declares.
        gfx->setEffectFloat(fx, "green", 0);
        gfx->setEffectFloat(fx, "blue", 0);
        gfx->setEffectFloat(fx, "alpha", 0.5f);
        // The centres fall on pixels x = 212, 412 and 612, at y = 184.
        gfx->setWorldTransform(plat::Mat4::scaling(100, 100) * plat::Mat4::translation(-300.0f + 200 * mode, 200));
        gfx->drawQuad(fx, 0);
    }
    readBack();
    EXPECT_TRUE(near(pixel(212, 184), 0xFF0000u)) << std::hex << pixel(212, 184);   // off
    // Half of each side: red 255 / 2 + 64 / 2 = 159, or 0x9F, and the grey's other channels drop
    // to 32, or 0x20.
    EXPECT_TRUE(near(pixel(412, 184), 0x9F2020u)) << std::hex << pixel(412, 184);   // alpha
    // Half the red is added to the whole grey: 127 + 64 = 191, or 0xBF, while green and blue stay
    // at 0x40.
    EXPECT_TRUE(near(pixel(612, 184), 0xBF4040u)) << std::hex << pixel(612, 184);   // additive

    // The copy into a render target keeps the picture upright.
    int target = gfx->createRenderTarget(2048, 2048);
    ASSERT_GE(target, 0);
    gfx->copyBackBufferTo(target);
    // Wipes the original, so that what is read below can only come from the copy.
    gfx->clear(0xFF000000u);
    gfx->setBlendMode(0);
    gfx->setEffectTexture(fx, "color_tex", target);
    gfx->setEffectFloat(fx, "green", 1);
    gfx->setEffectFloat(fx, "blue", 1);
    gfx->setEffectFloat(fx, "alpha", 1);
    gfx->setWorldTransform(plat::Mat4::scaling(1024, 768));
    gfx->drawQuad(fx, 0);
    readBack();
    EXPECT_TRUE(near(pixel(212, 184), 0xFF0000u)) << std::hex << pixel(212, 184);
    EXPECT_TRUE(near(pixel(612, 184), 0xBF4040u)) << std::hex << pixel(612, 184);
    // The columns span rows 134 to 233. Upside down they would span 534 to 633 and this pixel
    // would be 0xBF4040, so grey here shows that the copy was not flipped.
    EXPECT_TRUE(near(pixel(612, 600), 0x404040u)) << std::hex << pixel(612, 600);
    fs::remove(white);
}

// The post pass: the picture copied into the 2048 x 2048 target and drawn
// back over itself, blended at alpha 1, leaves every opaque pixel as it was
// (where the picture's alpha is below 1 blending rounds).
TEST_F(GlGraphicsTest, TheBackBufferCopyDrawnOverThePictureChangesNoPixel) {
    // The upper half is opaque and the lower half has alpha 128 to 254, so the test meets both
    // kinds of pixel.
    std::string varied = writeTga("varied", 64, 64, [](int x, int y) {
        return (y < 32 ? 0xFF000000u : static_cast<uint32_t>(128 + x * 2) << 24) | (static_cast<uint32_t>(x * 4) << 16) |
               (static_cast<uint32_t>(y * 4) << 8) | static_cast<uint32_t>((x * y) & 0xFF);
    });
    int tex = gfx->loadTexture(varied);
    int fx = gfx->loadEffect(writeFile("tint.fx", kTint));
    gfx->clear(0xFF203040u);
    gfx->setBlendMode(1);
    gfx->setEffectTexture(fx, "color_tex", tex);
    gfx->setTextureTransform(1, 1, 0, 0);
    // Scaled, rotated and off-centre, so that no row or column repeats.
    gfx->setWorldTransform(plat::Mat4::scaling(700, 500) * plat::Mat4::rotationZ(0.3f) *
                           plat::Mat4::translation(37.5f, -21.25f));
    gfx->drawQuad(fx, 0);
    readBack();
    // A copy is needed because the next readBack overwrites `image`.
    const std::vector<uint8_t> before = image;

    int target = gfx->createRenderTarget(2048, 2048);
    ASSERT_GE(target, 0);
    gfx->copyBackBufferTo(target);
    // Blend mode 1 is still set and nothing is cleared, so the copy is blended over the very
    // picture it was taken from.
    gfx->setEffectTexture(fx, "color_tex", target);
    gfx->setWorldTransform(plat::Mat4::scaling(1024, 768));
    gfx->drawQuad(fx, 0);
    readBack();
    int opaque = 0, changed = 0, off = 0;
    for (size_t i = 0; i < image.size(); i += 4) {
        // Compares the three colour bytes only; the fourth, alpha, decides which rule applies to
        // the pixel.
        const bool same = std::equal(&image[i], &image[i] + 3, &before[i]);
        if (before[i + 3] == 0xFF) {
            ++opaque;
            changed += !same;
        } else {
            // Where alpha is below 1, a channel may differ by one step but no more.
            for (int c = 0; c < 3; ++c) off += std::abs(int(image[i + c]) - int(before[i + c])) > 1;
        }
    }
    // Of 786432 pixels, over 500000 must be opaque, so that the zero below is not reached for want
    // of pixels to compare.
    EXPECT_GT(opaque, 500000);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(off, 0);
    fs::remove(varied);
}

TEST_F(GlGraphicsTest, TheBackBufferCopyOffTheTexelGridIsStillFiltered) {
    std::string red = writeTga("red", 4, 4, [](int, int) { return 0xFFFF0000u; });
    int tex = gfx->loadTexture(red);
    int fx = gfx->loadEffect(writeFile("tint.fx", kTint));
    int target = gfx->createRenderTarget(2048, 2048);
    ASSERT_GE(target, 0);
    struct Case {
        float shift;  // pixels to the right
        uint32_t atEdge;
    };
    // On the grid the edge stays sharp; half a pixel off, the pixel right of
    // it mixes both sides, also after an on-grid draw.
    for (Case c : {Case{0.0f, 0x0000FFu}, Case{0.5f, 0x800080u}, Case{0.0f, 0x0000FFu}, Case{0.5f, 0x800080u}}) {
        // Red left of x = 512, blue right of it, copied.
        gfx->clear(0xFF0000FFu);
        gfx->setBlendMode(0);
        // The previous round left the effect reading from the copy, so the red texture has to be
        // set again before the copy is renewed.
        gfx->setEffectTexture(fx, "color_tex", tex);
        gfx->setTextureTransform(1, 1, 0, 0);
        // 512 wide and centred 256 left of the middle, the quad covers columns 0 to 511, so 512 is
        // the first blue one.
        gfx->setWorldTransform(plat::Mat4::scaling(512, 768) * plat::Mat4::translation(-256, 0));
        gfx->drawQuad(fx, 0);
        gfx->copyBackBufferTo(target);
        gfx->setEffectTexture(fx, "color_tex", target);
        gfx->setWorldTransform(plat::Mat4::scaling(1024, 768) * plat::Mat4::translation(c.shift, 0));
        gfx->drawQuad(fx, 0);
        readBack();
        // With a shift of 0.5, the centre of pixel 512 at 512.5 reads the picture at 512.0,
        // exactly between the last red and the first blue column, hence half of each.
        EXPECT_TRUE(near(pixel(512, 300), c.atEdge)) << c.shift << ": " << std::hex << pixel(512, 300);
        EXPECT_TRUE(near(pixel(100, 300), 0xFF0000u)) << c.shift;
    }
    fs::remove(red);
}

// Bounds of the lit pixels in a band of rows.
struct Box { int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1; };
// A picture with no lit pixel returns the starting values, with right and bottom at -1 and left
// and top huge.
Box litBox(const std::vector<uint8_t>& image) {
    Box b;
    for (int y = 0; y < plat::kBackBufferHeight; ++y)
        for (int x = 0; x < plat::kBackBufferWidth; ++x) {
            const uint8_t* p = &image[(static_cast<size_t>(y) * plat::kBackBufferWidth + x) * 4];
            // Drops the faint pixels at the glyphs' smoothed edges, which would widen the box.
            if (p[0] + p[1] + p[2] < 200) continue;
            b.left = std::min(b.left, x); b.right = std::max(b.right, x);
            b.top = std::min(b.top, y); b.bottom = std::max(b.bottom, y);
        }
    return b;
}

TEST_F(GlGraphicsTest, FontsFindTheirFacesAndTextAligns) {
    int calibri = gfx->createFont("Calibri", 24, 12, 400);
    int mono = gfx->createFont("Consolas", 15, 7, 400);
    int monoBold = gfx->createFont("Consolas", 15, 7, 700);
    ASSERT_GE(calibri, 0);
    ASSERT_GE(mono, 0);
    ASSERT_GE(monoBold, 0);
    int w1, h1, w2, h2;
    // The width is that of the longest line, so the shorter second line adds only to the height.
    gfx->measureText(mono, "MMMM\nii", w1, h1);
    gfx->measureText(monoBold, "iiii", w2, h2);
    EXPECT_EQ(w1, 28);  // fixed pitch: 7 a character, bold or not
    EXPECT_EQ(h1, 30);  // two lines of 15
    EXPECT_EQ(w2, 28);
    gfx->measureText(calibri, "iiii", w1, h1);
    gfx->measureText(calibri, "MMMM", w2, h2);
    EXPECT_LT(w1, w2);  // proportional
    EXPECT_EQ(h1, 24);

    struct Case { unsigned align; int left, top; };
    int w, h;
    gfx->measureText(calibri, "HHHH", w, h);
    // The expected corner is the anchor (500, 300) less half or all of the measured size,
    // depending on the alignment.
    const Case cases[] = {
        {plat::AlignLeft | plat::AlignTop, 500, 300},
        {plat::AlignCenter | plat::AlignTop, 500 - w / 2, 300},
        {plat::AlignRight | plat::AlignVCenter, 500 - w, 300 - h / 2},
    };
    for (const Case& c : cases) {
        gfx->clear(0xFF000000u);
        gfx->drawText(calibri, "HHHH", 500, 300, 0xFFFFFFFFu, c.align);
        readBack();
        Box b = litBox(image);
        // The measured width is that of the text cell, and the strokes may start or end a little
        // inside it, hence the tolerance.
        EXPECT_NEAR(b.left, c.left, 3) << "align " << c.align;
        EXPECT_NEAR(b.right, c.left + w, 4) << "align " << c.align;
        EXPECT_GT(b.top, c.top) << "align " << c.align;       // below the top of the cell
        EXPECT_LT(b.bottom, c.top + h) << "align " << c.align;
        // Also fails if nothing was drawn, since the difference is then far below zero.
        EXPECT_GT(b.bottom - b.top, h / 3) << "align " << c.align;
    }
    // A height of 0 is refused with -1.
    EXPECT_EQ(gfx->createFont("Calibri", 0, 0, 400), -1);
}

TEST_F(GlGraphicsTest, BatchingDrawsTheSamePictureInFewerCalls) {
    std::string sheet = writeTga("sheet", 64, 64, [](int x, int y) {
        return 0xFF000000u | (uint32_t(x * 4) << 16) | (uint32_t(y * 4) << 8) | uint32_t((x ^ y) * 4);
    });
    int tex[2] = {gfx->loadTexture(sheet), gfx->loadTexture(sheet)};
    int tint = gfx->loadEffect(writeFile("tint.fx", kTint));
    int flat = gfx->loadEffect(writeFile("flat.fx",
        "param float level\n@fragment\nvoid main() { fragColor = vec4(level, 0.0, 1.0 - level, 0.5); }\n"));
    // All state depends on `i` alone, so both runs submit exactly the same quads.
    auto scene = [&] {
        gfx->clear(0xFF102030u);
        // Enough quads that the frame reaches the driver in several pieces.
        for (int i = 0; i < 1200; ++i) {
            int effect = (i % 37 < 3) ? flat : tint;  // runs of three with changing uniforms
            gfx->setBlendMode(i % 50 < 25 ? 1 : 2);
            // The parameters of both effects are set on every turn, including those of the effect
            // that this quad does not use; such changes must not alter quads already submitted.
            gfx->setEffectTexture(tint, "color_tex", tex[(i / 60) % 2]);
            gfx->setEffectFloat(tint, "red", (i % 7) / 6.0f);
            gfx->setEffectFloat(tint, "alpha", 0.3f + (i % 5) * 0.15f);
            gfx->setEffectFloat(flat, "level", (i % 3) / 2.0f);
            // Steps through the four quarters of the sheet, so that neighbouring quads differ in
            // their texture transform too.
            gfx->setTextureTransform(0.5f, 0.5f, 0.5f * (i % 2), 0.5f * ((i / 2) % 2));
            gfx->setWorldTransform(plat::Mat4::scaling(60, 40) * plat::Mat4::rotationZ(i * 0.1f) *
                                   plat::Mat4::translation(float(i * 37 % 900 - 450), float(i * 53 % 700 - 350)));
            gfx->drawQuad(effect, 0);
        }
        // There is no font -1, so this must neither draw nor count; the exact 1200 calls expected
        // below depend on it.
        gfx->drawText(-1, "ignored", 0, 0, 0xFFFFFFFFu, 0);
    };
    gfx->setBatching(false);
    gfx->resetStats();
    scene();
    // Comes before the counters are read: the picture needs every quad drawn, so none can still be
    // waiting in a batch.
    readBack();
    std::vector<uint8_t> unbatched = image;
    EXPECT_EQ(gfx->stats().drawCalls, 1200);

    gfx->setBatching(true);
    gfx->resetStats();
    scene();
    readBack();
    EXPECT_EQ(gfx->stats().quads, 1200);
    // Effect, blend mode and texture change at most 65 + 47 + 19 = 131 times, which makes 132
    // runs. "level" is not a vertex parameter and changes with each quad, so the 33 runs of three
    // can add 66 more: 198 in all, which leaves some room for splits by size.
    EXPECT_LT(gfx->stats().drawCalls, 240);
    EXPECT_GT(gfx->stats().drawCalls, 40);  // effect, texture and blend changes still split
    // Compared byte for byte, without the rounding that `near` allows.
    EXPECT_TRUE(image == unbatched) << "the batched picture differs";
    fs::remove(sheet);
}

}  // namespace

namespace {

// The game's own sheets load at the size the manifest gives them.
TEST_F(GlGraphicsTest, EveryTextureOfTheGameLoadsAtItsSheetSize) {
    std::ifstream manifest("data/textures/manifest.txt");
    if (!manifest) GTEST_SKIP() << "no generated textures in data/textures";
    std::string word;
    int checked = 0;
    while (manifest >> word) {
        // Skips the rest of any line that is not a texture entry; `word` serves as scratch space
        // and is overwritten by the next read.
        if (word != "texture") { std::getline(manifest, word); continue; }
        int id, w, h;
        std::string file;
        // The id is read only to get past it to the file name and size.
        manifest >> id >> file >> w >> h;
        int tex = gfx->loadTexture("data/textures/" + file);
        ASSERT_GE(tex, 0) << file;
        EXPECT_EQ(gfx->textureSize(tex).width, w) << file;
        EXPECT_EQ(gfx->textureSize(tex).height, h) << file;
        // Released at once, so that the sheets do not pile up in memory.
        gfx->releaseTexture(tex);
        ++checked;
    }
    // Guards against a manifest whose entries were not recognised, where the loop would pass
    // without checking anything.
    EXPECT_GT(checked, 60);
    // If this list cannot be opened, the first read fails and the loop checks nothing.
    std::ifstream shaderTextures("data/textures/shaderTexture.txt");
    while (shaderTextures >> word) EXPECT_GE(gfx->loadTexture("data/textures/" + word), 0) << word;
}

}  // namespace
