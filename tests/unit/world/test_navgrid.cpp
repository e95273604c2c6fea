#include <chrono>
#include <cmath>

#include "WorldFixture.h"
#include "world/Environment.h"

namespace {

class NavTest : public WorldTest {};

TEST_F(NavTest, GridSpansTheLevelBoundsWithAMargin) {
    Environment env(-1024, 2048, -768);
    buildNavGrid(env);
    const NavState& s = navState();
    EXPECT_EQ(s.W, 51);
    EXPECT_EQ(s.H, 27);
    EXPECT_FLOAT_EQ(s.gridLeft, -1088);
    EXPECT_FLOAT_EQ(s.gridRight, 2176);
    EXPECT_FLOAT_EQ(s.gridBottom, -896);
    EXPECT_FLOAT_EQ(s.gridTop, 832);
    EXPECT_EQ(navCellAt(0, 0), 8);
    EXPECT_EQ(navCellAt(50, 0), 1);   // right edge
    EXPECT_EQ(navCellAt(10, 26), 1);  // bottom edge
    EXPECT_EQ(navCellAt(45, 0), 6);
}

TEST_F(NavTest, ClearanceIsTheLargestFreeSquare) {
    drawGrid({
        "..........",
        "..........",
        "..........",
        ".....#....",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
    });
    struct Case { int col, row, clearance; };
    for (Case c : {Case{0, 0, 5}, Case{0, 4, 6}, Case{2, 1, 3}, Case{6, 0, 4}, Case{9, 9, 1}, Case{5, 3, 0},
                   Case{1, 4, 6}, Case{0, 1, 5}})
        EXPECT_EQ(navCellAt(c.col, c.row), c.clearance) << c.col << "," << c.row;
    EXPECT_EQ(navCellAt(-1, 0), 0);
    EXPECT_EQ(navCellAt(10, 0), 0);
}

TEST_F(NavTest, SolidObstaclesBlockTheCellsWhoseCentresTheyCover) {
    Environment env(0, 1024, -512);
    env.addObstacle(1, 64, 64, 27, 128, 128, 256, 0, 0, 0, 2, 0, 1, 0);    // solid
    env.addObstacle(4, 128, 128, 16, 128, 128, 640, 0, 0, 0, 1, 0, 1, 0);  // passable decoration
    env.addObstacle(4, 128, 128, 23, 128, 128, 768, 0, 0, 0, 1, 0, 1, 0);  // crate
    buildNavGrid(env);
    const NavState& s = navState();
    int blocked = 0;
    for (int v : s.cells) blocked += v == 0;
    EXPECT_EQ(blocked, 4);  // 2 x 2 under the solid block only
    int c, r;
    cellOfPoint({224, 32}, c, r);
    EXPECT_EQ(navCellAt(c, r), 0);
    cellOfPoint({640, 32}, c, r);
    EXPECT_GT(navCellAt(c, r), 0);
}

TEST_F(NavTest, FootprintMarksAndFreesClippedToTheGrid) {
    drawGrid({"......", "......", "......", "......"});
    Environment env(0, 0, 0);
    Obstacle* wall = env.addObstacle(1, 64, 64, 27, 256, 256, 0, 0, 0, 0, 1, 0, 1, 0);  // hangs off the corner
    markNavFootprint(*wall, true);
    EXPECT_EQ(navCellAt(0, 0), 0);
    EXPECT_EQ(navCellAt(1, 1), 0);
    EXPECT_GT(navCellAt(2, 0), 0);
    markNavFootprint(*wall, false);
    EXPECT_EQ(navCellAt(0, 0), 1);  // freed cells get clearance 1 only
    EXPECT_EQ(navCellAt(2, 2), 2);

    navState().reset();  // an empty grid takes marks harmlessly
    markNavFootprint(*wall, true);
    std::vector<Vec2> path{{1, 2}};
    EXPECT_FALSE(findPath({0, 0}, path, 1, 1, 10, 10, 0, 0));
    EXPECT_EQ(path.size(), 1u);
}

const std::vector<std::string> kRoom = {
    "############",
    "#..........#",
    "#..........#",
    "#....#.....#",
    "#....#.....#",
    "#....#.....#",
    "#..........#",
    "############",
};

TEST_F(NavTest, SameCellGivesTheTargetAlone) {
    drawGrid(kRoom);
    std::vector<Vec2> path;
    Vec2 start = cellCentre(2, 2);
    ASSERT_TRUE(findPath(start, path, 1, 1, start.x + 10, start.y - 10, 384, -256));
    smoothPath(path);
    ASSERT_EQ(path.size(), 1u);
    EXPECT_EQ(path[0], Vec2(start.x + 10, start.y - 10));
}

TEST_F(NavTest, PathGoesAroundAWallThroughFreeCells) {
    drawGrid(kRoom);
    std::vector<Vec2> path;
    Vec2 start = cellCentre(3, 4), target = cellCentre(8, 4);
    ASSERT_TRUE(findPath(start, path, 1, 1, target.x, target.y, 384, -256));
    ASSERT_GE(path.size(), 3u);  // not the straight line through the wall
    EXPECT_EQ(path.front(), start);
    EXPECT_EQ(path.back(), target);
    for (Vec2 p : path) {
        int c, r;
        cellOfPoint(p, c, r);
        EXPECT_GT(navCellAt(c, r), 0) << c << "," << r;
    }
    smoothPath(path);
    EXPECT_EQ(path.back(), target);
    EXPECT_FALSE(path.front() == start);  // the start is dropped
}

TEST_F(NavTest, SmoothingDropsCornersInSightAndKeepsTheOneAWallNeeds) {
    drawGrid(kRoom);
    // Over the wall at column 5: from the start only (4, 2) is in sight
    // without crossing it; from (4, 2) the target is.
    std::vector<Vec2> path{cellCentre(3, 4), cellCentre(4, 2), cellCentre(6, 2), cellCentre(7, 3), cellCentre(8, 4)};
    smoothPath(path);
    EXPECT_EQ(path, (std::vector<Vec2>{cellCentre(4, 2), cellCentre(8, 4)}));

    std::vector<Vec2> open{cellCentre(1, 1), cellCentre(2, 2), cellCentre(3, 1)};
    smoothPath(open);
    EXPECT_EQ(open, std::vector<Vec2>{cellCentre(3, 1)});  // all in sight: the target alone
}

TEST_F(NavTest, TargetOutsideTheWindowLeavesThePathAlone) {
    drawGrid(kRoom);
    std::vector<Vec2> path{{5, 5}, {6, 6}};
    EXPECT_FALSE(findPath(cellCentre(2, 2), path, 1, 1, 5000, -200, 384, -256));
    EXPECT_EQ(path, (std::vector<Vec2>{{5, 5}, {6, 6}}));
}

TEST_F(NavTest, UnreachableTargetGivesAStraightLine) {
    drawGrid({
        "##########",
        "#...#....#",
        "#...#....#",
        "#...#....#",
        "##########",
    });
    std::vector<Vec2> path;
    Vec2 start = cellCentre(2, 2), target = cellCentre(7, 2);
    ASSERT_TRUE(findPath(start, path, 1, 1, target.x, target.y, 320, -160));
    EXPECT_EQ(path, (std::vector<Vec2>{start, target}));
}

TEST_F(NavTest, ClickInsideAnObstacleWalksToTheRingCellNearestTheHero) {
    drawGrid({
        "############",
        "#..........#",
        "#...###....#",
        "#...###....#",
        "#...###....#",
        "#..........#",
        "############",
    });
    std::vector<Vec2> path;
    Vec2 start = cellCentre(8, 3);
    Vec2 click = cellCentre(5, 3);  // the middle of the block
    ASSERT_TRUE(findPath(start, path, 1, 1, click.x, click.y, 384, -224));
    EXPECT_EQ(path.back(), cellCentre(7, 3));  // east face, not the first ring cell
}

TEST_F(NavTest, NoCellWideEnoughEndsTheSearch) {
    drawGrid(kRoom);
    std::vector<Vec2> path{{1, 1}};
    Vec2 start = cellCentre(2, 2), target = cellCentre(8, 5);
    EXPECT_FALSE(findPath(start, path, 8, 1, target.x, target.y, 384, -256));
    EXPECT_EQ(path.size(), 1u);
}

// Random grids, starts and goals: every search ends, stays in bounds (the
// test build runs under AddressSanitizer) and yields straight or diagonal
// runs over free cells.
TEST_F(NavTest, RandomisedSearchesEndAndRunThroughFreeCells) {
    srand15(20261218);
    auto rnd = [](int n) { return rand15() % n; };
    int found = 0, searches = 0;
    for (int round = 0; round < 1500; ++round) {
        int w = 2 + rnd(28), h = 2 + rnd(20);
        int density = rnd(55);
        std::vector<std::string> rows(h, std::string(w, '.'));
        for (auto& row : rows)
            for (char& ch : row)
                if (rnd(100) < density) ch = '#';
        drawGrid(rows);
        getCamera().zoom = 0.5f + rnd(150) / 100.0f;
        const int clearance = 1 + (rnd(4) == 0 ? rnd(3) : 0);
        for (int q = 0; q < 6; ++q) {
            Vec2 start{rnd(w * 64 + 256) - 128.0f, -(rnd(h * 64 + 256) - 128.0f)};
            Vec2 target{rnd(w * 64 + 256) - 128.0f, -(rnd(h * 64 + 256) - 128.0f)};
            Vec2 view{rnd(w * 64 + 512) - 256.0f, -(rnd(h * 64 + 512) - 256.0f)};
            std::vector<Vec2> path{{-7, -7}};
            ++searches;
            bool ok = findPath(start, path, clearance, 0.5f + rnd(3) / 2.0f, target.x, target.y, view.x, view.y);
            EXPECT_TRUE(navState().openList.empty() && navState().closedList.empty());
            if (!ok) {
                ASSERT_EQ(path.size(), 1u);
                continue;
            }
            ASSERT_GE(path.size(), 2u);
            EXPECT_EQ(path.front(), start);
            if (path.size() == 2) continue;  // reached at once, or the straight-line fallback
            ++found;
            const float a = (clearance - 1) * 32.0f;
            // The ends are placed in cells as the search places them: by
            // truncation from the window's corner, the start by the unit's
            // top-left cell, a clicked goal by the click itself.
            const NavState& s = navState();
            auto windowCell = [&](Vec2 p, int& c, int& r) {
                c = s.windowColumn + static_cast<int>((p.x - s.windowOrigin.x) / 64.0f);
                r = s.windowRow + static_cast<int>((s.windowOrigin.y - p.y) / 64.0f);
            };
            auto cellOf = [&](size_t i, int& c, int& r) {
                Vec2 p{path[i].x - a, path[i].y + a};
                if (i == 0) {
                    windowCell(p, c, r);
                } else if (i + 1 == path.size()) {
                    if (path[i] == target) windowCell(path[i], c, r);
                    else windowCell(p, c, r);  // moved to a ring cell
                } else {
                    cellOfPoint(p, c, r);
                }
            };
            // Each run between waypoints is a straight or diagonal line of cells free for the unit.
            for (size_t i = 0; i + 1 < path.size(); ++i) {
                int c0, r0, c1, r1;
                cellOf(i, c0, r0);
                cellOf(i + 1, c1, r1);
                int dc = c1 - c0, dr = r1 - r0;
                ASSERT_TRUE(dc == 0 || dr == 0 || std::abs(dc) == std::abs(dr)) << dc << "," << dr;
                int sc = (dc > 0) - (dc < 0), sr = (dr > 0) - (dr < 0);
                for (int c = c0, r = r0;; c += sc, r += sr) {
                    if (i > 0 || c != c0 || r != r0) {
                        ASSERT_GE(navCellAt(c, r), clearance) << c << "," << r;
                    }
                    if (c == c1 && r == r1) break;
                }
            }
            // Smoothing keeps the target and only drops waypoints: what is
            // left is the path without its start, thinned, in walking order.
            std::vector<Vec2> smooth = path;
            smoothPath(smooth);
            ASSERT_FALSE(smooth.empty());
            EXPECT_EQ(smooth.back(), path.back());
            size_t next = 1;
            for (Vec2 p : smooth) {
                while (next < path.size() && !(path[next] == p)) ++next;
                ASSERT_LT(next, path.size()) << "a waypoint that was not on the path, or out of order";
                ++next;
            }
        }
    }
    EXPECT_GT(found, searches / 20);  // the fixture does exercise real searches
}

}  // namespace
