/*
 * Holds the one set of replaceable hooks and forwards the screen's questions to the tutorial,
 * inventory, cursor and HUD. A tutorialActive hook, when set, replaces the real answer.
 */
#include "game/GameHooks.h"

#include "game/Cursor.h"
#include "game/Hud.h"
#include "game/Inventory.h"
#include "levels/Tutorial.h"

GameHooks& gameHooks() {
    static GameHooks hooks;
    return hooks;
}

bool hookTutorialActive() {
    auto& h = gameHooks();
    return h.tutorialActive ? h.tutorialActive() : tutorialActive();
}

bool hookIsOverHudRect(Vec2 screenPoint) { return Self::Inventory::isOverHudRect(screenPoint); }

int hookCursorTarget() { return cursorTarget(); }

Human* hookHoveredLiving() { return hoveredHero(); }

bool endPanelShown() { return isEndPanelShown(); }
