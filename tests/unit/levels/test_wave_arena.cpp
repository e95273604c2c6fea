// The generated defence arena fits its waves: every spawn position of the
// wave table has room for the largest enemy, the potion field and the four
// hero spots at the start are free, all of them are reachable from the
// start, and the border stands near +-1536.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>

#include "engine/Sprite.h"
#include "engine/ZeltaXMLWrapper.h"
#include "levels/LevelFile.h"
#include "levels/WaveLevel.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/NavGrid.h"
#include "world/Obstacle.h"

namespace {

constexpr float kGiantSlimeBox = 192.0f;

class WaveArena : public ::testing::Test {
protected:
    void SetUp() override {
        initSpritePool();
        worldHooks().reset();
        navState().reset();
        ZeltaXMLWrapper::destroyInstance();
        if (!std::filesystem::exists(levelFileName(kWaveLevelId))) GTEST_SKIP() << "level 31 not generated";
        ASSERT_TRUE(LevelFile(&env).load(kWaveLevelId, false));
        buildNavGrid(env);
    }
    void TearDown() override {
        navState().reset();
        ZeltaXMLWrapper::destroyInstance();
    }

    // No solid obstacle's box overlaps the square of side `size` around p.
    bool clear(Vec2 p, float size) const {
        for (const auto& o : env.obstacles) {
            if (o->collisionFlags == 0) continue;
            const Vec2 c = o->getPosition();
            if (std::fabs(c.x - p.x) < (o->boxWidth + size) / 2 && std::fabs(c.y - p.y) < (o->boxHeight + size) / 2)
                return false;
        }
        return true;
    }
    static std::pair<int, int> cellOf(Vec2 p) {
        const NavState& s = navState();
        return {static_cast<int>((p.x - s.gridLeft) / 64), static_cast<int>((s.gridTop - p.y) / 64)};
    }
    // Grid cells reachable from the start.
    std::vector<char> reachable() const {
        const NavState& s = navState();
        std::vector<char> seen(s.cells.size(), 0);
        auto [sc, sr] = cellOf(env.getPlayerSpawn());
        if (navCellAt(sc, sr) <= 0) return seen;
        std::deque<std::pair<int, int>> open{{sc, sr}};
        seen[static_cast<size_t>(sr * s.W + sc)] = 1;
        while (!open.empty()) {
            auto [c, r] = open.front();
            open.pop_front();
            for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nc = c + dc, nr = r + dr;
                if (navCellAt(nc, nr) > 0 && !seen[static_cast<size_t>(nr * s.W + nc)]) {
                    seen[static_cast<size_t>(nr * s.W + nc)] = 1;
                    open.emplace_back(nc, nr);
                }
            }
        }
        return seen;
    }
    bool reached(const std::vector<char>& seen, Vec2 p) const {
        auto [c, r] = cellOf(p);
        const NavState& s = navState();
        return c >= 0 && r >= 0 && c < s.W && r < s.H && seen[static_cast<size_t>(r * s.W + c)];
    }

    Environment env{-1024, 2048, -768};
};

TEST_F(WaveArena, EverySpawnOfEveryWaveHasRoomAndIsReachable) {
    const std::vector<char> seen = reachable();
    int points = 0;
    for (int wave = 1; wave <= kWaveCount; ++wave)
        for (const WaveEnemy& e : waveEnemies(wave)) {
            const Vec2 p{e.x, e.y};
            EXPECT_TRUE(clear(p, kGiantSlimeBox)) << "wave " << wave << " at " << e.x << ", " << e.y;
            EXPECT_TRUE(reached(seen, p)) << "wave " << wave << " at " << e.x << ", " << e.y;
            ++points;
        }
    EXPECT_EQ(points, 95);   // the whole table was walked
}

TEST_F(WaveArena, StartPotionFieldAndBorderFit) {
    const Vec2 start = env.getPlayerSpawn();
    EXPECT_LE(start.length(), 64.0f);
    const std::vector<char> seen = reachable();
    for (Vec2 spot : {Vec2{-50, 50}, Vec2{50, 50}, Vec2{-50, -50}, Vec2{50, -50}}) {
        EXPECT_TRUE(clear(start + spot, 64.0f));
        EXPECT_TRUE(reached(seen, start + spot));
    }
    // Potions fall anywhere in |x|, |y| <= 150 and must be picked up there.
    EXPECT_TRUE(clear({0, 0}, 300.0f));
    for (float x = -150; x <= 150; x += 50)
        for (float y = -150; y <= 150; y += 50) EXPECT_TRUE(reached(seen, {x, y})) << x << ", " << y;

    // The outermost solid blocks stand near +-1536 on every side.
    float left = 0, right = 0, bottom = 0, top = 0;
    for (const auto& o : env.obstacles) {
        const Vec2 c = o->getPosition();
        left = std::fmin(left, c.x);
        right = std::fmax(right, c.x);
        bottom = std::fmin(bottom, c.y);
        top = std::fmax(top, c.y);
    }
    for (float edge : {-left, right, -bottom, top}) EXPECT_NEAR(edge, 1536.0f, 64.0f);

    int inUse = 0;
    for (const auto& s : spritePool()) inUse += s.inUse;
    EXPECT_LE(inUse, kSpritePoolSize / 4);  // twelve enemies, four heroes and their effects need the rest
}

}  // namespace
