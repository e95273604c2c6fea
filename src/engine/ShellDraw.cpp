/*
 * Implements the draw service on top of the global graphics functions and the shared graphics
 * resources. The constructor stores the device, the error box and the expected counts there, and
 * the destructor takes them out again, so the object must live as long as anything draws through
 * it.
 */
#include "engine/ShellDraw.h"

#include "engine/GraphicsResources.h"
#include "engine/ShellState.h"
#include "engine/SpriteDraw.h"

ShellDraw::ShellDraw(plat::Graphics& device, plat::System& system) {
    setGraphicsDevice(&device);
    // The callback keeps a reference to system, which must therefore outlive this object; the
    // destructor drops the callback.
    graphicsResources().messageBox = [&system](const std::string& title, const std::string& text) {
        system.messageBox(title, text);
    };
    graphicsResources().texturesNeeded = kGameTextureCount;
    graphicsResources().effectsNeeded = kGameEffectCount;
}

ShellDraw::~ShellDraw() {
    graphicsResources().messageBox = nullptr;
    graphicsResources().texturesNeeded = graphicsResources().effectsNeeded = 0;
    setGraphicsDevice(nullptr);
}

bool ShellDraw::initGraphics(bool deviceReset) {
    // The global function takes the opposite flag, true for a full load. Without the leading ::
    // the method would call itself.
    bool ok = ::initGraphics(!deviceReset) == GraphicsOk;
    // A black window that runs on would hide the box's reason.
    if (dataMissing()) shellState().quitRequested = true;
    return ok;
}

bool ShellDraw::dataMissing() const { return graphicsResources().dataMissing; }
void ShellDraw::releaseGraphics(bool deviceReset) { ::releaseGraphics(!deviceReset); }
void ShellDraw::drawSprites(const std::vector<Sprite*>& sprites) { ::drawSprites(sprites); }

void ShellDraw::drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align) {
    plat::Graphics* device = graphicsResources().device;
    // A negative handle means the font cannot be used, so the text is skipped.
    int handle = fontHandle(font);
    if (device && handle >= 0) device->drawText(handle, text, x, y, argb, align);
}

int ShellDraw::measureText(int font, const std::string& text) {
    plat::Graphics* device = graphicsResources().device;
    int handle = fontHandle(font);
    if (!device || handle < 0) return 0;
    int width = 0, height = 0;
    device->measureText(handle, text, width, height);
    return width;
}

void ShellDraw::setFrameTime(float seconds) { graphicsResources().frameTime = seconds; }
void ShellDraw::endFrame() { graphicsResources().fireTimeAdvanced = false; }
