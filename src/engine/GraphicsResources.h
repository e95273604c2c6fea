#pragma once
// Every drawing resource apart from the device: the textures and effects of
// the two list files, the shader textures (slot 0 receives the back buffer
// for the post pass), the seven fonts, the unit quad and the blend cache.

#include <functional>
#include <string>
#include <vector>

#include "platform/Graphics.h"

// Indices into fontList.
enum FontId : int {
    FontTitleBold = 0,   // Calibri 38, bold
    FontLarge = 1,       // Calibri 36
    FontMedium = 2,      // Calibri 24
    FontSmall = 3,       // Calibri 19
    FontMono = 4,        // Consolas 17
    FontMonoSmall = 5,   // Consolas 15
    FontMonoSmallBold = 6,
    FontCount = 7,
};

// What initGraphics reports: the step that failed.
enum GraphicsInitResult : int {
    GraphicsOk = 0,
    GraphicsTextureFailed,
    GraphicsEffectFailed,
    GraphicsVertexBufferFailed,
    GraphicsIndexBufferFailed,
    GraphicsRenderTargetFailed,
    GraphicsShaderTextureFailed,
    GraphicsNoDevice,
};

// The lists of a game install: every TextureId and ShaderId the game draws.
constexpr int kGameTextureCount = 70;
constexpr int kGameEffectCount = 15;

struct GraphicsResources {
    plat::Graphics* device = nullptr;
    std::vector<int> textureList;     // TextureId -> device texture
    std::vector<int> effectList;      // ShaderId -> device effect, -1 when empty
    std::vector<int> shaderTextures;  // slot 0 the render target, then shaderTexture.txt
    std::vector<int> fontList;        // FontId -> device font, -1 when it failed
    bool quadCreated = false;
    int currentBlendMode = 0;
    plat::Mat4 worldTransform = plat::Mat4::identity();  // as last given to the device
    // Effect clocks.
    float fireTime = 0.0f;
    bool fireTimeAdvanced = false;    // the frame loop clears it before every present
    float noiseTime = 0.0f;
    float frameTime = 0.0f;           // the last frame's duration; the frame loop sets it
    // Parts of large quads hidden under later opaque ones are not drawn (the
    // picture stays the same; off to compare). Pixels so saved, counted up.
    bool leaveOutCovered = true;
    long long pixelsLeftOut = 0;
    // What the game draws: a full load that leaves fewer textures or effects
    // than these (a missing or short list, a file that failed) sets
    // `dataMissing`, and the game cannot run. 0: no minimum.
    int texturesNeeded = 0;
    int effectsNeeded = 0;
    bool dataMissing = false;
    // Shows a resource error (title, text); the shell points it at its message box.
    std::function<void(const std::string& title, const std::string& text)> messageBox;

    void reset();
};

GraphicsResources& graphicsResources();
void resetGraphicsResources();
// The device every call below draws on (not owned).
void setGraphicsDevice(plat::Graphics* device);

// Full load creates everything; reset mode skips textures and fonts, which
// survive a device reset, and re-applies the cached blend mode.
int initGraphics(bool fullLoad);
// Reset mode releases effects, shader textures and the quad; full release
// also fonts and textures.
void releaseGraphics(bool fullRelease);
void createFont(int height, int width, int weight, const std::string& face);
// Records the mode; modes 0, 1 and 2 also go to the device.
void setBlendMode(int mode);
void setWorldTransform(const plat::Mat4& m);
// Redraws the finished world picture through the tint effect; texts and
// interface sprites drawn after it are not post-processed.
void postProcessPass();

// Device handles by id, or -1 when the id has nothing loaded.
int textureHandle(int textureId);
int effectHandle(int shaderId);
int shaderTextureHandle(int slot);
int fontHandle(int fontId);
