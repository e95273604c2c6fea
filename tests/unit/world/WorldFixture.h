/*
 * Gives the world tests a clean start, plus helpers for hand-made navigation grids and damage
 * popups. SetUp fills the sprite and effect pools before a test creates objects, and TearDown
 * resets the hooks so that a test's callbacks do not outlive it. The grid helpers share the state
 * behind navState(), where rows count downwards while world y falls.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/DamageNumbers.h"
#include "engine/VisualEffects.h"
#include "engine/Random.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "levels/LevelFile.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/NavGrid.h"

// Fresh process-wide state for every test.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        initSpritePool();
        initEffectPools();
        initDamagePopups();
        resetCamera();
        worldHooks().reset();
        heroStatsHooks().reset();
        navState().reset();
        shellState().LevelByte = 1;
        srand15(1);
    }
    void TearDown() override {
        clearDamagePopups();
        freeEffectPools();
        worldHooks().reset();
        heroStatsHooks().reset();
        navState().reset();
    }
};

// A grid drawn by hand: '#' blocked, anything else free; top-left corner at (0, 0).
inline void drawGrid(const std::vector<std::string>& rows) {
    NavState& s = navState();
    s.H = static_cast<int>(rows.size());
    // The first row sets the width, so there must be one, and no later row may be shorter.
    s.W = static_cast<int>(rows[0].size());
    s.gridLeft = 0;
    s.gridTop = 0;
    s.gridRight = s.W * 64.0f;
    s.gridBottom = -s.H * 64.0f;
    s.cells.assign(static_cast<size_t>(s.W) * s.H, -1);
    for (int r = 0; r < s.H; ++r)
        for (int c = 0; c < s.W; ++c)
            if (rows[r][c] == '#') s.cells[r * s.W + c] = 0;
    computeClearances();
}

inline Vec2 cellCentre(int col, int row) {
    const NavState& s = navState();
    // On a drawn grid, column 1 and row 1 give (96, -96).
    return {s.gridLeft + (col + 0.5f) * 64.0f, s.gridTop - (row + 0.5f) * 64.0f};
}

inline void cellOfPoint(Vec2 p, int& col, int& row) {
    const NavState& s = navState();
    // The cast drops the fraction: (96, -96) gives 1.5 both ways, so cell (1, 1).
    col = static_cast<int>((p.x - s.gridLeft) / 64.0f);
    row = static_cast<int>((s.gridTop - p.y) / 64.0f);
}

// The number a popup shows (its digits), 0 for the word shown in place of 0.
inline int popupValue(const PopupDmg& p) {
    int value = 0, scale = 1;
    for (const auto& d : p.digits) {
        if (!d->sprite || d->sprite->frameWidth != 128) return 0;
        // Digits run from the units up: frames 18 and 17 of kind 1 give 2 + 1 x 10 = 12.
        value += (d->sprite->frame - 16 * p.kind) * scale;
        scale *= 10;
    }
    return value;
}
