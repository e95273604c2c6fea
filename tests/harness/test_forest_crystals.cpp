// The forest crystals level in a running game on the generated level file:
// zones wake the spawners, destroyed spawners drop their shards and open the
// gates, shards on the altar summon the Keeper, the arena closes once every
// hero is inside, and the Keeper's death wins 3.5 s later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "combat/Bosses.h"
#include "combat/EnemyManager.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "harness/script_fixture.h"
#include "levels/ForestCrystals.h"
#include "levels/LevelEvents.h"
#include "levels/LevelFile.h"
#include "levels/Objectives.h"
#include "levels/ScriptKit.h"
#include "net/GameMessages.h"
#include "world/Environment.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;
using harness::moveHero;

GameSetup room(int players, int localSlot = 0) {
    GameSetup s;
    s.players = players;
    s.localSlot = localSlot;
    return s;
}

class ForestCrystals : public harness::ScriptGame {
protected:
    // A skip raised in SetUp keeps the test body from running, so no test here starts without its
    // level file.
    void SetUp() override {
        if (!std::filesystem::exists(levelFileName(kForestCrystalsLevelId)))
            GTEST_SKIP() << "level 3 not generated";
    }
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE: a fatal failure inside a helper returns only
    // from that helper, and the test would otherwise carry on in a game that was never entered.
    void enter(int players, int localSlot = 0) {
        enterScript(kForestCrystalsLevelId, players, localSlot, false);
    }
    // Counts matches instead of stopping at the first, so a drop made twice shows up as 2.
    // Positions are floats, hence the tolerance of 0.01.
    int itemsAt(ItemKind kind, Vec2 at) const {
        int n = 0;
        for (const auto& [id, m] : items)
            if (m.kind == kind && std::fabs(m.x - at.x) < 0.01f && std::fabs(m.y - at.y) < 0.01f) ++n;
        return n;
    }
    // Gives null both before the summoning and after the Keeper has left the list, so the tests
    // also use it to show that there is none.
    static Enemy* keeperInList() {
        for (const auto& e : enemyList())
            if (e->kind == 11) return e.get();
        return nullptr;
    }
    // The shards lie on the altar until it takes them.
    void shardsOntoAltar(std::initializer_list<ItemKind> kinds) {
        for (ItemKind k : kinds) spawnItem({kAltarX + 10.0f, kAltarY}, k, true);
    }
    // An objective that is not in the list gives false. Expecting true therefore checks that it
    // exists as well, while expecting false also passes when it is missing.
    static bool objective(int id, bool active, bool completed) {
        const auto& list = objectivesState().objectives;
        auto it = list.find(id);
        return it != list.end() && it->second.active == active && it->second.completed == completed;
    }
};

TEST_F(ForestCrystals, TheHostPlaysFromTheStartGateToTheVictory) {
    ASSERT_NO_FATAL_FAILURE(enter(2));  // a peer, so that the chat lines go out
    ForestCrystalsState& s = forestCrystalsState();
    ASSERT_NE(s.keeperAltar, nullptr) << "the altar prop is missing";
    EXPECT_TRUE(sent("Continuing further into the forest,"));
    EXPECT_TRUE(sent("a sense of dread permeates the cold air..."));
    EXPECT_TRUE(objective(1, true, false));
    // The start gate's moment is bracketed by game time: still shut just past 2.4 s, open once
    // 2.55 s has gone by.
    ASSERT_TRUE(playUntil([] { return gameWorld().gameTime > 2.4f; }, 600));
    EXPECT_FALSE(gateOpen(-160, 32, 384, 576));
    EXPECT_TRUE(playUntil([] { return gameWorld().gameTime > 2.55f; }, 60));
    EXPECT_TRUE(gateOpen(-160, 32, 384, 576));

    struct Step {
        size_t zone;
        Vec2 crossing;
        Vec2 site;
        int kind;
        bool eraseIt;  // gone from the list rather than at 0 hit points
        // Lowest x, highest x, lowest y, highest y, in the order gateOpen takes them.
        float gate[4];
        const char* firstLine;
    };
    const Step steps[] = {
        {3, {2304, 1200}, {2816, 1408}, 0, false, {2912, 3104, 1664, 1856}, "A piece of a magical crystal drops."},
        {7, {5120, 1200}, {5504, 768}, 2, true, {5984, 6080, 640, 896}, "You find another piece of shard."},
        {10, {8064, 800}, {9248, 480}, 4, false, {9280, 9536, -96, 0}, "The last magical shard falls!."},
    };
    // The index also picks the spawner, and for the first two the objective: spawner 0 completes
    // objective 2 and spawner 1 completes objective 3.
    for (int i = 0; i < 3; ++i) {
        const Step& st = steps[i];
        SCOPED_TRACE("spawner " + std::to_string(i + 1));
        EXPECT_FALSE(gateOpen(st.gate[0], st.gate[1], st.gate[2], st.gate[3]));
        // Stepping onto the crossing is what wakes the spawner; up to then crystalSpawner has
        // nothing to give for this index.
        moveHero(*hero, st.crossing.x, st.crossing.y);
        ASSERT_TRUE(playUntil([&] { return crystalSpawner(i) != nullptr; }, 30));
        Obstacle* spawner = crystalSpawner(i);
        EXPECT_EQ(spawner->getPosition(), st.site);
        EXPECT_EQ(spawner->spawnKind, st.kind);
        EXPECT_FALSE(spawner->held);
        EXPECT_EQ(spawner->collisionFlags, 7);
        // Half a second with the spawner awake and unhurt shows that the gate waits for its fall
        // and not merely for the zone being crossed.
        play(0.5f);
        EXPECT_FALSE(gateOpen(st.gate[0], st.gate[1], st.gate[2], st.gate[3])) << "opened before the spawner fell";
        // A spawner may fall by running out of hit points or by vanishing from the environment,
        // and both have to count. The pointer is not touched again after this.
        if (st.eraseIt) env->removeObstacle(spawner, true, 0);
        else spawner->hp = 0.0f;
        ASSERT_TRUE(playUntil([&] { return sent(st.firstLine); }, 60));
        EXPECT_TRUE(gateOpen(st.gate[0], st.gate[1], st.gate[2], st.gate[3]));
        if (i < 2) {
            // The shard and the potion lie on opposite sides of the site: for the first spawner at
            // (2816, 1408) that is (2866, 1458) and (2766, 1358).
            EXPECT_EQ(itemsAt(SpawnerShard_ONE, st.site + Vec2(50, 50)), 1);
            EXPECT_EQ(itemsAt(POTION, st.site - Vec2(50, 50)), 1);
            EXPECT_TRUE(objective(i + 2, true, true));
            // The overall objective must stay open until the third spawner has fallen.
            EXPECT_FALSE(objective(1, true, true));
        } else {
            // The last spawner leaves its shard right on its site, and its fall completes
            // objectives 1 and 4 and starts 5, the one the altar completes.
            EXPECT_EQ(itemsAt(SpawnerShard_ONE, st.site), 1);
            EXPECT_TRUE(objective(1, true, true));
            EXPECT_TRUE(objective(4, true, true));
            EXPECT_TRUE(objective(5, true, false));
        }
        killRemainingEnemies();
    }
    // Two shards with a potion each and one lone shard make 2 + 2 + 1 = 5, so nothing was dropped
    // twice or picked up on the way.
    EXPECT_EQ(items.size(), 5u);

    // Into the arena: the shards go onto the altar, which takes them one by one.
    partyTo(9184, 400);
    // These are new shards laid down by the test, not the dropped ones; three ones make the value
    // of 3 that the altar needs.
    shardsOntoAltar({SpawnerShard_ONE, SpawnerShard_ONE, SpawnerShard_ONE});
    ASSERT_TRUE(playUntil([&] { return s.keeperSummoned; }, 600));
    EXPECT_EQ(s.keeperShardValue, 3);
    EXPECT_TRUE(objective(5, true, true));
    EXPECT_EQ(s.keeperAltar->sprite->alpha, 0.0f);
    Enemy* keeper = keeperInList();
    ASSERT_NE(keeper, nullptr);
    // keeperInList stops at its first match, so a second Keeper would go unseen there. Counting
    // the recorded spawns catches it.
    EXPECT_EQ(std::count(spawnKinds.begin(), spawnKinds.end(), 11), 1);
    EXPECT_EQ(keeper->getPosition(), Vec2(kAltarX, kAltarY));
    EXPECT_TRUE(sent("The Keeper of the Forest has been summoned!"));

    // The hero north of y -32 keeps the arena open.
    play(1.0f);
    EXPECT_EQ(s.keeperAltar->sprite->alpha, 0.0f) << "the hidden altar came back";
    EXPECT_FALSE(wallAt(9408, 0));
    // Takes the party from y 400 to -300, past the line at -32, after which the wall has only 5
    // frames to appear.
    partyTo(9184, -300);
    ASSERT_TRUE(playUntil([&] { return wallAt(9408, 0); }, 5));
    // With the probe at 9408 these lie 96 apart across the passage from 9280 to 9536, so a wall
    // closing only its middle would fail.
    EXPECT_TRUE(wallAt(9312, 0));
    EXPECT_TRUE(wallAt(9504, 0));

    keeper->hp = 0.0f;
    ASSERT_TRUE(playUntil([] { return gameWorld().gameEndState == GameWon; }, 5));
    EXPECT_FALSE(hudState().endPanel->active) << "the panel comes 3.5 s after the kill";
    hero->hp = 0.0f;  // won already: the party may fall meanwhile
    hero->crippled = 1;
    // Together with the 30 frames allowed below, this places the panel between 3.3 and about 3.8 s
    // after the win.
    play(3.3f);
    EXPECT_FALSE(hudState().endPanel->active);
    ASSERT_TRUE(playUntil([] { return hudState().endPanel->active; }, 30));
    // Checked after the hero has fallen: the win must stand and the victory panel must still be
    // the one shown.
    EXPECT_EQ(hudState().endPanel->frame, 1);
    EXPECT_EQ(gameWorld().gameEndState, GameWon);
}

// Values are summed, not shards counted: 1 + 2 = 3 summons with only two shards, while two ones
// and a potion stay at 2 although three items lie there.
TEST_F(ForestCrystals, TheAltarSummonsAtAShardValueOfThree) {
    struct Case {
        const char* name;
        std::initializer_list<ItemKind> shards;
        bool summons;
    };
    const Case cases[] = {
        {"three ones", {SpawnerShard_ONE, SpawnerShard_ONE, SpawnerShard_ONE}, true},
        {"one three", {SpawnerShard_THREE}, true},
        {"one and two", {SpawnerShard_ONE, SpawnerShard_TWO}, true},
        {"two ones and a potion", {SpawnerShard_ONE, SpawnerShard_ONE, POTION}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for every row, so no shard value carries over from the row before.
        GameHarness game;
        ASSERT_TRUE(game.enterLevel(kForestCrystalsLevelId, room(1)));
        for (ItemKind k : c.shards) spawnItem({kAltarX, kAltarY - 20.0f}, k, true);
        game.play(240);  // 4 s: each shard fades from the altar in 2 s
        EXPECT_EQ(forestCrystalsState().keeperSummoned, c.summons);
        // The flag and the enemy are checked apart, since the altar could be marked as used
        // without a Keeper appearing.
        EXPECT_EQ(keeperInList() != nullptr, c.summons);
    }
}

TEST_F(ForestCrystals, AShardCarriedOntoTheAltarOffItsCentreIsTaken) {
    GameHarness game;
    ASSERT_TRUE(game.enterLevel(kForestCrystalsLevelId, room(1)));
    Human& carrier = *game.game()->localHero;
    // The shard goes into the inventory and no drop is called for here; coming near the altar has
    // to bring it out.
    Self::Inventory::addToInventory(SpawnerShard_THREE);
    // Near enough to drop it, yet the shard lies inside the box, clear of its
    // edges and of its centre.
    moveHero(carrier, kAltarX + 40.0f, kAltarY + 30.0f);
    game.play(240);
    EXPECT_EQ(forestCrystalsState().keeperShardValue, 3);
    EXPECT_TRUE(forestCrystalsState().keeperSummoned);
}

TEST_F(ForestCrystals, AKeeperKilledWithAHeroOutsideStillWinsWithTheVictoryPanel) {
    ASSERT_NO_FATAL_FAILURE(enter(2));
    Human& other = *(*gameWorld().heroes)[1];
    // The second hero must be visible to count as standing outside and hold the arena open.
    other.sprite->active = true;
    // Opened directly, so this test need not play through the three spawners first.
    openPassage(9280, 9536, -96, 0);  // the last spawner fell
    moveHero(*hero, 9184, -300);
    moveHero(other, 9184, 400);  // visible and north: the arena stays open
    shardsOntoAltar({SpawnerShard_THREE});
    ASSERT_TRUE(playUntil([&] { return keeperInList() != nullptr; }, 300));
    play(0.5f);
    EXPECT_FALSE(wallAt(9408, 0));
    // Killed while the arena is still open, so the win cannot depend on the walls having closed.
    keeperInList()->hp = 0.0f;
    // The chain waits for the Keeper's fade, then the victory's 3.5 s.
    ASSERT_TRUE(playUntil([] { return hudState().endPanel->active; }, 60 * 12));
    EXPECT_EQ(hudState().endPanel->frame, 1);
    EXPECT_EQ(gameWorld().gameEndState, GameWon);
    // The arena never closed, not even after the victory.
    EXPECT_FALSE(wallAt(9408, 0));
}

// Slot 1 plays as a client: it works out gates, altar and victory by itself, but makes no items,
// chat lines or enemies of its own.
TEST_F(ForestCrystals, AClientOpensGatesAndWinsOnTheHostsKeeperWithoutSpawningOrDropping) {
    ASSERT_NO_FATAL_FAILURE(enter(2, 1));
    h.clearSent();
    moveHero(*hero, 2304, 1200);
    ASSERT_TRUE(playUntil([] { return crystalSpawner(0) != nullptr; }, 30));
    crystalSpawner(0)->hp = 0.0f;
    ASSERT_TRUE(playUntil([this] { return gateOpen(2912, 3104, 1664, 1856); }, 60));
    EXPECT_TRUE(items.empty()) << "the drops are the host's";
    EXPECT_TRUE(chat.empty()) << "chat lines are the host's";

    // The host's shards: the client's altar takes them as well.
    openPassage(9280, 9536, -96, 0);  // as if the last spawner fell
    // Made through createItem with a fixed id, standing in for an item the host has spawned,
    // because a client does not drop shards itself.
    createItem(SpawnerShard_THREE, {kAltarX, kAltarY}, 29000, true, true);
    ASSERT_TRUE(playUntil([] { return forestCrystalsState().keeperSummoned; }, 300));
    play(0.5f);
    EXPECT_EQ(keeperInList(), nullptr) << "a client never spawns the Keeper";
    // The list could be empty because a Keeper came and went; the recorded spawns show that this
    // peer never tried to make one.
    EXPECT_TRUE(spawnKinds.empty());

    EnemySpawnMsg spawn;
    spawn.enemyId = 10777;
    spawn.kind = 11;
    spawn.x = kAltarX;
    spawn.y = kAltarY;
    spawn.affinity = 1;
    // Sent from slot 0, the host, whose spawn message is what gives the client its Keeper.
    h.injectFrom(0, makeGamePacket(h.setup.roomId, spawn));
    ASSERT_TRUE(playUntil([this] { return keeperInList() != nullptr; }, 30));
    partyTo(9184, -300);
    ASSERT_TRUE(playUntil([this] { return wallAt(9408, 0); }, 5));
    keeperInList()->hp = 0.0f;
    ASSERT_TRUE(playUntil([] { return gameWorld().gameEndState == GameWon; }, 5));
    // 240 frames are 4 s, enough for the 3.5 s between the win and the panel.
    ASSERT_TRUE(playUntil([] { return hudState().endPanel->active; }, 60 * 4));
    EXPECT_EQ(hudState().endPanel->frame, 1);
}

}  // namespace
