// Palettes, the grid, previews and placing, selection with dragging, deleting.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/ScreenEditor.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "platform/keys.h"
#include "world/Environment.h"
#include "world/Obstacle.h"

namespace vk = plat::vk;

namespace {

bool clicked() { return isKeyTriggered(vk::LeftButton); }
bool held() { return isKeyHeld(vk::LeftButton); }
// True just for the frame in which the button goes up: up now, down in the previous frame.
bool released() {
    const InputState& in = inputState();
    return in.currentKeys[vk::LeftButton] == 0 && in.previousKeys[vk::LeftButton] == 1;
}
Vec2 rawMouse() { return inputState().mouseWorldPos; }

void poolFullLine(const char* what) { std::printf("No free sprite: the %s was not placed\n", what); }

void place(AnimatedSprite* s, Vec2 at) {
    s->x = at.x;
    s->y = at.y;
}

}  // namespace

// The grid step is 2 to the power SnapPower, with the power clamped so that the shift stays in
// range. A quarter step is added before truncating, so a positive coordinate moves to the next
// line at three quarters of a cell: with step 32, 24 becomes 32 and 23 becomes 0. Truncation goes
// toward zero, so on the negative side -40 becomes -32 while -39 becomes 0.
Vec2 ScreenEditor::snapToGrid(float x, float y) const {
    const float g = static_cast<float>(1 << std::clamp(SnapPower, 0, 10));
    return {g * std::trunc((x + g / 4.0f) / g), g * std::trunc((y + g / 4.0f) / g)};
}

// Used for putting things down and dragging them. Picking and deleting use rawMouse instead, so
// that snapping cannot shift the point that is tested.
Vec2 ScreenEditor::mousePosition() const {
    Vec2 m = rawMouse();
    return Snap ? snapToGrid(m.x, m.y) : m;
}

// The old pictures go back to the pool first, so the palette can be rebuilt at any time. TileID is
// an index into the list made here, so the order of the runs decides which tile a number means.
void ScreenEditor::buildTilePalette() {
    for (AnimatedSprite* s : tilePalette) releaseSprite(s);
    tilePalette.clear();
    struct Run {
        int texture, size;
        std::vector<int> frames;
    };
    std::vector<Run> runs;
    Run small{1, 64, {}};
    for (int f = 0; f < 30; ++f)
        if (f < 21 || f > 23) small.frames.push_back(f);
    runs.push_back(small);
    runs.push_back({1, 128, {7, 8, 9, 10, 12, 14, 16, 17, 19, 20, 21, 23, 24, 25, 26, 31}});
    runs.push_back({64, 128, {0, 1, 2, 3, 4, 5}});
    runs.push_back({64, 64, {72, 73, 74, 75, 76, 80, 81, 82, 83, 84, 96, 97, 101, 104, 105, 112, 113, 120, 121}});
    for (const Run& r : runs) {
        // Remembers where the texture 64 tiles begin, which is where update jumps for the second
        // tile set. With no sprite refused, the runs before it hold 27 and 16 frames, so this is
        // 43. Once set it is kept when the palette is rebuilt.
        if (r.texture == 64 && desertStart == 0) desertStart = static_cast<int>(tilePalette.size());
        for (int f : r.frames) {
            AnimatedSprite* s = acquireSprite(r.texture, r.size, r.size, f, 0.0f, 0.0f, 1.0f);
            // A full pool makes the palette shorter instead of leaving null entries, so the loops
            // over it need no null check.
            if (!s) continue;
            // Palette pictures are real pool sprites and would be drawn with the world; they stay
            // inactive until placeTile shows the chosen one.
            s->active = false;
            tilePalette.push_back(s);
        }
    }
}

// Appends without clearing, so clearPalettes has to run before a rebuild. The kind is stored
// beside the picture because a kind without a sprite is skipped, and after that list index and
// kind no longer agree.
void ScreenEditor::buildMonsterPalette() {
    for (int kind = 0; kind <= 14; ++kind) {
        if (AnimatedSprite* s = createSpawnSprite({0.0f, 0.0f}, kind)) {
            s->active = false;
            monsterPalette.push_back({s, kind});
        }
    }
}

// The refresh alone leaves the previews as visible as they were; at startup and after a level
// switch they also have to be hidden.
void ScreenEditor::createTrapPalette() {
    refreshTrapPalette();
    for (EditorTrap& t : trapPalette) t.sprite->active = false;
}

// Collects the pointers afresh through the hook, which hands back a living preview or makes a new
// one. It is cheap enough in effect to repeat each frame, since no second preview is made for a
// kind already listed. Without the hook the palette is simply empty.
void ScreenEditor::refreshTrapPalette() {
    trapPalette.clear();
    auto& hooks = worldHooks();
    if (!hooks.spawnTrapPreview) return;
    for (int kind = 1; kind <= 5; ++kind) {
        EditorTrap t = hooks.spawnTrapPreview(kind);
        if (t.sprite) trapPalette.push_back(t);
    }
}

// Tile and monster pictures are borrowed from the pool and must be released by hand, while the
// catalogue previews are owned objects that go with their list. The trap palette is left to the
// caller, because its sprites belong to the traps.
void ScreenEditor::clearPalettes() {
    for (AnimatedSprite* s : tilePalette) releaseSprite(s);
    tilePalette.clear();
    for (MonsterPaletteEntry& m : monsterPalette) releaseSprite(m.picture);
    monsterPalette.clear();
    cataloguePreviews.clear();
    catalogue.clear();
}

void ScreenEditor::clearTiles() {
    for (AnimatedSprite* t : environment->tiles) releaseSprite(t);
    environment->tiles.clear();
    // A selected tile has just been released, so the selection would point at a sprite the pool
    // may give to something else.
    if (editorSelection().type == "Tiles") editorSelection().reset();
}

void ScreenEditor::createTriggerButton() {
    // The three points are set around the camera position, 200 units to the left, to the right and
    // above, so the new trigger appears where the user is looking.
    const Vec2 c = getCamera().position;
    environment->addTriggerObject({c.x - 200.0f, c.y}, {c.x + 200.0f, c.y}, {c.x, c.y + 200.0f}, true);
}

// TypeID must be a valid index. The caller clamps it against cataloguePreviews, which
// loadCatalogue fills with one preview per catalogue entry in the same order.
Obstacle* ScreenEditor::createCatalogueObstacle(float x, float y) {
    const ObjectProperty& e = catalogue[TypeID];
    return environment->addObstacle(e.TextureID, e.FrameWidth, e.FrameHeight, e.FrameNum, e.AABBWidth,
                                    e.AABBHeight, x, y, e.OffsetX, e.OffsetY, e.Scale, 0, 1.0f, 0);
}

void ScreenEditor::createCatalogueProps(float x, float y) {
    const ObjectProperty& e = catalogue[TypeID];
    // Only props with an item type take a trigger index; plain ones pass 0 and get no label in
    // drawTexts.
    int index = e.itemType != 0 ? environment->nextFreeTriggerIndex(e.itemType) : 0;
    Props* p = environment->addProps(e.TextureID, e.FrameWidth, e.FrameHeight, e.FrameNum, x, y, x, y, Scale,
                                     e.itemType, index);
    // An object comes back even when the pool had no sprite for it; it then holds the fallback
    // sprite and has to be taken out of the level again.
    if (p->sprite.isFallback()) {
        poolFullLine("props object");
        environment->removeProps(p);
        return;
    }
    p->sprite->scaleX = p->sprite->scaleY = Scale;
    // The box is multiplied, not assigned, so this must happen once per placed object.
    p->boxWidth *= Scale;
    p->boxHeight *= Scale;
    // Spreads neighbours over three layers around ZOrder: with ZOrder 10 the result is 9, 10 or
    // 11.
    p->sprite->layer = static_cast<int>(ZOrder) - 1 + rand15() % 3;
}

// --- BuildMode ------------------------------------------------------------

void ScreenEditor::build() {
    // Runs in each frame outside BuildMode too, so the previews disappear whichever way the mode
    // was changed, by key or by panel.
    if (EditorMode != BuildMode) {
        hidePreviews();
        return;
    }
    // Each branch also hides the previews of the other kinds, so a change of BuildType needs no
    // cleanup of its own. The Overlap option is shown just for the kinds that read it.
    switch (BuildType) {
    case BuildProps:
    case BuildObstacles:
        setVisible("Overlap", true);
        previewCatalogueObject();
        break;
    case BuildTile:
        setVisible("Overlap", true);
        placeTile();
        break;
    case BuildTraps:
        setVisible("Overlap", false);
        placeTrap();
        break;
    default:
        setVisible("Overlap", false);
        placeMonster();
        break;
    }
    // Comes after the placing, so the new type takes effect in the next frame. After type 4 it
    // wraps to 0.
    if (isKeyTriggered(vk::Grave)) BuildType = (BuildType + 1) % 5;
}

void ScreenEditor::placeTile() {
    for (auto& o : cataloguePreviews) o->sprite->active = false;
    for (EditorTrap& t : trapPalette) t.sprite->active = false;
    for (MonsterPaletteEntry& m : monsterPalette) m.picture->active = false;
    if (tilePalette.empty()) return;
    // The index can come from the panel or the keys, so it is brought into range before use. The
    // empty check above has to come first, because the upper bound would otherwise be -1.
    TileID = std::clamp(TileID, 0, static_cast<int>(tilePalette.size()) - 1);
    if (TileID != previousTileID) tilePalette[previousTileID]->active = false;
    previousTileID = TileID;
    AnimatedSprite& preview = *tilePalette[TileID];
    const Vec2 m = mousePosition();
    preview.active = true;
    place(&preview, m);
    preview.scaleX = preview.scaleY = Scale;
    preview.layer = static_cast<int>(ZOrder);

    // With Overlap on, holding the button paints, and a spot that already has a tile near it is
    // skipped, or each frame would add another tile. With Overlap off, one click gives one tile,
    // even on top of another.
    const bool placing = Overlap ? held() && !environment->hasTileNear(m.x, m.y, Scale) : clicked();
    if (!placing) return;
    // The level gets a sprite of its own copied from the preview's values; the preview stays in
    // the palette.
    AnimatedSprite* tile =
        acquireSprite(preview.texture, preview.frameWidth, preview.frameHeight, preview.frame, m.x, m.y, Scale);
    if (!tile) return poolFullLine("tile");
    tile->layer = static_cast<int>(ZOrder);
    environment->tiles.push_back(tile);
}

void ScreenEditor::previewCatalogueObject() {
    for (AnimatedSprite* s : tilePalette) s->active = false;
    for (EditorTrap& t : trapPalette) t.sprite->active = false;
    for (MonsterPaletteEntry& m : monsterPalette) m.picture->active = false;
    if (!catalogueUsable()) return;  // nothing to preview or place
    if (isKeyTriggered(vk::Equals)) TypeID += 1;
    if (isKeyTriggered(vk::Minus)) TypeID -= 1;
    TypeID = std::clamp(TypeID, 0, static_cast<int>(cataloguePreviews.size()) - 1);
    // The previous index may come from a longer list that has since been reloaded, hence the range
    // check before the old preview is hidden.
    if (TypeID != previousTypeID && previousTypeID < static_cast<int>(cataloguePreviews.size()))
        cataloguePreviews[previousTypeID]->sprite->active = false;
    previousTypeID = TypeID;
    Obstacle& preview = *cataloguePreviews[TypeID];
    const Vec2 m = mousePosition();
    AnimatedSprite& s = *preview.sprite;
    s.active = true;
    place(&s, m);
    s.scaleX = s.scaleY = Scale;
    // A spawner's sprite scale changes as it grows, so the chosen scale is also kept in baseScale,
    // which saveCatalogue reads.
    if (preview.isSpawner) preview.baseScale = Scale;
    s.layer = static_cast<int>(ZOrder) - 1 + rand15() % 3;

    auto createObstacle = [&] {
        Obstacle* o = createCatalogueObstacle(m.x, m.y);
        // As with props, an obstacle that got only the fallback sprite is removed at once and
        // reported, not left in the level without a picture.
        if (o->sprite.isFallback()) {
            poolFullLine("obstacle");
            environment->removeObstacle(o, true, 0);
            return;
        }
        o->sprite->scaleX = o->sprite->scaleY = Scale;
        if (o->isSpawner) o->baseScale = Scale;
        // Only the placed obstacle's box is scaled. The preview's box keeps its catalogue size,
        // which saveCatalogue relies on when it writes the box back.
        o->boxWidth *= Scale;
        o->boxHeight *= Scale;
        o->sprite->layer = static_cast<int>(ZOrder) - 1 + rand15() % 3;
    };
    if (Overlap) {
        // Painting: obstacles only, never onto another one.
        if (held() && !environment->overlapsObstacle(preview, Scale)) {
            // Hides the preview for this frame, so that it does not cover the new object; the next
            // call shows it again.
            s.active = false;
            if (BuildType == BuildObstacles) createObstacle();
        }
    } else if (clicked()) {
        s.active = false;
        if (BuildType == BuildObstacles) createObstacle();
        else createCatalogueProps(m.x, m.y);
    }
}

void ScreenEditor::placeTrap() {
    for (AnimatedSprite* s : tilePalette) s->active = false;
    for (auto& o : cataloguePreviews) o->sprite->active = false;
    for (MonsterPaletteEntry& m : monsterPalette) m.picture->active = false;
    auto& hooks = worldHooks();
    if (trapPalette.empty() || !hooks.createEditorTrap) {
        // This runs in each frame while the trap type is chosen, so the flag limits the message to
        // one line.
        if (!trapsMissingSaid_) std::printf("Traps cannot be placed: this build has no traps yet\n");
        trapsMissingSaid_ = true;
        return;
    }
    if (isKeyTriggered(vk::Equals)) TrapID += 1;
    if (isKeyTriggered(vk::Minus)) TrapID -= 1;
    TrapID = std::clamp(TrapID, 0, static_cast<int>(trapPalette.size()) - 1);
    // The trap palette is refilled each frame and may have shrunk, so the old index is checked
    // before it is used.
    if (TrapID != previousTrapID && previousTrapID < static_cast<int>(trapPalette.size()))
        trapPalette[previousTrapID].sprite->active = false;
    previousTrapID = TrapID;
    AnimatedSprite& preview = *trapPalette[TrapID].sprite;
    const Vec2 m = mousePosition();
    preview.active = true;
    place(&preview, m);
    preview.scaleX = preview.scaleY = 1.0f;
    preview.layer = static_cast<int>(ZOrder);
    if (!clicked()) return;
    preview.active = false;
    // Only slot 0 creates the trap. Kinds start at 1 and TrapID at 0, so TrapID 2 asks for kind 3;
    // a new trap starts with phase 0 and an empty mask, which can be changed by dragging it in
    // SelectMode.
    if (hookLocalSlot() == 0) hooks.createEditorTrap(m, TrapID + 1, 0.0f, 0u);
}

void ScreenEditor::placeMonster() {
    for (AnimatedSprite* s : tilePalette) s->active = false;
    for (auto& o : cataloguePreviews) o->sprite->active = false;
    for (EditorTrap& t : trapPalette) t.sprite->active = false;
    if (monsterPalette.empty()) return;
    if (isKeyTriggered(vk::Equals)) TriggerID += 1;
    if (isKeyTriggered(vk::Minus)) TriggerID -= 1;
    TriggerID = std::clamp(TriggerID, 0, static_cast<int>(monsterPalette.size()) - 1);
    if (TriggerID != previousTriggerID && previousTriggerID < static_cast<int>(monsterPalette.size()))
        monsterPalette[previousTriggerID].picture->active = false;
    previousTriggerID = TriggerID;
    MonsterPaletteEntry& entry = monsterPalette[TriggerID];
    AnimatedSprite& preview = *entry.picture;
    const Vec2 m = mousePosition();
    preview.active = true;
    place(&preview, m);
    preview.layer = static_cast<int>(ZOrder);
    if (!clicked()) return;
    preview.active = false;
    // A monster is always added to a trigger, so the click must hit one, and it is looked up with
    // the unsnapped mouse. A click elsewhere places nothing.
    TriggerObject* target = environment->findTriggerObjectAt(rawMouse());
    if (!target) return;
    // Half the diagonal of the picture: a 60 by 80 frame has a diagonal of 100, which gives 50.
    // The spawn is put at that distance from the mouse in a random direction, so repeated clicks
    // on one spot spread the monsters out.
    const float half = std::sqrt(static_cast<float>(preview.frameWidth * preview.frameWidth +
                                                    preview.frameHeight * preview.frameHeight)) / 2.0f;
    const float angle = static_cast<float>(rand15() % 360) * 3.14159265f / 180.0f;
    target->addSpawn({m.x + half * std::cos(angle), m.y + half * std::sin(angle)}, entry.kind, true, TimeDelay, 0,
                     10);
}

// --- SelectMode -----------------------------------------------------------

std::string ScreenEditor::maskText(unsigned mask) {
    // Writes the lowest bit first, so mask 1 reads 1000 and mask 5 reads 1010.
    std::string text;
    for (unsigned bit : {1u, 2u, 4u, 8u}) text += (mask & bit) ? '1' : '0';
    return text;
}

// Reads decimal digits from the right, each standing for one bit from the lowest up: 101 gives
// bits 1 and 4, so mask 5. Any digit but 0 counts as set, and values above 1111 are refused. The
// order is the reverse of maskText's: entering 1 gives mask 1, which is displayed as 1000.
std::optional<unsigned> ScreenEditor::maskFromDigits(uint32_t digits) {
    if (digits >= 1112) return std::nullopt;
    unsigned mask = 0;
    for (unsigned bit : {1u, 2u, 4u, 8u}) {
        if (digits % 10 != 0) mask |= bit;
        digits /= 10;
    }
    return mask;
}

void ScreenEditor::select() {
    if (EditorMode != SelectMode) return;
    EditorSelection& sel = editorSelection();
    // A selection lasts only while the button is down; letting go ends the drag and drops the
    // pointer.
    if (released()) sel.reset();
    if (clicked()) {
        const Vec2 p = rawMouse();
        std::vector<PickCandidate> found;
        std::vector<EditorTrap> traps;
        // Layers are compared as unsigned numbers, so a negative layer is raised to 0 instead of
        // wrapping to a huge one and winning.
        auto layerOf = [](const Sprite* s) { return static_cast<unsigned>(std::max(0, s->layer)); };
        if (AnimatedSprite* m = playerStartMarker;
            m && std::fabs(p.x - m->x) < m->frameWidth / 2.0f && std::fabs(p.y - m->y) < m->frameHeight / 2.0f)
            found.push_back({"SpawnSpot", m, layerOf(m)});
        if (TriggerSpawn* e = environment->findTriggerSpawnAt(p); e && e->kindSprite)
            found.push_back({"SpawnElement", e, layerOf(e->kindSprite)});
        if (AnimatedSprite* h = environment->findTriggerHandleAt(p)) found.push_back({"Trigger", h, layerOf(h)});
        if (Props* pr = environment->findPropsAt(p.x, p.y)) found.push_back({"Props", pr, layerOf(pr->getSprite())});
        if (worldHooks().findTrapAt) {
            EditorTrap t = worldHooks().findTrapAt(p);
            // An empty EditorTrap means that no trap was hit. The trap is kept aside because a
            // candidate carries just a pointer and a type, while dragging also needs the trap's
            // phase and mask.
            if (t.sprite) {
                traps.push_back(t);
                found.push_back({"Traps", t.sprite, layerOf(t.sprite)});
            }
        }
        if (Obstacle* o = environment->findObstacleAt(p.x, p.y))
            found.push_back({"Obstacles", o, layerOf(o->getSprite())});
        if (AnimatedSprite* t = environment->findTileAt(p.x, p.y)) found.push_back({"Tiles", t, layerOf(t)});
        // Highest layer first; equal layers keep the order above.
        std::stable_sort(found.begin(), found.end(),
                         [](const PickCandidate& a, const PickCandidate& b) { return a.layer > b.layer; });
        if (!found.empty()) {
            // The pointer is untyped, and the type text is what tells dragSelection how to cast it
            // back, so the two must be set together.
            sel.object = found.front().object;
            sel.type = found.front().type;
            // The trap lookup runs once per click, so when a trap wins, the front entry is that
            // trap.
            sel.trap = sel.type == "Traps" ? traps.front() : EditorTrap{};
        }
    }
    if (held() && sel.object) dragSelection();
}

void ScreenEditor::dragSelection() {
    EditorSelection& sel = editorSelection();
    const Vec2 m = mousePosition();
    const int layer = static_cast<int>(ZOrder);
    if (sel.type == "SpawnSpot" || sel.type == "Tiles" || sel.type == "Trigger") {
        auto* s = static_cast<AnimatedSprite*>(sel.object);
        s->layer = layer;
        place(s, m);
    } else if (sel.type == "Props" || sel.type == "Obstacles") {
        // An untyped pointer must be cast back to the exact type it was stored from before going
        // to the base class; a direct cast to BaseObject could give a wrong address.
        BaseObject* o = sel.type == "Props" ? static_cast<BaseObject*>(static_cast<Props*>(sel.object))
                                            : static_cast<BaseObject*>(static_cast<Obstacle*>(sel.object));
        o->sprite->layer = layer;
        place(o->getSprite(), m);
    } else if (sel.type == "SpawnElement") {
        auto* e = static_cast<TriggerSpawn*>(sel.object);
        // The old values are copied to the read-only fields first and the new ones written after,
        // so the panel shows a change one frame later.
        MonsterTimeDelay = e->delay;
        Affinity = e->affinity;
        ItemType = e->dropItem;
        // Each Change switch applies its value in every frame of the drag, so a mere click on a
        // spawn with a switch on already alters it.
        if (ChangeTimeDelay) e->delay = TimeDelay;
        if (ChangeAffinity) e->affinity = AffinitySet;
        if (ChangeItemSet) e->dropItem = ItemTypeSet;
        if (e->kindSprite) {
            e->kindSprite->layer = layer;
            place(e->kindSprite, m);
        }
        // Picture and spawn keep separate positions, and both must move or the monster would not
        // appear where its picture stands.
        e->x = m.x;
        e->y = m.y;
    } else if (sel.type == "Traps" && sel.trap.sprite) {
        EditorTrap& t = sel.trap;
        if (t.mask) {
            SpecialFlags = maskText(*t.mask);
            if (ChangeSpecialFlags) {
                // Digits that do not form a mask leave the trap as it was; the text is then made
                // again from the mask really stored.
                if (auto mask = maskFromDigits(SpecialFlagsSet)) *t.mask = *mask;
                SpecialFlags = maskText(*t.mask);
            }
        }
        if (t.phase) {
            MonsterTimeDelay = *t.phase;
            if (ChangeTimeDelay) *t.phase = TimeDelay;
        }
        t.sprite->layer = layer;
        place(t.sprite, m);
    }
}

// --- DeleteMode -----------------------------------------------------------

void ScreenEditor::deleteAt() {
    // Deletes at most one object per call, the first hit in a fixed order of kinds. Unlike select
    // it does not compare layers, so a prop goes before a tile even when the tile lies above it.
    if (EditorMode != DeleteMode) return;
    // With Overlap on, holding the button erases continuously; otherwise each click removes one
    // object.
    if (!(Overlap ? held() : clicked())) return;
    const Vec2 p = rawMouse();
    Environment& env = *environment;
    // Whatever goes, a selection may point at it.
    auto deleted = [] { editorSelection().reset(); };
    // The comma runs the removal first and the selection reset second, and the return keeps the
    // later lookups from deleting a second object at the same spot.
    if (Props* pr = env.findPropsAt(p.x, p.y)) return env.removeProps(pr), deleted();
    if (Obstacle* o = env.findObstacleAt(p.x, p.y)) return env.removeObstacle(o, true, 0), deleted();
    if (AnimatedSprite* t = env.findTileAt(p.x, p.y)) return env.removeTile(t), deleted();
    if (worldHooks().findTrapAt && worldHooks().deleteTrap) {
        EditorTrap t = worldHooks().findTrapAt(p);
        if (t.sprite) return worldHooks().deleteTrap(t), deleted();
    }
    if (AnimatedSprite* h = env.findTriggerHandleAt(p)) return env.removeTriggerAt(h), deleted();
    if (TriggerSpawn* e = env.findTriggerSpawnAt(p); e && e->kindSprite)
        return env.removeTriggerAt(e->kindSprite), deleted();
}
