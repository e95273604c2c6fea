/*
 * Passes drawing and text measuring on to the draw service in the shell state. The pointer is read
 * again on each call, so nothing here outlives the screen manager that set it.
 */
#include "engine/ScreenDraw.h"

#include "engine/Services.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"

void drawScreenText(int font, const std::string& text, int x, int y, uint32_t argb, unsigned align) {
    if (DrawService* d = shellState().draw) d->drawText(font, text, x, y, argb, align);
}

int measureScreenText(int font, const std::string& text) {
    DrawService* d = shellState().draw;
    return d ? d->measureText(font, text) : 0;
}

void drawScreenSprites(const std::vector<Sprite*>& sprites) {
    if (DrawService* d = shellState().draw) d->drawSprites(sprites);
}

void drawPoolSprites() {
    DrawService* d = shellState().draw;
    if (!d) return;
    std::vector<Sprite*> list;
    // The list points into the pool, which stays the owner.
    for (AnimatedSprite& s : spritePool()) list.push_back(&s);
    d->drawSprites(list);
}
