/*
 * Saves environments through LevelFile, loads them back and compares, then feeds the loader
 * damaged, mutated and missing files. The fixture fills worldHooks() with recorders: trap messages
 * for the peers land in created and registered zones in zones, so a test sees what a load
 * announces as well as what it builds. A test that writes files lists their numbers in mine, and
 * teardown removes them. The sprite pool, camera, hooks and traps are shared by the whole process,
 * so setup or teardown resets them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/ZeltaXMLWrapper.h"
#include "levels/LevelFile.h"
#include "net/GameMessages.h"
#include "net/PlayerSlots.h"
#include "world/Environment.h"

namespace {

// ctest runs each case in its own process at once: every case has its own files.
constexpr int kRoundTrip = 81;
constexpr int kMalformed = 82;
constexpr int kJunkSource = 83;
constexpr int kJunk = 84;
constexpr int kBroken = 85;

class LevelFileTest : public ::testing::Test {
protected:
    std::vector<TrapCreateMsg> created;  // the traps the loader sent
    std::vector<TriggerObject*> zones;  // registered spawn zones
    std::vector<int> mine;              // the level files this case writes

    void SetUp() override {
        initSpritePool();
        resetCamera();
        worldHooks().reset();
        ZeltaXMLWrapper::destroyInstance();
        // An ofstream doesn't create directories, so without this writeFile would silently write
        // nothing in a fresh working directory.
        std::filesystem::create_directories("data/map");
        auto& h = worldHooks();
        // The hooks capture this fixture, so TearDown must reset them before it is destroyed.
        // Packets that don't decode as a trap creation are ignored.
        h.sendToPeers = [this](const GamePacket& p) {
            if (auto m = decodeTrapCreate(p)) created.push_back(*m);
        };
        // The recorded pointers are only borrowed: the environment that loaded a zone owns it, so
        // they may be compared only while that environment lives.
        h.registerSpawnZone = [this](TriggerObject* t) { zones.push_back(t); };
        h.clearSpawnZones = [this] { zones.clear(); };
    }
    void TearDown() override {
        for (int id : mine) std::filesystem::remove(levelFileName(id));
        ZeltaXMLWrapper::destroyInstance();
        clearTraps();
        worldHooks().reset();
    }
    // The temporary stream is flushed and closed at the end of the statement, so a load on the
    // next line reads the whole text. An existing file is replaced. The id isn't added to mine;
    // the test has to do that itself.
    void writeFile(int id, const std::string& text) { std::ofstream(levelFileName(id)) << text; }
};

// Number 0 is the editor's file, not level0.xml.
TEST_F(LevelFileTest, FileNames) {
    EXPECT_EQ(levelFileName(0), "data/map/levelEditor.xml");
    EXPECT_EQ(levelFileName(3), "data/map/level3.xml");
    EXPECT_EQ(levelFileName(31), "data/map/level31.xml");
}

// Builds one environment with every kind of object, saves it, and loads it into a second one.
// Values differ from object to object, so fields that were swapped or shifted between save and
// load would show up.
TEST_F(LevelFileTest, EveryGroupRoundTrips) {
    mine = {kRoundTrip};
    Environment out(-1024, 2048, -768);
    AnimatedSprite* tile = acquireSprite(1, 128, 128, 12, -64, 64, 1.5f);
    tile->angle = 1.570796f;
    out.tiles.push_back(tile);
    AnimatedSprite* hidden = acquireSprite(1, 64, 64, 3, 0, 0, 1);
    hidden->active = false;  // not written
    out.tiles.push_back(hidden);
    Props* prop = out.addProps(19, 64, 64, 4, 300, -200, 300, -200, 0.5f, 200, 3);
    prop->sprite->layer = 77;
    out.addObstacle(1, 64, 64, 27, 128, 96, 900, 400, 0, 0, 2, 0, 1, 0);
    out.addObstacle(4, 128, 128, 23, 100, 100, -500, -300, 0, 0, 1, 0, 1, 0);
    out.addTrap({10, 20}, 3, 0.5f, 5);
    out.addTrap({-30, 40}, 4, 0.0f, 9);
    out.addTrap({99, 99}, 1, 0.0f, 0)->sprite->active = false;  // the editor's palette: not written
    // Forgets anything recorded while the source level was built, so the count of 2 checked later
    // comes from the load alone.
    created.clear();
    TriggerObject* t = out.addTriggerObject({0, 0}, {0, 300}, {200, 150}, false);
    t->addSpawn({220, 160}, 4, false, 2.5f, 2, 10);
    t->addSpawn({240, 170}, 9, false, 0, 0, 3);
    // A zone without spawns must survive too, next to one with two; that is why two zones are
    // expected back.
    out.addTriggerObject({5, 5}, {6, 6}, {7, 7}, false);
    out.setPlayerSpawn(123, -45);
    ASSERT_TRUE(LevelFile(&out).save(kRoundTrip));

    Environment in(-1024, 2048, -768);
    ASSERT_TRUE(LevelFile(&in).load(kRoundTrip, false));
    ASSERT_EQ(in.tiles.size(), 1u);
    EXPECT_EQ(in.tiles[0]->frame, 12);
    EXPECT_EQ(in.tiles[0]->frameWidth, 128);
    EXPECT_FLOAT_EQ(in.tiles[0]->scaleX, 1.5f);
    EXPECT_FLOAT_EQ(in.tiles[0]->angle, 1.0f);  // whole radians only
    EXPECT_EQ(Vec2(in.tiles[0]->x, in.tiles[0]->y), Vec2(-64, 64));
    ASSERT_EQ(in.props.size(), 1u);
    EXPECT_EQ(in.props[0]->getPosition(), Vec2(300, -200));
    EXPECT_EQ(in.props[0]->itemType, 200);
    EXPECT_EQ(in.props[0]->triggerIndex, 3);
    EXPECT_EQ(in.props[0]->getLayer(), 77);
    EXPECT_FLOAT_EQ(in.props[0]->getScale(), 0.5f);
    ASSERT_EQ(in.obstacles.size(), 2u);
    EXPECT_EQ(in.obstacles[0]->getPosition(), Vec2(900, 400));
    EXPECT_FLOAT_EQ(in.obstacles[0]->boxWidth, 128);
    EXPECT_FLOAT_EQ(in.obstacles[0]->boxHeight, 96);
    EXPECT_EQ(in.obstacles[0]->getLayer(), 29);
    EXPECT_EQ(in.obstacles[1]->durability, 1);
    // The host sends the file's traps in file order under rising ids.
    ASSERT_EQ(created.size(), 2u);
    // The first id isn't fixed, so it is compared with itself here and only its lower limit is
    // checked below. The second must be exactly one higher.
    EXPECT_EQ(created[0], (TrapCreateMsg{10, 20, 0.5f, 3, created[0].trapId, 5}));
    EXPECT_EQ(created[1], (TrapCreateMsg{-30, 40, 0.0f, 4, created[0].trapId + 1, 9}));
    EXPECT_GE(created[0].trapId, kFirstTrapId);
    // The id in the message must also find the live trap, whose kind 4 is the turret.
    EXPECT_EQ(findTrap(created[1].trapId)->getKind(), TrapTurret);
    ASSERT_EQ(in.triggerObjects.size(), 2u);
    const TriggerObject& tin = *in.triggerObjects[0];
    EXPECT_EQ(tin.getEnd(), Vec2(0, 300));
    EXPECT_EQ(tin.getSpawn(), Vec2(200, 150));
    ASSERT_EQ(tin.spawns.size(), 2u);
    EXPECT_EQ(tin.spawns[0].kind, 4);
    EXPECT_FLOAT_EQ(tin.spawns[0].delay, 2.5f);
    EXPECT_EQ(tin.spawns[0].affinity, 2);
    EXPECT_EQ(tin.spawns[1].dropItem, 3);
    EXPECT_EQ(zones.size(), 2u);  // registered in file order
    EXPECT_EQ(zones[0], in.triggerObjects[0].get());
    EXPECT_EQ(in.getPlayerSpawn(), Vec2(123, -45));
    EXPECT_EQ(getCamera().position, Vec2(123, -45));
    EXPECT_FLOAT_EQ(getCamera().zoom, 0.7f);
    // The bounds are the extremes of the obstacle positions plus a margin of 128. With obstacles
    // at (900, 400) and (-500, -300) that gives -500 - 128 = -628 on the left, 900 + 128 = 1028 on
    // the right, -428 at the bottom and 528 at the top.
    EXPECT_FLOAT_EQ(in.boundLeft, -628);
    EXPECT_FLOAT_EQ(in.boundRight, 1028);
    EXPECT_FLOAT_EQ(in.boundBottom, -428);
    EXPECT_FLOAT_EQ(in.boundTop, 528);

    // Loading again starts the zone list afresh; the editor's level registers none.
    Environment again(0, 0, 0);
    LevelFile(&again).load(kRoundTrip, false);
    // Still 2 and not 4, because the load called clearSpawnZones before it registered its own.
    EXPECT_EQ(zones.size(), 2u);
    zones.clear();
    worldHooks().localSlot = [] { return 1; };  // a client takes traps from the host
    created.clear();
    Environment client(0, 0, 0);
    LevelFile(&client).load(kRoundTrip, false);
    EXPECT_TRUE(created.empty());
    // The in-game screen loads before it sets the hooks: the room's slot says client too.
    worldHooks().localSlot = nullptr;
    roomState().localSlot = 2;
    Environment early(0, 0, 0);
    LevelFile(&early).load(kRoundTrip, false);
    // Put back at once, since neither SetUp nor TearDown touches the room state.
    roomState().localSlot = 0;
    EXPECT_TRUE(created.empty());
}

// Mixes good objects with ones that have text, nan, an empty or huge value, a value out of range
// or missing fields. The good ones must load whatever stands before them.
TEST_F(LevelFileTest, MalformedObjectsAreSkippedAndTheRestLoads) {
    mine = {kMalformed};
    writeFile(kMalformed, R"(
<TILES><X>1</X><Y>2</Y><T>1</T><W>64</W><H>64</H><F>3</F><S>1</S><R>-0.5</R><Z>0</Z></TILES>
<TILES><X>abc</X><Y>2</Y><T>1</T><W>64</W><H>64</H><F>3</F><S>1</S><R>0</R><Z>0</Z></TILES>
<TILES><X>1</X><Y>2</Y><T>1</T><W>64</W><H>64</H><F>3</F><S>nan</S><R>0</R><Z>0</Z></TILES>
<PROPS><X>5</X><Y>6</Y><T>1</T><W>64</W><H>64</H><F>3</F><S>1</S><I>0</I><K>0</K></PROPS>
<PROPS><X>5</X><Y>6</Y><T>1</T><W>64</W><H>64</H><F>3</F><S>1</S><I>0</I><K>0</K><Z>top</Z></PROPS>
<PROPS><X>5</X><Y>6</Y><T>1</T></PROPS>
<OBSTACLES><X>100</X><Y>-50</Y><T>1</T><W>64</W><H>64</H><F>27</F><BW>64</BW><BH>64</BH><OX>0</OX><OY>0</OY><S>1</S><Z>3</Z></OBSTACLES>
<OBSTACLES><X>4</X><Y></Y><T>1</T><W>64</W><H>64</H><F>27</F><BW>64</BW><BH>64</BH><OX>0</OX><OY>0</OY><S>1</S><Z>3</Z></OBSTACLES>
<OBSTACLES><X>1e30</X><Y>-50</Y><T>1</T><W>64</W><H>64</H><F>27</F><BW>64</BW><BH>64</BH><OX>0</OX><OY>0</OY><S>1</S><Z>3</Z></OBSTACLES>
<OBSTACLES><X>9</X><Y>9</Y><T>-4</T><W>64</W><H>64</H><F>27</F><BW>64</BW><BH>64</BH><OX>0</OX><OY>0</OY><S>1</S><Z>3</Z></OBSTACLES>
<OBSTACLES><X>9</X><Y>9</Y><T>1</T><W>0</W><H>64</H><F>27</F><BW>64</BW><BH>64</BH><OX>0</OX><OY>0</OY><S>1</S><Z>3</Z></OBSTACLES>
<TRAPS><X>1</X><Y>1</Y><K>3.9</K><P>0</P><M>0</M></TRAPS>
<TRAPS><X>1</X><Y>1</Y><K>9</K><P>0</P><M>0</M></TRAPS>
<TRAPS><X>1</X><Y>1</Y><K>2</K></TRAPS>
<TRIGGEROBJ><a>0</a><b>0</b><c>1</c><d>1</d><e>2</e><f>2</f><g>3</g><h>3</h><i>99</i><j>0</j><k>0</k><l>0</l><g>4</g><h>4</h><i>1</i><j>0</j><k>0</k><l>0</l></TRIGGEROBJ>
<TRIGGEROBJ><a>0</a><b>0</b><c>1</c><d>1</d><e>2</e><f>2</f><g>3</g></TRIGGEROBJ>
<TRIGGEROBJ><a>0</a><b>0</b><c>1</c></TRIGGEROBJ>
<MYSTERY><a>1</a><b>2</b></MYSTERY>
<PLAYERPOS><X>here</X><Y>0</Y></PLAYERPOS>
)");
    Environment env(0, 0, 0);
    // A recognisable spawn, so the check below can tell that the unreadable PLAYERPOS left it
    // alone.
    env.setPlayerSpawn(7, 7);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LevelFile(&env).load(kMalformed, false));
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(env.tiles.size(), 1u);
    EXPECT_FLOAT_EQ(env.tiles[0]->angle, 0);  // -0.5 reads as 0
    // The prop without a Z element loads as well; only the one that stops after its type is
    // dropped.
    ASSERT_EQ(env.props.size(), 2u);
    EXPECT_EQ(env.props[1]->getLayer(), 0);  // a ZOrder that is not a number gives layer 0
    ASSERT_EQ(env.obstacles.size(), 1u);
    EXPECT_EQ(env.obstacles[0]->getLayer(), 3);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].kind, 3);  // 3.9 reads as 3
    ASSERT_EQ(env.triggerObjects.size(), 1u);
    ASSERT_EQ(env.triggerObjects[0]->spawns.size(), 1u);  // the unknown kind 99 is dropped
    EXPECT_EQ(env.triggerObjects[0]->spawns[0].kind, 1);
    EXPECT_EQ(env.getPlayerSpawn(), Vec2(7, 7));
    EXPECT_FLOAT_EQ(env.boundLeft, -128);  // the running minimum starts at 0
    EXPECT_FLOAT_EQ(env.boundRight, 228);
    // One line per skipped object or entry.
    size_t lines = 0;
    for (char c : out) lines += c == '\n';
    // Two tiles, one prop, four obstacles, two traps, two zones and the spawn of kind 99 make
    // twelve; the last two elements add one more between them.
    EXPECT_EQ(lines, 13u) << out;
}

// Any value of a real level replaced by junk: the loader neither crashes
// (the test build runs under the sanitizers) nor loops, and loads no more
// objects than the file holds.
TEST_F(LevelFileTest, JunkValuesNeverBreakTheLoader) {
    mine = {kJunkSource, kJunk};
    Environment out(0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        out.tiles.push_back(acquireSprite(1, 128, 128, 7, i * 256.0f, 0, 2));
        out.addProps(1, 64, 64, 24, 0, i * 100.0f, 0, i * 100.0f, 1, 0, i);
        out.addObstacle(1, 64, 64, 27, 128, 128, i * 128.0f, 512, 0, 0, 2, 0, 1, 0);
    }
    out.addTriggerObject({0, 0}, {0, 300}, {200, 150}, false)->addSpawn({1, 2}, 3, false, 1, 0, 10);
    ASSERT_TRUE(LevelFile(&out).save(kJunkSource));
    std::stringstream text;
    text << std::ifstream(levelFileName(kJunkSource)).rdbuf();
    const std::string original = text.str();
    // Besides plain text this covers values past the range of a float (1e39) or a 32-bit int
    // (-2147483649 is one below the smallest), along with fractions, padding and hex.
    const char* junk[] = {"", "x", "1e39", "-1", "nan", "inf", "99999999999999", "3.5", "-0", " 7 ", "0x10", "-2147483649"};
    // Every value text: between a '>' and the next '<' on one line.
    std::vector<std::pair<size_t, size_t>> spots;
    // In "<X>12</X>" the first '>' is at 2 and the next '<' at 5, which gives offset 3 and length
    // 5 - 2 - 1 = 2. A '>' that ends its line meets the newline first and is passed over. An empty
    // value counts, with length 0.
    for (size_t at = original.find('>'); at != std::string::npos; at = original.find('>', at + 1)) {
        size_t end = original.find_first_of("<\n", at + 1);
        if (end != std::string::npos && original[end] == '<') spots.emplace_back(at + 1, end - at - 1);
    }
    ASSERT_GT(spots.size(), 50u);
    // A fixed seed makes every run replace the same values, so a failing round can be repeated.
    srand15(7);
    testing::internal::CaptureStdout();
    for (int round = 0; round < 150; ++round) {
        std::string mutated = original;
        std::vector<size_t> picks;
        for (int k = 0; k < 3; ++k) picks.push_back(rand15() % spots.size());
        std::sort(picks.rbegin(), picks.rend());  // from the back, so earlier offsets hold
        // A spot picked twice must be replaced once: its stored length describes the original
        // text, not the junk already put there. unique only drops neighbours, so it relies on the
        // sort.
        picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
        // The 12 must match the number of entries in junk.
        for (size_t p : picks) mutated.replace(spots[p].first, spots[p].second, junk[rand15() % 12]);
        writeFile(kJunk, mutated);
        Environment env(0, 0, 0);
        // Alternates the second argument so that both modes of loading meet junk.
        LevelFile(&env).load(kJunk, round % 2 == 0);
        // Upper limits only, because an object with a junk value may be skipped. They equal the
        // numbers saved above.
        EXPECT_LE(env.tiles.size(), 4u);
        EXPECT_LE(env.props.size(), 4u);
        EXPECT_LE(env.obstacles.size(), 4u);
        EXPECT_LE(env.triggerObjects.size(), 1u);
    }
    // Ends the capture and drops the loader's messages, which aren't checked here.
    testing::internal::GetCapturedStdout();
}

TEST_F(LevelFileTest, MissingOrBrokenFilesChangeNothing) {
    mine = {kBroken};
    Environment env(-1, 2, -3);
    // A successful load sets the zoom to 0.7, so starting from 1 shows whether a failed one
    // touched the camera.
    getCamera().setZoom(1);
    std::filesystem::remove(levelFileName(kBroken));
    EXPECT_FALSE(LevelFile(&env).load(kBroken, false));
    // Y is never closed, so the file as a whole can't be parsed and load returns false, unlike a
    // bad value inside well-formed XML.
    writeFile(kBroken, "<TILES><X>1</X><Y>2</TILES>");
    EXPECT_FALSE(LevelFile(&env).load(kBroken, false));
    EXPECT_FLOAT_EQ(env.boundLeft, -1);
    EXPECT_FLOAT_EQ(env.boundTop, 768);
    EXPECT_FLOAT_EQ(getCamera().zoom, 1);

    writeFile(kBroken, "<PLAYERPOS><X>1</X><Y>2</Y></PLAYERPOS>");  // no obstacles
    EXPECT_TRUE(LevelFile(&env).load(kBroken, false));
    // With no obstacles the extremes stay at 0, which leaves just the margin of 128 on each side.
    EXPECT_FLOAT_EQ(env.boundLeft, -128);
    EXPECT_FLOAT_EQ(env.boundRight, 128);
    EXPECT_FLOAT_EQ(env.boundBottom, -128);
    EXPECT_FLOAT_EQ(env.boundTop, 128);
}

}  // namespace
