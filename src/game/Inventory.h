#pragma once
// The local player's two item slots at the bottom left: keys '1' and '2' use
// them, an icon dragged onto the world drops its item at the hero, hovering a
// slot shows the item's tooltip. Also the HUD rectangles that swallow world
// clicks.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/UIButton.h"
#include "engine/Vec2.h"
#include "game/Item.h"

namespace Self::Inventory {

class InventoryButton : public UIButton {
public:
    InventoryButton(int texture, float x, float y, int frameWidth, int frameHeight, int frame, float hitWidth,
                    float hitHeight, int layer);
    void update() override;

    bool hovered = false;
    bool pressed = false;
    bool released = false;  // pressed and let go this frame; the inventory clears it
};

struct ItemDesc {
    int lineNumber = 0;
    std::string title;
    std::string name;
};

struct HudRect {
    float halfWidth = 0, halfHeight = 0, centreX = 0, centreY = 0;
};

struct InventoryState {
    ItemKind slots[2] = {POTION, NONE};
    std::unique_ptr<InventoryButton> frames[2];
    std::unique_ptr<InventoryButton> icons[2];
    std::unique_ptr<UIButton> tooltip;
    std::string tooltipName, tooltipTitle;
    std::map<int, ItemDesc> descriptions;
    int dragSlot = -1;
    std::vector<HudRect> hudRects;
    bool pulseGrowing[2] = {true, true};
    void reset();  // deletes the buttons too
};
InventoryState& inventoryState();

constexpr const char* kItemsDescPath = "./data/levels/ItemsData/ItemsDesc.txt";

// Slots (POTION, NONE), the buttons and the tooltip, the descriptions;
// false when the description file could not be opened.
bool buildInventory();
void resetHudRects();
bool isOverHudRect(Vec2 screenPoint);
void destroyInventory();
// False while the controlled hero is crippled.
bool updateInventory(float dt);
void useItem(int slot, ItemKind kind);
// The slot index that took (or combined) the item, -1 when there is no room.
int addToInventory(ItemKind kind);
void dropInventorySlot1();
void dropInventorySlot2();
void dropInventoryShard();
// Shows the tooltip with the kind's texts (nothing for NONE).
void itemTooltipText(ItemKind kind);
void drawItemTooltip();
// The tooltip button's sprite (hidden until wanted), or null.
AnimatedSprite* itemTooltipSprite();

// The reader of the description file's text (lines split at '\n', a
// trailing '\r' dropped); records keyed by line number.
std::map<int, ItemDesc> parseItemDescriptions(const std::string& text);
// Reads the file; false when it cannot be opened (the map is left empty).
bool loadItemDescriptions(const std::string& path, std::map<int, ItemDesc>& out);

}  // namespace Self::Inventory
