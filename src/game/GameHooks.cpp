#include "game/GameHooks.h"

GameHooks& gameHooks() {
    static GameHooks hooks;
    return hooks;
}

bool hookTutorialActive() {
    auto& h = gameHooks();
    return h.tutorialActive ? h.tutorialActive() : false;
}

bool hookIsOverHudRect(Vec2 screenPoint) {
    auto& h = gameHooks();
    return h.isOverHudRect ? h.isOverHudRect(screenPoint) : false;
}

int hookCursorTarget() {
    auto& h = gameHooks();
    return h.cursorTarget ? h.cursorTarget() : 0;
}

Human* hookHoveredLiving() {
    auto& h = gameHooks();
    return h.hoveredLiving ? h.hoveredLiving() : nullptr;
}

bool endPanelShown() {
    auto& h = gameHooks();
    return h.endPanelShown ? h.endPanelShown() : false;
}
