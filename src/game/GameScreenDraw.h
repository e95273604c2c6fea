#pragma once
// What the in-game screen draws, and the interface it stands up until the
// HUD exists: the waiting overlay, the Tessarandel bar and its notices.

class DrawService;
class ScreenMainGame;

// The drawing every in-game screen goes through (set by the screen factory).
void setGameDrawService(DrawService* draw);
DrawService* gameDrawService();

// Where the HUD's build, update and teardown will run.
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
