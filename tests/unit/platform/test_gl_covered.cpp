// Leaving out what opaque sprites hide, on the real device: the picture must
// be the same to the bit, with the camera's zoom and position as the game has
// them and off the pixel grid.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/SpriteDraw.h"
#include "test_gl_files.h"
#include "test_gl_fixture.h"

namespace fs = std::filesystem;

namespace {

class CoveredParts : public GlTest {
protected:
    void TearDown() override {
        resetGraphicsResources();
        getCamera() = Camera{};
        GlTest::TearDown();
    }
};

AnimatedSprite sprite(int texture, int size, int frame, float x, float y, float scale) {
    AnimatedSprite s(x, y, scale, 0);
    s.active = s.inUse = true;
    s.texture = texture;
    s.frameWidth = s.frameHeight = size;
    s.frame = frame;
    s.blendMode = 1;
    s.shader = 3;
    return s;
}

TEST_F(CoveredParts, LeavingOutHiddenPartsChangesNoPixel) {
    // A background with colour in every texel, and a sheet of 32 x 32 frames:
    // 0 and 1 opaque, 2 opaque but beside the transparent frame 3, whose
    // texels a filtered edge of frame 2 reads.
    std::string back = writeTga("back", 64, 64, [](int x, int y) {
        return 0xFF000000u | (uint32_t(x * 4) << 16) | (uint32_t(y * 4) << 8) | uint32_t((x ^ y) * 4);
    });
    std::string sheet = writeTga("sheet", 128, 32, [](int x, int y) {
        const int frame = x / 32;
        if (frame == 3) return 0x00FF00FFu;
        return 0xFF000000u | (uint32_t(40 + frame * 60) << 16) | (uint32_t(y * 8) << 8) | uint32_t(x * 2);
    });
    // An interface panel with a ragged, partly transparent top.
    std::string panel = writeTga("panel", 64, 16, [](int x, int y) {
        const uint32_t alpha = y < 5 ? uint32_t((x * 7 + y * 40) & 0xFF) : 0xFFu;
        return (alpha << 24) | (uint32_t(y * 16) << 16) | (uint32_t(x * 4) << 8) | 0x40u;
    });
    GraphicsResources& gr = graphicsResources();
    setGraphicsDevice(gfx.get());
    gr.textureList = {gfx->loadTexture(back), gfx->loadTexture(sheet), gfx->loadTexture(panel)};
    gr.shaderTextures = {gfx->createRenderTarget(2048, 2048)};
    const std::string fxPath = writeFile("tint.fx", kTint);
    const int fx = gfx->loadEffect(fxPath);
    ASSERT_GE(fx, 0);
    gr.effectList = {-1, -1, -1, fx};
    ASSERT_TRUE(gfx->texelsOpaque(gr.textureList[1], 0, 0, 64, 32));
    ASSERT_FALSE(gfx->texelsOpaque(gr.textureList[1], 64, 0, 33, 32));
    ASSERT_FALSE(gfx->texelsOpaque(gr.textureList[1], -1, 0, 2, 32)) << "wraps around to frame 3";
    ASSERT_TRUE(gfx->texelsOpaque(gr.textureList[1], 0, -1, 32, 2)) << "wraps around to frame 0's last row";

    // The background, 1024 units across, under a block of tiles: opaque ones,
    // one half transparent, one turned, two beside transparent texels (frame 0's
    // left edge wraps around to them too).
    std::vector<AnimatedSprite> sprites;
    sprites.push_back(sprite(0, 64, 0, 0, 0, 16.0f));
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            sprites.push_back(sprite(1, 32, (row + col) % 2, -300.0f + col * 160.0f, 200.0f - row * 160.0f, 5.0f));
    sprites[3].alpha = 0.5f;
    sprites[5].angle = 0.2f;
    sprites[4].frame = 2;   // right edges in the open
    sprites[12].frame = 2;
    sprites[8].blendMode = 0;  // written over what lies beneath, edges too
    sprites[10].blendMode = 0;
    sprites[10].frame = 3;     // transparent texels: it hides nothing

    // Across the bottom of the screen, as the game's panel.
    AnimatedSprite bar = sprite(2, 64, 0, 0.0f, -256.0f, 16.0f);
    bar.frameHeight = 16;
    bar.cameraFlags = 0;
    const std::vector<Sprite*> interface{&bar};

    struct View {
        float x, y, zoom;
    };
    long long leftOutSeen = 0;
    for (View v : {View{0, 0, 1.0f}, View{13.3f, -7.8f, 0.7f}, View{-160, 90, 1.0f}, View{40, 25, 1.37f}}) {
        getCamera().position = {v.x, v.y};
        getCamera().zoom = v.zoom;
        std::vector<uint8_t> pictures[2];
        for (bool leaveOut : {false, true}) {
            gr.leaveOutCovered = leaveOut;
            const long long before = gr.pixelsLeftOut;
            // The world, the post pass, then the interface.
            gfx->clear(0xFF000000u);
            setPaintedLater(surelyPaintedBy(interface));
            drawSpritePool(sprites);
            postProcessPass();
            setPaintedLater({});
            drawSprites(interface);
            readBack();
            pictures[leaveOut] = image;
            if (leaveOut) leftOutSeen += gr.pixelsLeftOut - before;
            else EXPECT_EQ(gr.pixelsLeftOut, before);
        }
        long long differing = 0;
        for (size_t i = 0; i < image.size(); i += 4)
            differing += !std::equal(&pictures[0][i], &pictures[0][i] + 4, &pictures[1][i]);
        EXPECT_EQ(differing, 0) << "camera " << v.x << ", " << v.y << " zoom " << v.zoom;
    }
    // About 530 000 pixels a view: the background under the tiles, and the
    // world and the post pass under the panel.
    EXPECT_GT(leftOutSeen, 1800000) << leftOutSeen;
    fs::remove(back);
    fs::remove(sheet);
    fs::remove(panel);
    fs::remove(fxPath);
}

// A sheet of 32 x 32 frames: 0 has colour only in a block at (5, 8), 10 x 6
// texels; 1 is clear; 3 has colour in its last column, which frame 0's
// left edge reads when sampling wraps around the sheet.
uint32_t markedSheet(int x, int y) {
    const int frame = x / 32, fx = x % 32;
    const bool marked = (frame == 0 && fx >= 5 && fx < 15 && y >= 8 && y < 14) || (frame == 3 && fx == 31);
    return marked ? 0xC0000000u | (uint32_t(x * 2) << 16) | (uint32_t(y * 8) << 8) : 0x0000FF00u;
}

TEST_F(CoveredParts, TheDeviceKnowsWhereTexelsAreClear) {
    const std::string sheet = writeTga("marked", 128, 32, markedSheet);
    const int tex = gfx->loadTexture(sheet);
    ASSERT_GE(tex, 0);
    const auto same = [](plat::TexelRect a, plat::TexelRect b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    EXPECT_TRUE(same(gfx->unclearBounds(tex, 0, 0, 32, 32), {5, 8, 10, 6}));
    EXPECT_TRUE(gfx->unclearBounds(tex, 32, 0, 32, 32).empty());
    // With the ring around frame 0: frame 3's last column comes in on the left.
    EXPECT_TRUE(same(gfx->unclearBounds(tex, -1, -1, 34, 34), {0, 0, 16, 34}));
    EXPECT_TRUE(same(gfx->unclearBounds(tex, 33, 1, 30, 30), {}));

    // Blocks of 8: all of frame 1; all of frame 0 but the two blocks the
    // mark touches; each block clear, none overlapping another.
    struct Case {
        int x, width;
        long long clearArea;
    };
    for (Case c : {Case{32, 32, 1024}, Case{0, 32, 1024 - 2 * 64}, Case{0, 64, 2048 - 2 * 64}}) {
        long long area = 0;
        std::vector<plat::TexelRect> blocks = gfx->clearBlocks(tex, c.x, 0, c.width, 32, 8);
        for (size_t i = 0; i < blocks.size(); ++i) {
            const plat::TexelRect& b = blocks[i];
            area += static_cast<long long>(b.width) * b.height;
            EXPECT_TRUE(gfx->unclearBounds(tex, c.x + b.x, b.y, b.width, b.height).empty());
            for (size_t j = 0; j < i; ++j) {
                const plat::TexelRect& o = blocks[j];
                EXPECT_TRUE(b.x >= o.x + o.width || o.x >= b.x + b.width || b.y >= o.y + o.height ||
                            o.y >= b.y + b.height);
            }
        }
        EXPECT_EQ(area, c.clearArea) << "from " << c.x;
    }
    fs::remove(sheet);
}

// The game's brightening tint: its alpha too is the texel's times the sprite's.
const char* const kTintBright =
    "param texture color_tex\n"
    "param float red = 1 vertex\nparam float green = 1 vertex\nparam float blue = 1 vertex\n"
    "param float alpha = 1 vertex\n"
    "@fragment\nvoid main() { vec4 c = texture(color_tex, uv); vec3 t = vec3(red, green, blue);\n"
    "fragColor = vec4(min(c.rgb * t * 1.4 + t * 0.15, vec3(1.0)), c.a * alpha); }\n";

TEST_F(CoveredParts, LeavingOutClearTexelsChangesNoPixel) {
    // A background; a sheet of soft-edged marks with wide clear margins; and
    // a cloud layer with clear holes, drawn over the whole screen.
    std::string back = writeTga("back", 64, 64, [](int x, int y) {
        return 0xFF000000u | (uint32_t(x * 4) << 16) | (uint32_t(y * 4) << 8) | uint32_t((x ^ y) * 4);
    });
    std::string sheet = writeTga("marks", 128, 32, markedSheet);
    std::string cloud = writeTga("cloud", 256, 256, [](int x, int y) {
        const int cx = x / 64, cy = y / 64;
        if ((cx + cy) % 2 == 0 || (x % 64) < 5) return 0x00FFFFFFu;
        return (uint32_t((x * 3 + y) & 0xFF) << 24) | 0x8080FFu;
    });
    GraphicsResources& gr = graphicsResources();
    setGraphicsDevice(gfx.get());
    gr.textureList = {gfx->loadTexture(back), gfx->loadTexture(sheet), gfx->loadTexture(cloud)};
    gr.shaderTextures = {gfx->createRenderTarget(2048, 2048)};
    const std::string tintPath = writeFile("tint.fx", kTint), brightPath = writeFile("bright.fx", kTintBright);
    gr.effectList = {-1, -1, -1, gfx->loadEffect(tintPath), gfx->loadEffect(brightPath)};
    ASSERT_GE(gr.effectList[3], 0);
    ASSERT_GE(gr.effectList[4], 0);

    std::vector<AnimatedSprite> sprites;
    sprites.push_back(sprite(0, 64, 0, 0, 0, 16.0f));
    // Marks enlarged, so that a filter's half texel spans pixels: upright,
    // turned, additive, unblended, faint, and frame 0 whose wrapped edge has
    // colour.
    for (int k = 0; k < 12; ++k) {
        AnimatedSprite s = sprite(1, 32, k % 3 == 2 ? 2 : 0, -420.0f + k * 75.0f, (k % 4) * 90.0f - 150.0f, 5.0f + k * 0.3f);
        s.angle = (k % 3) * 0.7f;
        s.blendMode = k % 4 == 1 ? 2 : k == 6 ? 0 : 1;  // written over, clear texels too
        s.alpha = k % 5 == 4 ? 0.4f : 1.0f;
        s.shader = k % 2 ? 4 : 3;
        sprites.push_back(s);
    }
    AnimatedSprite layer = sprite(2, 256, 0, 0, 0, 5.0f);
    layer.shader = 4;
    layer.alpha = 0.2f;
    sprites.push_back(layer);

    long long leftOutSeen = 0;
    for (float zoom : {1.0f, 0.7f, 1.37f}) {
        getCamera().position = {11.3f * zoom, -4.6f};
        getCamera().zoom = zoom;
        std::vector<uint8_t> pictures[2];
        for (bool leaveOut : {false, true}) {
            gr.leaveOutCovered = leaveOut;
            const long long before = gr.pixelsLeftOut;
            gfx->clear(0xFF000000u);
            drawSpritePool(sprites);
            readBack();
            pictures[leaveOut] = image;
            if (leaveOut) leftOutSeen += gr.pixelsLeftOut - before;
        }
        long long differing = 0;
        for (size_t i = 0; i < image.size(); i += 4)
            differing += !std::equal(&pictures[0][i], &pictures[0][i] + 4, &pictures[1][i]);
        EXPECT_EQ(differing, 0) << "zoom " << zoom;
    }
    // The cloud's clear half and most of each mark's frame, in three views.
    EXPECT_GT(leftOutSeen, 1500000) << leftOutSeen;
    for (const std::string& f : {back, sheet, cloud, tintPath, brightPath}) fs::remove(f);
}

}  // namespace
