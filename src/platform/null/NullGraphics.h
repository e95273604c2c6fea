#pragma once
// Headless graphics: no device; remembers textures and effects by name and
// records every quad and text so that tests can read what a frame drew.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Graphics.h"

namespace plat {

struct RecordedQuad {
    int effect = -1;
    int pass = 0;
    int blendMode = 0;
    Mat4 world{};
    float su = 1, sv = 1, ou = 0, ov = 0;
    std::map<std::string, float> floats;  // the effect's parameters at the draw
    std::map<std::string, int> textures;
    int drawCall = 0;  // index of the draw call the quad went out in
};

struct RecordedText {
    int font = -1;
    std::string text;
    int x = 0, y = 0;
    uint32_t argb = 0;
    unsigned align = 0;
};

class NullGraphics : public Graphics {
public:
    // Textures whose path contains one of these fail to load (for failure tests).
    std::vector<std::string> failingPaths;
    // Effects whose path contains one of these load but cannot run.
    std::vector<std::string> invalidEffects;
    // Loaded size of every texture unless a path is listed here.
    TextureSize defaultSize{512, 512};
    std::map<std::string, TextureSize> sizes;

    std::vector<RecordedQuad> quads;
    std::vector<RecordedText> texts;
    std::vector<std::string> loadedTextures, loadedEffects;
    int frames = 0;
    int clears = 0;
    uint32_t lastClear = 0;
    int deviceResets = 0;
    std::vector<int> releasedEffects;
    std::vector<int> copies;  // render targets the back buffer was copied into
    int quadsCreated = 0, quadsReleased = 0;
    QuadStatus quadStatus = QuadStatus::Ok;   // what createQuad reports
    std::vector<std::string> releasedFonts;    // face of every released font
    // Effect parameters that ride on the vertices, as the tint-style effects
    // declare them; the rest split draw calls when they change.
    std::set<std::string> vertexParams{"alpha", "red", "green", "blue"};

    bool createDevice() override { return true; }
    void beginFrame() override {}
    void clear(uint32_t argb) override { ++clears; lastClear = argb; batchOpen_ = false; }
    void present() override { ++frames; batchOpen_ = false; }
    void onDeviceLost() override {}
    void onDeviceReset() override { ++deviceResets; }

    int loadTexture(const std::string& path) override;
    TextureSize textureSize(int texture) const override;
    void releaseTexture(int) override {}
    QuadStatus createQuad() override { ++quadsCreated; return quadStatus; }
    void releaseQuad() override { ++quadsReleased; }
    int createRenderTarget(int width, int height) override;
    void copyBackBufferTo(int renderTarget) override { copies.push_back(renderTarget); batchOpen_ = false; }

    int loadEffect(const std::string& path) override;
    bool effectValid(int effect) const override;
    void releaseEffect(int effect) override { releasedEffects.push_back(effect); }
    void setEffectFloat(int effect, const char* name, float value) override;
    void setEffectTexture(int effect, const char* name, int texture) override;
    int effectPassCount(int effect) const override { return effect >= 0 ? 1 : 0; }

    void setBlendMode(int mode) override { blendMode_ = mode; }
    void setWorldTransform(const Mat4& m) override { world_ = m; }
    void setTextureTransform(float su, float sv, float ou, float ov) override;
    void drawQuad(int effect, int pass) override;

    int createFont(const std::string& face, int height, int width, int weight) override;
    void releaseFont(int font) override;
    void drawText(int font, const std::string& text, int x, int y, uint32_t argb,
                  unsigned align) override;
    void measureText(int font, const std::string& text, int& width, int& height) override;
    bool readBackBuffer(uint8_t*) override { return false; }

    void setBatching(bool on) override { batching_ = on; }
    GraphicsStats stats() const override { return stats_; }
    void resetStats() override { stats_ = {}; }

    void clearRecords() { quads.clear(); texts.clear(); }

private:
    struct Params {
        std::map<std::string, float> floats;
        std::map<std::string, int> textures;
    };
    std::vector<TextureSize> textureSizes_;
    std::vector<Params> effectParams_;
    struct FontInfo { std::string face; int height, width; };
    std::vector<FontInfo> fonts_;
    int blendMode_ = 0;
    Mat4 world_ = Mat4::identity();
    float su_ = 1, sv_ = 1, ou_ = 0, ov_ = 0;
    bool batching_ = true;
    bool batchOpen_ = false;  // a text or a state change closes the batch
    GraphicsStats stats_;
};

}  // namespace plat
