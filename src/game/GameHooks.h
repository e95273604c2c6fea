#pragma once
// The in-game screen's calls into parts that come later (items,
// traps, level events, objectives, the tutorial, the inventory, the HUD and
// its cursor). An empty slot does the harmless default noted beside it, so a
// game runs with heroes, casts and projectiles alone.

#include <functional>

#include "engine/Vec2.h"

class Human;

struct GameHooks {
    // Items and traps.
    std::function<void(float)> updateItems, updateTraps;
    std::function<void()> clearItems;
    // Level events and objectives of a level number.
    std::function<void(int levelNumber)> buildLevelEvents, loadObjectives;
    std::function<void(float)> updateLevelEvents, updateObjectives;
    std::function<void()> clearLevelEvents, destroyObjectives;
    // The tutorial: inactive when unset.
    std::function<bool()> tutorialActive;
    std::function<void(float)> updateTutorial;
    std::function<void()> endTutorial, drawTutorialText;
    // The inventory and the HUD with its cursor. Unset: no HUD rect under the
    // mouse, nothing under the cursor (0), the skill icons stay idle.
    std::function<void()> buildInventory, destroyInventory;
    std::function<void(float)> updateInventory;
    std::function<void()> buildHud, destroyHud, drawHud, updateCursor;
    std::function<void(float)> updateHud;
    std::function<bool(Vec2 screenPoint)> isOverHudRect;
    std::function<int()> cursorTarget;
    std::function<Human*()> hoveredLiving;
    std::function<void(float)> updateAnnouncements;
    std::function<void()> clearAnnouncements;
    // The HUD's move marker at a world point; whether its end panel shows.
    std::function<void(Vec2)> placeMoveMarker;
    std::function<bool()> endPanelShown;

    void reset() { *this = GameHooks{}; }
};
GameHooks& gameHooks();

// Wrappers with the defaults above.
bool hookTutorialActive();
bool hookIsOverHudRect(Vec2 screenPoint);
int hookCursorTarget();
Human* hookHoveredLiving();
bool endPanelShown();
