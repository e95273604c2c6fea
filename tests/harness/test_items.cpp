// Ground items in running games: the bounce, click-and-walk and touch
// pick-ups, the host's ids, drop requests, and the host deciding which of
// several claims on one item counts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/InputState.h"
#include "game/Cursor.h"
#include "game/GameWorld.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;
namespace inv = Self::Inventory;

// Slot 0 plays as the host and any other localSlot as a client, which decides whether a test
// watches items being granted or being asked for.
GameSetup players(int n, int localSlot = 0) {
    GameSetup s;
    s.players = n;
    s.localSlot = localSlot;
    s.levelByte = 1;
    s.classes = {0, 1, 2, 3};
    return s;
}

// Needs a running game. The position is a copy, so tests that let the hero walk take it once
// beforehand.
Vec2 heroAt() { return gameWorld().localHero->getPosition(); }

// Holds everything since the last clearSent, resent copies included, so tests look at the first
// entry or at emptiness rather than at an exact count.
std::vector<ItemSpawnMsg> spawnsSent(const GameHarness& h) {
    std::vector<ItemSpawnMsg> out;
    for (const GamePacket& p : h.sentOfType(PacketType::ItemSpawn))
        if (auto m = decodeItemSpawn(p)) out.push_back(*m);
    return out;
}

// Claims and grants share this packet type; what an entry means depends on whether the local
// player is client or host.
std::vector<ItemPickUpMsg> pickUpsSent(const GameHarness& h) {
    std::vector<ItemPickUpMsg> out;
    for (const GamePacket& p : h.sentOfType(PacketType::ItemPickUp))
        if (auto m = decodeItemPickUp(p)) out.push_back(*m);
    return out;
}

// A click on a world point: over it, pressed for two frames, let go.
void clickWorld(GameHarness& h, Vec2 world) {
    // worldToScreen converts in place to coordinates with the origin in the middle and y upwards.
    // The mouse wants pixels from the top left, so screen (0, 0) becomes (512, 384) and a point
    // 100 higher becomes (512, 284).
    Vec2 s = world;
    worldToScreen(s);
    const float px = 512.0f + s.x, py = 384.0f - s.y;
    h.mouse(px, py, 0);
    h.play(1);
    h.mouse(px, py, plat::MouseLeft);
    h.play(2);
    h.mouse(px, py, 0);
    h.play(1);
}

// The bounce lasts 0.75 s and is stepped by hand through update, without playing frames, so every
// sample falls at an exact time.
TEST(Items, BounceArcsTurnsAndLandsAtScaleOne) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(1)));
    const Vec2 at = heroAt() + Vec2{300.0f, 0.0f};
    Item* item = createItem(HyperspeedPotion, at, 99999, true, true);
    ASSERT_NE(item, nullptr);
    struct Case {
        float t;
        float scale;
    } cases[] = {{0.1875f, 0.5f}, {0.375f, 1.0f}, {0.5625f, 1.0f}};
    // update takes a time step, not a point in time, so the time already played is subtracted from
    // each case.
    float done = 0.0f;
    for (const Case& c : cases) {
        item->update(c.t - done);
        done = c.t;
        const float p = c.t / 0.75f;
        EXPECT_NEAR(item->getScale(), c.scale, 1e-4f) << c.t;
        // A half sine with its top at 150: a quarter of the way the item is about 106 above the
        // ground, halfway exactly 150. The sprite makes one full turn in the same time, and the
        // scale reaches one at the halfway point and stays there.
        EXPECT_NEAR(item->getY(), at.y + 150.0f * std::sin(std::numbers::pi_v<float> * p), 1e-2f) << c.t;
        EXPECT_NEAR(item->getSprite()->angle, 2.0f * std::numbers::pi_v<float> * p, 1e-4f) << c.t;
        EXPECT_TRUE(item->dropping);
    }
    item->update(0.1875f);
    // A step of zero length lets the landing be settled on the update after the time has run out.
    item->update(0.0f);
    EXPECT_FALSE(item->dropping);
    EXPECT_FLOAT_EQ(item->getY(), at.y);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_FLOAT_EQ(item->getSprite()->angle, 0.0f);
}

TEST(Items, OnlyKnownKindsAreCreatedAndTheLargePickupHasItsBox) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(1)));
    // Numbers that name no item kind yield null instead of an item, so a bad kind must be caught
    // by the caller.
    for (int kind : {-1, 9, 10, 13, 15}) EXPECT_EQ(createItem(ItemKind(kind), {}, 5, true, true), nullptr) << kind;
    Item* large = createItem(LevelEndPickupLarge, heroAt() + Vec2{900, 900}, 6, true, true);
    ASSERT_NE(large, nullptr);
    EXPECT_FLOAT_EQ(large->boxWidth, 128.0f);
    EXPECT_FLOAT_EQ(large->boxHeight, 128.0f);
    EXPECT_FLOAT_EQ(large->radius, 96.0f);
    // It never bounces, although the call passes the same flags as the potion in the bounce test.
    EXPECT_FALSE(large->dropping);
}

// The id counter outlives a game. The first harness is destroyed with its scope before the second
// starts, and the next spawn still continues at first + 1.
TEST(Items, HostIdsRiseAcrossGamesAndGoReliablyToEveryClient) {
    int first = 0;
    {
        GameHarness h;
        ASSERT_TRUE(h.enterGame(players(3)));
        h.clearSent();
        Item* a = spawnItem(heroAt(), POTION, true);
        ASSERT_NE(a, nullptr);
        first = a->netId;
        // Only a lower bound, because earlier tests in the same process may already have used ids.
        EXPECT_GE(first, kFirstItemId);
        const auto sent = spawnsSent(h);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].netId, first);
        h.play(120);  // the reliable copies are retried until acknowledged
        // There are two clients, so three copies are more than one send to each would need.
        EXPECT_GE(spawnsSent(h).size(), 3u);
    }
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(1)));
    EXPECT_EQ(spawnItem(heroAt(), POTION, true)->netId, first + 1);
}

TEST(Items, HostTurnsDropRequestsOfInventoryKindsOnlyIntoSpawns) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(2)));
    for (int kind : {11, 15, 10, -3}) {
        h.clearSent();
        h.injectFrom(1, makeGamePacket(h.setup.roomId, ItemDropMsg{10, 20, kind, true}));
        h.play(2);
        EXPECT_TRUE(spawnsSent(h).empty()) << kind;
    }
    h.clearSent();
    h.injectFrom(1, makeGamePacket(h.setup.roomId, ItemDropMsg{10, 20, ScrollOfRegen, false}));
    h.play(1);
    const auto sent = spawnsSent(h);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].kind, ScrollOfRegen);
    // The request's pickable flag and position are carried over into the spawn unchanged.
    EXPECT_FALSE(sent[0].pickable);
    EXPECT_FLOAT_EQ(sent[0].x, 10.0f);
}

TEST(Items, HostGrantsOnlyTheFirstOfTwoClaimsInOneFrame) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(3)));
    const int id = spawnItem(heroAt() + Vec2{400, 0}, POTION, true)->netId;
    // One second, enough for the 0.75 s bounce to end before anyone claims the item.
    h.play(60);
    h.clearSent();
    // A claim naming slot 1 from slot 2's address counts for nobody.
    h.injectFrom(2, makeGamePacket(h.setup.roomId, ItemPickUpMsg{id, 1}));
    h.play(1);
    ASSERT_NE(findItem(id), nullptr);
    EXPECT_TRUE(pickUpsSent(h).empty());

    // Both claims are injected before a single frame, so the host meets them together and arrival
    // order decides.
    h.injectFrom(1, makeGamePacket(h.setup.roomId, ItemPickUpMsg{id, 1}));
    h.injectFrom(2, makeGamePacket(h.setup.roomId, ItemPickUpMsg{id, 2}));
    h.play(1);
    EXPECT_EQ(findItem(id), nullptr);
    const auto grants = pickUpsSent(h);
    ASSERT_FALSE(grants.empty());
    // Every copy is checked, so no repeat may name the loser either.
    for (const ItemPickUpMsg& g : grants) EXPECT_EQ(g.slot, 1);
    // The host's own inventory is as it was.
    EXPECT_EQ(inv::inventoryState().slots[1], NONE);
}

TEST(Items, ClientTakesSpawnsFromTheHostAndItemsOnlyByTheHostsWord) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(3, 1)));
    const Vec2 far = heroAt() + Vec2{500, 0};
    h.injectFrom(2, makeGamePacket(h.setup.roomId, ItemSpawnMsg{far.x, far.y, POTION, 25001, true}));
    h.play(1);
    // Slot 2 is not the host, so its spawn creates nothing, though the message is well formed.
    EXPECT_EQ(findItem(25001), nullptr);
    h.injectFrom(0, makeGamePacket(h.setup.roomId, ItemSpawnMsg{far.x, far.y, POTION, 25001, true}));
    h.injectFrom(0, makeGamePacket(h.setup.roomId, ItemSpawnMsg{far.x, far.y, DoubleDmgPotion, 25002, true}));
    h.play(60);
    ASSERT_NE(findItem(25001), nullptr);
    ASSERT_NE(findItem(25002), nullptr);

    // The claim hides the item and waits; the host gives it to slot 2.
    h.clearSent();
    pickUpItem(25001);
    const auto claims = pickUpsSent(h);
    ASSERT_FALSE(claims.empty());
    EXPECT_EQ(claims[0].slot, 1);
    // The claimed item stays in the list with its sprite switched off until the host answers;
    // removing it at once would leave nothing to settle if the answer were different.
    ASSERT_NE(findItem(25001), nullptr);
    EXPECT_FALSE(findItem(25001)->getSprite()->active);
    h.injectFrom(2, makeGamePacket(h.setup.roomId, ItemPickUpMsg{25001, 2}));  // not the host's word
    h.play(1);
    ASSERT_NE(findItem(25001), nullptr);
    h.injectFrom(0, makeGamePacket(h.setup.roomId, ItemPickUpMsg{25001, 2}));
    h.play(1);
    EXPECT_EQ(findItem(25001), nullptr);
    // The host named slot 2, so nothing lands here. The message's slot is a player, while slots[1]
    // is the second place in the local inventory.
    EXPECT_EQ(inv::inventoryState().slots[1], NONE);

    pickUpItem(25002);
    h.injectFrom(0, makeGamePacket(h.setup.roomId, ItemPickUpMsg{25002, 1}));
    h.play(1);
    EXPECT_EQ(findItem(25002), nullptr);
    // The first place holds the potion the hero starts with, so a new item goes into the second.
    EXPECT_EQ(inv::inventoryState().slots[1], DoubleDmgPotion);

    // A late retry of the spawn never brings the picked item back.
    h.injectFrom(0, makeGamePacket(h.setup.roomId, ItemSpawnMsg{far.x, far.y, DoubleDmgPotion, 25002, true}));
    // The id has already been picked up, so the repeated spawn must be ignored or the item could
    // be collected twice.
    h.play(1);
    EXPECT_EQ(findItem(25002), nullptr);
}

TEST(Items, ClickedPotionIsWalkedToAndPickedUp) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(1)));
    const Vec2 at = heroAt() + Vec2{120, 0};
    const int id = spawnItem(at, HyperspeedPotion, true)->netId;
    h.play(60);
    clickWorld(h, at);
    // The item lies 120 units off, so the hero has to walk there first; the limit is 300 frames,
    // or five seconds.
    ASSERT_TRUE(h.stepUntil([&] { return findItem(id) == nullptr; }, 300));
    EXPECT_EQ(inv::inventoryState().slots[1], HyperspeedPotion);
}

TEST(Items, FullInventoryLeavesAClickedPotionAndForgetsTheClick) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(1)));
    inv::inventoryState().slots[1] = ScrollOfRegen;
    const Vec2 at = heroAt() + Vec2{120, 0};
    const int id = spawnItem(at, VampiricPotion, true)->netId;
    h.play(60);
    clickWorld(h, at);
    h.play(180);
    EXPECT_NE(findItem(id), nullptr);
    // INT_MAX stands for no clicked item. The click has to be dropped, or the hero would keep
    // trying to reach a potion there is no room for.
    EXPECT_EQ(cursorState().clickedItemNetId, INT_MAX);
    EXPECT_EQ(inv::inventoryState().slots[0], POTION);
    EXPECT_EQ(inv::inventoryState().slots[1], ScrollOfRegen);
}

// Both places are taken, yet shard ONE merges with the TWO already held and becomes THREE in the
// same place, so a full inventory alone does not refuse a pick-up.
TEST(Items, ShardOneIsPickedIntoFullSlotsThatCanCombine) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(1)));
    inv::inventoryState().slots[1] = SpawnerShard_TWO;
    const Vec2 at = heroAt() + Vec2{120, 0};
    const int id = spawnItem(at, SpawnerShard_ONE, true)->netId;
    h.play(60);
    clickWorld(h, at);
    ASSERT_TRUE(h.stepUntil([&] { return findItem(id) == nullptr; }, 300));
    EXPECT_EQ(inv::inventoryState().slots[0], POTION);
    EXPECT_EQ(inv::inventoryState().slots[1], SpawnerShard_THREE);
}

TEST(Items, TouchingALevelEndPickupWinsWithoutRoom) {
    for (ItemKind kind : {LevelEndPickupLarge, LevelEndPickupSmall}) {
        // Each kind gets a fresh game, since touching the pickup ends the one it lies in.
        GameHarness h;
        ASSERT_TRUE(h.enterGame(players(2)));
        inv::inventoryState().slots[1] = POTION;
        h.clearSent();
        // Created right under the hero, so touch alone picks it up, with no click and with both
        // inventory places full.
        createItem(kind, heroAt(), 29000 + kind, true, true);
        h.play(2);
        EXPECT_EQ(gameWorld().gameEndState, GameWon) << kind;
        EXPECT_FALSE(pickUpsSent(h).empty());
    }
}

TEST(Items, UnpickableShardIsLeftWhereItLies) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(1)));
    const Vec2 at = heroAt() + Vec2{120, 0};
    const int id = spawnItem(at, SpawnerShard_ONE, false)->netId;
    h.play(60);
    clickWorld(h, at);
    h.play(180);
    // The click has had three seconds to take effect, and an item spawned as not pickable is still
    // there.
    EXPECT_NE(findItem(id), nullptr);
}

TEST(Items, AltarPickerTakesTheItemIntoNoInventory) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(1)));
    const int id = spawnItem(heroAt() + Vec2{500, 0}, SpawnerShard_ONE, true)->netId;
    // kAltarPicker names no player, so the item leaves the world without entering an inventory.
    applyItemPickUp(id, kAltarPicker);
    // An unknown id is ignored and must not disturb the removal before it.
    applyItemPickUp(123, 0);  // no such item
    h.play(1);
    EXPECT_EQ(findItem(id), nullptr);
    EXPECT_EQ(inv::inventoryState().slots[1], NONE);
}

// Ten games in a row as host and as client, each with drops landing,
// shards glowing, claims pending and a tooltip up when the game is left: the
// teardown leaves no item, claim or inventory button behind (the sanitizers
// watch every cycle).
TEST(Items, TenGamesWithItemsInFlightAtEverySwitch) {
    GameHarness h;
    for (int cycle = 0; cycle < 10; ++cycle) {
        // Even cycles play as host, which spawns and answers a drop request; odd ones play as
        // client, which takes its shard from the host.
        const int local = cycle % 2;
        ASSERT_TRUE(h.enterGame(players(2, local))) << cycle;
        const Vec2 at = heroAt() + Vec2{150, 0};
        if (local == 0) {
            spawnItem(at, SpawnerShard_ONE, true);
            h.injectFrom(1, makeGamePacket(h.setup.roomId, ItemDropMsg{at.x, at.y, POTION, true}));
        } else {
            h.injectFrom(0, makeGamePacket(h.setup.roomId,
                                           ItemSpawnMsg{at.x, at.y, SpawnerShard_ONE, 40000 + cycle, true}));
        }
        // 50 frames are 0.83 s, just past the bounce, so the shard has landed when it is clicked.
        h.play(50);
        clickWorld(h, at);
        h.play(5);
        // The loop walks the live list, so it relies on pickUpItem leaving the list itself
        // unchanged.
        for (auto& item : itemState().items) pickUpItem(item->netId);
        Vec2 slot{-281.6f, -339.456f};
        // Hovers over the first inventory slot, at pixel (230.4, 723.456), so a tooltip is up when
        // the game is left.
        h.mouse(512.0f + slot.x, 384.0f - slot.y, 0);
        h.play(2);
        h.keyDown('1');
        h.play(1);
        h.keyUp('1');
        createItem(HyperspeedPotion, at, 50000 + cycle, false, true);  // still bouncing at the switch
        ASSERT_TRUE(h.switchTo(ScreenIdLobby)) << cycle;
        EXPECT_TRUE(itemState().items.empty());
        EXPECT_TRUE(itemState().pendingClaims.empty());
        EXPECT_FALSE(inv::inventoryState().icons[0]);
        EXPECT_TRUE(inv::inventoryState().hudRects.empty());
    }
}

}  // namespace

// Xlib ends the process with exit() when the X server goes away, in the middle
// of a game: the lists of the world then go with the program's statics, and an
// item's sprite must not be handed back into a pool destroyed before it.
TEST(ItemsDeathTest, ExitInTheMiddleOfAGameWithAnItemIsClean) {
    // This style runs the test binary anew for the child process, so the exit starts from fresh
    // statics and not from a fork of a process that has already played other games.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed set-up leaves through _Exit with 3 or 4, which skips the static destructors and
    // cannot be mistaken for the expected 0. Only std::exit runs those destructors, and a crash in
    // them fails the test.
    EXPECT_EXIT(
        {
            auto* h = new GameHarness;  // never torn down, as in the real exit
            if (!h->enterGame(players(1))) std::_Exit(3);
            if (!createItem(HyperspeedPotion, heroAt() + Vec2{300.0f, 0.0f}, 99999, true, true))
                std::_Exit(4);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
