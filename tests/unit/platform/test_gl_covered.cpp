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

}  // namespace
