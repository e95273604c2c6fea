/*
 * Loads and releases the game's textures, effects, quad buffers, shader textures and fonts on a
 * null device that records the calls, then compares those records with the resource lists. The
 * text lists in the scratch folder decide what is loaded, and a failure shows up as a result code
 * and a captured message box. The resources are global, so they are reset first and given a device
 * and a message box afterwards. The later tests go through ShellDraw, which adds the minimum
 * counts the game needs and asks to quit when they are not met.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/GraphicsResources.h"
#include "platform/null/NullGraphics.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a scratch folder with its own data/ lists.
class GraphicsResourcesTest : public ::testing::Test {
protected:
    // A member, so it still exists when TearDown resets the resources that use it.
    plat::NullGraphics dev;
    fs::path oldDir, dir;
    std::vector<std::pair<std::string, std::string>> boxes;

    void SetUp() override {
        oldDir = fs::current_path();
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("ts_gfx_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "data/textures");
        fs::create_directories(dir / "data/shaders");
        // The loader uses paths that start with "./data", so the working folder decides which
        // files it finds.
        fs::current_path(dir);
        resetGraphicsResources();
        setGraphicsDevice(&dev);
        // Set after the reset, as in the later tests. Messages are collected as title and text
        // pairs instead of being shown.
        graphicsResources().messageBox = [this](const std::string& title, const std::string& text) {
            boxes.emplace_back(title, text);
        };
    }
    void TearDown() override {
        resetGraphicsResources();
        // Leaves the folder before deleting it, since some systems refuse to remove the current
        // one.
        fs::current_path(oldDir);
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it. An existing file is replaced.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
};

TEST_F(GraphicsResourcesTest, FullLoadFollowsTheListsInFileOrder) {
    // Mixes double spaces, an empty line, a tab and a carriage return: all of them separate names,
    // and none makes an empty entry.
    write("data/textures/textures.txt", "a.png  b.png\n\n\tc.png\r\n");
    write("data/shaders/shaders.txt", "x.fx\nbroken.fx y.fx");
    write("data/textures/shaderTexture.txt", "noise.png fire.png");
    // Unlike failingPaths, which stops the load, this lets the file be found but fail validation.
    dev.invalidEffects = {"broken"};
    EXPECT_EQ(initGraphics(true), GraphicsOk);
    EXPECT_TRUE(boxes.empty());

    GraphicsResources& gr = graphicsResources();
    ASSERT_EQ(gr.textureList.size(), 3u);
    EXPECT_EQ(dev.loadedTextures[gr.textureList[0]], "./data/textures/a.png");
    EXPECT_EQ(dev.loadedTextures[gr.textureList[2]], "./data/textures/c.png");
    ASSERT_EQ(gr.effectList.size(), 3u);
    EXPECT_GE(gr.effectList[0], 0);
    EXPECT_EQ(gr.effectList[1], -1);  // did not validate: empty, no message
    // The rejected effect keeps its place, so y.fx is still at index 2. Dropping the entry would
    // shift the effects behind it, which are drawn by index.
    EXPECT_EQ(dev.loadedEffects[gr.effectList[2]], "./data/shaders/y.fx");
    // Entry 0 is the render target, so the two listed files follow at 1 and 2.
    ASSERT_EQ(gr.shaderTextures.size(), 3u);
    EXPECT_EQ(dev.textureSize(gr.shaderTextures[0]).width, 2048);
    EXPECT_EQ(dev.loadedTextures[gr.shaderTextures[1]], "./data/textures/noise.png");
    EXPECT_EQ(gr.fontList.size(), 7u);
    EXPECT_EQ(dev.quadsCreated, 1);
}

TEST_F(GraphicsResourcesTest, MissingListsLoadNothingWithoutError) {
    // No minimum count is set here, so a missing list simply counts as an empty one.
    EXPECT_EQ(initGraphics(true), GraphicsOk);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(graphicsResources().textureList.empty());
    EXPECT_EQ(graphicsResources().shaderTextures.size(), 1u);  // the render target
}

TEST_F(GraphicsResourcesTest, EachFailureShowsItsBoxAndStops) {
    // One way for the load to fail and what must come of it. A failing value of "-" matches none
    // of the names used, so in those rows only the quad status fails.
    struct Case {
        const char* textures; const char* shaders; const char* shaderTextures;
        plat::QuadStatus quad; const char* failing;
        int result; const char* title; const char* text; const char* file;  // file: named below the text
    };
    const Case cases[] = {
        {"a.png bad.png c.png", "", "", plat::QuadStatus::Ok, "bad", GraphicsTextureFailed,
         "Texture Error", "Could not find Texture file", "./data/textures/bad.png"},
        {"", "x.fx bad.fx", "", plat::QuadStatus::Ok, "bad", GraphicsEffectFailed,
         "ShaderFx Error", "Could not find Shader .fx file", "./data/shaders/bad.fx"},
        {"", "", "", plat::QuadStatus::VertexBufferFailed, "-", GraphicsVertexBufferFailed,
         "VBuffer Error", "Could not create vertex buffer", nullptr},
        {"", "", "", plat::QuadStatus::VertexLockFailed, "-", GraphicsVertexBufferFailed,
         "VBuffer Error", "Could not lock vertex buffer", nullptr},
        {"", "", "", plat::QuadStatus::IndexBufferFailed, "-", GraphicsIndexBufferFailed,
         "IBuffer Error", "Could not create index buffer", nullptr},
        {"", "", "n.png bad.png", plat::QuadStatus::Ok, "bad", GraphicsShaderTextureFailed,
         "ShaderFx Error", "Could not find ShaderTexture file", "./data/textures/bad.png"},
    };
    // The folder is part of the message because the file names in it are relative.
    const std::string folder = "(looked in " + fs::current_path().string() + ")";
    for (const Case& c : cases) {
        // Starts each case from nothing, so the lists and the device of the case before cannot
        // affect it. The reset comes before the box and the device are set.
        resetGraphicsResources();
        graphicsResources().messageBox = [this](const std::string& t, const std::string& m) { boxes.emplace_back(t, m); };
        setGraphicsDevice(&dev);
        boxes.clear();
        // An empty string still writes a file, which wipes the names left by the case before.
        write("data/textures/textures.txt", c.textures);
        write("data/shaders/shaders.txt", c.shaders);
        write("data/textures/shaderTexture.txt", c.shaderTextures);
        dev.failingPaths = {c.failing};
        dev.quadStatus = c.quad;
        EXPECT_EQ(initGraphics(true), c.result) << c.text;
        ASSERT_EQ(boxes.size(), 1u) << c.text;
        EXPECT_EQ(boxes[0].first, c.title);
        // Buffer failures involve no file, so their message is the bare text without a path or
        // folder.
        const std::string expected = c.file ? std::string(c.text) + "\n" + c.file + "\n" + folder : c.text;
        EXPECT_EQ(boxes[0].second, expected);
        EXPECT_TRUE(graphicsResources().fontList.empty()) << "stopped before the fonts";
        EXPECT_FALSE(graphicsResources().dataMissing) << "no minimum was set";
    }
    // What was loaded before a failure stays.
    resetGraphicsResources();
    setGraphicsDevice(&dev);
    graphicsResources().messageBox = [](const std::string&, const std::string&) {};
    write("data/textures/textures.txt", "a.png bad.png c.png");
    dev.failingPaths = {"bad"};
    dev.quadStatus = plat::QuadStatus::Ok;
    initGraphics(true);
    // a.png was loaded, bad.png stopped the load and c.png was never tried.
    EXPECT_EQ(graphicsResources().textureList.size(), 1u);
}

TEST_F(GraphicsResourcesTest, FontsFollowTheTableAndAFailedOneLeavesAnEmptyEntry) {
    // Matches part of the font table. The three boxes below mean three fonts failed, yet the load
    // goes on and reports success.
    dev.failingPaths = {"Consolas"};
    EXPECT_EQ(initGraphics(true), GraphicsOk);
    const std::vector<int>& fonts = graphicsResources().fontList;
    ASSERT_EQ(fonts.size(), 7u);
    EXPECT_GE(fonts[3], 0);
    // A failed font leaves -1 in its place, so the table still has 7 entries and the other indices
    // keep their meaning.
    EXPECT_EQ(fonts[4], -1);
    EXPECT_EQ(fonts[6], -1);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], std::make_pair(std::string("Font Error"), std::string("Could not create font")));
    int w, h;
    dev.measureText(fonts[0], "ab", w, h);
    EXPECT_EQ(w, 34);  // Calibri 38 x 17
    EXPECT_EQ(h, 38);
}

TEST_F(GraphicsResourcesTest, DeviceResetKeepsTexturesAndFontsAndRebuildsTheRest) {
    write("data/textures/textures.txt", "a.png b.png");
    write("data/shaders/shaders.txt", "x.fx y.fx");
    write("data/textures/shaderTexture.txt", "noise.png");
    ASSERT_EQ(initGraphics(true), GraphicsOk);
    GraphicsResources& gr = graphicsResources();
    // Goes through the engine's wrapper, which remembers the mode. The later call on dev bypasses
    // it and changes the device alone.
    setBlendMode(2);
    // Copies, because the lists themselves are changed by the release and the second load.
    const std::vector<int> textures = gr.textureList, fonts = gr.fontList, effects = gr.effectList;

    // False is the partial release for a device reset: effects, shader textures and the quad go,
    // textures and fonts stay.
    releaseGraphics(false);
    EXPECT_TRUE(gr.effectList.empty());
    EXPECT_TRUE(gr.shaderTextures.empty());
    EXPECT_EQ(dev.releasedEffects.size(), 2u);
    EXPECT_EQ(dev.quadsReleased, 1);
    dev.setBlendMode(0);  // the device forgot its state
    ASSERT_EQ(initGraphics(false), GraphicsOk);

    EXPECT_EQ(gr.textureList, textures);
    EXPECT_EQ(gr.fontList, fonts);
    // loadedTextures keeps a record of all loads, also of textures released since, so a count of 2
    // means loaded twice.
    auto loads = [&](const std::string& path) { return std::count(dev.loadedTextures.begin(), dev.loadedTextures.end(), path); };
    EXPECT_EQ(loads("./data/textures/a.png"), 1);
    EXPECT_EQ(loads("./data/textures/noise.png"), 2);  // shader textures come back
    EXPECT_EQ(loads("<render target>"), 2);
    ASSERT_EQ(gr.effectList.size(), 2u);
    EXPECT_NE(gr.effectList, effects);                   // re-created
    EXPECT_EQ(gr.shaderTextures.size(), 2u);
    EXPECT_EQ(dev.quadsCreated, 2);
    // The recorded quad carries the blend mode the device had when drawing, which makes the
    // restored mode visible.
    dev.drawQuad(gr.effectList[0], 0);
    EXPECT_EQ(dev.quads.back().blendMode, 2);            // the cached mode is back

    releaseGraphics(true);
    EXPECT_TRUE(gr.textureList.empty());
    EXPECT_TRUE(gr.fontList.empty());
    // The partial release gave back no fonts, so all 7 come from this full one.
    EXPECT_EQ(dev.releasedFonts.size(), 7u);
}

TEST_F(GraphicsResourcesTest, PostPassRedrawsTheBackBufferThroughTheTint) {
    // The pass draws with the effect at index 3, so three others have to stand before the tint.
    write("data/shaders/shaders.txt", "a.fx b.fx c.fx tint.fx");
    ASSERT_EQ(initGraphics(true), GraphicsOk);
    GraphicsResources& gr = graphicsResources();
    gr.fireTimeAdvanced = true;
    // An odd transform, and blend mode 0 below, so that the plain values checked later can only
    // come from the pass itself.
    dev.setTextureTransform(0.25f, 0.25f, 0.5f, 0.5f);
    setBlendMode(0);
    postProcessPass();
    // The back buffer is copied into the render target first, and the quad then reads that copy as
    // color_tex.
    ASSERT_EQ(dev.copies, std::vector<int>{gr.shaderTextures[0]});
    ASSERT_EQ(dev.quads.size(), 1u);
    const plat::RecordedQuad& q = dev.quads[0];
    EXPECT_EQ(q.effect, gr.effectList[3]);
    EXPECT_EQ(q.blendMode, 1);
    EXPECT_EQ(q.textures.at("color_tex"), gr.shaderTextures[0]);
    for (const char* p : {"alpha", "red", "green", "blue"}) EXPECT_FLOAT_EQ(q.floats.at(p), 1.0f) << p;
    EXPECT_FLOAT_EQ(q.su, 1.0f);
    EXPECT_FLOAT_EQ(q.ou, 0.0f);
    float x, y;
    // A corner of the unit quad lands on a corner of the view: 0.5 * 1024 = 512 and -0.5 * 768 =
    // -384.
    q.world.apply(0.5f, -0.5f, x, y);
    EXPECT_FLOAT_EQ(x, 512.0f);
    EXPECT_FLOAT_EQ(y, -384.0f);
    // The flag is cleared by the pass, ready for the next frame.
    EXPECT_FALSE(gr.fireTimeAdvanced);
}

}  // namespace

#include "engine/ShellDraw.h"
#include "engine/ShellState.h"
#include "platform/null/NullSystem.h"

namespace {

// Builds a list of made-up file names: names(2, ".fx") gives "n0.fx n1.fx ".
std::string names(int count, const char* suffix) {
    std::string list;
    for (int i = 0; i < count; ++i) list += "n" + std::to_string(i) + suffix + " ";
    return list;
}

TEST_F(GraphicsResourcesTest, TheShellsDrawServiceKeepsTexturesOverADisplaySwitch) {
    write("data/textures/textures.txt", names(kGameTextureCount, ".png"));
    write("data/shaders/shaders.txt", names(kGameEffectCount, ".fx"));
    plat::NullSystem system;
    ShellDraw draw(dev, system);
    // The flag here means a display switch, the reverse of the free functions: true keeps textures
    // and fonts, false is the full load or release.
    ASSERT_TRUE(draw.initGraphics(false));
    draw.releaseGraphics(true);   // a display switch
    ASSERT_TRUE(draw.initGraphics(true));
    EXPECT_TRUE(system.boxes.empty());
    EXPECT_FALSE(draw.dataMissing());
    EXPECT_FALSE(shellState().quitRequested);
    // With 70 textures this is 72. Loading them again on the switch would give 142.
    EXPECT_EQ(dev.loadedTextures.size(), kGameTextureCount + 2u);  // each once, the render target twice
    // Effects do not survive a switch, so both loads create the whole set.
    EXPECT_EQ(dev.loadedEffects.size(), 2u * kGameEffectCount);
    EXPECT_EQ(graphicsResources().fontList.size(), 7u);
    draw.drawText(FontSmall, "hi", 10, 20, 0xFFFFFFFFu, plat::AlignCenter);
    ASSERT_EQ(dev.texts.size(), 1u);
    // FontSmall is an index into the font list, and the device must get the handle stored there.
    EXPECT_EQ(dev.texts[0].font, graphicsResources().fontList[FontSmall]);
    graphicsResources().fireTimeAdvanced = true;
    draw.endFrame();
    EXPECT_FALSE(graphicsResources().fireTimeAdvanced);
    draw.releaseGraphics(false);
    EXPECT_TRUE(graphicsResources().textureList.empty());
}

// Started from the wrong folder, or with a list cut short, the game says
// which file it missed and where it looked, and does not run on.
TEST_F(GraphicsResourcesTest, TheGameEndsWhenItsListsLackWhatItDraws) {
    const std::string folder = "\n(looked in " + fs::current_path().string() + ")";
    const std::string textures = names(kGameTextureCount, ".png"), effects = names(kGameEffectCount, ".fx");
    // One broken set of data files. A list without a value is not written at all, while an empty
    // string gives a file with no names, and the two have different messages.
    struct Case {
        const char* name;
        std::optional<std::string> textures, effects;  // nothing: no such list
        const char* failing;
        std::string title, text;
    };
    const Case cases[] = {
        {"no data", std::nullopt, std::nullopt, "-", "Texture Error",
         "Could not find Texture file\n./data/textures/textures.txt is missing" + folder},
        {"empty texture list", "", effects, "-", "Texture Error",
         "Could not find Texture file\n./data/textures/textures.txt names 0 of the 70 textures the game draws" +
             folder},
        {"short shader list", textures, names(14, ".fx"), "-", "ShaderFx Error",
         "Could not find Shader .fx file\n./data/shaders/shaders.txt names 14 of the 15 effects the game draws" +
             folder},
        {"missing shader list", textures, std::nullopt, "-", "ShaderFx Error",
         "Could not find Shader .fx file\n./data/shaders/shaders.txt is missing" + folder},
        {"a texture file missing", textures, effects, "n69.png", "Texture Error",
         "Could not find Texture file\n./data/textures/n69.png" + folder},
    };
    for (const Case& c : cases) {
        resetGraphicsResources();
        resetShellState();
        // Lists from the case before are deleted, or a case without a list would find the old one.
        fs::remove("data/textures/textures.txt");
        fs::remove("data/shaders/shaders.txt");
        if (c.textures) write("data/textures/textures.txt", *c.textures);
        if (c.effects) write("data/shaders/shaders.txt", *c.effects);
        dev.failingPaths = {c.failing};
        plat::NullSystem system;
        // Made after the reset. It is given the device and the system, so message boxes arrive in
        // system.boxes and the test sets none itself.
        ShellDraw draw(dev, system);
        // The capture spans both loads, so the error text may not be missing from the output of
        // either.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(draw.initGraphics(false)) << c.name;
        // Going through a switch after the failure must neither show a second box nor take back
        // the request to quit.
        draw.releaseGraphics(true);  // the display switch that follows
        draw.initGraphics(true);
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(system.boxes.size(), 1u) << c.name;
        EXPECT_EQ(system.boxes[0].title, c.title) << c.name;
        EXPECT_EQ(system.boxes[0].text, c.text) << c.name;
        EXPECT_NE(err.find(c.text), std::string::npos) << c.name << ": " << err;
        EXPECT_TRUE(draw.dataMissing()) << c.name;
        EXPECT_TRUE(shellState().quitRequested) << c.name;
    }
    // The shell state is global, so the quit request would otherwise reach later tests.
    resetShellState();
}

}  // namespace
