/*
 * Keeps the two item slots in one shared state and turns mouse, keys and pick-ups into changes of
 * it. A slot has a frame button, used for hovering, and an icon button, used for dragging; the
 * icon's frame number is the item kind, so setIconFrame follows a change of a slot. buildInventory
 * makes the buttons and resetHudRects fills the HUD rectangles; both are needed before
 * updateInventory can tell a drop on the world from one on the HUD. The tooltip is shared with
 * items on the ground, and a request shows it for one draw.
 */
#include "game/Inventory.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>

#include "combat/Casting.h"
#include "engine/DamageNumbers.h"
#include "engine/DataFile.h"
#include "engine/Helpers.h"
#include "engine/InputState.h"
#include "engine/Random.h"
#include "engine/Services.h"
#include "engine/SoundTable.h"
#include "engine/SpriteDraw.h"
#include "game/GameScreenDraw.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/Cursor.h"
#include "platform/Graphics.h"
#include "platform/keys.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace Self::Inventory {

namespace {

constexpr int kFrameTexture = 50;
constexpr int kIconTexture = 51;
constexpr int kTooltipTexture = 28;
constexpr float kSlotY = -339.456f;
// The slots are 56.32 apart but an icon's hit box is 64 wide, so the two boxes overlap by 7.68. If
// both icons become pressed in the same update, slot 0 takes the drag because it is updated first.
constexpr float kSlotX[2] = {-281.6f, -225.28f};
constexpr float kTooltipScaleX = 0.42f, kTooltipScaleY = 0.6f;
constexpr int kLeftMouse = 1;

InventoryState gInv;

Human* hero() { return gameWorld().localHero; }

// The icon sheet is indexed by item kind: POTION is frame 0, and an empty slot shows frame 10, the
// value of NONE.
void setIconFrame(int slot) {
    if (auto& icon = gInv.icons[slot]; icon && icon->sprite) icon->sprite->frame = gInv.slots[slot];
}

void restIcon(int slot) {
    if (auto& icon = gInv.icons[slot]) icon->setScale(1.0f, 1.0f);
}

void linkHudSprite(AnimatedSprite* s) {
    if (s) s->blendMode = 1;
}

std::unique_ptr<InventoryButton> slotButton(int texture, int slot, int frameSize, int frame, float hit, int layer) {
    return std::make_unique<InventoryButton>(texture, kSlotX[slot], kSlotY, frameSize, frameSize, frame, hit, hit,
                                             layer);
}

// Drops with pickable false, which createItem applies to shards alone; a potion dropped this way
// can still be picked up. With no local hero the slot is emptied without a request.
void dropSlot(int slot) {
    const ItemKind kind = gInv.slots[slot];
    if (kind == NONE) return;
    if (Human* h = hero()) requestItemDrop(kind, false, h->getX(), h->getY());
    gInv.slots[slot] = NONE;
    setIconFrame(slot);
}

float heroHpFraction(const Human& h) { return h.maxHP > 0.0f ? h.getHP() / h.maxHP : 0.0f; }

// Drag and drop, then the low-health pulse of a carried potion.
void updateIcon(int i, const Human& h) {
    InventoryButton& icon = *gInv.icons[i];
    icon.update();
    if (icon.pressed) {
        if (gInv.dragSlot == -1) gInv.dragSlot = i;
        if (gInv.dragSlot == i && icon.sprite) {
            icon.sprite->x = inputState().mouseScreenPos.x;
            icon.sprite->y = inputState().mouseScreenPos.y;
        }
        return;
    }
    // dragSlot must still name this icon here, so updateInventory clears it after both icons have
    // been updated.
    if (icon.released && gInv.dragSlot == i) {
        icon.released = false;
        if (!isOverHudRect(inputState().mouseScreenPos)) {
            const ItemKind kind = gInv.slots[i];
            gInv.slots[i] = NONE;
            setIconFrame(i);
            // The slot may be empty: the icon of an empty slot can be dragged too, and a key press
            // may have used the item during the drag.
            if (kind != NONE) requestItemDrop(kind, true, h.getX(), h.getY());
        }
        if (icon.sprite) {
            icon.sprite->x = kSlotX[i];
            icon.sprite->y = kSlotY;
        }
        return;
    }
    // At 40% health or more the icon rests at scale 1 and the next pulse starts by growing. A hero
    // with 300 of 1000 pulses, one with 500 does not.
    if (heroHpFraction(h) >= 0.4f) {
        gInv.pulseGrowing[0] = gInv.pulseGrowing[1] = true;
        restIcon(i);
        return;
    }
    if (gInv.slots[i] != POTION || !icon.sprite) return;
    // The scale moves by 0.01 per update and turns at 1.0 and 1.3, so one swing takes about thirty
    // updates whatever dt is.
    float s = icon.sprite->scaleX + (gInv.pulseGrowing[i] ? 0.01f : -0.01f);
    if (s <= 1.0f) gInv.pulseGrowing[i] = true;
    if (s >= 1.3f) gInv.pulseGrowing[i] = false;
    icon.setScale(s, s);
}

}  // namespace

InventoryButton::InventoryButton(int texture, float x, float y, int frameWidth, int frameHeight, int frame,
                                 float hitW, float hitH, int layer)
    : UIButton(texture, frame, frame, frame, x, y, 1.0f, frameWidth, frameHeight, false) {
    sprite = createHudSprite(texture, frameWidth, frameHeight, frame, x, y, 1.0f, layer, &hudState().hudSprites);
    linkHudSprite(sprite);
    hitWidth = hitW;
    hitHeight = hitH;
}

// Hovering starts on the first update inside the box, pressing on the next at the earliest. A held
// button counts, not just a fresh click. Leaving the box ends hovering but not a press, so a fast
// drag keeps hold of its icon.
void InventoryButton::update() {
    const Vec2 mouse = inputState().mouseScreenPos;
    const Vec2 c = centre();
    const bool over = std::fabs(mouse.x - c.x) < hitWidth * 0.5f && std::fabs(mouse.y - c.y) < hitHeight * 0.5f;
    if (!over) {
        hovered = false;
    } else if (!hovered) {
        hovered = true;
        if (sprite && sprite->active) playSound(1);
    } else if (isKeyHeld(kLeftMouse)) {
        pressed = true;
    }
    // The release counts wherever the mouse is, so a drag ends off the slot.
    const InputState& in = inputState();
    if (in.previousKeys[kLeftMouse] && !isKeyHeld(kLeftMouse)) {
        if (pressed) released = true;
        pressed = false;
    }
}

// A sprite is destroyed while its button still holds the pointer. The final assignment restores
// the defaults, with a POTION in slot 0, and empties hudRects, so isOverHudRect is false until
// resetHudRects runs again.
void InventoryState::reset() {
    for (auto* list : {&frames, &icons})
        for (auto& b : *list) {
            if (b && b->sprite) destroyHudSprite(b->sprite);
            b.reset();
        }
    if (tooltip && tooltip->sprite) destroyHudSprite(tooltip->sprite);
    tooltip.reset();
    *this = InventoryState{};
}

InventoryState& inventoryState() { return gInv; }

// The slots and buttons are ready even when the result is false; the description map is then empty
// and the tooltip reads "Missing Item Tag".
bool buildInventory() {
    srand15(static_cast<unsigned>(std::time(nullptr)));
    gInv.slots[0] = POTION;
    gInv.slots[1] = NONE;
    for (int i = 0; i < 2; ++i) {
        gInv.frames[i] = slotButton(kFrameTexture, i, 128, 0, 40.0f, 105);
        gInv.icons[i] = slotButton(kIconTexture, i, 64, gInv.slots[i], 64.0f, 106);
    }
    gInv.tooltip = std::make_unique<UIButton>(kTooltipTexture, 1, 1, 1, 0.0f, 0.0f, 1.0f, 512, 256, false);
    AnimatedSprite* tip =
        createHudSprite(kTooltipTexture, 512, 256, 1, 0.0f, 0.0f, 1.0f, 167);
    if (tip) {
        tip->scaleX = kTooltipScaleX;
        tip->scaleY = kTooltipScaleY;
        tip->active = false;
        linkHudSprite(tip);
    }
    gInv.tooltip->sprite = tip;
    gInv.tooltip->hitWidth = 512.0f * kTooltipScaleX;
    gInv.tooltip->hitHeight = 256.0f * kTooltipScaleY;
    gInv.descriptions.clear();
    return loadItemDescriptions(kItemsDescPath, gInv.descriptions);
}

void resetHudRects() {
    // The order is half width, half height, centre x, centre y, with the origin in the middle of
    // the screen and y growing upwards. The first rectangle covers x from -512 to -315 and y from
    // -384 to -173.
    gInv.hudRects = {{98.5f, 105.5f, -413.5f, -278.5f}, {408.5f, 54.5f, 103.5f, -329.5f},
                     {240.0f, 22.5f, 35.0f, -252.5f}};
    cursorState().clickedItemNetId = 0;
    gInv.dragSlot = -1;
}

bool isOverHudRect(Vec2 p) {
    for (const HudRect& r : gInv.hudRects)
        if (std::fabs(p.x - r.centreX) < r.halfWidth && std::fabs(p.y - r.centreY) < r.halfHeight) return true;
    return false;
}

void destroyInventory() { gInv.reset(); }

bool updateInventory(float) {
    Human* h = hero();
    // Also false without a local hero or before buildInventory has run.
    if (!h || !gInv.frames[0]) return false;
    // 1.
    if (h->crippled) {
        restIcon(0);
        restIcon(1);
        return false;
    }
    // 2.
    gInv.frames[0]->update();
    gInv.frames[1]->update();
    if (gInv.frames[0]->hovered) {
        // Asked for again on every hovered frame, since drawItemTooltip hides the tooltip after
        // drawing it.
        itemTooltipText(gInv.slots[0]);
        if (AnimatedSprite* tip = itemTooltipSprite()) {
            tip->x = kSlotX[0] + 50.0f;
            tip->y = kSlotY + 130.0f;
        }
    } else if (gInv.frames[1]->hovered) {
        itemTooltipText(gInv.slots[1]);
        if (AnimatedSprite* tip = itemTooltipSprite()) {
            tip->x = kSlotX[1] - 5.0f;
            tip->y = kSlotY + 130.0f;
        }
    }
    // 3.
    if (gInv.slots[0] == NONE && gInv.slots[1] == NONE) return true;
    // 4.
    if (isKeyTriggered('1')) useItem(0, gInv.slots[0]);
    if (isKeyTriggered('2')) useItem(1, gInv.slots[1]);
    // 5.
    for (int i = 0; i < 2; ++i) updateIcon(i, *h);
    if (gInv.dragSlot != -1 && !gInv.icons[gInv.dragSlot]->pressed) gInv.dragSlot = -1;
    return true;
}

// The kind is not compared with the slot, so pass the slot's own content. NONE is refused, and so
// are shards, which leave the inventory by being dropped.
void useItem(int slot, ItemKind kind) {
    if (slot < 0 || slot > 1 || !isInventoryKind(kind) || kind >= SpawnerShard_ONE) return;
    Human* h = hero();
    if (!h) return;
    gInv.slots[slot] = NONE;
    setIconFrame(slot);
    const int local = hookLocalSlot();
    switch (kind) {
        case POTION:
            h->setHPAndSync(h->getHP() + 400.0f);
            spawnDamagePopup(PopupHealing, 400, nullptr, h->getX(), h->getY());
            break;
        case HyperspeedPotion: castSkill(87, local, 1.0f, 0, 0, 0, 0, local, 0); break;
        case InvincibilityPotion: castSkill(85, local, 1.0f, 0, 0, 0, 0, local, 0); break;
        case ScrollOfRegen: castSkill(88, 0, 1.0f, 0, 0, 0, 0, local, 0); break;
        case DoubleDmgPotion: castSkill(86, local, 1.0f, 0, 0, 0, 0, local, 0); break;
        case VampiricPotion: castSkill(89, local, 1.0f, 0, 0, 0, 0, local, 0); break;
        default: break;
    }
    playSound(30);
}

// A single shard is merged before a free slot is looked for, and a ONE is raised before a TWO:
// slots TWO and ONE become TWO and TWO. A THREE takes no more, so with THREE and POTION the result
// is -1. An arriving TWO or THREE is not merged and needs a free slot.
int addToInventory(ItemKind kind) {
    ItemKind& a = gInv.slots[0];
    ItemKind& b = gInv.slots[1];
    if (kind == SpawnerShard_ONE) {
        int combined = -1;
        if (a == SpawnerShard_ONE) a = SpawnerShard_TWO, combined = 0;
        else if (b == SpawnerShard_ONE) b = SpawnerShard_TWO, combined = 1;
        else if (a == SpawnerShard_TWO) a = SpawnerShard_THREE, combined = 0;
        else if (b == SpawnerShard_TWO) b = SpawnerShard_THREE, combined = 1;
        if (combined >= 0) {
            playSound(31);
            setIconFrame(combined);
            return combined;
        }
    }
    for (int i = 0; i < 2; ++i)
        if (gInv.slots[i] == NONE) {
            gInv.slots[i] = kind;
            setIconFrame(i);
            return i;
        }
    return -1;
}

void dropInventorySlot1() { dropSlot(0); }
void dropInventorySlot2() { dropSlot(1); }

void dropInventoryShard() {
    auto isShard = [](ItemKind k) { return k >= SpawnerShard_ONE && k <= SpawnerShard_THREE; };
    if (isShard(gInv.slots[0]))
        dropSlot(0);
    else if (isShard(gInv.slots[1]))
        dropSlot(1);
}

AnimatedSprite* itemTooltipSprite() { return gInv.tooltip ? gInv.tooltip->sprite : nullptr; }

void itemTooltipText(ItemKind kind) {
    if (kind == NONE) return;
    if (AnimatedSprite* tip = itemTooltipSprite()) tip->active = true;
    auto it = gInv.descriptions.find(kind);
    if (it == gInv.descriptions.end()) {
        gInv.tooltipName = "Missing Item Tag";
        gInv.tooltipTitle.clear();
    } else {
        gInv.tooltipName = it->second.name;
        gInv.tooltipTitle = it->second.title;
    }
}

void drawItemTooltip() {
    AnimatedSprite* tip = itemTooltipSprite();
    if (!tip || !tip->active) return;
    // The name's position is converted to pixels from the top left: x gains 512 and y is
    // subtracted from 384. Over slot 0 the tip is at (-231.6, -209.456) with scale 0.42, which
    // puts the name at (192, 547). The markup text gets unconverted coordinates.
    const float x = tip->x, y = tip->y, s = tip->scaleX;
    if (DrawService* d = gameDrawService())
        d->drawText(4, gInv.tooltipName, static_cast<int>(x - 256.0f * s + 20.0f + 512.0f),
                    static_cast<int>(384.0f - (128.0f * s + y - 8.0f)), 0xFF00AA00, plat::AlignLeft);
    drawMarkupText(gInv.tooltipTitle, 5, x - 256.0f * s + 14.0f, 128.0f * s + y - 40.0f, 5);
    tip->active = false;
}

// The key is the line's index from 0, which lookups match against the item kind, so blank and
// one-word lines give no record but still count. Words go to the name until one containing ###,
// then to the title until the first containing ---, then to the name again. The line "Potion ###
// Heals ---" gives the name "Potion" and the title " Heals", with its leading space.
std::map<int, ItemDesc> parseItemDescriptions(const std::string& text) {
    std::map<int, ItemDesc> out;
    std::istringstream in(text);
    std::string line;
    for (int number = 0; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> words = splitOnSpaces(line);
        if (words.size() < 2) continue;
        ItemDesc d{number, "", words[0]};
        bool titleMode = false, textMode = false;
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string& w = words[i];
            const size_t mark = w.find("\\newline\\");
            if (!titleMode && w.find("###") != std::string::npos) {
                titleMode = true;
            } else if (!textMode && w.find("---") != std::string::npos) {
                textMode = true;
                titleMode = false;
            } else if (titleMode) {
                d.title += mark != std::string::npos ? "\n" : " " + w;
            } else if (mark != std::string::npos) {
                // The word's rest after the marker; nothing past the word.
                d.name += "\n" + w.substr(std::min(mark + 10, w.size()));
            } else {
                d.name += " " + w;
            }
        }
        out.emplace(number, std::move(d));
    }
    return out;
}

// On failure the map keeps what it held, so buildInventory clears it before the call.
bool loadItemDescriptions(const std::string& path, std::map<int, ItemDesc>& out) {
    std::ifstream file = openDataFile(path);
    if (!file) return false;
    std::stringstream buffer;
    buffer << file.rdbuf();
    out = parseItemDescriptions(buffer.str());
    return true;
}

}  // namespace Self::Inventory
