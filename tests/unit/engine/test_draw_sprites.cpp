#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/SpriteDraw.h"
#include "platform/null/NullGraphics.h"

namespace {

// Textures 0 (512 x 512) and 1 (256 x 128); effects for every ShaderId 0..14
// except 9, which is empty like an effect that did not validate.
class DrawSprites : public ::testing::Test {
protected:
    plat::NullGraphics dev;
    void SetUp() override {
        resetGraphicsResources();
        resetCamera();
        setGraphicsDevice(&dev);
        GraphicsResources& gr = graphicsResources();
        dev.sizes["sheet1"] = {256, 128};
        gr.textureList = {dev.loadTexture("sheet0"), dev.loadTexture("sheet1")};
        for (int id = 0; id < 15; ++id) gr.effectList.push_back(id == 9 ? -1 : dev.loadEffect("fx"));
        gr.shaderTextures = {dev.createRenderTarget(2048, 2048), dev.loadTexture("noise"),
                             dev.loadTexture("base"), dev.loadTexture("dist"), dev.loadTexture("opacity")};
    }
    void TearDown() override { resetGraphicsResources(); resetCamera(); }

    static Sprite make(float x, float y, int layer = 0, int shader = 3) {
        Sprite s;
        s.inUse = s.active = true;
        s.x = x; s.y = y; s.layer = layer; s.shader = shader;
        s.frameWidth = s.frameHeight = 10;
        return s;
    }
    // Where the quad's centre lands in the virtual screen.
    static void centre(const plat::RecordedQuad& q, float& x, float& y) { q.world.apply(0, 0, x, y); }
};

TEST_F(DrawSprites, SortsByLayerStablyAndDropsHiddenSprites) {
    // x marks the list position; layers out of order; two hidden sprites.
    std::vector<Sprite> s = {make(0, 0, 5), make(1, 0, 3), make(2, 0, 5), make(3, 0, 128),
                             make(4, 0, 127), make(5, 0, 3), make(6, 0, 0), make(7, 0, 0)};
    s[6].active = false;
    s[7].inUse = false;
    std::vector<Sprite*> list;
    for (Sprite& sp : s) list.push_back(&sp);
    drawSprites(list);
    ASSERT_EQ(dev.quads.size(), 6u);
    const float expected[] = {1, 5, 0, 2, 4, 3};
    for (size_t i = 0; i < 6; ++i) {
        float x, y;
        centre(dev.quads[i], x, y);
        EXPECT_FLOAT_EQ(x, expected[i]) << "draw " << i;
    }
    EXPECT_EQ(list[0], &s[0]);  // the caller's list is left alone
}

TEST_F(DrawSprites, CullsWorldSpritesAgainstTheEnlargedView) {
    // A 10 x 10 sprite; the view at zoom 1 is 1126.4 x 844.8 around the camera.
    struct Case { float camX, camY, zoom, x, y; uint8_t flags; bool drawn; };
    const Case cases[] = {
        {0, 0, 1, 568.1f, 0, CameraWorld, true},       // overlaps by 0.1
        {0, 0, 1, 568.2f, 0, CameraWorld, false},      // only touches
        {0, 0, 1, -568.2f, 0, CameraWorld, false},
        {0, 0, 1, 0, 427.3f, CameraWorld, true},
        {0, 0, 1, 0, -427.5f, CameraWorld, false},
        {0, 0, 2, 290.0f, 0, CameraWorld, false},      // the view halves at zoom 2
        {0, 0, 2, 285.0f, 0, CameraWorld, true},
        {1000.9f, 0, 1, 1568.1f, 0, CameraWorld, true},  // the camera is cut to 1000
        {1000.9f, 0, 1, 1568.5f, 0, CameraWorld, false},
        {0, 0, 1, 5000.0f, 5000.0f, CameraScreen, true},  // screen space is never culled
        {0, 0, 1, 5000.0f, 0, CameraTranslate, false},
    };
    for (const Case& c : cases) {
        dev.clearRecords();
        getCamera().position = {c.camX, c.camY};
        getCamera().zoom = c.zoom;
        Sprite s = make(c.x, c.y);
        s.cameraFlags = c.flags;
        drawSprites({&s});
        EXPECT_EQ(dev.quads.size(), c.drawn ? 1u : 0u) << c.x << "," << c.y << " zoom " << c.zoom;
    }
}

TEST_F(DrawSprites, MapsFramesRowByRowOnThePowerOfTwoSheet) {
    struct Case { int texture, fw, fh, frame; float su, sv, ou, ov; };
    const Case cases[] = {
        {0, 128, 128, 5, 0.25f, 0.25f, 0.25f, 0.25f},
        {0, 128, 128, 0, 0.25f, 0.25f, 0.0f, 0.0f},
        {0, 128, 128, 15, 0.25f, 0.25f, 0.75f, 0.75f},
        {1, 64, 32, 5, 0.25f, 0.25f, 0.25f, 0.25f},    // 256 x 128 sheet
        {0, 100, 50, 7, 100 / 512.f, 50 / 512.f, 2 * 100 / 512.f, 50 / 512.f},  // 5 columns
        {0, 1024, 64, 3, 2.0f, 0.125f, 0.0f, 0.375f},  // wider than the sheet: one column
    };
    for (const Case& c : cases) {
        dev.clearRecords();
        Sprite s = make(0, 0);
        s.texture = c.texture; s.frameWidth = c.fw; s.frameHeight = c.fh; s.frame = c.frame;
        drawSprites({&s});
        ASSERT_EQ(dev.quads.size(), 1u);
        const plat::RecordedQuad& q = dev.quads[0];
        EXPECT_FLOAT_EQ(q.su, c.su) << c.fw << " frame " << c.frame;
        EXPECT_FLOAT_EQ(q.sv, c.sv) << c.fw << " frame " << c.frame;
        EXPECT_FLOAT_EQ(q.ou, c.ou) << c.fw << " frame " << c.frame;
        EXPECT_FLOAT_EQ(q.ov, c.ov) << c.fw << " frame " << c.frame;
    }
}

TEST_F(DrawSprites, AppliesSpriteThenCameraStepsInOrder) {
    Camera& cam = getCamera();
    cam.position = {30.7f, 10.2f};  // used as (30, 10)
    cam.zoom = 2.0f;
    cam.angle = static_cast<float>(M_PI / 2);
    // The corner (0.5, 0.5) of a 10 x 20 frame at scale (2, 1), turned 90
    // degrees, at (100, 50) with draw offset (5, 0): (95 - 10, 50 + 10)... step by step below.
    struct Case { uint8_t flags; float x, y; };
    const Case cases[] = {
        {CameraScreen, 95, 60},     // scale (10, 10), rotate (-10, 10), translate
        {CameraTranslate, 65, 50},  // minus the camera
        {CameraTranslate | CameraScale, 130, 100},
        {CameraWorld, 100, -130},   // rotated by minus the camera angle
        {CameraRotate, 60, -95},
    };
    for (const Case& c : cases) {
        dev.clearRecords();
        Sprite s = make(100, 50);
        s.frameWidth = 10; s.frameHeight = 20; s.scaleX = 2; s.scaleY = 1;
        s.angle = static_cast<float>(M_PI / 2); s.offsetX = 5;
        s.cameraFlags = c.flags;
        drawSprites({&s});
        ASSERT_EQ(dev.quads.size(), 1u) << int(c.flags);
        float x, y;
        dev.quads[0].world.apply(0.5f, 0.5f, x, y);
        EXPECT_NEAR(x, c.x, 1e-3) << "flags " << int(c.flags);
        EXPECT_NEAR(y, c.y, 1e-3) << "flags " << int(c.flags);
    }
}

TEST_F(DrawSprites, SkipsUnknownIdsAndEmptyFrames) {
    std::vector<Sprite> s(7, make(0, 0));
    s[1].texture = 2;          // no such texture
    s[2].texture = -1;
    s[3].shader = 9;           // empty effect
    s[4].shader = 15;          // beyond the list
    s[5].shader = 6;           // loaded, but no row of its own: nothing drawn
    s[6].frameHeight = 0;
    std::vector<Sprite*> list;
    for (Sprite& sp : s) list.push_back(&sp);
    drawSprites(list);
    EXPECT_EQ(dev.quads.size(), 1u);
}

TEST_F(DrawSprites, TransparentTintedSpritesThatBlendReachNoDevice) {
    struct Case {
        int shader, blend;
        float alpha;
        size_t quads;
    };
    // A tint at alpha 0 that blends changes no pixel; without blending it
    // does, and the dissolve's clock moves with every sprite it draws.
    for (Case c : {Case{3, 1, 0, 0}, Case{3, 2, 0, 0}, Case{4, 1, 0, 0}, Case{3, 0, 0, 1}, Case{3, 1, 0.01f, 1},
                   Case{12, 1, 0, 1}}) {
        dev.quads.clear();
        Sprite sp = make(0, 0, 0, c.shader);
        sp.blendMode = c.blend;
        sp.alpha = c.alpha;
        drawSprites({&sp});
        EXPECT_EQ(dev.quads.size(), c.quads) << c.shader << " " << c.blend << " " << c.alpha;
    }
}

TEST_F(DrawSprites, SetsEachEffectsParametersAndBlendMode) {
    GraphicsResources& gr = graphicsResources();
    gr.frameTime = 0.25f;
    Sprite s = make(0, 0, 0);
    s.colour = 0x00FF8000u;
    s.alpha = 0.75f;
    s.blendMode = 2;
    const int texture = gr.textureList[0];
    struct Case { int shader; int blend; std::map<std::string, float> floats; std::map<std::string, int> textures; };
    const Case cases[] = {
        {2, 2, {{"blur_width", 1024}, {"blur_height", 1024}}, {}},
        {3, 2, {{"alpha", 0.75f}, {"red", 1}, {"green", 128 / 255.f}, {"blue", 0}}, {{"color_tex", texture}}},
        {4, 2, {{"alpha", 0.75f}, {"red", 1}, {"green", 128 / 255.f}, {"blue", 0}}, {{"color_tex", texture}}},
        {5, 1, {{"time_0_X", 0.25f}},
         {{"fire_base_tex", gr.shaderTextures[2]}, {"fire_distortion_tex", gr.shaderTextures[3]},
          {"fire_opacity_tex", gr.shaderTextures[4]}}},
        {7, 1, {{"alpha", 0.5f}, {"red", 1}, {"green", 1}, {"blue", 1}}, {}},
        {11, 1, {{"alpha", 0.75f}, {"red", 1}, {"green", 1}, {"blue", 1}}, {{"color_tex", texture}}},
        {12, 1, {{"alpha", 0.75f}, {"red", 1}, {"green", 1}, {"blue", 1}, {"time", 0.25f}},
         {{"color_tex", texture}, {"noise", gr.shaderTextures[1]}}},
    };
    for (const Case& c : cases) {
        dev.clearRecords();
        gr.fireTime = 0; gr.fireTimeAdvanced = false; gr.noiseTime = 0;
        s.shader = c.shader;
        drawSprites({&s});
        ASSERT_EQ(dev.quads.size(), 1u) << "shader " << c.shader;
        const plat::RecordedQuad& q = dev.quads[0];
        EXPECT_EQ(q.effect, gr.effectList[c.shader]);
        EXPECT_EQ(q.blendMode, c.blend) << "shader " << c.shader;
        EXPECT_EQ(gr.currentBlendMode, c.blend) << "shader " << c.shader;
        for (const auto& [name, value] : c.floats) {
            ASSERT_TRUE(q.floats.count(name)) << "shader " << c.shader << " " << name;
            EXPECT_FLOAT_EQ(q.floats.at(name), value) << "shader " << c.shader << " " << name;
        }
        EXPECT_EQ(q.textures, c.textures) << "shader " << c.shader;
    }
}

TEST_F(DrawSprites, OutlinesAreAGrownFlatCopyThenTheSprite) {
    GraphicsResources& gr = graphicsResources();
    for (int shader : {13, 14}) {
        dev.clearRecords();
        Sprite s = make(40, 20);
        s.frameWidth = 32; s.frameHeight = 16;
        s.shader = shader;
        s.alpha = 0.5f;
        s.blendMode = 0;
        drawSprites({&s});
        ASSERT_EQ(dev.quads.size(), 2u);
        const plat::RecordedQuad& outline = dev.quads[0];
        const plat::RecordedQuad& body = dev.quads[1];
        EXPECT_EQ(outline.effect, gr.effectList[shader]);
        EXPECT_EQ(body.effect, gr.effectList[3]);
        EXPECT_EQ(outline.blendMode, 1);
        EXPECT_FLOAT_EQ(outline.world.m[0][0], 40.0f);   // 8 wider and higher
        EXPECT_FLOAT_EQ(outline.world.m[1][1], 24.0f);
        EXPECT_FLOAT_EQ(body.world.m[0][0], 32.0f);
        EXPECT_FLOAT_EQ(outline.floats.at("red"), shader == 13 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(outline.floats.at("green"), shader == 14 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(outline.floats.at("alpha"), 1.0f);
        EXPECT_FLOAT_EQ(body.floats.at("alpha"), 0.5f);
    }
}

TEST_F(DrawSprites, FireTimeAdvancesOncePerPassAndNoiseTimeOncePerSprite) {
    GraphicsResources& gr = graphicsResources();
    gr.frameTime = 0.1f;
    Sprite a = make(0, 0, 0, 5), b = make(10, 0, 0, 5);
    drawSprites({&a, &b});
    EXPECT_FLOAT_EQ(gr.fireTime, 0.1f);  // several fire sprites in one draw
    postProcessPass();
    drawSprites({&a});
    EXPECT_FLOAT_EQ(gr.fireTime, 0.2f);  // and again after the post pass

    gr.frameTime = 0.4f;
    Sprite n1 = make(0, 0, 0, 12), n2 = n1, n3 = n1;
    drawSprites({&n1, &n2, &n3});
    EXPECT_FLOAT_EQ(gr.noiseTime, 0.0f);  // 0.4, 0.8, 1.2 -> wraps to 0
    drawSprites({&n1});
    EXPECT_FLOAT_EQ(gr.noiseTime, 0.4f);
}

TEST_F(DrawSprites, ConsecutiveTintedSpritesDifferOnlyInTheirVertexValues) {
    // Whether quads can share a draw call is the device's rule; what reaches
    // the device is the engine's: in layer order, each quad with its sprite's
    // sheet and blend mode, and between sprites of one sheet and mode nothing
    // changes but the colour and alpha that ride on the vertices.
    std::vector<Sprite> s;
    for (int i = 0; i < 6; ++i) {
        Sprite sp = make(static_cast<float>(i), 0, i < 4 ? 1 : 2);
        sp.colour = 0x00010203u * static_cast<uint32_t>(i);
        sp.alpha = 0.1f * (i + 1);
        s.push_back(sp);
    }
    s[2].texture = 1;
    s[5].blendMode = 2;
    std::swap(s[0].layer, s[4].layer);  // drawn 1, 2, 3, 4, 0, 5
    std::vector<Sprite*> list;
    for (Sprite& sp : s) list.push_back(&sp);
    drawSprites(list);
    ASSERT_EQ(dev.quads.size(), 6u);
    const int order[] = {1, 2, 3, 4, 0, 5};
    for (size_t i = 0; i < 6; ++i) {
        const Sprite& sp = s[order[i]];
        const plat::RecordedQuad& q = dev.quads[i];
        EXPECT_EQ(q.effect, graphicsResources().effectList[3]) << i;
        EXPECT_EQ(q.textures, (std::map<std::string, int>{{"color_tex", textureHandle(sp.texture)}})) << i;
        EXPECT_EQ(q.blendMode, sp.blendMode) << i;
        EXPECT_FLOAT_EQ(q.floats.at("alpha"), sp.alpha) << i;
        EXPECT_FLOAT_EQ(q.floats.at("blue"), static_cast<float>(sp.colour & 0xFF) / 255.0f) << i;
        for (const auto& [name, value] : q.floats)
            EXPECT_TRUE(dev.vertexParams.count(name)) << "a uniform " << name << " would split every sprite";
    }
}

}  // namespace
