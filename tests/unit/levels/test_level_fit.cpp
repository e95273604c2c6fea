// The generated story levels fit their scripts. Each row is typed from what
// the script needs (not read from levelgen): gates that hold only solid
// blocks and seal their passage, points on free cells that become reachable
// exactly when the gates before them open, zones in file order on the right
// side of their gates, wall sites that are free and close their gap, a few
// traps off the way, and room left in the sprite pool. Copies of a file with
// one fault must fail the same check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/ZeltaXMLWrapper.h"
#include "levels/LevelFile.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/NavGrid.h"
#include "world/Obstacle.h"

namespace {

struct Rect {
    float x1, x2, y1, y2;  // bounds included; x1 == x2 for a zero-width gate
};

// Reachable once the first `stage` gates are open and not before.
struct Spot {
    const char* what;
    Vec2 at;
    int stage;
};

// The zone at a file position meets reachable ground first at `stage`.
struct ZoneStage {
    size_t index;
    int stage;
};

struct LevelFit {
    int levelId;
    const char* name;
    Rect startWestOf;               // the start lies west of this gate
    std::vector<Vec2> boards;       // offsets from the start
    std::vector<Rect> gates;        // in the order the script opens them
    std::vector<Spot> spots;
    size_t minZones;
    std::vector<ZoneStage> zones;
    std::vector<Vec2> wallSites;    // 128 x 128 walls the script adds
    int wallStage;                  // gates open when the walls close
    std::vector<Vec2> walledOff;    // cut off from the start once walled
    Vec2 goal;                      // behind every zone line
    // Props a script finds by sheet frame and exact position.
    struct PropAt {
        int frame;
        Vec2 at;
        int itemType;
    };
    std::vector<PropAt> props{};
};

std::vector<Spot> spotsAt(const char* what, std::initializer_list<Vec2> points, int stage) {
    std::vector<Spot> out;
    for (Vec2 p : points) out.push_back({what, p, stage});
    return out;
}

template <typename T>
std::vector<T> joined(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Wolf forest: gates 1-3 by counts, the arena walled behind the party, the
// waves on its floor, the Wolf behind the den gate.
LevelFit wolfForest() {
    const std::initializer_list<Vec2> wavePoints = {
        {12000, -1260}, {12000, -2230}, {12940, -1260}, {12940, -2230}, {11968, -1248},
        {12960, -2240}, {12960, -1248}, {12860, -2200}, {11968, -2200}, {12940, -1248},
        {11968, -2240}, {12000, -2200}, {12940, -2200}, {12000, -1248}};
    std::vector<Vec2> walls;
    for (float x : {11648.0f, 11744.0f, 11840.0f})
        for (float y : {-1632.0f, -1728.0f, -1824.0f, -1920.0f}) walls.push_back({x, y});
    return {
        2,
        "wolf forest",
        {576, 768, -128, 64},
        {{-190, 100}, {-170, 0}},
        {{576, 768, -128, 64}, {6208, 6528, -448, -256}, {9152, 9344, -1728, -1408}, {13088, 13088, -1680, -1488}},
        joined<Spot>({spotsAt("wave point", wavePoints, 3),
                      spotsAt("arena floor", {{11932, -1750}, {12544, -1750}}, 3),
                      spotsAt("the Wolf's spot", {{13216, -1568}}, 4)}),
        8,
        {{4, 1}, {7, 2}},
        walls,
        3,
        std::vector<Vec2>(wavePoints),
        {13216, -1568},
    };
}

// Forest crystals: gates 1-3 open as the spawners fall, gate 4 of three
// blocks where the arena walls later stand; the altar in the arena.
LevelFit forestCrystals() {
    LevelFit fit{
        3,
        "forest crystals",
        {-160, 32, 384, 576},
        {{-70, -100}, {-270, -100}},
        {{-160, 32, 384, 576}, {2912, 3104, 1664, 1856}, {5984, 6080, 640, 896}, {9280, 9536, -96, 0}},
        joined<Spot>({spotsAt("first spawner site", {{2816, 1408}}, 1),
                      spotsAt("second spawner site", {{5504, 768}}, 2),
                      spotsAt("third spawner site", {{9248, 480}}, 3),
                      spotsAt("the altar", {{9184, -816}, {9184, -100}}, 4)}),
        11,
        {{3, 1}, {7, 2}, {10, 3}},
        {},  // the arena walls stand where gate 4 stood
        4,
        {},
        {9184, -816},
    };
    fit.props = {{20, {9184, -816}, 0}};
    return fit;
}

// Desert chase: gate 1 at 2.5 s, a gate on each of the Snake's three
// flights, the arena entry walled once the party is in.
LevelFit desertChase() {
    return {
        4,
        "desert chase",
        {-1472, -1280, -256, 0},
        {{-190, 100}, {-170, 0}},
        {{-1472, -1280, -256, 0}, {1344, 1600, -736, -640}, {4608, 4800, -192, 64}, {7936, 8032, 256, 608}},
        joined<Spot>({spotsAt("the Snake's spot", {{1344, -192}}, 1),
                      spotsAt("first flight and hole", {{1632, -1024}, {3712, 0}}, 2),
                      spotsAt("second flight and hole", {{4960, -96}, {7526, -96}}, 3),
                      spotsAt("third flight and hole", {{8224, 320}, {11072, 1376}}, 4),
                      spotsAt("arena floor", {{10112, 512}, {12000, 1900}}, 4)}),
        14,
        {{2, 1}, {6, 2}, {9, 3}, {13, 4}},
        {{10528, 384}, {10624, 384}, {10720, 384}, {10816, 384}},
        4,
        {{11072, 1376}},
        {11072, 1376},
    };
}

bool inRect(Vec2 p, const Rect& r) { return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2; }

class Fit {
public:
    explicit Fit(int levelId) {
        initSpritePool();
        worldHooks().reset();
        navState().reset();
        ZeltaXMLWrapper::destroyInstance();
        loaded = LevelFile(&env).load(levelId, false);
        if (loaded) buildNavGrid(env);
    }
    ~Fit() {
        navState().reset();
        ZeltaXMLWrapper::destroyInstance();
    }

    // Every problem found; empty when the file fits.
    std::vector<std::string> problems(const LevelFit& fit) {
        std::vector<std::string> out;
        auto fail = [&out](const std::string& what) { out.push_back(what); };
        if (!loaded) return {"no level file"};
        const Vec2 start = env.getPlayerSpawn();
        if (start.x >= fit.startWestOf.x1) fail("start not west of the first gate");

        for (size_t g = 0; g < fit.gates.size(); ++g) {
            int blocks = 0;
            for (const auto& o : env.obstacles) {
                if (!inRect(o->getPosition(), fit.gates[g])) continue;
                ++blocks;
                if (o->collisionFlags == 0) fail("gate " + std::to_string(g + 1) + " holds a passable obstacle");
            }
            if (blocks == 0) fail("gate " + std::to_string(g + 1) + " is empty");
        }

        std::vector<Spot> spots = fit.spots;
        for (Vec2 b : fit.boards) spots.push_back({"board", start + b, 0});
        for (const Spot& s : spots)
            if (cellValue(s.at) < 1) fail(std::string(s.what) + " not on a free cell");

        // Stage by stage as the gates open.
        const int stages = static_cast<int>(fit.gates.size());
        std::vector<std::vector<char>> seen;
        for (int stage = 0; stage <= stages; ++stage) {
            if (stage > 0) openGate(fit.gates[static_cast<size_t>(stage - 1)]);
            seen.push_back(reachable(start, {}));
        }
        for (const Spot& s : spots) {
            const std::string where = " (" + std::to_string(s.at.x) + ", " + std::to_string(s.at.y) + ")";
            if (!reached(seen[static_cast<size_t>(s.stage)], s.at)) fail(std::string(s.what) + " unreachable" + where);
            if (s.stage > 0 && reached(seen[static_cast<size_t>(s.stage - 1)], s.at))
                fail(std::string(s.what) + " reachable too early" + where);
        }

        const auto& zones = env.triggerObjects;
        if (zones.size() < fit.minZones) fail("too few zones");
        for (const ZoneStage& z : fit.zones) {
            if (z.index >= zones.size()) continue;
            const TriggerObject& zone = *zones[z.index];
            const std::string name = "zone " + std::to_string(z.index);
            if (!lineMeets(seen[static_cast<size_t>(z.stage)], zone)) fail(name + " unreachable");
            if (z.stage > 0 && lineMeets(seen[static_cast<size_t>(z.stage - 1)], zone)) fail(name + " reachable too early");
        }
        // With every gate open, no way to the goal passes a zone uncrossed.
        for (size_t i = 0; i < zones.size(); ++i)
            if (reached(reachable(start, lineCells(*zones[i])), fit.goal))
                fail("zone " + std::to_string(i) + " does not span its corridor");

        if (!fit.wallSites.empty()) {
            for (Vec2 w : fit.wallSites)
                if (!boxFree(w, 128.0f)) fail("wall site not free");
            buildNavGrid(env);
            for (int g = 0; g < fit.wallStage; ++g) openGate(fit.gates[static_cast<size_t>(g)]);
            for (Vec2 w : fit.wallSites) blockBox(w, 128.0f);
            const std::vector<char> walled = reachable(start, {});
            for (Vec2 p : fit.walledOff)
                if (reached(walled, p)) fail("the walls leave a gap");
        }

        for (const LevelFit::PropAt& want : fit.props) {
            bool found = false;
            for (const auto& p : env.props)
                if (p->getFrame() == want.frame && p->getPosition() == want.at) {
                    found = true;
                    if (p->itemType != want.itemType) fail("prop " + std::to_string(want.frame) + " of another item type");
                }
            if (!found) fail("prop " + std::to_string(want.frame) + " missing");
        }

        int traps = 0;
        for (const auto& t : env.getTrapList()) {
            ++traps;
            const Vec2 at{t->getX(), t->getY()};
            bool near = (at - start).length() < 256.0f;
            for (const Spot& s : spots) near = near || (at - s.at).length() < 256.0f;
            for (const Rect& g : fit.gates) near = near || inRect(at, {g.x1 - 256, g.x2 + 256, g.y1 - 256, g.y2 + 256});
            if (near) fail("a trap on the way");
        }
        if (traps < 2) fail("too few traps");

        int inUse = 0;
        for (const auto& s : spritePool()) inUse += s.inUse;
        if (inUse > kSpritePoolSize / 2) fail("more than half the sprite pool");
        return out;
    }

private:
    int index(int c, int r) const { return r * navState().W + c; }
    std::pair<int, int> cellOf(Vec2 p) const {
        const NavState& s = navState();
        return {static_cast<int>(std::floor((p.x - s.gridLeft) / kNavCell)),
                static_cast<int>(std::floor((s.gridTop - p.y) / kNavCell))};
    }
    int cellValue(Vec2 p) const {
        auto [c, r] = cellOf(p);
        return navCellAt(c, r);
    }
    void openGate(const Rect& g) {
        for (const auto& o : env.obstacles)
            if (inRect(o->getPosition(), g)) markNavFootprint(*o, false);
    }
    void blockBox(Vec2 at, float size) {
        NavState& s = navState();
        for (int r = 0; r < s.H; ++r)
            for (int c = 0; c < s.W; ++c) {
                const float cx = s.gridLeft + (c + 0.5f) * kNavCell, cy = s.gridTop - (r + 0.5f) * kNavCell;
                if (std::fabs(cx - at.x) < size / 2 && std::fabs(cy - at.y) < size / 2) s.cells[static_cast<size_t>(index(c, r))] = 0;
            }
    }
    bool boxFree(Vec2 at, float size) const {
        for (const auto& o : env.obstacles) {
            if (o->collisionFlags == 0) continue;
            const Vec2 c = o->getPosition();
            if (std::fabs(c.x - at.x) < (o->boxWidth + size) / 2 && std::fabs(c.y - at.y) < (o->boxHeight + size) / 2)
                return false;
        }
        return true;
    }
    // The cells a zone line passes through.
    std::vector<int> lineCells(const TriggerObject& zone) const {
        std::vector<int> out;
        const Vec2 a = zone.getStart(), b = zone.getEnd();
        const int steps = static_cast<int>((b - a).length() / 8.0f) + 1;
        for (int i = 0; i <= steps; ++i) {
            const Vec2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
            auto [c, r] = cellOf(p);
            if (navCellAt(c, r) > 0) out.push_back(index(c, r));
        }
        return out;
    }
    bool lineMeets(const std::vector<char>& seen, const TriggerObject& zone) const {
        for (int i : lineCells(zone))
            if (seen[static_cast<size_t>(i)]) return true;
        return false;
    }
    std::vector<char> reachable(Vec2 from, const std::vector<int>& blocked) const {
        const NavState& s = navState();
        std::vector<char> seen(s.cells.size(), 0);
        for (int i : blocked) seen[static_cast<size_t>(i)] = 2;
        auto [sc, sr] = cellOf(from);
        if (navCellAt(sc, sr) <= 0 || seen[static_cast<size_t>(index(sc, sr))]) return seen;
        std::deque<std::pair<int, int>> open{{sc, sr}};
        seen[static_cast<size_t>(index(sc, sr))] = 1;
        while (!open.empty()) {
            auto [c, r] = open.front();
            open.pop_front();
            for (auto [dc, dr] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nc = c + dc, nr = r + dr;
                if (navCellAt(nc, nr) <= 0 || seen[static_cast<size_t>(index(nc, nr))]) continue;
                seen[static_cast<size_t>(index(nc, nr))] = 1;
                open.emplace_back(nc, nr);
            }
        }
        for (char& v : seen) v = v == 1;
        return seen;
    }
    bool reached(const std::vector<char>& seen, Vec2 p) const {
        auto [c, r] = cellOf(p);
        const NavState& s = navState();
        return c >= 0 && r >= 0 && c < s.W && r < s.H && seen[static_cast<size_t>(index(c, r))];
    }

    Environment env{-1024, 2048, -768};
    bool loaded = false;
};

const LevelFit kLevels[] = {wolfForest(), forestCrystals(), desertChase()};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text of the n-th element named `tag` (0-based), or npos.
std::pair<size_t, size_t> element(const std::string& text, const std::string& tag, int n) {
    size_t at = 0;
    for (int i = 0;; ++i) {
        at = text.find("<" + tag + ">", at);
        if (at == std::string::npos) return {at, 0};
        const size_t end = text.find("</" + tag + ">", at) + tag.size() + 3;
        if (i == n) return {at, end - at};
        at = end;
    }
}

TEST(LevelFit, GeneratedStoryLevelsFitTheirScripts) {
    for (const LevelFit& fit : kLevels) {
        SCOPED_TRACE(fit.name);
        ASSERT_TRUE(std::filesystem::exists(levelFileName(fit.levelId))) << "not generated";
        Fit check(fit.levelId);
        for (const std::string& p : check.problems(fit)) ADD_FAILURE() << p;
    }
}

// A fault planted in a copy of a generated file; the check must name it.
struct Planted {
    const char* name;
    int levelId;
    std::string (*plant)(std::string text);
    const char* expected;
};

std::string moveGateBlockOut(std::string text) {
    // The wolf forest's second gate: the block at (6400, -256) slides east.
    const std::string block = "<PositionX>6400.000000</PositionX>\n    <PositionY>-256.000000</PositionY>";
    const size_t at = text.find(block);
    if (at == std::string::npos) return text;
    return text.replace(at, block.size(), "<PositionX>6656.000000</PositionX>\n    <PositionY>-256.000000</PositionY>");
}

std::string dropZoneTwo(std::string text) {
    auto [at, length] = element(text, "TRIGGEROBJ", 2);
    return at == std::string::npos ? text : text.erase(at, length);
}

std::string moveAltarOneUnit(std::string text) {
    const std::string at = "<PositionX>9184.000000</PositionX>\n    <PositionY>-816.000000</PositionY>";
    const size_t found = text.find(at);
    if (found == std::string::npos) return text;
    return text.replace(found, at.size(), "<PositionX>9185.000000</PositionX>\n    <PositionY>-816.000000</PositionY>");
}

TEST(LevelFit, ACopyWithAPlantedFaultFails) {
    constexpr int kCopyId = 92;
    const Planted cases[] = {
        {"a gate block moved out", 2, moveGateBlockOut, "zone 7 reachable too early"},
        {"a zone dropped", 2, dropZoneTwo, "zone 4 unreachable"},
        {"the altar 1 unit off", 3, moveAltarOneUnit, "prop 20 missing"},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelFit* fit = nullptr;
        for (const LevelFit& f : kLevels) fit = f.levelId == c.levelId ? &f : fit;
        ASSERT_NE(fit, nullptr);
        const std::string original = readFile(levelFileName(c.levelId));
        ASSERT_FALSE(original.empty()) << "not generated";
        const std::string planted = c.plant(original);
        ASSERT_NE(planted, original) << "nothing planted";
        std::ofstream(levelFileName(kCopyId)) << planted;
        std::vector<std::string> found;
        {
            Fit check(kCopyId);
            found = check.problems(*fit);
        }
        std::filesystem::remove(levelFileName(kCopyId));
        EXPECT_NE(std::find(found.begin(), found.end(), c.expected), found.end())
            << "found " << found.size() << " other problems";
    }
}

}  // namespace
