/*
 * Loads, hands out and releases the device objects used for drawing, all kept in one shared state.
 * initGraphics appends to the lists in file order, so an object's place in its list is the id that
 * the handle lookups take. The device must be set first, and releaseGraphics must come before
 * another load, or the new objects would land behind the old ones under the wrong ids.
 * postProcessPass relies on that order too: it uses shader texture 0 and effect 3.
 */
#include "engine/GraphicsResources.h"

#include <cctype>
#include <cstdio>
#include <optional>

#include "engine/DataFile.h"
#include "engine/SpriteDraw.h"

namespace {

GraphicsResources state;

struct FontSpec { const char* face; int height, width, weight; };
// The order must match FontId, because initGraphics creates the fonts in this order and fontHandle
// looks them up by position.
constexpr FontSpec kFonts[FontCount] = {
    {"Calibri", 38, 17, 700}, {"Calibri", 36, 16, 400}, {"Calibri", 24, 12, 400},
    {"Calibri", 19, 8, 400},  {"Consolas", 17, 9, 400}, {"Consolas", 15, 7, 400},
    {"Consolas", 15, 7, 700},
};

const char* const kTextureListFile = "./data/textures/textures.txt";
const char* const kShaderListFile = "./data/shaders/shaders.txt";

void showError(const std::string& title, const std::string& text) {
    // Without a message box the error goes to stderr, so a failure before the shell has set one is
    // still reported.
    if (state.messageBox) state.messageBox(title, text);
    else std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

// The box's own text, then the file and the folder the game looked in, so
// that a player started from the wrong folder can tell.
void showFileError(const char* title, const char* text, const std::string& file) {
    showError(title, std::string(text) + "\n" + file + "\n(looked in " + dataFolder() + ")");
}

// Names separated by any whitespace; nothing when the list cannot be opened.
std::optional<std::vector<std::string>> readNameList(const std::string& path) {
    std::optional<std::string> text = readDataFile(path);
    if (!text) return std::nullopt;
    std::vector<std::string> names;
    std::string name;
    for (char c : *text) {
        // The cast matters: isspace is undefined for negative values, which a plain char can hold
        // for bytes above 127.
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!name.empty()) names.push_back(std::move(name));
            // A moved-from string has unspecified content, so it is emptied explicitly before the
            // next name is collected.
            name.clear();
        } else {
            name += c;
        }
    }
    // The last name has no separator after it when the text does not end in whitespace.
    if (!name.empty()) names.push_back(std::move(name));
    return names;
}

// A list the game needs that is missing or names fewer entries than it
// draws: the loader's box, naming the list; the game cannot run on it.
bool listComplete(const std::optional<std::vector<std::string>>& names, const char* list, int needed,
                  const char* what, const char* title, const char* text) {
    // A minimum of 0 accepts even a missing list, which the caller then treats as empty. With 70
    // needed, a list of 68 names fails and the box says that it names 68 of the 70.
    if (needed <= 0 || (names && static_cast<int>(names->size()) >= needed)) return true;
    std::string file = std::string(list) + " is missing";
    if (names)
        file = std::string(list) + " names " + std::to_string(names->size()) + " of the " + std::to_string(needed) +
               " " + what + " the game draws";
    showFileError(title, text, file);
    state.dataMissing = true;
    return false;
}

int loadedCount(const std::vector<int>& list) { return static_cast<int>(list.size()); }

int handleAt(const std::vector<int>& list, int id) {
    // Also covers the time before a load and after a release, when the lists are empty and every
    // id gives -1.
    if (id < 0 || id >= static_cast<int>(list.size())) return -1;
    return list[id];
}

}  // namespace

void GraphicsResources::reset() { *this = GraphicsResources{}; }

GraphicsResources& graphicsResources() { return state; }
void resetGraphicsResources() {
    // This forgets the handles, the device and the message box without releasing anything, so
    // releaseGraphics has to run first if device objects are still loaded.
    state.reset();
    setPaintedLater({});
}
void setGraphicsDevice(plat::Graphics* device) { state.device = device; }

int textureHandle(int textureId) { return handleAt(state.textureList, textureId); }
int effectHandle(int shaderId) { return handleAt(state.effectList, shaderId); }
int shaderTextureHandle(int slot) { return handleAt(state.shaderTextures, slot); }
int fontHandle(int fontId) { return handleAt(state.fontList, fontId); }

// Stops at the first step that fails and returns its code. What was loaded until then stays in the
// lists, where releaseGraphics finds it.
int initGraphics(bool fullLoad) {
    plat::Graphics* dev = state.device;
    if (!dev) return GraphicsNoDevice;

    if (fullLoad) {
        // Cleared first so that the result of an earlier load does not carry over into this one.
        state.dataMissing = false;
        std::optional<std::vector<std::string>> names = readNameList(kTextureListFile);
        if (!listComplete(names, kTextureListFile, state.texturesNeeded, "textures", "Texture Error",
                          "Could not find Texture file"))
            return GraphicsTextureFailed;
        for (const std::string& name : names.value_or(std::vector<std::string>{})) {
            std::string path = "./data/textures/" + name;
            int tex = dev->loadTexture(dataPath(path));
            if (tex < 0) {
                showFileError("Texture Error", "Could not find Texture file", path);
                // The load fails either way, but the flag depends on how many textures came before
                // the bad one. With 70 needed, a failure on the 10th name leaves 9 and sets it; a
                // failure on the 71st leaves 70 and does not.
                state.dataMissing = loadedCount(state.textureList) < state.texturesNeeded;
                return GraphicsTextureFailed;
            }
            state.textureList.push_back(tex);
        }
    }

    std::optional<std::vector<std::string>> effects = readNameList(kShaderListFile);
    // Checked on a full load only: a display switch that follows must not box again.
    if (fullLoad && !listComplete(effects, kShaderListFile, state.effectsNeeded, "effects", "ShaderFx Error",
                                  "Could not find Shader .fx file"))
        return GraphicsEffectFailed;
    for (const std::string& name : effects.value_or(std::vector<std::string>{})) {
        std::string path = "./data/shaders/" + name;
        int fx = dev->loadEffect(dataPath(path));
        if (fx < 0) {
            showFileError("ShaderFx Error", "Could not find Shader .fx file", path);
            // A reset load leaves the flag as the last full load set it.
            if (fullLoad) state.dataMissing = loadedCount(state.effectList) < state.effectsNeeded;
            return GraphicsEffectFailed;
        }
        // An effect that loads but is not valid is released, yet its slot is kept as -1. Skipping
        // the slot would shift the id of each effect after it.
        if (!dev->effectValid(fx)) {
            dev->releaseEffect(fx);
            fx = -1;
        }
        state.effectList.push_back(fx);
    }

    switch (dev->createQuad()) {
    case plat::QuadStatus::Ok: break;
    case plat::QuadStatus::VertexBufferFailed:
        showError("VBuffer Error", "Could not create vertex buffer");
        return GraphicsVertexBufferFailed;
    case plat::QuadStatus::VertexLockFailed:
        showError("VBuffer Error", "Could not lock vertex buffer");
        return GraphicsVertexBufferFailed;
    case plat::QuadStatus::IndexBufferFailed:
        showError("IBuffer Error", "Could not create index buffer");
        return GraphicsIndexBufferFailed;
    }
    // Set only once the quad exists, so that releaseGraphics does not release one whose creation
    // failed.
    state.quadCreated = true;

    int target = dev->createRenderTarget(2048, 2048);
    if (target < 0) {
        showError("Texture RenderTarget Error", "Could not create texture for render target");
        return GraphicsRenderTargetFailed;
    }
    // Has to be pushed before the files below, since postProcessPass expects the render target in
    // slot 0; the files take slots from 1 on.
    state.shaderTextures.push_back(target);

    // This list is optional: when it cannot be opened, the loop runs over nothing and loading goes
    // on.
    for (const std::string& name :
         readNameList("./data/textures/shaderTexture.txt").value_or(std::vector<std::string>{})) {
        std::string path = "./data/textures/" + name;
        int tex = dev->loadTexture(dataPath(path));
        if (tex < 0) {
            showFileError("ShaderFx Error", "Could not find ShaderTexture file", path);
            return GraphicsShaderTextureFailed;
        }
        state.shaderTextures.push_back(tex);
    }

    if (fullLoad) {
        for (const FontSpec& f : kFonts) createFont(f.height, f.width, f.weight, f.face);
    } else {
        dev->setBlendMode(state.currentBlendMode);
    }
    return GraphicsOk;
}

void releaseGraphics(bool fullRelease) {
    plat::Graphics* dev = state.device;
    if (!dev) return;
    // The flag makes a repeated release harmless for the quad, as the emptied lists do for the
    // other objects.
    if (state.quadCreated) dev->releaseQuad();
    state.quadCreated = false;
    for (int fx : state.effectList)
        if (fx >= 0) dev->releaseEffect(fx);
    // Emptied so that the next initGraphics counts ids from 0 again.
    state.effectList.clear();
    for (int tex : state.shaderTextures) dev->releaseTexture(tex);
    state.shaderTextures.clear();
    if (!fullRelease) return;  // textures and fonts survive a device reset
    for (int font : state.fontList)
        if (font >= 0) dev->releaseFont(font);
    state.fontList.clear();
    for (int tex : state.textureList) dev->releaseTexture(tex);
    state.textureList.clear();
}

void createFont(int height, int width, int weight, const std::string& face) {
    int font = state.device ? state.device->createFont(face, height, width, weight) : -1;
    if (font < 0) showError("Font Error", "Could not create font");
    // A failed font is stored as -1 to keep the following fonts at their FontId.
    state.fontList.push_back(font);
}

void setBlendMode(int mode) {
    state.currentBlendMode = mode;
    if (state.device && mode >= 0 && mode <= 2) state.device->setBlendMode(mode);
}

void setWorldTransform(const plat::Mat4& m) {
    state.worldTransform = m;
    if (state.device) state.device->setWorldTransform(m);
}

// Copies the back buffer into the render target, then draws that copy over the whole screen
// through effect 3. Without a target nothing is copied, and without the effect the picture stays
// as it was.
void postProcessPass() {
    plat::Graphics* dev = state.device;
    int target = shaderTextureHandle(0);
    int fx = effectHandle(3);
    // The copy must come before the draw, because the quad takes its colours from the target.
    if (dev && target >= 0) dev->copyBackBufferTo(target);
    if (dev && target >= 0 && fx >= 0) {
        dev->setTextureTransform(1.0f, 1.0f, 0.0f, 0.0f);
        // Skips the device call when mode 1 is already set. The mode is not put back afterwards,
        // so later draws start from mode 1.
        if (state.currentBlendMode != 1) setBlendMode(1);
        dev->setEffectTexture(fx, "color_tex", target);
        dev->setEffectFloat(fx, "alpha", 1.0f);
        dev->setEffectFloat(fx, "red", 1.0f);
        dev->setEffectFloat(fx, "green", 1.0f);
        dev->setEffectFloat(fx, "blue", 1.0f);
        // Stretches the unit quad to the 1024 x 768 back buffer.
        setWorldTransform(plat::Mat4::scaling(1024.0f, 768.0f, 0.0f));
        // What the interface paints over later is left out, one clipped
        // draw per open part.
        const PixelRect screen{0, 0, plat::kBackBufferWidth, plat::kBackBufferHeight};
        const std::vector<PixelRect>& hidden = paintedLater();
        const std::vector<PixelRect> parts = hidden.empty() ? std::vector<PixelRect>{screen} : subtractRects(screen, hidden);
        // Starts at the full 786432 pixels and loses the area of each part drawn, so the hidden
        // area remains. One hidden strip of 1024 x 100 on the screen leaves 684032 to draw and
        // adds 102400 to the count.
        long long left = screen.area();
        for (const PixelRect& r : parts) {
            left -= r.area();
            if (!hidden.empty()) dev->setClip(r.left, r.top, r.right - r.left, r.bottom - r.top);
            for (int pass = 0; pass < dev->effectPassCount(fx); ++pass) dev->drawQuad(fx, pass);
        }
        // Otherwise the clip of the last part would also cut whatever is drawn next.
        if (!hidden.empty()) dev->clearClip();
        state.pixelsLeftOut += left;
    }
    // Stands outside the checks above, so it is cleared even when nothing was drawn.
    state.fireTimeAdvanced = false;
}
