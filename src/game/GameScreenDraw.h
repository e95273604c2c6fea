#pragma once
// What the in-game screen draws, and where its interface (the HUD with the
// in-game menu and the bar) is built, run and torn down.

class DrawService;
class ScreenMainGame;

// The drawing every in-game screen goes through (set by the screen factory).
void setGameDrawService(DrawService* draw);
DrawService* gameDrawService();

// The HUD's build (the waiting overlay comes with it), frame and teardown.
void buildGameInterface(ScreenMainGame& screen);
void updateGameInterface(ScreenMainGame& screen, float step);
void destroyGameInterface(ScreenMainGame& screen);
// The bar's notices: per frame while no menu page is open, and at teardown.
void updateGameNotices(float step);
void clearGameNotices();

// The world, the post pass, the debug texts, the names over the heroes and
// the interface, in that order.
void drawGameScreen(ScreenMainGame& screen);

// Back-buffer pixel of a name over a hero at world point (hx, hy).
struct NamePixel {
    float x, y;
};
NamePixel namePixel(float hx, float hy);
