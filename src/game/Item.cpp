/*
 * Runs the items on the ground as a list that the host decides and the clients copy. A drop
 * becomes a spawn with a fresh id on the host, which tells the clients. The host applies a pick-up
 * at once, while a client hides the item and keeps its id in pendingClaims until the host answers.
 * updateItems drives this once a frame. Granting an item just sets its taken flag, because that
 * can happen inside the item's own update; the deletion comes at the end of the frame's work.
 * Clicks reach the items through the shared cursor state.
 */
#include "game/Item.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "combat/Collision.h"
#include "engine/Camera.h"
#include "engine/Helpers.h"
#include "engine/InputState.h"
#include "engine/SoundTable.h"
#include "game/Cursor.h"
#include "game/GameEnd.h"
#include "game/GameWorld.h"
#include "game/Inventory.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "net/SenderCheck.h"
#include "world/Human.h"
#include "world/Hooks.h"

namespace {

constexpr int kItemTexture = 51;
constexpr int kGlowEffect = 30;
constexpr int kDropSound = 54;
constexpr int kPickUpSound = 52;
constexpr float kBounceHeight = 150.0f;

ItemState gItems;

int32_t itemRoomId() {
    auto& h = worldHooks();
    return h.roomId ? h.roomId() : roomState().roomId.load();
}

bool isHost() { return hookLocalSlot() == 0; }

// At once to every peer, and again reliably to each client slot, so a
// client that misses the one datagram still gets it.
void sendToClients(const GamePacket& packet) {
    hookSendToPeers(packet);
    for (int slot = 1; slot <= 3; ++slot)
        if (isSlotUsed(slot)) sendReliable(slot, packet);
}

bool fromUsedSlot(const QueuedPacket& q) {
    for (int slot = 0; slot < 4; ++slot)
        if (isFromSlotAddress(q, slot)) return true;
    return false;
}

// A packet is popped before it is checked, so one from another room, or one the handler turns
// down, is gone and not tried again.
template <typename F>
void drainQueue(PacketType type, F&& each) {
    const int t = static_cast<int>(type);
    while (packetQueueSize(t) > 0) {
        const QueuedPacket q = popPacket(t);
        if (q.packet.roomId != itemRoomId()) continue;
        each(q);
    }
}

void receiveDropRequests() {
    drainQueue(PacketType::ItemDropRequest, [](const QueuedPacket& q) {
        if (!isHost() || !fromUsedSlot(q)) return;
        const auto m = decodeItemDrop(q.packet);
        // No client can drop a level-end pickup or junk.
        if (!m || !isInventoryKind(m->kind)) return;
        spawnItem({m->x, m->y}, static_cast<ItemKind>(m->kind), m->pickable);
    });
}

void receiveSpawns() {
    drainQueue(PacketType::ItemSpawn, [](const QueuedPacket& q) {
        // Clients accept spawns from the host's slot 0 alone. The same spawn can arrive twice, at
        // once and reliably, and createdIds stops the second.
        if (isHost() || !isFromSlotAddress(q, 0)) return;
        const auto m = decodeItemSpawn(q.packet);
        if (!m || m->netId < kFirstItemId || gItems.createdIds.count(m->netId)) return;
        createItem(static_cast<ItemKind>(m->kind), {m->x, m->y}, m->netId, false, m->pickable);
    });
}

// The host applies claims in arrival order and tells every peer of each it
// grants; a client applies only the host's word.
void receivePickUps() {
    drainQueue(PacketType::ItemPickUp, [](const QueuedPacket& q) {
        const auto m = decodeItemPickUp(q.packet);
        if (!m) return;
        if (isHost()) {
            // A claim must come from the address of the slot it names, and slot 0 is refused
            // because the host picks up directly in pickUpItem. The first claim to arrive wins; a
            // later one finds the item taken or gone.
            if (m->slot == 0 || !isFromSlotAddress(q, m->slot)) return;
            Item* item = findItem(m->netId);
            if (!item || item->taken) return;
            applyItemPickUp(m->netId, m->slot);
            sendToClients(makeGamePacket(itemRoomId(), ItemPickUpMsg{m->netId, m->slot}));
        } else if (isFromSlotAddress(q, 0)) {
            applyItemPickUp(m->netId, m->slot);
        }
    });
}

bool touchesHero(const Item& item, const Human& hero) { return boxOverlapsCircle(item, hero); }

}  // namespace

void ItemState::reset() {
    items.clear();
    createdIds.clear();
    pendingClaims.clear();
}

ItemState& itemState() { return gItems; }

Item::Item(int texture, int frameWidth, int frameHeight, int frame, ItemKind k, int id, float x, float y,
           float scale)
    : kind(k), netId(id) {
    // The scale argument counts for LevelEndPickupLarge alone; other kinds use 0.5. A 64 by 64
    // frame then gets a 32 by 32 box and a radius of about 45.3, while the large pickup has fixed
    // sizes.
    const float s = k == LevelEndPickupLarge ? scale : 0.5f;
    sprite.acquire(texture, frameWidth, frameHeight, frame, x, y, s);
    sprite->offsetX = sprite->offsetY = 0.0f;
    if (k == LevelEndPickupLarge) {
        boxHeight = boxWidth = 128.0f;
        radius = 96.0f;
    } else {
        boxHeight = frameHeight * s;
        boxWidth = frameWidth * s;
        radius = s * std::sqrt(static_cast<float>(frameWidth * frameWidth + frameHeight * frameHeight));
    }
    collisionFlags = 7;
    landingPoint = {x, y};
}

Item::~Item() {
    if (glow) glow.setLife(-0.5f);
}

void Item::update(float dt) {
    // 1.
    sprite->layer = kind == LevelEndPickupLarge ? 23 : layerFromY(sprite->y, getCamera().position.y) + 2;

    // 2. The bounce: up and down along a 150-unit arc, one full turn.
    if (dropping) {
        // The progress p runs from 0 to 1 and dropDuration must not be 0, as it divides. With the
        // 0.75 seconds set by createItem, 0.375 seconds gives p = 0.5: full scale, 150 units above
        // the landing point and half a turn.
        if (dropRemaining > 0.0f) dropRemaining -= dt;
        const float p = (dropDuration - dropRemaining) / dropDuration;
        if (p >= 1.0f) {
            sprite->y = landingPoint.y;
            dropping = false;
            sprite->active = true;
            sprite->scaleX = sprite->scaleY = 1.0f;
            sprite->angle = 0.0f;
            playSound(kind == POTION ? 56 : 55);
            if (kind >= SpawnerShard_ONE && kind <= SpawnerShard_THREE && !glow)
                glow = spawnEffect(kGlowEffect, getPosition(), {0.0f, 0.0f}, 0);
        } else {
            const float s = p <= 0.5f ? 2.0f * p : 1.0f;
            sprite->scaleX = sprite->scaleY = s;
            sprite->y = landingPoint.y + kBounceHeight * std::sin(std::numbers::pi_v<float> * p);
            sprite->angle = 2.0f * std::numbers::pi_v<float> * p;
        }
        // An item in the air cannot be picked up; touch and clicks are looked at after it has
        // landed.
        return;
    }

    Human* hero = gameWorld().localHero;
    // A client's unanswered claim stops here, so the item is not claimed again every frame.
    if (!hero || taken || gItems.pendingClaims.count(netId)) return;
    CursorState& cursor = cursorState();

    // 3. Touch: level-end pickups at once, the rest after a click.
    if (!hero->crippled && touchesHero(*this, *hero)) {
        if (!isInventoryKind(kind)) {
            collisionFlags = 0;
            pickUpItem(netId);
            return;
        }
        if (!inventoryHasRoomFor(kind)) {
            // Ids count up from 20000, so in practice no item has this one: touching something
            // that does not fit makes the hero forget the click.
            cursor.clickedItemNetId = INT_MAX;
        } else if (cursor.cursorTarget == TargetNothing && cursor.clickedItemNetId == netId && pickable) {
            collisionFlags = 0;
            cursor.cursorTarget = TargetNothing;
            pickUpItem(netId);
            return;
        }
    }

    // 4. Just clicked: the hero walks to it.
    if (cursor.cursorTarget == TargetItem && cursor.clickedItemNetId == netId && isInventoryKind(kind) &&
        hero->state != HumanAttacking && hero->state != HumanCasting && !hero->crippled) {
        // Starting the walk sets the cursor target to nothing but keeps clickedItemNetId, and the
        // touch test above waits for that pair. If the hero already stands on the item, the
        // pick-up follows in the next update. While the hero attacks or casts, this step leaves
        // the click alone, so it can still start the walk later.
        const Vec2 view = getCamera().position;
        hero->moveTo(getPosition(), view.x, view.y);
        hero->faceHoldTimer = 0.0f;
        HeroStateMsg m = hero->heroState(hero->moveTarget);
        m.slot = hookLocalSlot();
        hookSendToPeers(makeHeroStatePacket(m));
        cursor.cursorTarget = TargetNothing;
    }
}

// Does not check whether netId is already listed; receiveSpawns does so before calling.
Item* createItem(ItemKind kind, Vec2 position, int netId, bool quiet, bool pickable) {
    if (!isCreatableKind(kind)) return nullptr;
    std::unique_ptr<Item> item;
    if (isInventoryKind(kind)) {
        item = std::make_unique<Item>(kItemTexture, 64, 64, kind, kind, netId, position.x, position.y, 0.5f);
        // Shards alone can be locked against picking up; other kinds stay pickable whatever is
        // passed.
        if (kind >= SpawnerShard_ONE) item->pickable = pickable;
        item->dropping = true;
        item->dropDuration = item->dropRemaining = 0.75f;
        item->landingPoint = position;
        if (!quiet) playSound(kDropSound);
    } else if (kind == LevelEndPickupLarge) {
        item = std::make_unique<Item>(4, 128, 128, 21, kind, netId, position.x, position.y, 3.0f);
    } else {
        item = std::make_unique<Item>(19, 64, 64, 3, kind, netId, position.x, position.y, 0.5f);
    }
    gItems.createdIds.insert(netId);
    gItems.items.push_back(std::move(item));
    return gItems.items.back().get();
}

Item* spawnItem(Vec2 position, ItemKind kind, bool pickable) {
    if (!isCreatableKind(kind)) return nullptr;
    const int id = gItems.nextItemId++;
    sendToClients(makeGamePacket(itemRoomId(), ItemSpawnMsg{position.x, position.y, kind, id, pickable}));
    return createItem(kind, position, id, false, pickable);
}

// On a client nothing appears yet: the item comes back as the host's ItemSpawn.
void requestItemDrop(ItemKind kind, bool pickable, float x, float y) {
    if (isHost()) {
        spawnItem({x, y}, kind, pickable);
        return;
    }
    hookSendToPeers(makeGamePacket(itemRoomId(), ItemDropMsg{x, y, kind, pickable}));
}

void pickUpItem(int netId) {
    const int local = hookLocalSlot();
    const GamePacket packet = makeGamePacket(itemRoomId(), ItemPickUpMsg{netId, local});
    if (isHost()) {
        Item* item = findItem(netId);
        if (!item || item->taken) return;
        applyItemPickUp(netId, local);
        sendToClients(packet);
        return;
    }
    // A client's claim: hidden here until the host says who took it.
    if (Item* item = findItem(netId)) {
        item->sprite->active = false;
        item->collisionFlags = 0;
    }
    // The claim goes out twice, at once and reliably. The second copy changes nothing, since the
    // host finds the item taken or deleted.
    gItems.pendingClaims.insert(netId);
    hookSendToPeers(packet);
    sendReliable(0, packet);
}

// This also runs on a client whose claim lost: the item goes and the claim is cleared, but picker
// is not the local slot, so nothing enters the inventory. A repeated call stops at the taken flag,
// so an item is added once.
void applyItemPickUp(int netId, int picker) {
    Item* item = findItem(netId);
    if (!item) return;
    gItems.pendingClaims.erase(netId);
    CursorState& cursor = cursorState();
    if (cursor.hoveredItem == netId) cursor.hoveredItem = -1;
    if (item->taken) return;
    item->taken = true;
    if (isInventoryKind(item->kind)) {
        if (picker == hookLocalSlot()) {
            playSound(kPickUpSound);
            Self::Inventory::addToInventory(item->kind);
            cursor.clickedItemNetId = 0;
        }
    } else {
        playSound(kPickUpSound);
        winByPickUp();
    }
}

void winByPickUp() { endGame(GameWon, true); }

// Spawns are read before pick-ups, so if both for one item arrive in the same frame, the item
// exists by the time it is taken. Erasing comes last, when the loop and the handlers are done with
// their pointers.
void updateItems(float dt) {
    receiveDropRequests();
    receiveSpawns();
    // Index loop: an update may not add items, but stays safe if one does.
    for (size_t i = 0; i < gItems.items.size(); ++i) gItems.items[i]->update(dt);
    receivePickUps();
    std::erase_if(gItems.items, [](const std::unique_ptr<Item>& item) { return item->taken; });
}

void clearItems() {
    gItems.items.clear();
    gItems.pendingClaims.clear();
    gItems.createdIds.clear();
}

Item* findItem(int netId) {
    for (auto it = gItems.items.rbegin(); it != gItems.items.rend(); ++it)
        if ((*it)->netId == netId) return it->get();
    return nullptr;
}

// Listed items get shader 3 back first, so a call with canPick false removes the highlight and
// returns -1. On equal layers the item listed earlier keeps it.
int scanItemsAt(Vec2 mouseWorld, bool canPick) {
    Item* best = nullptr;
    for (auto& item : gItems.items) {
        AnimatedSprite* s = item->getSprite();
        s->shader = 3;
        if (!canPick || item->kind >= MAX_DROPPABLE_ITEMS || !s->active || item->taken) continue;
        // The box serves as a half size: a landed item has a 32 by 32 box and scale 1, so the test
        // reaches 32 each way and covers its 64 by 64 frame.
        const float halfW = item->boxWidth * s->scaleX, halfH = item->boxHeight * s->scaleX;
        if (std::fabs(mouseWorld.x - s->x) >= halfW || std::fabs(mouseWorld.y - s->y) >= halfH) continue;
        if (best && s->layer <= best->getLayer()) continue;
        if (best) best->getSprite()->shader = 3;
        s->shader = 14;
        best = item.get();
        Self::Inventory::itemTooltipText(item->kind);
        if (AnimatedSprite* tip = Self::Inventory::itemTooltipSprite()) {
            Vec2 p = item->getPosition();
            worldToScreen(p);
            tip->x = p.x;
            tip->y = p.y + 96.0f;
        }
    }
    return best ? best->netId : -1;
}

// Waiting claims are held against the free slots: one free slot and one waiting claim compare as 1
// > 1, so there is no room. With both slots full a single shard still fits if a ONE or TWO can be
// raised, but not while a claim waits, since its answer may change the slots.
bool inventoryHasRoomFor(ItemKind kind) {
    const auto& inv = Self::Inventory::inventoryState();
    int free = 0;
    for (ItemKind s : inv.slots) free += s == NONE ? 1 : 0;
    // Claims the host has not answered may still fill a slot.
    int waiting = 0;
    for (int id : gItems.pendingClaims)
        if (const Item* item = findItem(id); item && isInventoryKind(item->kind)) ++waiting;
    if (free > waiting) return true;
    if (kind != SpawnerShard_ONE || waiting > 0) return false;
    for (ItemKind s : inv.slots)
        if (s == SpawnerShard_ONE || s == SpawnerShard_TWO) return true;
    return false;
}
