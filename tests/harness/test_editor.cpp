// The level editor on the headless shell: keys, grid, panel visibility,
// placing, selecting, deleting, saving and switching files. Every case runs
// in a scratch folder with the shipped catalogue, so no real file changes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/EditorPlatform.h"
#include "editor/ScreenEditor.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "engine/ZeltaXMLWrapper.h"
#include "harness/lib/Harness.h"
#include "harness/lib/SheetCheck.h"
#include "levels/LevelFile.h"
#include "platform/keys.h"
#include "platform/null/NullPanelRenderer.h"
#include "world/Trap.h"
#include "world/Environment.h"
#include "world/Obstacle.h"

namespace fs = std::filesystem;
namespace vk = plat::vk;

namespace {

// A file that cannot be opened gives an empty string and no error, so a missing save shows up as a
// failed search in the caller's check.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// SetUp prepares the folder and the hooks but starts no editor. Each case calls start() itself,
// which leaves room to change the catalogue on disk first, since the editor reads it while
// starting.
class EditorTest : public ::testing::Test {
protected:
    // home is also used after the working directory has moved to the scratch folder, so
    // TS_SOURCE_DIR has to be an absolute path.
    fs::path home = TS_SOURCE_DIR, cwd, scratch;
    std::unique_ptr<harness::Harness> h;
    int zonesCleared = 0;

    void SetUp() override {
        cwd = fs::current_path();
        // The process id keeps test processes that run side by side out of each other's folder.
        // Whatever an earlier process with the same id left there is removed first.
        scratch = fs::temp_directory_path() / ("ts-editor-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch / "data/map");
        fs::create_directories(scratch / "data/levels");
        fs::copy_file(home / "data/levels/LevelEditor.xml", scratch / "data/levels/LevelEditor.xml");
        // From here on relative paths such as data/map resolve inside the scratch folder. The
        // catalogue has to be copied before the editor starts.
        fs::current_path(scratch);
        worldHooks().reset();
        // Set after the reset, which would otherwise drop it. The lambda captures the fixture, so
        // TearDown resets the hooks again before the fixture goes away.
        worldHooks().clearSpawnZones = [this] { ++zonesCleared; };
        editorPlatform().reset();
        ZeltaXMLWrapper::destroyInstance();
    }
    // The harness goes first, while the scratch folder is still the working directory and the
    // hooks still point at a live fixture. h may already be null, because some cases finish it
    // themselves. The old directory is restored before the scratch folder is deleted.
    void TearDown() override {
        if (h) h->finish();
        h.reset();
        worldHooks().reset();
        editorPlatform().reset();
        fs::current_path(cwd);
        fs::remove_all(scratch);
    }
    // The factory lambda looks at h when it is called, not when it is made, and h is assigned only
    // once the Harness is fully built. The window pointer is therefore null during construction
    // and set before the harness starts. A failed ASSERT in here leaves start() alone; the calling
    // test carries on.
    void start() {
        editorPlatform().window = nullptr;
        h = std::make_unique<harness::Harness>(
            [this](ScreenId id) { return editorScreens(&h->draw, {})(id); });
        editorPlatform().window = &h->window;
        ASSERT_TRUE(h->start());
        h->manager().nextId = ScreenIdEditor;
        h->mouse(512, 384);  // at the centre: no edge scroll
        h->step(2);
        ASSERT_NE(editor(), nullptr);
    }
    // Gives null while another screen is current. start() checks for that once, and the other
    // helpers use the result unchecked.
    ScreenEditor* editor() const { return dynamic_cast<ScreenEditor*>(h->currentScreen()); }
    Environment& env() const { return *editor()->environment; }

    // Back-buffer pixel of a world point (camera at its start, zoom 1).
    static float px(float x) { return 512.0f + x; }
    // World y grows upwards and window y downwards, hence the sign. The world point (200, 100)
    // becomes the pixel (712, 284).
    static float py(float y) { return 384.0f - y; }
    // One call is one frame. Leaving out the buttons releases them, so a drag has to pass
    // MouseLeft on each call.
    void point(float x, float y, unsigned buttons = 0) {
        h->mouse(px(x), py(y), buttons);
        h->step();
    }
    // Hover, press and release take a frame each, so the editor already knows the position when
    // the button goes down and sees both edges of the click.
    void clickAt(float x, float y) {
        point(x, y);
        point(x, y, plat::MouseLeft);
        point(x, y);
    }
    // Down and up fall in separate frames, so repeated calls count as separate presses and not as
    // one held key.
    void press(int key) {
        h->keyDown(key);
        h->step();
        h->keyUp(key);
        h->step();
    }
    // Sets the fields directly instead of going through the keys, then runs a frame so that the
    // editor acts on the new mode before the test goes on.
    void build(int type) {
        editor()->EditorMode = BuildMode;
        editor()->BuildType = type;
        h->step();
    }
    // Loading a level moves and zooms the camera; the pixel helpers want it back.
    void centreCamera() {
        // Current and target values are set together; with the target left alone, the camera would
        // still have somewhere to move to and the pixel helpers would miss.
        Camera& c = getCamera();
        c.zoom = c.targetZoom = 1.0f;
        c.position = c.target = {0.0f, 0.0f};
        h->step();
    }
    bool visible(const char* name) const { return editor()->bar->var(name)->visible; }
};

TEST_F(EditorTest, StartsWithTitleCursorTextsAndThePanelTopLeft) {
    start();
    EXPECT_EQ(h->window.desc.title, "EditorMode");
    EXPECT_TRUE(h->window.cursorShown);
    EXPECT_FALSE(getCamera().boundsOn);
    // The first text with the wanted wording decides. A second copy of it at another position is
    // not looked at.
    auto textAt = [&](const std::string& s, int x, int y) {
        for (const auto& t : h->graphics.texts)
            if (t.text == s) return t.x == x && t.y == y;
        return false;
    };
    EXPECT_TRUE(textAt("CursorModes:SelectMode", 700, 75));
    EXPECT_TRUE(textAt("GridSnapPower: 32.000000", 700, 175));
    EXPECT_TRUE(textAt("NumberOfTilesCreated: 0", 700, 25));
    EXPECT_EQ(editor()->bar->positionX(), 0);
    EXPECT_EQ(editor()->bar->width(), 320);
    EXPECT_EQ(editor()->tilePalette.size(), 68u);
    EXPECT_EQ(editor()->desertStart, 43);
    EXPECT_EQ(editor()->monsterPalette.size(), 9u);
    // Shut down by hand, because the check after it is about what remains once the editor is gone:
    // its event filter must no longer be installed. TearDown copes with the null h.
    h->finish();
    h.reset();
    EXPECT_FALSE(shellState().eventFilter);
}

TEST_F(EditorTest, SnapToGrid) {
    start();
    struct Case {
        int power;
        float x, y, sx, sy;
    };
    // A cell is 2 to the power wide, so 5 means 32 units. Positive values go to the nearest line:
    // 47.9 is 1.497 cells and gives 32, 56 is 1.75 cells and gives 64. Negative values drop
    // towards zero: -56 is -1.75 cells and gives -32, and -20 gives 0. With power 10, 800 gives
    // 1024 but -800 gives 0.
    const Case cases[] = {{5, 47.9f, -20, 32, 0},    {5, 56, 0, 64, 0},   {5, -47.9f, -56, -32, -32},
                          {5, -8.1f, 7.9f, 0, 0},     {0, -2.3f, 2.3f, -2, 2}, {10, 800, -800, 1024, 0}};
    for (const Case& c : cases) {
        editor()->SnapPower = c.power;
        Vec2 s = editor()->snapToGrid(c.x, c.y);
        EXPECT_FLOAT_EQ(s.x, c.sx) << c.power << " " << c.x;
        EXPECT_FLOAT_EQ(s.y, c.sy) << c.power << " " << c.y;
    }
}

TEST_F(EditorTest, KeysStepModesGridAndPalettes) {
    start();
    ScreenEditor& e = *editor();
    // The power runs round a ring of ten values, 0 to 9, so ten presses end where they began. Y
    // goes down and wraps from 0 to 9.
    for (int i = 0; i < 10; ++i) press(vk::letter('T'));
    EXPECT_EQ(e.SnapPower, 5);
    e.SnapPower = 0;
    press(vk::letter('Y'));
    EXPECT_EQ(e.SnapPower, 9);

    e.EditorMode = DeleteMode;
    // Cleared beforehand so that the check below proves that Tab switched it on. Tab wraps forward
    // from delete to select mode; Left Shift steps back the other way and leaves Overlap off.
    e.Overlap = false;
    press(vk::Tab);
    EXPECT_EQ(e.EditorMode, SelectMode);
    EXPECT_TRUE(e.Overlap);
    e.Overlap = false;
    // Left Shift is polled from the keyboard, not taken from events.
    h->window.heldKeys.insert(vk::LeftShift);
    h->step();
    h->window.heldKeys.erase(vk::LeftShift);
    h->step();
    EXPECT_EQ(e.EditorMode, DeleteMode);
    EXPECT_FALSE(e.Overlap);

    // Digit keys count from 1 and TileID from 0. Right jumps five entries, 1 to 6, and carries
    // TypeID along from 0 to 5. Up and Down go to the last and first entry. Unlike the snap power,
    // the ids stop at both ends: 67 is the last of 68 tiles.
    build(BuildTile);
    press(vk::digit(1));
    EXPECT_EQ(e.TileID, 0);
    press(vk::digit(2));
    EXPECT_EQ(e.TileID, 1);
    press(vk::Right);
    EXPECT_EQ(e.TileID, 6);
    EXPECT_EQ(e.TypeID, 5);
    press(vk::Up);
    EXPECT_EQ(e.TileID, 67);
    EXPECT_EQ(e.TypeID, static_cast<int>(e.catalogue.size()) - 1);
    press(vk::Right);
    EXPECT_EQ(e.TileID, 67);
    press(vk::Down);
    EXPECT_EQ(e.TileID, 0);
    EXPECT_EQ(e.TypeID, 0);
    press(vk::Left);
    EXPECT_EQ(e.TileID, 0);

    build(BuildMonsters);
    press(vk::Minus);
    EXPECT_EQ(e.TriggerID, 0);
    // Twelve presses are more than the nine monsters, so the id has to stop at 8 and not wrap.
    for (int i = 0; i < 12; ++i) press(vk::Equals);
    EXPECT_EQ(e.TriggerID, 8);
    press(vk::Grave);
    EXPECT_EQ(e.BuildType, BuildProps);
}

TEST_F(EditorTest, PanelVisibilityFollowsModeBuildTypeAndFlags) {
    start();
    ScreenEditor& e = *editor();
    struct Case {
        int mode, type;
        bool snap, changeDelay;
        std::vector<const char*> shown, hidden;
    };
    // Each row lists just the variables that matter to it. SnapPower needs Snap. TimeDelay shows
    // in monster building without a flag, but in select mode only with ChangeTimeDelay. Delete
    // mode hides both even when the flags are set.
    const Case cases[] = {
        {BuildMode, BuildTile, true, false, {"TileID", "Overlap", "Scale", "SnapPower"}, {"TypeID", "TriggerID", "Affinity"}},
        {BuildMode, BuildProps, false, false, {"TypeID", "Overlap"}, {"TileID", "SnapPower", "TimeDelay"}},
        {BuildMode, BuildMonsters, true, false, {"TriggerID", "TimeDelay"}, {"Overlap", "TypeID", "TrapID"}},
        {SelectMode, BuildTile, true, true, {"TimeDelay", "MonsterTimeDelay", "Affinity", "ItemType", "Overlap"},
         {"TileID", "AffinitySet", "SpecialFlagsSet", "SpecialFlags"}},
        {SelectMode, BuildTile, true, false, {"Snap?"}, {"TimeDelay"}},
        {DeleteMode, BuildTile, true, true, {"Scale", "Overlap"}, {"Snap?", "SnapPower", "TimeDelay", "MonsterTimeDelay"}},
    };
    for (const Case& c : cases) {
        e.EditorMode = c.mode;
        e.BuildType = c.type;
        e.Snap = c.snap;
        e.ChangeTimeDelay = c.changeDelay;
        // Visibility is brought up to date by a frame, so the fields set above show no effect
        // until this step.
        h->step();
        for (const char* n : c.shown) EXPECT_TRUE(visible(n)) << c.mode << "/" << c.type << " " << n;
        for (const char* n : c.hidden) EXPECT_FALSE(visible(n)) << c.mode << "/" << c.type << " " << n;
    }
}

TEST_F(EditorTest, TilesPaintOnePerStepAndPanelClicksPlaceNothing) {
    start();
    ScreenEditor& e = *editor();
    build(BuildTile);
    e.Snap = false;
    // Held and moved 64 units a frame: one tile a step; held still: none more.
    // (A frame reads the mouse of the frame before.)
    point(0, 0);
    // The four held frames read the press, then x = 0, 64 and 128, which makes three tiles. The
    // next call reads 192 and adds the fourth.
    for (int i = 0; i < 4; ++i) point(64.0f * i, 0, plat::MouseLeft);
    EXPECT_EQ(env().tiles.size(), 3u);  // the first frame is the press, not yet held
    point(192, 0, plat::MouseLeft);
    size_t painted = env().tiles.size();
    EXPECT_EQ(painted, 4u);
    for (int i = 0; i < 5; ++i) point(192, 0, plat::MouseLeft);
    EXPECT_EQ(env().tiles.size(), painted);
    point(192, 0);

    // A click on the panel reaches the panel, not the world.
    e.Overlap = false;
    h->mouse(100, 100);
    h->step();
    h->mouse(100, 100, plat::MouseLeft);
    h->step();
    h->mouse(100, 100);
    h->step();
    EXPECT_EQ(env().tiles.size(), painted);
    // The counterpart to the panel click: with the same settings, a click at pixel (812, 584),
    // outside the 320-wide panel, does place a tile. Without it, the unchanged count above could
    // also mean that placing was off.
    clickAt(300, -200);
    EXPECT_EQ(env().tiles.size(), painted + 1);
}

TEST_F(EditorTest, PropsPlaceOnlyWithoutOverlapAndSelectionGoesByLayer) {
    start();
    ScreenEditor& e = *editor();
    e.Snap = false;
    build(BuildTile);
    e.Overlap = false;
    clickAt(200, 100);
    ASSERT_EQ(env().tiles.size(), 1u);

    build(BuildProps);
    e.TypeID = 4;  // a forest prop
    e.ZOrder = 5;
    e.Overlap = true;
    clickAt(200, 100);
    EXPECT_TRUE(env().props.empty());
    e.Overlap = false;
    clickAt(200, 100);
    ASSERT_EQ(env().props.size(), 1u);
    EXPECT_GE(env().props[0]->getLayer(), 4);

    // The prop's layer is above the tile's: a click selects it, and dragging moves it.
    e.EditorMode = SelectMode;
    // While an object is held it takes over the editor's ZOrder, so the drag below changes the
    // prop's layer to 7 as well as its position.
    e.ZOrder = 7;
    point(200, 100);
    point(200, 100, plat::MouseLeft);
    EXPECT_EQ(editorSelection().type, "Props");
    point(260, 100, plat::MouseLeft);
    // Repeated because the frame before still worked with the mouse at 200; this one moves the
    // prop to 260.
    point(260, 100, plat::MouseLeft);
    EXPECT_FLOAT_EQ(env().props[0]->getX(), 260.0f);
    EXPECT_EQ(env().props[0]->getLayer(), 7);
    point(260, 100);
    EXPECT_TRUE(editorSelection().type.empty());

    // Equal layers: the candidate order decides (props before tiles).
    env().tiles[0]->x = 260;
    env().tiles[0]->layer = 7;
    point(260, 100, plat::MouseLeft);
    EXPECT_EQ(editorSelection().type, "Props");
    point(260, 100);

    // Deleting over a prop on a tile removes the prop alone, and the selection.
    e.EditorMode = DeleteMode;
    e.Overlap = false;
    // Selected by hand so that the delete has something to clear. A selection that outlived the
    // prop would keep a pointer to a destroyed object.
    editorSelection().object = env().props[0].get();
    editorSelection().type = "Props";
    clickAt(260, 100);
    EXPECT_TRUE(env().props.empty());
    EXPECT_EQ(env().tiles.size(), 1u);
    EXPECT_TRUE(editorSelection().type.empty());
    clickAt(260, 100);
    EXPECT_TRUE(env().tiles.empty());
}

TEST_F(EditorTest, TriggersAndMonsterSpawns) {
    start();
    ScreenEditor& e = *editor();
    // The expected handle positions, -200 and 200, hold for a camera at the origin.
    getCamera().position = getCamera().target = {0, 0};
    e.createTriggerButton();
    ASSERT_EQ(env().triggerObjects.size(), 1u);
    TriggerObject& t = *env().triggerObjects[0];
    EXPECT_EQ(t.start.x, -200.0f);
    EXPECT_EQ(t.end.x, 200.0f);
    EXPECT_EQ(t.spawn.y, 200.0f);

    build(BuildMonsters);
    e.Snap = false;
    e.TimeDelay = 2.5f;
    clickAt(300, -250);  // off every handle
    EXPECT_TRUE(t.spawns.empty());
    // The end handle at x = 200 lies at pixel 712. The start handle at -200 would be pixel 312,
    // inside the 320-wide panel, which would take the click.
    clickAt(200, 0);  // on the end handle (the start one lies under the panel)
    ASSERT_EQ(t.spawns.size(), 1u);
    EXPECT_FLOAT_EQ(t.spawns[0].delay, 2.5f);
    EXPECT_EQ(t.spawns[0].dropItem, 10);

    // Select the spawn and write its affinity and drop item while dragging.
    e.EditorMode = SelectMode;
    // The flags let the editor write its AffinitySet and ItemTypeSet into the spawn that is being
    // dragged.
    e.ChangeAffinity = e.ChangeItemSet = true;
    e.AffinitySet = 2;
    e.ItemTypeSet = 3;
    TriggerSpawn& s = t.spawns[0];
    // Copied before the drag, because the sprite's own position changes while it is moved and the
    // checks below need the starting point.
    float sx = s.kindSprite->x, sy = s.kindSprite->y;
    point(sx, sy);
    point(sx, sy, plat::MouseLeft);
    point(sx + 40, sy, plat::MouseLeft);
    point(sx + 40, sy, plat::MouseLeft);  // the world mouse follows a frame late
    point(sx + 40, sy);
    EXPECT_EQ(s.affinity, 2);
    EXPECT_EQ(s.dropItem, 3);
    EXPECT_FLOAT_EQ(s.kindSprite->x, sx + 40);
    EXPECT_FLOAT_EQ(s.x, sx + 40);  // what the saver writes
    EXPECT_FLOAT_EQ(s.y, sy);
}

// The trap list is process-wide and every Environment's teardown empties it;
// the pool then hands the previews' sprites to whatever is placed next.
TEST_F(EditorTest, AnEmptiedTrapListHidesNoPlacedObject) {
    start();
    ScreenEditor& e = *editor();
    clearTraps();
    // Gives the editor a frame to notice that its previews are gone and to build them again; the
    // palette is back to five at the end.
    h->step();
    e.Snap = false;
    build(BuildObstacles);
    e.Overlap = false;
    e.TypeID = 1;
    clickAt(200, 100);
    ASSERT_EQ(env().obstacles.size(), 1u);
    build(BuildTraps);
    e.TrapID = 0;
    clickAt(200, -100);
    // Entering trap mode shows and hides previews. If the editor still held the old preview
    // sprites, hiding one would switch off the obstacle that now owns it.
    EXPECT_TRUE(env().obstacles[0]->sprite->active);
    press(vk::function(6));
    const std::string saved = slurp("data/map/levelEditor.xml");
    EXPECT_NE(saved.find("<OBSTACLES>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<TRAPS>"), std::string::npos) << saved;
    EXPECT_EQ(e.trapPalette.size(), 5u);
}

TEST_F(EditorTest, TrapMasksFromDigitsAndTheDraggedTrap) {
    struct Case {
        uint32_t digits;
        std::optional<unsigned> mask;
    };
    // The units digit is bit 0, so 1011 gives 1 + 2 + 8 = 11. In 20 the tens digit sets bit 1
    // although it is not a 1. Both refused numbers lie above 1111. An accepted 0 is an empty mask,
    // which differs from nullopt.
    for (Case c : {Case{1011, 1u | 2u | 8u}, Case{0, 0u}, Case{1111, 15u}, Case{1112, std::nullopt},
                   Case{5000, std::nullopt}, Case{20, 2u}})
        EXPECT_EQ(ScreenEditor::maskFromDigits(c.digits), c.mask) << c.digits;
    // The text starts with the lowest bit, so it reads in the opposite direction to the digits
    // typed in: 1011 goes in and 1101 comes out.
    EXPECT_EQ(ScreenEditor::maskText(1 | 2 | 8), "1101");

    start();
    ScreenEditor& e = *editor();
    ASSERT_EQ(e.trapPalette.size(), 5u);
    build(BuildTraps);
    e.Snap = false;
    e.TrapID = 2;
    clickAt(100, -100);
    // The five palette previews live in the same shared list as placed traps, so one placed trap
    // makes six, and the newest is at the back.
    ASSERT_EQ(trapState().traps.size(), 6u);
    EXPECT_EQ(trapState().traps.back()->kind, TrapFieldSmall);

    e.EditorMode = SelectMode;
    e.ChangeSpecialFlags = true;
    e.SpecialFlagsSet = 1011;
    point(100, -100);
    point(100, -100, plat::MouseLeft);
    point(100, -100, plat::MouseLeft);
    EXPECT_EQ(trapState().traps.back()->directionMask, 11u);
    EXPECT_EQ(e.SpecialFlags, "1101");
    EXPECT_TRUE(visible("SpecialFlags"));
    e.SpecialFlagsSet = 1112;  // ignored
    point(100, -100, plat::MouseLeft);
    EXPECT_EQ(trapState().traps.back()->directionMask, 11u);
    point(100, -100);

    // F6 in TRAPS mode: the preview on show is not saved with the placed trap.
    build(BuildTraps);
    point(300, 300);
    press(vk::function(6));
    std::string saved = slurp("data/map/levelEditor.xml");
    size_t traps = 0;
    // Counts the opening tags, starting each search one character past the last hit.
    for (size_t at = saved.find("<TRAPS>"); at != std::string::npos; at = saved.find("<TRAPS>", at + 1)) ++traps;
    EXPECT_EQ(traps, 1u);
}


TEST_F(EditorTest, SaveSwitchAndBackupKeepEveryLevel) {
    start();
    ScreenEditor& e = *editor();
    e.Snap = false;
    build(BuildObstacles);
    e.Overlap = false;
    e.TypeID = 1;  // the crate
    clickAt(200, 100);
    ASSERT_EQ(env().obstacles.size(), 1u);
    e.EditorMode = SelectMode;
    // Selected by hand, since switching levels destroys the obstacle and the selection must not go
    // on pointing at it.
    editorSelection().object = env().obstacles[0].get();
    editorSelection().type = "Obstacles";
    e.OutputFile = 2;  // switching saves the backup first, then loads level 2
    // The editor notices the changed OutputFile during this frame. The obstacle ends up in the
    // backup, level99.xml. The scratch folder has no level 2 yet, so the new level starts empty.
    h->step();
    EXPECT_TRUE(editorSelection().type.empty());
    EXPECT_GE(zonesCleared, 1);
    ASSERT_TRUE(fs::exists("data/map/level99.xml"));
    EXPECT_NE(slurp("data/map/level99.xml").find("<OBSTACLES>"), std::string::npos);
    EXPECT_TRUE(env().obstacles.empty());
    EXPECT_EQ(e.bar->vars().back().name, "CreateTrigger");
    EXPECT_EQ(e.EditorMode, SelectMode);

    // F6 writes level 2 through the safe save; the game's loader reads it back.
    centreCamera();
    build(BuildObstacles);
    e.Overlap = false;
    clickAt(-100, 200);
    press(vk::function(6));
    ASSERT_TRUE(fs::exists("data/map/level2.xml"));
    {
        // A second Environment reads the file independently of the editor. The block ends its life
        // before the editor goes on.
        Environment check(-1024, 4096, -768);
        ASSERT_TRUE(LevelFile(&check).load(2, false));
        ASSERT_EQ(check.obstacles.size(), 1u);
        EXPECT_FLOAT_EQ(check.obstacles[0]->getX(), -100.0f);
        EXPECT_EQ(check.obstacles[0]->getFrame(), 23);
    }
    centreCamera();
    // A save that cannot be written says so and keeps the old file.
    std::string before = slurp("data/map/level2.xml");
    // A directory now occupies the name that the save writes to first, so opening it as a file
    // fails. It stays empty, which lets fs::remove take it away afterwards.
    fs::create_directories("data/map/level2.xml.saving");
    clickAt(-300, -200);
    ::testing::internal::CaptureStdout();
    press(vk::function(6));
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Level 2 was not saved"), std::string::npos) << printed;
    EXPECT_EQ(slurp("data/map/level2.xml"), before);
    fs::remove("data/map/level2.xml.saving");

    // F7 reloads the same file after the backup: the unsaved obstacle is gone.
    press(vk::function(7));
    centreCamera();
    EXPECT_EQ(env().obstacles.size(), 1u);
    // The obstacle placed at (-300, -200) after the last good save is missing from the reloaded
    // level but present in the backup. The saved one has y = 200, so it cannot match this text.
    EXPECT_NE(slurp("data/map/level99.xml").find("-200.000000"), std::string::npos);
}

TEST_F(EditorTest, CatalogueWritesBackAtOnceAndAnEmptyOneOffersNothing) {
    start();
    // Control stays down across the whole press of 5, because the pair of keys is what writes the
    // catalogue.
    h->keyDown(vk::Control);
    h->step();
    press(vk::digit(5));
    h->keyUp(vk::Control);
    h->step();
    CatalogueRead shipped = readCatalogue(home.string() + "/data/levels/LevelEditor.xml");
    CatalogueRead written = readCatalogue("data/levels/LevelEditor.xml");
    ASSERT_EQ(written.entries.size(), shipped.entries.size());
    for (size_t i = 0; i < shipped.entries.size(); ++i) {
        ObjectProperty want = shipped.entries[i];
        want.collidable = true;  // every preview obstacle collides
        EXPECT_EQ(catalogueEntryValues(written.entries[i]), catalogueEntryValues(want)) << i;
    }
    h->finish();
    h.reset();

    // An empty catalogue: no preview, no placing, TypeID stays at 0.
    std::ofstream("data/levels/LevelEditor.xml") << "<?xml version=\"1.0\"?>\n<NOTHING>1</NOTHING>\n";
    start();
    ScreenEditor& e = *editor();
    // The fallback of -1 keeps a missing limit apart from a limit of 0.
    EXPECT_EQ(e.bar->var("TypeID")->max.value_or(-1), 0.0);
    build(BuildObstacles);
    e.Overlap = false;
    press(vk::Equals);
    clickAt(100, 100);
    press(vk::digit(1));
    EXPECT_TRUE(env().obstacles.empty());
    EXPECT_EQ(e.TypeID, 0);
}

TEST_F(EditorTest, TheCatalogueDrawsTheFourObstacleKindsOnDrawnCells) {
    start();
    ScreenEditor& e = *editor();
    // Manifest and sheets come from the source tree, since the scratch folder holds no textures.
    SheetChecker sheets(loadManifest(home.string() + "/data/textures/manifest.txt"),
                        home.string() + "/data/textures/");
    bool wall = false, crate = false, decoration = false, spawner = false;
    for (const ObjectProperty& p : e.catalogue) {
        EXPECT_EQ(sheets.checkFrame(p.TextureID, p.FrameWidth, p.FrameHeight, p.FrameNum), "");
        EXPECT_EQ(p.OffsetX, 0.0f);
        EXPECT_EQ(p.OffsetY, 0.0f);
        // The flags gather over the whole catalogue, so the four kinds may stand anywhere in it,
        // while the frame and offset checks apply to each entry.
        wall |= p.TextureID == 1 && p.FrameNum == 27 && p.AABBWidth == 128 && p.Scale == 2;
        crate |= p.TextureID == 4 && p.FrameNum == 23;
        decoration |= p.TextureID == 4 && p.FrameNum == 16;
        spawner |= p.TextureID == 19 && p.FrameNum == 3;
    }
    EXPECT_TRUE(wall && crate && decoration && spawner);
}

}  // namespace

namespace {

TEST_F(EditorTest, AFullPoolPlacesNothingAndAnUncleanCatalogueIsNotReplaced) {
    // One entry is short: the catalogue is read, but not whole.
    std::string text = slurp("data/levels/LevelEditor.xml");
    // The extra entry lacks the usual fields. The text is kept to compare with the file later:
    // saving has to leave it exactly as it is, or the skipped entry would be lost.
    text += "<OBJPROPERTIES><A>1</A></OBJPROPERTIES>\n";
    std::ofstream("data/levels/LevelEditor.xml") << text;
    ::testing::internal::CaptureStdout();
    start();
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("skipped"), std::string::npos) << printed;
    EXPECT_FALSE(editor()->catalogueClean);
    ::testing::internal::CaptureStdout();
    editor()->saveCatalogue();
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("not written"), std::string::npos) << printed;
    EXPECT_EQ(slurp("data/levels/LevelEditor.xml"), text);

    build(BuildTile);
    editor()->Overlap = false;
    // Hovering first lets the tile preview get its sprite before the loop below empties the pool.
    point(300, -200);
    std::vector<AnimatedSprite*> taken;
    while (AnimatedSprite* s = acquireSprite(1, 64, 64, 0, 0, 0, 1)) taken.push_back(s);
    ::testing::internal::CaptureStdout();
    clickAt(300, -200);
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(env().tiles.empty());
    // Compared whole, so one click must give exactly one message and nothing else.
    EXPECT_EQ(printed, "No free sprite: the tile was not placed\n");
    // With the sprites back in the pool the same click succeeds, which shows that the full pool
    // alone had stopped it.
    for (AnimatedSprite* s : taken) releaseSprite(s);
    clickAt(300, -200);
    EXPECT_EQ(env().tiles.size(), 1u);
}

}  // namespace
