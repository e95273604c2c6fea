// The generated tutorial level against its script: each section is closed
// until its crate or gate goes, the walls the script drops close the way
// back, and every spot the script uses stands free. Reachability is read from
// the game's own navigation grid after each change, made through the same
// calls the script makes.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <vector>

#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "engine/ZeltaXMLWrapper.h"
#include "levels/LevelFile.h"
#include "unit/levels/GeneratedLevelFixture.h"
#include "levels/ScriptKit.h"
#include "levels/Tutorial.h"
#include "world/Environment.h"
#include "world/NavGrid.h"

namespace {

struct Cell {
    int col = 0, row = 0;
};

Cell cellAt(Vec2 p) {
    const NavState& s = navState();
    return {static_cast<int>((p.x - s.gridLeft) / 64.0f), static_cast<int>((s.gridTop - p.y) / 64.0f)};
}

bool freeAt(Vec2 p) {
    const Cell c = cellAt(p);
    return navCellAt(c.col, c.row) > 0;
}

// The cells a walker starting at `from` can reach, 4-connected over free cells.
class Reach {
public:
    explicit Reach(Vec2 from) {
        const NavState& s = navState();
        seen_.assign(s.cells.size(), 0);
        const Cell c = cellAt(from);
        if (navCellAt(c.col, c.row) <= 0) return;
        std::deque<Cell> open{c};
        seen_[index(c)] = 1;
        while (!open.empty()) {
            const Cell at = open.front();
            open.pop_front();
            for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const Cell n{at.col + dc, at.row + dr};
                if (navCellAt(n.col, n.row) > 0 && !seen_[index(n)]) {
                    seen_[index(n)] = 1;
                    open.push_back(n);
                }
            }
        }
    }
    bool has(Vec2 p) const {
        const Cell c = cellAt(p);
        const NavState& s = navState();
        return c.col >= 0 && c.row >= 0 && c.col < s.W && c.row < s.H && seen_[index(c)];
    }
    // Whether any reached cell's centre satisfies `where`.
    template <typename F>
    bool any(F where) const {
        const NavState& s = navState();
        for (int r = 0; r < s.H; ++r)
            for (int c = 0; c < s.W; ++c)
                if (seen_[static_cast<size_t>(r * s.W + c)] &&
                    where(Vec2{s.gridLeft + (c + 0.5f) * 64.0f, s.gridTop - (r + 0.5f) * 64.0f}))
                    return true;
        return false;
    }

private:
    size_t index(Cell c) const { return static_cast<size_t>(c.row * navState().W + c.col); }
    std::vector<char> seen_;
};

const Vec2 kBoards[] = {{96, -896}, {160, -896}};
const Vec2 kFirstSlimes{1344, -320};
const Vec2 kLastSlimes[] = {{2582, -288}, {2532, -328}, {2532, -288}};
const Vec2 kPortal{2368, -1312};

bool reachesAnyOf(const Reach& r, std::initializer_list<Vec2> spots) {
    for (Vec2 p : spots)
        if (r.has(p)) return true;
    return false;
}

class TutorialLevel : public GeneratedLevelFixture<> {};

TEST_F(TutorialLevel, EachSectionOpensOnlyWithItsCrateOrGateAndClosesBehind) {
    ASSERT_TRUE(std::filesystem::exists(levelFileName(kTutorialLevelId))) << "levelgen writes it at build time";
    Environment env(-1024, 2048, -768);
    ASSERT_TRUE(LevelFile(&env).load(kTutorialLevelId, false));
    int inUse = 0;
    for (const auto& s : spritePool()) inUse += s.inUse;
    EXPECT_LE(inUse, kSpritePoolSize / 2);
    buildNavGrid(env);
    ASSERT_GT(navState().W, 0);

    const Vec2 start = env.getPlayerSpawn();
    EXPECT_LT(start.x, -512.0f);
    EXPECT_GT(start.y, -700.0f);
    ASSERT_TRUE(freeAt(start));

    // Step 1: the crate, placed as the script places it, blocks the corridor
    // (counted as blocking here: it is what stops the hero).
    const Vec2 crateSite{-608, -896};
    ASSERT_TRUE(freeAt(crateSite));
    Obstacle* crate = env.addObstacle(4, 128, 128, 23, 128, 128, crateSite.x, crateSite.y, 0, 0, 1, 0, 1, 0);
    EXPECT_EQ(crate->durability, 1) << "the crate can be broken";
    markNavFootprint(*crate, true);
    {
        Reach r(start);
        EXPECT_TRUE(r.any([](Vec2 p) { return p.y < -700.0f; })) << "a way south";
        EXPECT_TRUE(r.has({-672 - 64, -896})) << "the corridor west of the crate";
        EXPECT_FALSE(r.any([](Vec2 p) { return p.x > -512.0f; }));
        EXPECT_FALSE(reachesAnyOf(r, {kBoards[0], kFirstSlimes, kLastSlimes[0], kPortal}));
    }

    // Steps 3 to 5: the crate goes, the hero walks east, two walls close the way back.
    markNavFootprint(*crate, false);
    {
        Reach r(start);
        EXPECT_TRUE(r.has(kBoards[0]) && r.has(kBoards[1]));
        EXPECT_TRUE(freeAt({-640, -944}) && freeAt({-640, -880})) << "the step-5 wall sites";
        EXPECT_FALSE(reachesAnyOf(r, {kFirstSlimes, kLastSlimes[0], kPortal}));
    }
    addScriptWall(&env, -640, -944);
    addScriptWall(&env, -640, -880);
    EXPECT_FALSE(Reach(kBoards[0]).has(start));
    EXPECT_TRUE(freeAt(kBoards[0]) && freeAt(kBoards[1]));

    // Steps 15 and 16: gate 1 opens north into the open ground, then closes.
    EXPECT_EQ(openPassage(&env, 128, 320, -544, -544), 3);
    {
        Reach r(kBoards[0]);
        EXPECT_TRUE(r.has(kFirstSlimes));
        EXPECT_TRUE(r.any([](Vec2 p) { return p.y > -450.0f && p.x > 512.0f; }));
        EXPECT_FALSE(r.has(start));
        EXPECT_FALSE(reachesAnyOf(r, {kLastSlimes[0], kLastSlimes[1], kLastSlimes[2], kPortal}));
    }
    for (float x : {128.0f, 224.0f, 320.0f}) {
        EXPECT_TRUE(freeAt({x, -544})) << x;
        addScriptWall(&env, x, -544);
    }
    EXPECT_FALSE(Reach(kFirstSlimes).has(kBoards[0]));

    // Steps 20 and 21: gate 2 opens east into the last room, then closes.
    EXPECT_EQ(openPassage(&env, 1664, 1664, -448, -256), 3);
    {
        Reach r(kFirstSlimes);
        for (Vec2 p : kLastSlimes) EXPECT_TRUE(r.has(p)) << p.x << "," << p.y;
        EXPECT_TRUE(r.any([](Vec2 p) { return p.x > 2100.0f; }));
        EXPECT_FALSE(r.has(kPortal));
    }
    for (float y : {-256.0f, -352.0f, -448.0f}) addScriptWall(&env, 1664, y);
    EXPECT_FALSE(Reach(kLastSlimes[0]).has(kFirstSlimes));

    // Step 22: gate 3 opens south to the portal.
    EXPECT_EQ(openPassage(&env, 2592, 2784, -704, -704), 3);
    EXPECT_TRUE(Reach(kLastSlimes[0]).has(kPortal));
    EXPECT_TRUE(freeAt(kPortal));
}

}  // namespace
