#pragma once
// A drawing stand-in that keeps the texts it is asked to draw, for the unit
// tests of what the interface writes where.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace testdraw {

struct Text {
    int font;
    std::string text;
    int x, y;
    uint32_t colour;
    unsigned align;
};

class TextLog : public DrawService {
public:
    std::vector<Text> texts;
    bool initGraphics(bool) override { return true; }
    void releaseGraphics(bool) override {}
    void drawSprites(const std::vector<Sprite*>&) override {}
    void drawText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align) override {
        texts.push_back({font, text, x, y, argb, align});
    }
};

}  // namespace testdraw
