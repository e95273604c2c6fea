#pragma once
// Coarse occupancy grid of 64-unit cells over the level, with per-cell
// clearance, and a jump-point search that runs inside a window of cells
// around a view centre.

#include <deque>
#include <vector>

#include "engine/Vec2.h"

class BaseObject;
class Environment;
class Obstacle;

constexpr float kNavCell = 64.0f;

struct PathNode {
    int col = 0;
    int row = 0;
    int fromIndex = 0;
    PathNode* parent = nullptr;
    int g = 0;
    int f = 0;

    PathNode() = default;
    PathNode(int col, int row, int fromIndex, PathNode* parent, int goalCol, int goalRow);
    void score(int goalCol, int goalRow);
};

// Octile step cost: 10 per straight cell, 14 per diagonal one.
inline int octileCost(int a, int b) { return (a + b) * 10 - (a < b ? a : b) * 6; }

struct NavState {
    std::vector<int> cells;  // row-major W x H; 0 blocked, >0 clearance
    float gridLeft = 0, gridTop = 0, gridRight = 0, gridBottom = 0;
    int W = 0, H = 0;
    int windowWidth = 0, windowHeight = 0;
    int windowColumn = 0, windowRow = 0;
    Vec2 windowOrigin;
    std::vector<PathNode*> openList;
    std::vector<PathNode*> closedList;
    std::deque<PathNode> nodeStore;  // every node of one search; cleared after it

    void reset();
};

NavState& navState();

// Sizes the grid from the level bounds, then fills it from the obstacles.
void buildNavGrid(const Environment& env);
void buildNavGrid();  // the running game's Environment
void fillNavGrid(const Environment& env);
void fillNavGrid(const std::vector<Obstacle*>& obstacles);
// Clearance of every non-zero cell from the blocked ones (also for tests that
// draw a grid by hand: set cells to 0 or -1, then call this).
void computeClearances();
void markNavFootprint(const BaseObject& object, bool block);

// Grid value at a grid cell; 0 outside the grid.
int navCellAt(int col, int row);
int navCellIndex(int windowIndex);

// Writes a path from start to the target and returns true; returns false and
// leaves the path as it was when start or target lies outside the window or
// no cell near the target can take the clearance.
bool findPath(Vec2 start, std::vector<Vec2>& path, int clearance, float factor, float targetX,
              float targetY, float viewX, float viewY);
bool jumpFrom(int col, int row, int fromIndex, PathNode* parent, int goalIndex, int dx, int dy, int clearance);
void smoothPath(std::vector<Vec2>& path);
