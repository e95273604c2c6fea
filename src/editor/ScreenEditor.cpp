/*
 * Runs the level editor screen: it builds the world, the palettes and the panel, steps them each
 * frame, and loads or saves levels and the object catalogue. The panel writes straight into the
 * screen's fields, so update runs it first and then compares fields such as TileSetType and
 * OutputFile with their previous values to find what to do. Traps are reached through the shared
 * world hooks, which the constructor installs and the destructor clears. Switching levels replaces
 * the Environment, and since previews and selection point into shared pools and lists, they are
 * dropped and rebuilt around it in a fixed order.
 */
#include "editor/ScreenEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "editor/EditorPlatform.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/SoundTable.h"
#include "engine/Sprite.h"
#include "levels/LevelFile.h"
#include "platform/keys.h"
#include "world/Trap.h"
#include "world/Environment.h"
#include "world/Obstacle.h"

namespace vk = plat::vk;

namespace {

constexpr int kBackupLevel = 99;
constexpr float kLeft = -1024.0f, kRight = 4096.0f, kBottom = -768.0f;
// The mouse is measured from the screen centre, which drawTexts puts at (512, 384), so these
// limits leave a band of 20 pixels at each edge.
constexpr float kEdgeX = 492.0f, kEdgeY = 364.0f;
constexpr float kCameraStep = 20.0f;

const char* const kItemEnum =
    "enum='0 {POTION}, 1 {HyperspeedPotion}, 2 {InvincibilityPotion}, 3 {ScrollOfRegen}, 4 {DoubleDmgPotion}, "
    "5 {VampiricPotion}, 6 {SpawnerShard_ONE}, 7 {SpawnerShard_TWO}, 8 {SpawnerShard_THREE}, "
    "9 {MAX_DROPPABLE_ITEMS}, 10 {NONE}'";

std::unique_ptr<plat::PanelRenderer> makeRenderer() {
    auto& p = editorPlatform();
    return p.makePanelRenderer ? p.makePanelRenderer() : nullptr;
}

// An empty list gives 0, not -1, so that a clamp from 0 to this value always has a valid range.
// The result is then no usable index, and code that reads the list must still check for empty.
int lastIndex(size_t size) { return size == 0 ? 0 : static_cast<int>(size) - 1; }

}  // namespace

// One selection for the whole process. It outlives any screen or level, so whatever frees an
// object it may point at has to reset it.
EditorSelection& editorSelection() {
    static EditorSelection selection;
    return selection;
}

namespace {

// The result points into the trap, so edits made through phase and mask change the trap itself,
// and it is valid only as long as the trap lives. No trap, or one holding just the fallback
// sprite, gives an empty EditorTrap, which callers recognise by its null sprite.
EditorTrap editorTrapOf(Trap* t) {
    if (!t || !t->sprite.get() || t->sprite.isFallback()) return {};
    return {t->sprite.get(), &t->phase, &t->directionMask};
}

// Placed traps count their ids up from kFirstTrapId; a preview's id is its
// kind negated, so the editor can find its own previews again.
int previewTrapId(int kind) { return -kind; }

// The editor works on the game's own trap list: previews are made without a
// message, placed traps as the host makes them (no peers listen here). The
// list is process-wide and any Environment's teardown empties it, so a
// preview is looked up by id and made anew when it is gone.
void installEditorTraps(const ScreenEditor* screen) {
    WorldHooks& h = worldHooks();
    h.spawnTrapPreview = [](int kind) {
        if (Trap* listed = findTrap(previewTrapId(kind))) return editorTrapOf(listed);
        Trap* made = spawnTrap({0.0f, 0.0f}, kind, previewTrapId(kind), 0.0f, 0u);
        // A new preview would otherwise appear at the origin until the palette code first hides or
        // moves it.
        if (made) made->sprite->active = false;
        return editorTrapOf(made);
    };
    h.createEditorTrap = [](Vec2 p, int kind, float phase, unsigned mask) {
        return editorTrapOf(createTrap(p, kind, phase, mask));
    };
    // Holds a plain pointer to the screen, which is why the destructor must take the hooks out
    // again. The null check covers the time when the screen has no Environment.
    h.findTrapAt = [screen](Vec2 p) {
        const Environment* env = screen->environment.get();
        return env ? editorTrapOf(env->findTrapAt(p.x, p.y)) : EditorTrap{};
    };
    h.deleteTrap = [](const EditorTrap& e) {
        // An EditorTrap does not name its trap, so the trap is found again by its sprite.
        // Returning with the deletion matters: the loop must not go on over a list that has just
        // changed.
        for (const auto& t : trapState().traps)
            if (e.sprite && t->sprite.get() == e.sprite) return deleteTrap(t.get());
    };
}

void removeEditorTraps() {
    WorldHooks& h = worldHooks();
    h.spawnTrapPreview = nullptr;
    h.createEditorTrap = nullptr;
    h.findTrapAt = nullptr;
    h.deleteTrap = nullptr;
}

}  // namespace

ScreenEditor::ScreenEditor(DrawService* draw) : draw_(draw) {
    // Comes first because createTrapPalette further down gets its previews through these hooks.
    installEditorTraps(this);
    if (plat::Window* w = editorPlatform().window) w->setTitle("EditorMode");
    environment = std::make_unique<Environment>(kLeft, kRight, kBottom);
    environment->buildBackground(0);
    buildTilePalette();
    playerStartMarker = acquireSprite(3, 128, 128, 0, 0.0f, 0.0f, 1.0f);
    LevelFile(environment.get()).load(0, true);
    // The load sets the spawn point in the Environment, so the marker can be moved to it only now.
    // The marker is null when the pool had no sprite left.
    if (playerStartMarker) {
        playerStartMarker->x = environment->playerSpawn.x;
        playerStartMarker->y = environment->playerSpawn.y;
    }
    loadCatalogue();
    createTrapPalette();
    buildMonsterPalette();
    // Without bounds the camera can be moved past the edges of the level.
    getCamera().boundsOn = false;
    if (plat::Window* w = editorPlatform().window) w->showCursor(true);
    // Must follow the palettes and the catalogue, because the panel takes its index ranges from
    // their sizes.
    setUpPanel();
    stopGroup(plat::AudioGroup::Music);
    stopGroup(plat::AudioGroup::Effects);
}

ScreenEditor::~ScreenEditor() {
    // The panel holds the addresses of this screen's fields and a button that calls back into it,
    // so it goes first.
    bar.reset();
    Camera& c = getCamera();
    // The camera is shared with the other screens, so the zoom, position and speed changed here
    // are put back.
    c.zoom = c.targetZoom = 1.0f;
    c.position = c.target = {0.0f, 0.0f};
    c.maxSpeed = 360.0f;
    editorSelection().reset();
    clearPalettes();
    // Just forgets the pointers; the sprites belong to traps in the shared list and are not
    // released here.
    trapPalette.clear();
    if (worldHooks().clearSpawnZones) worldHooks().clearSpawnZones();
    environment.reset();
    removeEditorTraps();
    if (playerStartMarker) releaseSprite(playerStartMarker);
    playerStartMarker = nullptr;
    if (plat::Window* w = editorPlatform().window) w->showCursor(false);
}

void ScreenEditor::setUpPanel() {
    // Each variable below is bound by address: the panel edits the RW fields directly and shows
    // the RO ones, so the fields must stay in place as long as the bar exists.
    bar = std::make_unique<TweakBar>("LevelEditor", makeRenderer());
    bar->define(" LevelEditor position='0 0' ");
    bar->define(" LevelEditor size='320 420' ");
    using T = TweakType;
    TweakBar& b = *bar;
    b.addVarRW("EditorMode", T::Enum, &EditorMode, "group='Modes' enum='0 {SelectMode}, 1 {BuildMode}, 2 {DeleteMode}' ");
    b.addVarRW("TypeID", T::Int32, &TypeID, "group='Config' label='Current Obj' ");
    b.addVarRW("TileSetType", T::Enum, &TileSetType, "group='Config' enum='0 {FOREST}, 1 {DESERT}' label='Tile Set'");
    b.addVarRW("TileID", T::Int32, &TileID, "group='Config' label='Current Tile' ");
    b.addVarRW("TrapID", T::Int32, &TrapID, "group='Config' label='Current Trap' ");
    b.addVarRW("TriggerID", T::Int32, &TriggerID, "group='Config' label='Current Monster' ");
    b.addVarRW("BuildType", T::Enum, &BuildType,
               "group='Modes' enum='0 {Props}, 1 {Obstacles}, 2 {Tile}, 3 {TRAPS}, 4 {MONSTERS}' ");
    b.addVarRW("Snap?", T::Bool8, &Snap, "group='Options' label='Snap' ");
    b.addVarRW("SnapPower", T::Int32, &SnapPower, "group='Options' label='SnapPower' ");
    b.addVarRW("Overlap", T::Bool8, &Overlap, "group='Options' label='Overlap '");
    b.addVarRW("Scale", T::Float, &Scale, "group='Options' label='Scale'");
    b.addVarRW("ZOrder", T::UInt32, &ZOrder, "group='Options' label='ZOrder'");
    b.addVarRW("TimeDelay", T::Float, &TimeDelay, "group='Modifiable' label='Your Delay'");
    b.addVarRO("MonsterTimeDelay", T::Float, &MonsterTimeDelay, "group='Read Only' label='MonsterDelay'");
    b.addVarRW("SpecialFlagsSet", T::UInt32, &SpecialFlagsSet, "group='Modifiable' label='Your Flag'");
    b.addVarRO("SpecialFlags", T::Text, &SpecialFlags, "group='Read Only' label='SpecialFlag'");
    b.addVarRW("AffinitySet", T::Enum, &AffinitySet,
               "group='Modifiable' enum='0 {Neutral}, 1 {Black}, 2 {White}' label='Your Affinity'");
    b.addVarRO("Affinity", T::Enum, &Affinity, "group='Read Only' enum='0 {Neutral}, 1 {Black}, 2 {White}' ");
    b.addVarRW("ItemTypeSet", T::Enum, &ItemTypeSet, std::string("group='Modifiable' ") + kItemEnum);
    b.addVarRO("ItemType", T::Enum, &ItemType, std::string("group='Read Only' ") + kItemEnum);
    b.addVarRW("ChangeTimeDelay?", T::Bool8, &ChangeTimeDelay, "group='Monster' label='ChangeTimeDelay' ");
    b.addVarRW("ChangeAffinity?", T::Bool8, &ChangeAffinity, "group='Monster' label='ChangeAffinity' ");
    b.addVarRW("ChangeItemSet?", T::Bool8, &ChangeItemSet, "group='Monster' label='ChangeItemSet' ");
    b.addVarRW("ChangeSpecialFlags?", T::Bool8, &ChangeSpecialFlags, "group='Monster' label='ChangeSpecialFlags' ");
    addCreateTriggerButton();
    b.addVarRW("OutputFile", T::Enum, &OutputFile,
               "group='Modes' enum='0 {EditorFile}, 1 {Level_Tutorial}, 2 {Level_2}, 3 {Level_3}, 4 {Level_4}' ");

    // Ranges from the list sizes of this moment; an empty list still gives 0..0.
    char def[96];
    // TypeID is limited by the previews, not by the catalogue, because the previews are what it
    // indexes while building. A full tile palette of 68 pictures gives max=67.
    const std::pair<const char*, int> lists[] = {{"TypeID", lastIndex(cataloguePreviews.size())},
                                                 {"TileID", lastIndex(tilePalette.size())},
                                                 {"TrapID", lastIndex(trapPalette.size())},
                                                 {"TriggerID", lastIndex(monsterPalette.size())},
                                                 {"SnapPower", 10}};
    for (const auto& [name, max] : lists) {
        std::snprintf(def, sizeof def, " LevelEditor/%s  min=0 max=%d", name, max);
        b.define(def);
    }
    std::snprintf(def, sizeof def, " LevelEditor/Scale step=0.01 min=0.1f max=%f", 2.0);
    b.define(def);
    std::snprintf(def, sizeof def, " LevelEditor/ZOrder min=%d max=%d", 1, 103);
    b.define(def);
    std::snprintf(def, sizeof def, " LevelEditor/TimeDelay min=0.f max=%f", 30.0);
    b.define(def);
}

// Separate from setUpPanel because switchFile takes the button out and adds it again.
void ScreenEditor::addCreateTriggerButton() {
    bar->addButton("CreateTrigger", [this] { createTriggerButton(); }, " label='CreateTrigger' ");
}

void ScreenEditor::update(float dt) {
    // The panel runs before everything else, so values changed in it already count in this frame.
    bar->frame(dt);
    // Never hide or move a freed preview sprite: the pool may have handed it
    // to an object of the level since.
    refreshTrapPalette();
    // 1. Tile set.
    if (TileSetType != previousTileSet) {
        if (TileSetType == 0) {
            TileID = 0;
            environment->buildBackground(0);
        } else {
            // With no tiles of that set in the palette, desertStart can lie past its end; TileID
            // then stays where it is.
            if (desertStart < static_cast<int>(tilePalette.size())) TileID = desertStart;
            environment->buildBackground(63);
        }
        previousTileSet = TileSetType;
    }
    // 2. Output file.
    if (OutputFile != previousOutputFile) {
        // Recorded before the switch, so that one change of the field loads the file once and not
        // in each following frame.
        previousOutputFile = OutputFile;
        switchFile(OutputFile);
    }
    animateSprites(dt);
    // These three run in every frame and each checks EditorMode itself, so no more than one of
    // them edits the level. The keys that change the mode are read after them, so a new mode
    // starts with the next frame.
    build();
    select();
    deleteAt();
    moveCamera();
    cycleMode();
    shortcutKeys();
    // Runs after the keys, so the panel shows the fields that fit the mode and switches just
    // chosen.
    applyVisibility();
    Camera& camera = getCamera();
    if (isKeyTriggered(vk::NumpadAdd)) camera.maxSpeed *= 3.0f;
    if (isKeyTriggered(vk::NumpadSubtract)) camera.maxSpeed *= 0.33333334f;
    camera.update(dt);
    environment->update(dt);
}

void ScreenEditor::moveCamera() {
    InputState& in = inputState();
    Camera& camera = getCamera();
    // Position and target move together; if only the position moved, the camera would still be
    // heading for its old target.
    auto move = [&camera](float dx, float dy) {
        camera.position.x += dx;
        camera.position.y += dy;
        camera.target.x += dx;
        camera.target.y += dy;
    };
    const Vec2 m = in.mouseScreenPos;
    const float length = m.length();
    // The step is 20 times the share of x in the mouse's distance from the centre: at (500, 0) it
    // is 20, at (500, 300) about 17. The length cannot be 0 here, since x alone is beyond the
    // limit. In a corner x wins and the camera moves sideways only.
    if (std::fabs(m.x) > kEdgeX) move(kCameraStep * m.x / length, 0.0f);
    else if (std::fabs(m.y) > kEdgeY) move(0.0f, kCameraStep * m.y / length);

    // The two factors are inverses, so one notch in and one notch out return to the same zoom.
    if (in.mouseWheel < 0.0f) camera.targetZoom = camera.zoom * 0.75f;
    else if (in.mouseWheel > 0.0f) camera.targetZoom = camera.zoom * 1.3333334f;
    // The wheel value is used up here; left in place it would zoom again in the next frame.
    in.mouseWheel = 0.0f;

    if (isKeyHeld(vk::letter('D'))) move(kCameraStep, 0.0f);
    if (isKeyHeld(vk::letter('A'))) move(-kCameraStep, 0.0f);
    if (isKeyHeld(vk::letter('W'))) move(0.0f, kCameraStep);
    if (isKeyHeld(vk::letter('S'))) move(0.0f, -kCameraStep);

    const int lastTile = lastIndex(tilePalette.size()), lastType = lastIndex(cataloguePreviews.size());
    if (isKeyTriggered(vk::Right)) {
        // Both indices move whatever is being built, so a jump made for tiles also shifts the
        // chosen catalogue object. The limit is 0 for an empty list.
        TileID = std::min(TileID + 5, lastTile);
        TypeID = std::min(TypeID + 5, lastType);
    }
    if (isKeyTriggered(vk::Left)) {
        TileID = std::max(TileID - 5, 0);
        TypeID = std::max(TypeID - 5, 0);
    }
    if (isKeyTriggered(vk::Up)) {
        TileID = lastTile;
        TypeID = lastType;
    }
    if (isKeyTriggered(vk::Down)) TileID = TypeID = 0;
    // Only the target is set to the origin; the position follows through camera.update, and the
    // raised maxSpeed lets it get there quickly.
    if (isKeyHeld(vk::letter('H'))) {
        camera.maxSpeed = 9999.0f;
        camera.target = {0.0f, 0.0f};
    }
}

void ScreenEditor::cycleMode() {
    bool changed = false;
    if (isKeyTriggered(vk::Tab)) {
        EditorMode = (EditorMode + 1) % 3;
        // Tab also sets Overlap: on for selecting and building, off on reaching DeleteMode, so
        // that deleting starts with one object per click. Left Shift leaves the option alone.
        Overlap = EditorMode != DeleteMode;
        changed = true;
    } else if (isKeyTriggered(vk::LeftShift)) {
        // Adding 2 modulo 3 is one step back without going negative: 0 becomes 2, and 2 becomes 1.
        EditorMode = (EditorMode + 2) % 3;
        changed = true;
    }
    if (changed && catalogueUsable() && TypeID >= 0 && TypeID < static_cast<int>(cataloguePreviews.size()))
        cataloguePreviews[TypeID]->sprite->active = false;
}

// Brings all four indices back into their lists after a key step or a reload. An empty list leaves
// 0, so users of the index still check for that.
void ScreenEditor::clampIndices() {
    TypeID = std::clamp(TypeID, 0, lastIndex(cataloguePreviews.size()));
    TileID = std::clamp(TileID, 0, lastIndex(tilePalette.size()));
    TrapID = std::clamp(TrapID, 0, lastIndex(trapPalette.size()));
    TriggerID = std::clamp(TriggerID, 0, lastIndex(monsterPalette.size()));
}

void ScreenEditor::shortcutKeys() {
    // Once a screen change has been requested, a further Escape does not ask again.
    if (isKeyTriggered(vk::Escape) && !switchRequested) requestScreen(ScreenIdMainMenu);
    if (isKeyTriggered(vk::function(6))) saveLevel(OutputFile);
    // Returns a reference, so the steps below change the field that belongs to the current build
    // type.
    auto current = [this]() -> int32_t& {
        switch (BuildType) {
        case BuildTile: return TileID;
        case BuildTraps: return TrapID;
        case BuildMonsters: return TriggerID;
        default: return TypeID;
        }
    };
    const bool one = isKeyTriggered(vk::digit(1));
    if (one) {
        current() -= 1;
        clampIndices();
    } else if (isKeyTriggered(vk::digit(2))) {
        current() += 1;
        clampIndices();
    }
    const bool t = isKeyTriggered(vk::letter('T'));
    // Keys step through 0 to 9 in a circle: adding 9 modulo 10 goes back one, so 0 becomes 9. The
    // panel's own range reaches 10.
    if (t) SnapPower = (SnapPower + 1) % 10;
    else if (isKeyTriggered(vk::letter('Y'))) SnapPower = (SnapPower + 9) % 10;
    if (isKeyHeld(vk::Control) && isKeyTriggered(vk::digit(4))) clearTiles();
    if (isKeyHeld(vk::Control) && isKeyTriggered(vk::digit(5))) saveCatalogue();
    // Loads the chosen file again even though OutputFile has not changed, which the comparison in
    // update would not do.
    if (isKeyTriggered(vk::function(7))) switchFile(OutputFile);
}

void ScreenEditor::setVisible(const char* name, bool shown) {
    char def[96];
    std::snprintf(def, sizeof def, "LevelEditor/%s visible=%s", name, shown ? "true" : "false");
    bar->define(def);
}

void ScreenEditor::applyVisibility() {
    const char* const readOnlies[] = {"SpecialFlagsSet", "SpecialFlags", "Affinity", "ItemType", "AffinitySet",
                                      "ItemTypeSet"};
    if (EditorMode == BuildMode) {
        if (BuildType != BuildTraps) {
            const bool catalogueKind = BuildType == BuildProps || BuildType == BuildObstacles;
            setVisible("TypeID", catalogueKind);
            setVisible("TileID", BuildType == BuildTile);
            setVisible("TriggerID", BuildType == BuildMonsters);
            setVisible("TimeDelay", BuildType == BuildMonsters);
            setVisible("TrapID", false);
        }
        setVisible("Snap?", true);
        setVisible("Scale", true);
        // The grid size matters only while snapping is on, so its field follows the switch.
        setVisible("SnapPower", Snap);
        for (const char* n : readOnlies) setVisible(n, false);
        return;
    }
    setVisible("Scale", true);
    setVisible("Overlap", true);
    for (const char* n : {"TileID", "TypeID", "TrapID", "TriggerID"}) setVisible(n, false);
    if (EditorMode == DeleteMode) {
        for (const char* n : {"Snap?", "SnapPower", "TimeDelay", "MonsterTimeDelay"}) setVisible(n, false);
        for (const char* n : readOnlies) setVisible(n, false);
        return;
    }
    setVisible("Snap?", true);
    setVisible("MonsterTimeDelay", true);
    setVisible("Affinity", true);
    setVisible("ItemType", true);
    // Each value to be applied in a drag is shown only while its Change switch is on, so the
    // visible fields are the ones dragSelection will write.
    setVisible("SpecialFlagsSet", ChangeSpecialFlags);
    setVisible("TimeDelay", ChangeTimeDelay);
    setVisible("AffinitySet", ChangeAffinity);
    setVisible("ItemTypeSet", ChangeItemSet);
    setVisible("SnapPower", Snap);
    setVisible("SpecialFlags", editorSelection().type == "Traps");
}

// Clears the active flag on all four kinds of preview without touching the indices, so the chosen
// entry appears again when building resumes.
void ScreenEditor::hidePreviews() {
    for (AnimatedSprite* s : tilePalette) s->active = false;
    for (auto& o : cataloguePreviews) o->sprite->active = false;
    for (EditorTrap& t : trapPalette)
        if (t.sprite) t.sprite->active = false;
    for (MonsterPaletteEntry& m : monsterPalette) m.picture->active = false;
}

void ScreenEditor::saveLevel(int level) {
    hidePreviews();  // previews are never saved
    // The marker is the editor's own sprite and not part of the level, so its position has to be
    // copied into the Environment before the file is written.
    if (playerStartMarker) environment->setPlayerSpawn(playerStartMarker->x, playerStartMarker->y);
    if (!LevelFile(environment.get()).save(level)) std::printf("Level %d was not saved\n", level);
}

void ScreenEditor::switchFile(int level) {
    // The level being left is written to the backup slot while it is still whole; after the
    // teardown below nothing of it remains.
    saveLevel(kBackupLevel);
    // The selection may point at an object of the old level, so it is dropped before that level is
    // destroyed.
    editorSelection().reset();
    if (worldHooks().clearSpawnZones) worldHooks().clearSpawnZones();
    environment.reset();
    clearPalettes();
    trapPalette.clear();  // the Environment took its previews with the other traps
    environment = std::make_unique<Environment>(kLeft, kRight, kBottom);
    environment->buildBackground(level == 2 || level == 3 ? 0 : 63);
    buildTilePalette();
    LevelFile(environment.get()).load(level, true);
    // The marker belongs to the screen and survives the switch, so it only has to move to the new
    // level's spawn point.
    if (playerStartMarker) {
        playerStartMarker->x = environment->playerSpawn.x;
        playerStartMarker->y = environment->playerSpawn.y;
    }
    loadCatalogue();
    createTrapPalette();
    buildMonsterPalette();
    // Starts the new level in SelectMode, so a button still held from choosing the file does not
    // build or delete anything.
    EditorMode = SelectMode;
    bar->removeVar("CreateTrigger");
    addCreateTriggerButton();
    clampIndices();  // the new lists may be shorter
}

void ScreenEditor::loadCatalogue() {
    CatalogueRead read = readCatalogue();
    catalogue = std::move(read.entries);
    // Remembered for saveCatalogue, which refuses to replace a file that was read only in part.
    catalogueClean = read.clean;
    cataloguePreviews.clear();
    // One hidden preview is made per entry, in the same order, so a single TypeID serves both
    // lists.
    for (const ObjectProperty& e : catalogue) {
        auto o = std::make_unique<Obstacle>(e.TextureID, e.FrameWidth, e.FrameHeight, e.FrameNum, e.AABBWidth,
                                            e.AABBHeight, 0.0f, 0.0f, e.OffsetX, e.OffsetY, e.Scale, 0, 1.0f, 0);
        o->sprite->active = false;
        cataloguePreviews.push_back(std::move(o));
    }
}

void ScreenEditor::saveCatalogue() {
    // Skipped entries are missing from the previews, so writing now would remove them from the
    // file for good.
    if (!catalogueClean) {
        std::printf("Object catalogue not written: %s was not read whole, so writing would lose entries\n",
                    kCatalogueFile);
        return;
    }
    std::vector<ObjectProperty> entries;
    // The file is written from the previews, not from the list that was read. Building sets a
    // preview's scale to the panel's Scale, so each entry is saved with the scale it was last
    // previewed at.
    for (const auto& o : cataloguePreviews) {
        const AnimatedSprite& s = *o->sprite;
        ObjectProperty e;
        e.collidable = o->collisionFlags != 0;
        e.TextureID = s.texture;
        e.FrameWidth = s.frameWidth;
        e.FrameHeight = s.frameHeight;
        e.FrameNum = s.frame;
        e.AABBWidth = o->boxWidth;
        e.AABBHeight = o->boxHeight;
        e.OffsetX = s.offsetX;
        e.OffsetY = s.offsetY;
        // A spawner's sprite grows from 0; its resting scale is the one read.
        e.Scale = o->isSpawner ? o->baseScale : s.scaleX;
        entries.push_back(e);
    }
    if (!writeCatalogue(entries)) std::printf("Object catalogue was not saved\n");
}

// Wraps another factory: the editor's id is answered here and any other id is passed on. With no
// other factory the result is null. The draw pointer is only kept, so it must stay valid as long
// as the factory is used.
ScreenFactory editorScreens(DrawService* draw, ScreenFactory others) {
    return [draw, others = std::move(others)](ScreenId id) -> std::unique_ptr<GameScreen> {
        if (id == ScreenIdEditor) return std::make_unique<ScreenEditor>(draw);
        return others ? others(id) : nullptr;
    };
}
