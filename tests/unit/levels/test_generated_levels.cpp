#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "engine/ZeltaXMLWrapper.h"
#include "levels/LevelFile.h"
#include "unit/levels/GeneratedLevelFixture.h"
#include "world/Environment.h"
#include "world/NavGrid.h"

namespace {

// The files levelgen writes at build time: each loads without a skipped
// object, is closed by its border and gives the heroes room at the start.
class GeneratedLevel : public GeneratedLevelFixture<::testing::TestWithParam<int>> {};

TEST_P(GeneratedLevel, LoadsCleanlyClosedAndReachable) {
    const int id = GetParam();
    if (!std::filesystem::exists(levelFileName(id))) GTEST_SKIP() << "not generated: " << levelFileName(id);
    Environment env(-1024, 2048, -768);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LevelFile(&env).load(id, false));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(env.tiles.empty());
    EXPECT_FALSE(env.props.empty());
    EXPECT_FALSE(env.obstacles.empty());
    int inUse = 0;
    for (const auto& s : spritePool()) inUse += s.inUse;
    EXPECT_LE(inUse, kSpritePoolSize / 2);  // the rest is for heroes, enemies and effects

    buildNavGrid(env);
    const NavState& s = navState();
    ASSERT_GT(s.W, 0);
    Vec2 spawn = env.getPlayerSpawn();
    int sc = static_cast<int>((spawn.x - s.gridLeft) / 64), sr = static_cast<int>((s.gridTop - spawn.y) / 64);
    ASSERT_GT(navCellAt(sc, sr), 0) << "start blocked";
    std::vector<char> seen(s.cells.size(), 0);
    std::deque<std::pair<int, int>> open{{sc, sr}};
    seen[sr * s.W + sc] = 1;
    int reached = 0;
    while (!open.empty()) {
        auto [c, r] = open.front();
        open.pop_front();
        ++reached;
        ASSERT_FALSE(c == 0 || r == 0 || c == s.W - 1 || r == s.H - 1) << "border open at " << c << "," << r;
        for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nc = c + dc, nr = r + dr;
            if (navCellAt(nc, nr) > 0 && !seen[nr * s.W + nc]) {
                seen[nr * s.W + nc] = 1;
                open.emplace_back(nc, nr);
            }
        }
    }
    EXPECT_GE(reached, 100);

    // A hero's search from the start to a free cell a few cells away finds a path.
    getCamera().setZoom(0.7f);
    std::vector<Vec2> path;
    ASSERT_TRUE(findPath(spawn, path, 1, 1, spawn.x + 320, spawn.y, spawn.x, spawn.y));
    EXPECT_EQ(path.back(), Vec2(spawn.x + 320, spawn.y));
}

INSTANTIATE_TEST_SUITE_P(Levels, GeneratedLevel, ::testing::Values(1, 2, 3, 4, 31));

}  // namespace
