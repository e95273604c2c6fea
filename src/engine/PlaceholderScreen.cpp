#include "engine/PlaceholderScreen.h"

#include "platform/Graphics.h"

void PlaceholderScreen::draw() {
    if (draw_) draw_->drawText(2, name_, 512, 384, 0xFFD0D0D0u, plat::AlignCenter | plat::AlignVCenter);
}

ScreenFactory placeholderScreens(DrawService* draw) {
    return [draw](ScreenId id) -> std::unique_ptr<GameScreen> {
        if (id == ScreenIdOption) return std::make_unique<ScreenOption>();
        // An id with an empty name yields no screen.
        if (*screenName(id) == '\0') return nullptr;
        return std::make_unique<PlaceholderScreen>(id, draw);
    };
}
