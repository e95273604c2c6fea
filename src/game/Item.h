#pragma once
// Potions, scrolls, spawner shards and level-end pickups lying on the ground.
// The host decides which items exist and which pick-up of one counts; every
// peer keeps its own copy of the list under the shared network id.

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/VisualEffects.h"
#include "engine/Vec2.h"
#include "world/BaseObject.h"

struct QueuedPacket;

enum ItemKind : int {
    POTION = 0,
    HyperspeedPotion = 1,
    InvincibilityPotion = 2,
    ScrollOfRegen = 3,
    DoubleDmgPotion = 4,
    VampiricPotion = 5,
    SpawnerShard_ONE = 6,
    SpawnerShard_TWO = 7,
    SpawnerShard_THREE = 8,
    MAX_DROPPABLE_ITEMS = 9,
    NONE = 10,
    LevelEndPickupLarge = 11,
    LevelEndPickupSmall = 12,
};

constexpr int kFirstItemId = 20000;
// The picker of the forest altar: no player.
constexpr int kAltarPicker = 4;

// Kinds that go into the inventory: 0..8.
inline bool isInventoryKind(int kind) { return kind >= POTION && kind <= SpawnerShard_THREE; }
// Kinds createItem makes: 0..8, 11, 12.
inline bool isCreatableKind(int kind) {
    return isInventoryKind(kind) || kind == LevelEndPickupLarge || kind == LevelEndPickupSmall;
}

class Item : public BaseObject {
public:
    Item(int texture, int frameWidth, int frameHeight, int frame, ItemKind kind, int netId, float x, float y,
         float scale);
    ~Item() override;

    void update(float dt) override;

    ItemKind kind;
    int netId;
    bool taken = false;
    bool dropping = false;
    float dropDuration = 0.75f;
    float dropRemaining = 0.0f;
    bool pickable = true;
    EffectHandle glow;
    Vec2 landingPoint;
};

struct ItemState {
    std::vector<std::unique_ptr<Item>> items;  // creation order
    int nextItemId = kFirstItemId;             // never reset between games
    // Ids made in this game: a late reliable retry of an ItemSpawn never
    // brings back a picked item.
    std::unordered_set<int> createdIds;
    // A client's claims sent to the host and not answered yet (item ids).
    std::unordered_set<int> pendingClaims;
    void reset();  // everything but nextItemId
};
ItemState& itemState();

// Builds and lists an item of kind 0..8, 11 or 12 (nothing for any other);
// kinds 0..8 bounce into place. Returns the item or null.
Item* createItem(ItemKind kind, Vec2 position, int netId, bool quiet, bool pickable);
// Host: a fresh id, ItemSpawn at once and reliably to slots 1-3, then the item.
Item* spawnItem(Vec2 position, ItemKind kind, bool pickable);
// The host spawns; a client asks the host with an ItemDropRequest.
void requestItemDrop(ItemKind kind, bool pickable, float x, float y);
// The local hero picks an item up: the host grants it at once and tells
// every peer; a client hides it and claims it from the host.
void pickUpItem(int netId);
// The item goes on this peer; kinds 0..8 enter the inventory when `picker`
// is the local slot, 11 and 12 win the game.
void applyItemPickUp(int netId, int picker);
// Victory through the one game-end function.
void winByPickUp();
// Once a frame: drop requests, spawns, every item, pick-ups, then the
// deletion of taken items.
void updateItems(float dt);
void clearItems();

// The last listed item with that id, or null.
Item* findItem(int netId);
// The cursor's scan: the item (kind below 9) under the world point with the
// highest layer gets the highlight and its tooltip; its id, -1 none.
int scanItemsAt(Vec2 mouseWorld, bool canPick);
// Whether the inventory has room for an item of that kind.
bool inventoryHasRoomFor(ItemKind kind);
