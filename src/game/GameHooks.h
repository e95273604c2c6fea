#pragma once
// The in-game screen's calls into parts that come later (the tutorial,
// the item tooltip). An empty slot does the harmless default
// noted beside it, so a game runs without them.

#include <functional>

#include "engine/Vec2.h"

class Human;

struct GameHooks {
    // The tutorial: inactive when unset.
    std::function<bool()> tutorialActive;
    std::function<void(float)> updateTutorial;
    std::function<void()> endTutorial, drawTutorialText;
    // Drawn by the HUD over its sprites: the item tooltip. Unset: nothing drawn.
    std::function<void()> drawItemTooltip;

    void reset() { *this = GameHooks{}; }
};
GameHooks& gameHooks();

// Wrappers with the defaults above; the inventory's HUD rects.
bool hookTutorialActive();
bool hookIsOverHudRect(Vec2 screenPoint);
// The cursor's results of this frame and whether the HUD's end panel shows.
int hookCursorTarget();
Human* hookHoveredLiving();
bool endPanelShown();
