/*
 * Keeps one shared grid of 64-unit cells, works out how large a unit fits at each open cell, and
 * searches paths over it. A grid must be built before findPath, which refuses an empty one;
 * filling blocks the cells under fixed obstacles and then measures clearances. findPath lays a
 * window over the grid, turns positions into window cells, and lets jumpFrom feed the shared open
 * and closed lists until the goal is the newest closed node. smoothPath then drops waypoints that
 * a direct walk makes needless. The search state is global, so two searches must not overlap.
 */
#include "world/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/Camera.h"
#include "world/BaseObject.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/Obstacle.h"

namespace {

// Larger levels than this are refused rather than allocated.
constexpr int kMaxGridSide = 4096;
// Cell numbers beyond this are treated as far outside anything.
constexpr double kCellLimit = 1.0e6;

NavState g_nav;

int sgn(int v) { return (v > 0) - (v < 0); }

// Truncates v / 64 toward zero; false for a non-finite or absurd value.
bool cellOf(double v, int& out) {
    // Truncation puts both -30 and 30 in cell 0. The negated test below also rejects NaN, which
    // fails the comparison, before the cast to int would be undefined.
    double c = std::trunc(v / 64.0);
    if (!(std::fabs(c) <= kCellLimit)) return false;
    out = static_cast<int>(c);
    return true;
}

bool inWindow(int x, int y) {
    const NavState& s = g_nav;
    return x >= 0 && y >= 0 && x < s.windowWidth && y < s.windowHeight;
}

// Clearance of a window cell; 0 outside the window or the grid.
int windowClearance(int x, int y) {
    // Zero reads as blocked, so the window edge acts as a wall in clearance tests.
    if (!inWindow(x, y)) return 0;
    return navCellAt(x + g_nav.windowColumn, y + g_nav.windowRow);
}

// A goal travels as row * windowWidth + col, so it is valid only for the current window: with a
// width of 18, index 40 is column 4, row 2.
int goalCol(int goalIndex) { return goalIndex % g_nav.windowWidth; }
int goalRow(int goalIndex) { return goalIndex / g_nav.windowWidth; }

PathNode* newNode(int col, int row, int fromIndex, PathNode* parent, int goalIndex) {
    // A deque keeps its elements in place when it grows at the end, so the pointers held by the
    // lists and by child nodes stay valid.
    g_nav.nodeStore.emplace_back(col, row, fromIndex, parent, goalCol(goalIndex), goalRow(goalIndex));
    return &g_nav.nodeStore.back();
}

// Takes the node off the list only; it lives on in nodeStore, so parent links to it still work
// until clearSearch.
void eraseNode(std::vector<PathNode*>& list, PathNode* node) {
    auto it = std::find(list.begin(), list.end(), node);
    if (it != list.end()) list.erase(it);
}

bool isCell(const PathNode* n, int index) {
    return n && n->row * g_nav.windowWidth + n->col == index;
}

// The goal counts as reached only while it is the last closed node, so nothing may be pushed after
// it.
bool newestClosedIs(int index) { return !g_nav.closedList.empty() && isCell(g_nav.closedList.back(), index); }

// The lists point into nodeStore, so all three are emptied together.
void clearSearch() {
    g_nav.openList.clear();
    g_nav.closedList.clear();
    g_nav.nodeStore.clear();
}

// Columns (or rows) whose cell centres lie strictly inside [centre - half, centre + half].
template <class F>
void forCellsUnderBox(float x, float y, float width, float height, F&& f) {
    const NavState& s = g_nav;
    // The callbacks index cells directly, so a grid whose size does not match W x H is left alone.
    if (s.W <= 0 || s.H <= 0 || s.cells.size() != static_cast<size_t>(s.W) * s.H) return;
    float hw = width / 2.0f, hh = height / 2.0f;
    int c0 = -1, c1 = -1, r0 = -1, r1 = -1;
    for (int c = 0; c < s.W; ++c) {
        float cx = s.gridLeft + (c + 0.5f) * kNavCell;
        // The comparison is strict: a box 128 wide centred on a cell covers that cell alone, as
        // its neighbours' centres are exactly 64 away; centred on a border it covers two.
        if (std::fabs(cx - x) < hw) {
            if (c0 < 0) c0 = c;
            c1 = c;
        }
    }
    for (int r = 0; r < s.H; ++r) {
        float cy = s.gridTop - (r + 0.5f) * kNavCell;
        if (std::fabs(cy - y) < hh) {
            if (r0 < 0) r0 = r;
            r1 = r;
        }
    }
    if (c0 < 0 || r0 < 0) return;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) f(r * s.W + c);
}

}  // namespace

PathNode::PathNode(int col_, int row_, int fromIndex_, PathNode* parent_, int goalCol_, int goalRow_)
    : col(col_), row(row_), fromIndex(fromIndex_), parent(parent_) {
    if (parent) score(goalCol_, goalRow_);
}

void PathNode::score(int goalCol_, int goalRow_) {
    if (!parent) {
        g = f = 0;
        return;
    }
    // With a parent at g 20 one diagonal step away, g is 34; a goal 3 columns and 1 row off adds 4
    // * 10 - 6 = 34, so f is 68.
    g = parent->g + octileCost(std::abs(col - parent->col), std::abs(row - parent->row));
    f = g + octileCost(std::abs(goalCol_ - col), std::abs(goalRow_ - row));
}

void NavState::reset() {
    cells.clear();
    gridLeft = gridTop = gridRight = gridBottom = 0;
    W = H = 0;
    windowWidth = windowHeight = windowColumn = windowRow = 0;
    windowOrigin = {};
    openList.clear();
    closedList.clear();
    nodeStore.clear();
    openList.reserve(252);
    closedList.reserve(64);
}

NavState& navState() { return g_nav; }

int navCellAt(int col, int row) {
    const NavState& s = g_nav;
    // Outside the grid reads as blocked, so walks and searches need no bounds test of their own.
    if (col < 0 || row < 0 || col >= s.W || row >= s.H) return 0;
    size_t i = static_cast<size_t>(row) * s.W + col;
    return i < s.cells.size() ? s.cells[i] : 0;
}

int navCellIndex(int windowIndex) {
    const NavState& s = g_nav;
    if (s.windowWidth <= 0) return -1;
    // For a window 10 wide at column 5, row 3 of a grid 50 wide, index 24 is window cell (4, 2)
    // and gives 4 + 5 * 50 + 5 = 259.
    return (windowIndex % s.windowWidth) + (windowIndex / s.windowWidth + s.windowRow) * s.W + s.windowColumn;
}

void buildNavGrid(const Environment& env) {
    NavState& s = g_nav;
    // Emptied first, so a refused level leaves no old grid behind and findPath returns false.
    s.cells.clear();
    s.W = s.H = 0;
    int l, r, b, t;
    if (!cellOf(env.boundLeft, l) || !cellOf(env.boundRight, r) || !cellOf(env.boundBottom, b) ||
        !cellOf(env.boundTop, t)) {
        std::printf("Navigation grid: level bounds are not usable\n");
        return;
    }
    // The edges get a margin outside the bounds. Bounds of -640 and 640 give -704 and 768, which
    // makes 23 columns.
    s.gridLeft = l * kNavCell - 64.0f;
    s.gridRight = r * kNavCell + 128.0f;
    s.gridBottom = b * kNavCell - 128.0f;
    s.gridTop = (t + 1) * kNavCell;
    int w = static_cast<int>(std::trunc((s.gridRight - s.gridLeft) / kNavCell));
    int h = static_cast<int>(std::trunc((s.gridTop - s.gridBottom) / kNavCell));
    if (w <= 0 || h <= 0 || w > kMaxGridSide || h > kMaxGridSide) {
        std::printf("Navigation grid: level of %d x %d cells refused\n", w, h);
        return;
    }
    s.W = w;
    s.H = h;
    // -1 marks a cell as open but not yet measured; computeClearances replaces it.
    s.cells.assign(static_cast<size_t>(w) * h, -1);
    fillNavGrid(env);
}

void buildNavGrid() {
    auto& hooks = worldHooks();
    Environment* env = hooks.environment ? hooks.environment() : nullptr;
    if (env) buildNavGrid(*env);
}

void fillNavGrid(const Environment& env) {
    std::vector<Obstacle*> list;
    for (const auto& o : env.obstacles) list.push_back(o.get());
    fillNavGrid(list);
}

void fillNavGrid(const std::vector<Obstacle*>& obstacles) {
    NavState& s = g_nav;
    // Every cell is opened again, so blocks set earlier by markNavFootprint are lost.
    std::fill(s.cells.begin(), s.cells.end(), -1);
    for (const Obstacle* o : obstacles) {
        // Only obstacles with durability 0 block cells here; the others are left to
        // markNavFootprint.
        if (!o || o->collisionFlags == 0 || !o->isInUse() || o->durability != 0) continue;
        forCellsUnderBox(o->getX(), o->getY(), o->boxWidth, o->boxHeight, [&](int i) { s.cells[i] = 0; });
    }
    computeClearances();
}

// Gives each open cell the side, 1 to 8, of the largest open square that has this cell as its top
// left corner. Larger columns lie to the right and larger rows below.
void computeClearances() {
    NavState& s = g_nav;
    if (s.cells.size() != static_cast<size_t>(s.W) * s.H) return;
    for (int row = 0; row < s.H; ++row) {
        for (int col = 0; col < s.W; ++col) {
            int& cell = s.cells[static_cast<size_t>(row) * s.W + col];
            if (cell == 0) continue;
            int k = 8;
            while (k > 1) {
                // The square may not pass the right or bottom edge, so a cell in the last column
                // ends with 1.
                if (col + k > s.W || row + k > s.H) {
                    --k;
                    continue;
                }
                int zero = -1;
                for (int l = 0; l < k && zero < 0; ++l)
                    for (int m = 0; m < k; ++m)
                        if (s.cells[static_cast<size_t>(row + l) * s.W + col + m] == 0) {
                            // A square of this side just leaves the blocked cell out: one found at
                            // l = 1, m = 3 cuts k to 3, and the smaller square is scanned again.
                            // The corner itself is open, so k stays at 1 or more.
                            zero = std::max(l, m);
                            break;
                        }
                if (zero < 0) break;
                k = zero;
            }
            // Writing in place is sound because later cells test only for 0, and k is never 0.
            cell = k;
        }
    }
}

// Changes only the cells under the box; surrounding clearances keep their values until
// computeClearances runs. An opened cell gets 1, the smallest clearance.
void markNavFootprint(const BaseObject& object, bool block) {
    if (!object.getSprite()) return;
    forCellsUnderBox(object.getX(), object.getY(), object.boxWidth, object.boxHeight,
                     [&](int i) { g_nav.cells[i] = block ? 0 : 1; });
}

// Runs from (x, y) in direction (dx, dy) until it meets a wall, a known cell or the goal, and
// queues the cells where a path may have to turn. Returns true if it kept a turning point or the
// goal was reached. Coordinates and indices are those of the window, and c is the clearance the
// unit needs.
bool jumpFrom(int x, int y, int from, PathNode* parent, int goal, int dx, int dy, int c) {
    NavState& s = g_nav;
    const int w = s.windowWidth;
    if (!inWindow(x, y) || windowClearance(x, y) < c) return false;
    // findPath keeps the node it is expanding on the open list during the jump. That entry has
    // this same parent and must not stop its own run.
    for (const PathNode* o : s.openList)
        if (o->col == x && o->row == y && o->parent != parent) return false;
    for (const PathNode* o : s.closedList)
        if (o->col == x && o->row == y) return false;
    const int e = y * w + x;
    if (e == goal) {
        s.closedList.push_back(newNode(x, y, from, parent, goal));
        return true;
    }
    // Once the goal is closed, the remaining branches unwind here without pushing anything after
    // it.
    if (newestClosedIs(goal)) return true;
    auto blocked = [c](int cx, int cy) { return windowClearance(cx, cy) < c; };

    if (dx != 0 && dy != 0) {
        bool hBlocked = blocked(x - dx, y);
        bool vBlocked = blocked(x, y - dy);
        // A diagonal step may pass one blocked corner but not squeeze between two.
        if (hBlocked && vBlocked) return false;
        PathNode* n = newNode(x, y, from, parent, goal);
        // Closed before the straight runs start, since one of them may add the goal, which has to
        // stay last.
        s.closedList.push_back(n);
        bool added = false;
        if (hBlocked) {
            // A cell behind the corner is reached best through this one. Moving (1, 1) at (5, 5)
            // with (4, 5) blocked, (4, 6) is queued if it is open.
            if (!blocked(x - dx, y + dy)) {
                s.openList.push_back(newNode(x - dx, y + dy, e, n, goal));
                added = true;
            }
        } else if (vBlocked) {
            if (!blocked(x + dx, y - dy)) {
                s.openList.push_back(newNode(x + dx, y - dy, e, n, goal));
                added = true;
            }
        }
        // The straight runs start from this cell, so what they find has n as its parent.
        bool vertical = jumpFrom(x, y + dy, e, n, goal, 0, dy, c);
        bool horizontal = jumpFrom(x + dx, y, e, n, goal, dx, 0, c);
        bool found = vertical || horizontal || added;
        // Without a turn here the cell is no waypoint, and leaving it closed would stop other runs
        // that cross it.
        if (!found) eraseNode(s.closedList, n);
        // The diagonal goes on with the old from and parent, because the path does not bend here.
        bool further = jumpFrom(x + dx, y + dy, from, parent, goal, dx, dy, c);
        return further || found;
    }

    if (dy == 0) {
        // At the window edge there is no cell ahead to turn into.
        if (!inWindow(x + dx, y)) return false;
        PathNode* n = newNode(x, y, from, parent, goal);
        s.closedList.push_back(n);
        bool added = false;
        for (int side : {-1, 1}) {
            // A wall beside this cell that ends one step ahead makes a turn possible: moving right
            // at (5, 5) with (5, 4) blocked and (6, 4) open queues (6, 4).
            if (inWindow(x, y + side) && blocked(x, y + side) && !blocked(x + dx, y + side)) {
                s.openList.push_back(newNode(x + dx, y + side, e, n, goal));
                added = true;
            }
        }
        if (!added) eraseNode(s.closedList, n);
        bool further = jumpFrom(x + dx, y, from, parent, goal, dx, 0, c);
        return further || added;
    }

    // The vertical run mirrors the horizontal one, with the side cells to the left and right.
    if (!inWindow(x, y + dy)) return false;
    PathNode* n = newNode(x, y, from, parent, goal);
    s.closedList.push_back(n);
    bool added = false;
    for (int side : {-1, 1}) {
        if (inWindow(x + side, y) && blocked(x + side, y) && !blocked(x + side, y + dy)) {
            s.openList.push_back(newNode(x + side, y + dy, e, n, goal));
            added = true;
        }
    }
    if (!added) eraseNode(s.closedList, n);
    bool further = jumpFrom(x, y + dy, from, parent, goal, 0, dy, c);
    return further || added;
}

bool findPath(Vec2 start, std::vector<Vec2>& path, int clearance, float factor, float targetX, float targetY,
              float viewX, float viewY) {
    // The caller's path is untouched until the search is over, so each early false leaves it as it
    // was; the window fields may already have changed.
    NavState& s = g_nav;
    if (s.W < 2 || s.H < 2 || s.cells.size() != static_cast<size_t>(s.W) * s.H) return false;
    if (clearance < 1) clearance = 1;
    if (!std::isfinite(viewX) || !std::isfinite(viewY) || !std::isfinite(targetX) || !std::isfinite(targetY) ||
        !std::isfinite(start.x) || !std::isfinite(start.y))
        return false;

    // Window size, cut to the grid.
    float zoom = getCamera().zoom;
    // At factor 1 and zoom 1 the window is 18 x 14 cells; zooming out widens it. The negated tests
    // below also catch NaN.
    double wf = 18.0 * factor / zoom, hf = 14.0 * factor / zoom;
    if (!(wf >= 1.0) || !(hf >= 1.0)) return false;
    // One cell less than the grid keeps the lower view limit from passing the upper one in the
    // clamp below.
    int ww = wf >= s.W - 1 ? s.W - 1 : static_cast<int>(wf);
    int wh = hf >= s.H - 1 ? s.H - 1 : static_cast<int>(hf);
    if (ww < 1 || wh < 1) return false;
    s.windowWidth = ww;
    s.windowHeight = wh;

    // View centre clamped so the window stays on the grid.
    float minX = s.gridLeft + 64.0f + (ww - 2) * 32.0f;
    // The margins leave room for rounding the window corner outward to a whole cell.
    float maxX = s.gridRight - 128.0f - (ww - 2) * 32.0f;
    if (viewX < minX) viewX = minX;
    else if (viewX > maxX) viewX = maxX;
    float minY = s.gridBottom + 128.0f + (wh - 2) * 32.0f;
    float maxY = s.gridTop - 64.0f - (wh - 2) * 32.0f;
    if (viewY > maxY) viewY = maxY;
    else if (viewY < minY) viewY = minY;

    float leftRaw = viewX - (ww - 2) * 32.0f;
    float topRaw = viewY + (wh - 2) * 32.0f;
    int lc, tc;
    if (!cellOf(leftRaw, lc) || !cellOf(topRaw, tc)) return false;
    // Rounds the corner left and up, which truncation alone does for one sign only: a left of -100
    // becomes -128, and a top of 100 becomes 128.
    float left = lc * kNavCell - (leftRaw < 0 ? 64.0f : 0.0f);
    float top = tc * kNavCell + (topRaw > 0 ? 64.0f : 0.0f);
    s.windowOrigin = {left, top};
    s.windowColumn = static_cast<int>(std::trunc((left - s.gridLeft) / kNavCell));
    s.windowRow = static_cast<int>(std::trunc((s.gridTop - top) / kNavCell));

    // Clearance is measured from the top left cell, while start is the unit's centre. For
    // clearance 3 the shift is 64, one cell left and up.
    const float a = (clearance - 1) * 32.0f;
    int gx, gy, sx, sy;
    if (!cellOf(static_cast<double>(targetX) - left, gx) || !cellOf(static_cast<double>(top) - targetY, gy) ||
        !cellOf(static_cast<double>(start.x) - a - left, sx) || !cellOf(static_cast<double>(top) - (start.y + a), sy))
        return false;
    if (!inWindow(gx, gy) || !inWindow(sx, sy)) return false;

    // A goal too tight for the unit moves to the nearest (to the start) ring cell that fits.
    if (windowClearance(gx, gy) < clearance) {
        bool found = false;
        for (int r = 1; !found; ++r) {
            // The ring has left the window on all four sides, so no cell can fit.
            if (gx - r < 0 && gx + r >= ww && gy - r < 0 && gy + r >= wh) return false;
            int bestCol = 0, bestRow = 0, bestDist = 0;
            auto consider = [&](int col, int row) {
                if (!inWindow(col, row) || windowClearance(col, row) < clearance) return;
                int d = std::abs(col - sx) + std::abs(row - sy);
                // Ties keep the cell met first, in the order of the four sides below.
                if (!found || d < bestDist) {
                    bestCol = col;
                    bestRow = row;
                    bestDist = d;
                    found = true;
                }
            };
            // Each side stops one cell before its far corner, so a ring of radius 1 visits its 8
            // cells once each.
            for (int n = 0; n < 2 * r; ++n) consider(gx - r + n, gy - r);  // top, rightward
            for (int n = 0; n < 2 * r; ++n) consider(gx + r, gy - r + n);  // right, downward
            for (int n = 0; n < 2 * r; ++n) consider(gx + r - n, gy + r);  // bottom, leftward
            for (int n = 0; n < 2 * r; ++n) consider(gx - r, gy + r - n);  // left, upward
            if (found) {
                gx = bestCol;
                gy = bestRow;
            }
        }
        // The new target is the centre of the unit's square, not of its top left cell.
        targetX = left + (gx + 0.5f) * kNavCell + a;
        targetY = top - (gy + 0.5f) * kNavCell - a;
    }

    const int goal = gy * ww + gx;
    const int startIndex = sy * ww + sx;
    clearSearch();
    PathNode* startNode = newNode(sx, sy, startIndex, nullptr, goal);
    s.closedList.push_back(startNode);
    const int order[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // Neighbours may lie outside the window; jumpFrom rejects them.
    for (const auto& d : order) s.openList.push_back(newNode(sx + d[0], sy + d[1], startIndex, startNode, goal));

    if (goal != startIndex) {
        int takes = 0;
        // Every take removes a node and each kept jump point adds at most two,
        // so this bound is never the one that ends a search.
        const int maxTakes = 16 + 4 * ww * wh;
        while (!s.openList.empty()) {
            if (newestClosedIs(goal)) break;
            if (++takes > maxTakes) break;
            size_t pick = 0;
            // The first eight takes are the start's neighbours in order, as new nodes join at the
            // back. After that the lowest f goes first.
            if (takes > 8) {
                for (size_t i = 1; i < s.openList.size(); ++i)
                    if (s.openList[i]->f < s.openList[pick]->f) pick = i;
            }
            PathNode* n = s.openList[pick];
            // The direction of travel comes from the cell the node was reached from.
            int dx = sgn(n->col - n->fromIndex % ww);
            int dy = sgn(n->row - n->fromIndex / ww);
            if (dx != 0 || dy != 0) jumpFrom(n->col, n->row, n->fromIndex, n->parent, goal, dx, dy, clearance);
            eraseNode(s.openList, n);
        }
    }

    path.clear();
    path.push_back({targetX, targetY});
    // If the goal was not reached, or shares the start's cell, the path is just start and target,
    // and the result is still true.
    if (s.closedList.size() >= 2 && newestClosedIs(goal)) {
        size_t guard = s.nodeStore.size();
        // Collects turning points from the goal back to the start, leaving both out because the
        // exact positions are added instead.
        for (const PathNode* p = s.closedList.back()->parent; p && p != startNode && guard > 0;
             p = p->parent, --guard)
            path.push_back({left + (p->col + 0.5f) * kNavCell + a, top - (p->row + 0.5f) * kNavCell - a});
    }
    path.push_back(start);
    std::reverse(path.begin(), path.end());
    clearSearch();
    return true;
}

namespace {

bool gridCellOf(Vec2 p, int& col, int& row) {
    const NavState& s = g_nav;
    return cellOf(static_cast<double>(p.x) - s.gridLeft, col) && cellOf(static_cast<double>(s.gridTop) - p.y, row);
}

// Walks the grid from a to b, larger axis first, then alternating.
bool lineClear(Vec2 from, Vec2 to) {
    int c, r, tc, tr;
    if (!gridCellOf(from, c, r) || !gridCellOf(to, tc, tr)) return false;
    // From (0, 0) to (3, 1) the walk visits (1, 0), (1, 1), (2, 1) and (3, 1). The starting cell
    // itself is not tested.
    bool vertical = std::abs(tc - c) < std::abs(tr - r);
    while (c != tc || r != tr) {
        if (c != tc && r != tr) {
            if (vertical) r += sgn(tr - r);
            else c += sgn(tc - c);
            vertical = !vertical;
        } else if (c != tc) {
            c += sgn(tc - c);
        } else {
            r += sgn(tr - r);
        }
        if (navCellAt(c, r) <= 0) return false;
    }
    return true;
}

}  // namespace

void smoothPath(std::vector<Vec2>& path) {
    if (path.size() >= 3) {
        Vec2 anchor = path[0];
        size_t i = 2;
        while (i < path.size()) {
            if (lineClear(path[i], anchor)) {
                // The next point moves into index i, so i stays. With A, B, C, D, a clear A to C
                // drops B, and A is then tried against D.
                path.erase(path.begin() + static_cast<long>(i) - 1);
            } else {
                // The last point still visible becomes the new anchor and stays in the path.
                anchor = path[i - 1];
                ++i;
            }
        }
    }
    // The first point is where the unit already stands, so a path of one point becomes empty.
    if (!path.empty()) path.erase(path.begin());
}
