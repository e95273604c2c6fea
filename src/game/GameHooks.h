#pragma once
// The in-game screen's calls into parts that come later (the item tooltip)
// and the tutorial flag, which tests may stand in for. An empty slot does
// the harmless default noted beside it, so a game runs without them.

#include <functional>

#include "engine/Vec2.h"

class Human;

struct GameHooks {
    // Whether the tutorial's rules apply; unset: whether a tutorial runs.
    std::function<bool()> tutorialActive;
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
