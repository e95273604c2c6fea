#pragma once
// The shell's drawing over the graphics resources and the sprite drawing:
// what the application hands the screen manager and the frame loop.

#include "engine/Services.h"
#include "platform/Graphics.h"
#include "platform/System.h"

class ShellDraw : public DrawService {
public:
    // Makes `device` the drawing device; resource errors go to `system`'s box.
    // The game's lists must name every texture and effect it draws.
    ShellDraw(plat::Graphics& device, plat::System& system);
    ~ShellDraw() override;

    // A full load that leaves the game without what it draws shows its box
    // and asks the loop to end (the game then ends with an error code).
    bool initGraphics(bool deviceReset) override;
    void releaseGraphics(bool deviceReset) override;
    void drawSprites(const std::vector<Sprite*>& sprites) override;
    void drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align) override;
    int measureText(int font, const std::string& text) override;
    void setFrameTime(float seconds) override;
    void endFrame() override;

    // The last full load found textures or effects missing.
    bool dataMissing() const;
};
