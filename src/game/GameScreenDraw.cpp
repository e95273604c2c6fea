/*
 * Draws a frame of the running game and passes the interface's build, update and teardown on to
 * the HUD. Painting goes from back to front, so each later step covers the earlier ones. Sprites
 * and texts here go through a shared draw service; while none is set they are skipped, but the
 * post pass and drawHud are still called.
 */
#include "game/GameScreenDraw.h"

#include <cstdio>
#include <vector>

#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/InputState.h"
#include "engine/Services.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "engine/SpriteDraw.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/HudTexts.h"
#include "game/TessarandelBar.h"
#include "game/ScreenMainGame.h"
#include "levels/Tutorial.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "platform/Graphics.h"
#include "world/Human.h"

namespace {

struct InterfaceState {
    DrawService* draw = nullptr;
};
InterfaceState& interfaceState() {
    static InterfaceState state;
    return state;
}

constexpr uint32_t kSlotColours[4] = {0xFFFF0101u, 0xFF0101FFu, 0xFF01FF01u, 0xFFFFFF01u};
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr unsigned kCentred = plat::AlignCenter | plat::AlignVCenter;

void text(int font, const std::string& s, float x, float y, uint32_t colour, unsigned align) {
    if (DrawService* d = interfaceState().draw)
        d->drawText(font, s, static_cast<int>(x), static_cast<int>(y), colour, align);
}

void drawName(const std::string& name, Vec2 hero, uint32_t colour) {
    NamePixel p = namePixel(hero.x, hero.y);
    text(2, name, p.x, p.y, colour, kCentred);
}

}  // namespace

void setGameDrawService(DrawService* draw) { interfaceState().draw = draw; }
DrawService* gameDrawService() { return interfaceState().draw; }

NamePixel namePixel(float hx, float hy) {
    const Camera& c = getCamera();
    // World y grows upward and pixels grow downward, hence the subtraction for y. With the camera
    // at (0, 0), a hero at (100, 50) gives (612, 371) at zoom 1 and (712, 358) at zoom 2.
    return {(hx - c.position.x) * c.zoom + 512.0f, 384.0f - c.zoom * (hy + 28.0f - 65.0f - c.position.y)};
}

void buildGameInterface(ScreenMainGame& screen) {
    buildHud();
    // The menu's first sprite is the overlay the screen shows while a player is silent.
    const HudSpriteList& menu = hudState().menuSprites;
    screen.waitingOverlay = menu.empty() ? nullptr : menu.front();
}

void updateGameInterface(ScreenMainGame&, float step) { updateHud(step); }

void destroyGameInterface(ScreenMainGame& screen) {
    destroyHud();
    // The overlay is one of the HUD's menu sprites, so the pointer must not be used once the HUD
    // is gone.
    screen.waitingOverlay = nullptr;
}

void updateGameNotices(float step) { updateModeNotices(step); }
void clearGameNotices() { clearModeNotices(); }

void drawGameScreen(ScreenMainGame& screen) {
    InterfaceState& s = interfaceState();
    // 1. The world and the post pass, less what the interface's opaque
    // parts paint over at the end (the picture is the same).
    const HudState& hud = hudState();
    std::vector<Sprite*> interface(hud.hudSprites.begin(), hud.hudSprites.end());
    interface.insert(interface.end(), hud.menuSprites.begin(), hud.menuSprites.end());
    setPaintedLater(surelyPaintedBy(interface));
    if (s.draw) {
        std::vector<Sprite*> list;
        for (AnimatedSprite& sprite : spritePool()) list.push_back(&sprite);
        s.draw->drawSprites(list);
    }
    postProcessPass();
    // Emptied before the texts and the HUD are drawn, so the skipping applies to the world and the
    // post pass alone.
    setPaintedLater({});

    // 2. Debug texts; the rate reads the raw frame time and waits for one.
    if (debugMode()) {
        char line[64];
        const double frame = shellState().frameTime;
        // Also guards the division; a frame time of 0.016 prints 62.5.
        if (frame > 0.0) {
            std::snprintf(line, sizeof line, "Fps: %.1f ", 1.0 / frame);
            text(3, line, 900, 600, kWhite, plat::AlignLeft);
        }
        const Vec2 m = inputState().mouseWorldPos;
        std::snprintf(line, sizeof line, "Mouse: %.1f, %.1f ", m.x, m.y);
        text(3, line, 750, 200, kWhite, plat::AlignLeft);
    }

    // 3-4. Names over the heroes.
    const int local = roomState().localSlot;
    for (int slot = 0; slot < 4; ++slot) {
        // The local player is left out here because his name is drawn below, from the screen's own
        // hero and player name.
        if (!isSlotUsed(slot) || slot == local) continue;
        if (Human* hero = worldHero(slot)) drawName(getSlotName(slot), hero->getPosition(), kSlotColours[slot]);
    }
    if (hookTutorialActive()) {
        drawTutorialText();
    } else if (screen.localHero) {
        // The test keeps a local slot outside 0 to 3 from reading past the colour table; such a
        // slot gets white.
        uint32_t colour = local >= 0 && local <= 3 ? kSlotColours[local] : kWhite;
        drawName(roomState().localPlayerName, screen.localHero->getPosition(), colour);
    }

    // 5. The interface.
    drawHud();
}
