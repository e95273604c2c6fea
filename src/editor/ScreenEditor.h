#pragma once
// The level editor screen: one level's Environment under a free camera, with
// a settings panel. BuildMode places tiles, props, obstacles, traps and
// monster spawns from palettes, SelectMode drags the topmost thing under the
// mouse, DeleteMode removes the first thing found; F6 saves the level file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/CatalogueFile.h"
#include "editor/TweakBar.h"
#include "engine/GameScreen.h"
#include "engine/Services.h"
#include "engine/Vec2.h"
#include "world/Hooks.h"

class AnimatedSprite;
class Environment;
class Obstacle;

enum EditorModeId : int { SelectMode = 0, BuildMode = 1, DeleteMode = 2 };
enum BuildTypeId : int { BuildProps = 0, BuildObstacles = 1, BuildTile = 2, BuildTraps = 3, BuildMonsters = 4 };

struct MonsterPaletteEntry {
    AnimatedSprite* picture = nullptr;
    int kind = 0;
};

// One thing under the mouse during a selection.
struct PickCandidate {
    std::string type;  // "SpawnSpot", "SpawnElement", "Trigger", "Props", "Traps", "Obstacles", "Tiles"
    void* object = nullptr;
    unsigned layer = 0;
};

// The selected thing and its type name; empty when nothing is selected.
struct EditorSelection {
    void* object = nullptr;
    std::string type;
    EditorTrap trap;  // when the type is "Traps"
    void reset() { *this = EditorSelection{}; }
};
EditorSelection& editorSelection();

class ScreenEditor : public GameScreen {
public:
    explicit ScreenEditor(DrawService* draw);
    ~ScreenEditor() override;

    void update(float dt) override;
    void draw() override;

    // The panel's fields, by their panel names.
    int EditorMode = SelectMode;
    int TileSetType = 0;
    int previousTileSet = 0;
    int desertStart = 0;
    int32_t TypeID = 0, previousTypeID = 0;
    int32_t TileID = 0, previousTileID = 0;
    int32_t TrapID = 0, previousTrapID = 0;
    int32_t TriggerID = 0, previousTriggerID = 0;
    int BuildType = BuildMonsters;
    bool Snap = true;  // "Snap?"
    bool Overlap = true;
    float Scale = 1.0f;
    float MonsterTimeDelay = 0.0f;
    float TimeDelay = 0.0f;
    int Affinity = 1;
    int AffinitySet = 1;
    int ItemType = 10;
    int ItemTypeSet = 10;
    bool ChangeTimeDelay = false, ChangeAffinity = false, ChangeItemSet = false, ChangeSpecialFlags = false;
    uint32_t ZOrder = 1;
    uint32_t SpecialFlagsSet = 0;
    std::string SpecialFlags;
    int OutputFile = 0, previousOutputFile = 0;
    int32_t SnapPower = 5;
    AnimatedSprite* playerStartMarker = nullptr;

    std::vector<AnimatedSprite*> tilePalette;
    std::vector<EditorTrap> trapPalette;
    std::vector<MonsterPaletteEntry> monsterPalette;
    std::vector<ObjectProperty> catalogue;
    std::vector<std::unique_ptr<Obstacle>> cataloguePreviews;
    bool catalogueClean = false;  // read whole: Ctrl+5 may replace the file
    std::unique_ptr<Environment> environment;
    std::unique_ptr<TweakBar> bar;

    // Operations of the screen.
    void saveLevel(int level);
    void switchFile(int level);
    void loadCatalogue();
    void saveCatalogue();
    void clearTiles();
    void buildTilePalette();
    void buildMonsterPalette();
    void createTrapPalette();
    // The five previews as the trap list holds them now (made anew when gone).
    void refreshTrapPalette();
    void clearPalettes();
    Vec2 snapToGrid(float x, float y) const;
    Vec2 mousePosition() const;  // snapped while Snap? is set
    void createTriggerButton();
    Obstacle* createCatalogueObstacle(float x, float y);
    void createCatalogueProps(float x, float y);
    // The trap mask as "1"/"0" for +x, -x, +y, -y.
    static std::string maskText(unsigned mask);
    // The digits of SpecialFlagsSet read from the right; nullopt from 1112 up.
    static std::optional<unsigned> maskFromDigits(uint32_t digits);

private:
    void setUpPanel();
    void addCreateTriggerButton();
    void moveCamera();
    void cycleMode();
    void shortcutKeys();
    void clampIndices();
    void applyVisibility();
    void setVisible(const char* name, bool shown);
    void hidePreviews();
    void build();
    void placeTile();
    void previewCatalogueObject();
    void placeTrap();
    void placeMonster();
    void select();
    void dragSelection();
    void deleteAt();
    void drawTexts();
    void drawHelp();
    bool catalogueUsable() const { return !cataloguePreviews.empty(); }

    DrawService* draw_;
    bool trapsMissingSaid_ = false;
};

// Screen 8 is the editor, drawn through `draw`; other ids go to `others`.
ScreenFactory editorScreens(DrawService* draw, ScreenFactory others);
