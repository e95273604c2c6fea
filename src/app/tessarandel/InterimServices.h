#pragma once
// TEMPORARY, each part goes when its subsystem lands: the drawing until the
// graphics resources and sprite drawing exist (it draws texts only, through
// the device's fonts), and the offline network and silent sound of
// engine/OfflineServices.h stand in for the transport and the sound table.

#include <string>
#include <vector>

#include "engine/OfflineServices.h"
#include "platform/Graphics.h"

class InterimDraw : public DrawService {
public:
    explicit InterimDraw(plat::Graphics& graphics) : graphics_(graphics) {}

    bool initGraphics(bool deviceReset) override {
        if (!deviceReset && fonts_.empty())
            for (int height : {48, 32, 22, 16}) fonts_.push_back(graphics_.createFont("Calibri", height, 0, 400));
        return true;
    }
    void releaseGraphics(bool) override {}
    void drawSprites(const std::vector<Sprite*>&) override {}
    void drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align) override {
        if (font >= 0 && font < static_cast<int>(fonts_.size()) && fonts_[font] >= 0)
            graphics_.drawText(fonts_[font], text, x, y, argb, align);
    }

private:
    plat::Graphics& graphics_;
    std::vector<int> fonts_;
};
