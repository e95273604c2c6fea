// Level events in the running game: spawn zones of small fixture levels
// crossed by heroes, the host's spawns after their delays, a client's zones,
// and the trigger list polled by the in-game screen until the end panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/EnemyManager.h"
#include "engine/Random.h"
#include "game/GameEnd.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "harness/lib/LevelFixture.h"
#include "levels/LevelEvents.h"
#include "net/GameMessages.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

using harness::FixtureLevel;
using harness::FixtureSpawn;

using harness::zoneLineAt;

GameSetup room(int players, int localSlot = 0) {
    GameSetup s;
    s.players = players;
    s.localSlot = localSlot;
    return s;
}

void moveHero(Human& hero, float x, float y) {
    hero.stop();
    hero.sprite->x = x;
    hero.sprite->y = y;
}

std::vector<EnemySpawnMsg> spawnsSent(const GameHarness& h) {
    std::vector<EnemySpawnMsg> out;
    for (const GamePacket& p : h.sentOfType(PacketType::EnemySpawn))
        if (auto m = decodeEnemySpawn(p)) out.push_back(*m);
    return out;
}

TEST(LevelEventsZones, OnlyATouchableHeroCrossesALine) {
    struct Case {
        const char* name;
        void (*spoil)(Human& hero);
        bool triggers;
    };
    const Case cases[] = {
        {"standing", [](Human&) {}, true},
        {"collision flags 0", [](Human& hero) { hero.collisionFlags = 0; }, false},
        {"hidden", [](Human& hero) { hero.sprite->active = false; }, false},
        {"crippled", [](Human& hero) { hero.crippled = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureLevel level(61, {zoneLineAt(400.0f)});
        GameHarness h;
        ASSERT_TRUE(h.enterLevel(61));
        ASSERT_EQ(levelEvents().spawnZones.size(), 1u);
        TriggerObject* zone = levelEvents().spawnZones[0];
        int calls = 0;
        zone->callback = [&calls] { ++calls; };
        h.play(5);
        EXPECT_FALSE(zone->triggered);  // the start is far from the line
        Human& hero = *h.game()->localHero;
        c.spoil(hero);
        moveHero(hero, 400.0f, 0.0f);
        h.play(5);
        EXPECT_EQ(zone->triggered, c.triggers);
        EXPECT_EQ(calls, c.triggers ? 1 : 0);
        // A spent zone (no entries) leaves the list; an untouched one stays.
        EXPECT_EQ(levelEvents().spawnZones.size(), c.triggers ? 0u : 1u);
    }
}

TEST(LevelEventsZones, AnotherPlayersHeroCrossesToo) {
    FixtureLevel level(62, {zoneLineAt(400.0f)});
    GameHarness h;
    ASSERT_TRUE(h.enterLevel(62, room(2)));
    TriggerObject* zone = levelEvents().spawnZones.at(0);
    moveHero(*worldHero(1), 400.0f, 0.0f);
    h.play(2);
    EXPECT_TRUE(zone->triggered);
}

TEST(LevelEventsZones, TheHostSpawnsEachEntryAfterItsDelayWithItsDrop) {
    // Kind 10 has no editor picture: the game loads its entry all the same.
    FixtureLevel level(63, {zoneLineAt(400.0f, {{450, 10, 0, 0.0f, 1, 3}, {460, -20, 10, 0.5f, 2, 5}}),
                            zoneLineAt(-400.0f)});
    GameHarness h;
    ASSERT_TRUE(h.enterLevel(63, room(2)));
    auto& zones = levelEvents().spawnZones;
    ASSERT_EQ(zones.size(), 2u);
    ASSERT_EQ(zones[0]->spawns.size(), 2u);
    TriggerObject* slow = zones[0];
    TriggerObject* next = zones[1];
    int nextCalls = 0;
    next->callback = [&nextCalls] { ++nextCalls; };
    h.clearSent();
    moveHero(*h.game()->localHero, 400.0f, 0.0f);
    h.play(1);
    ASSERT_TRUE(slow->triggered);
    std::vector<EnemySpawnMsg> sent = spawnsSent(h);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, 0);
    EXPECT_EQ(sent[0].affinity, 1);
    EXPECT_FLOAT_EQ(sent[0].x, 450.0f);
    EXPECT_FLOAT_EQ(sent[0].y, 10.0f);
    ASSERT_NE(findEnemy(sent[0].enemyId), nullptr);
    EXPECT_EQ(findEnemy(sent[0].enemyId)->dropItem, 3);

    // 0.5 s at 1/60 s a frame: the second entry counts down for 30 frames
    // (float steps may need one more) and spawns on the frame after.
    h.play(29);
    EXPECT_EQ(spawnsSent(h).size(), 1u);
    h.play(3);
    sent = spawnsSent(h);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].kind, 10);
    EXPECT_EQ(sent[1].affinity, 2);
    ASSERT_NE(findEnemy(sent[1].enemyId), nullptr);
    EXPECT_EQ(findEnemy(sent[1].enemyId)->dropItem, 5);
    // Spent, the zone left the list; the untouched zone behind it stayed.
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0], next);
    EXPECT_EQ(nextCalls, 0);
}

TEST(LevelEventsZones, TheZoneAfterASpentOneRunsInTheSameFrame) {
    FixtureLevel level(64, {zoneLineAt(400.0f, {{450, 0, 0, 0.0f, 1, 10}}), zoneLineAt(401.0f)});
    GameHarness h;
    ASSERT_TRUE(h.enterLevel(64));
    auto& zones = levelEvents().spawnZones;
    ASSERT_EQ(zones.size(), 2u);
    int calls[2] = {0, 0};
    zones[0]->callback = [&calls] { ++calls[0]; };
    zones[1]->callback = [&calls] { ++calls[1]; };
    moveHero(*h.game()->localHero, 400.5f, 0.0f);
    h.play(1);
    EXPECT_EQ(calls[0], 1);
    EXPECT_EQ(calls[1], 1);
    EXPECT_TRUE(zones.empty());
    EXPECT_EQ(enemyList().size(), 1u);
}

TEST(LevelEventsZones, AClientRunsTheCallbackOnceAndSpawnsNothing) {
    FixtureLevel level(65, {zoneLineAt(400.0f, {{450, 0, 0, 0.0f, 1, 10}, {450, 0, 0, 0.2f, 0, 10}})});
    GameHarness h;
    ASSERT_TRUE(h.enterLevel(65, room(2, 1)));
    TriggerObject* zone = levelEvents().spawnZones.at(0);
    int calls = 0;
    zone->callback = [&calls] { ++calls; };
    h.clearSent();
    moveHero(*h.game()->localHero, 400.0f, 0.0f);
    h.play(60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(spawnsSent(h).empty());
    EXPECT_TRUE(enemyList().empty());
    // It stays listed, its delays run out, its entries never spawn.
    ASSERT_EQ(levelEvents().spawnZones.size(), 1u);
    for (const TriggerSpawn& e : zone->spawns) {
        EXPECT_FALSE(e.spawned);
        EXPECT_LE(e.remaining, 0.0f);
    }
    EXPECT_EQ(zone->spawns[1].affinity, 0);
}

TEST(LevelEventsZones, AffinityZeroDrawsAColourForEachPlay) {
    FixtureLevel level(66, {zoneLineAt(400.0f, {{450, 0, 0, 0.0f, 0, 10}})});
    GameHarness h;
    ASSERT_TRUE(h.enterLevel(66, room(2)));
    TriggerObject* zone = levelEvents().spawnZones.at(0);
    moveHero(*h.game()->localHero, 400.0f, 0.0f);
    bool seen[3] = {false, false, false};
    for (int play = 0; play < 8; ++play) {
        srand15(static_cast<uint32_t>(play));
        h.clearSent();
        // The zone as a new play of the level finds it.
        zone->triggered = false;
        zone->spawns[0].spawned = false;
        zone->spawns[0].affinity = 0;
        if (levelEvents().spawnZones.empty()) registerSpawnZone(zone);
        h.play(1);
        std::vector<EnemySpawnMsg> sent = spawnsSent(h);
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(sent[0].affinity == 1 || sent[0].affinity == 2);
        EXPECT_EQ(zone->spawns[0].affinity, sent[0].affinity);  // the entry keeps its colour
        seen[sent[0].affinity] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2]);
}

}  // namespace
