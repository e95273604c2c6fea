// The wolf forest in a running two-player game on the generated level 2:
// the host's chat lines, the first gate at 3 s, the later gates by the
// enemies left after their zones, the arena that closes only with the whole
// party inside, the waves and the Wolf's return to the fight, the victory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boss_fixture.h"
#include "game/GameWorld.h"
#include "levels/LevelEvents.h"
#include "levels/ScriptKit.h"
#include "levels/WolfForest.h"
#include "world/Obstacle.h"

namespace {

using bossgame::BossGame;

struct Watch : BossGame {
    std::vector<ChatMsg> chat;
    std::vector<EnemySpawnMsg> spawns;

    // The script afresh from game time 0 on the level's own zones.
    bool restart(int localSlot) {
        onSent = [this] { collect(); };
        if (!enter(localSlot)) return false;
        clearLevelEvents();
        for (const auto& z : environment().triggerObjects) {
            z->triggered = false;
            registerSpawnZone(z.get());
        }
        gameWorld().gameTime = 0.0f;
        h.clearSent();
        buildLevelEvents(kWolfForestLevelId);
        collect();
        return true;
    }
    void collect() {
        for (const GamePacket& p : h.sentOfType(PacketType::Chat))
            if (auto m = decodeChat(p)) chat.push_back(*m);
        for (const GamePacket& p : h.sentOfType(PacketType::EnemySpawn))
            if (auto m = decodeEnemySpawn(p)) spawns.push_back(*m);
    }
    void step() { frame(); }
    void runFor(float seconds) {
        const float end = clock + seconds;
        while (clock < end - 1e-4f) step();
    }
    void place(Vec2 at) {
        hero().stop();
        hero().sprite->x = at.x;
        hero().sprite->y = at.y;
    }
    bool saw(const std::string& line) const {
        for (const ChatMsg& m : chat)
            if (m.text == line) return m.sender == kScriptChatSender && m.colour == kScriptChatColour;
        return false;
    }
    // Solid obstacles whose sprite stands in the rectangle.
    int solidIn(float x1, float x2, float y1, float y2) {
        int n = 0;
        for (const auto& o : environment().obstacles) {
            const Vec2 p = o->getPosition();
            n += p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2 && o->collisionFlags != 0;
        }
        return n;
    }
    void killAllBut(int kind) {
        for (const auto& e : enemyList())
            if (e->kind != kind) e->hp = 0.0f;
    }
};

TEST(WolfForest, TheHostSpeaksAndTheFirstGateOpensAtThreeSecondsOnEveryPeer) {
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot == 0 ? "host" : "client");
        Watch g;
        ASSERT_TRUE(g.restart(slot));
        g.runFor(0.1f);
        EXPECT_EQ(g.saw("Upon entering the forest,"), slot == 0);
        EXPECT_EQ(g.saw("there are two simple target boards for your practice."), slot == 0);
        const int closed = g.solidIn(576, 768, -128, 64);
        ASSERT_GT(closed, 0);
        const int beside = g.solidIn(576, 768, 128, 512);
        g.runFor(2.8f);
        EXPECT_EQ(g.solidIn(576, 768, -128, 64), closed) << "opened before 3 s";
        g.runFor(0.3f);
        EXPECT_EQ(g.solidIn(576, 768, -128, 64), 0);
        EXPECT_EQ(g.solidIn(576, 768, 128, 512), beside) << "the wall beside the gate stays";
    }
}

TEST(WolfForest, LaterGatesWaitForWhatTheirZonesReleased) {
    struct Gate {
        float zoneX;
        float x1, x2, y1, y2;
        const char* line;
    };
    const Gate gates[] = {
        {5800, 6208, 6528, -448, -256, "Careful! Dangerous fireflies ahead!"},
        {8800, 9152, 9344, -1728, -1408, "The big bad Wolf is not far from here now, onwards!"},
    };
    Watch g;
    ASSERT_TRUE(g.restart(0));
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.line);
        g.place({gate.zoneX, -960});  // on the line
        g.runFor(0.2f);
        ASSERT_GT(livingEnemyCount(), wolfForestState().wolfEnemiesAtCrossing) << "the zone released nobody";
        g.runFor(1.0f);  // twice the gate delay: only the count holds it now
        EXPECT_GT(g.solidIn(gate.x1, gate.x2, gate.y1, gate.y2), 0);
        EXPECT_FALSE(g.saw(gate.line));
        g.killAllBut(6);  // the host's target boards were there before the zone
        g.runFor(0.5f);
        EXPECT_EQ(g.solidIn(gate.x1, gate.x2, gate.y1, gate.y2), 0);
        EXPECT_TRUE(g.saw(gate.line));
    }
    EXPECT_EQ(wolfForestState().wolfZonesCrossed, 2);
}

TEST(WolfForest, TheArenaClosesOnlyWithEveryHeroInsideAndOnePastItsEnd) {
    struct Case {
        const char* name;
        float localX, otherX;
        bool closes;
    };
    const Case cases[] = {
        {"one hero still outside", 12600, 11850, false},
        {"nobody past the end", 12000, 12400, false},
        {"inside, one past the end", 12000, 12600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watch g;
        ASSERT_TRUE(g.restart(0));
        g.place({c.localX, -1750});
        g.otherOffset = {c.otherX - c.localX, 0.0f};
        g.runFor(1.0f);
        ASSERT_EQ(wolfForestState().wolfPhase != 0, c.closes);
        if (!c.closes) {
            EXPECT_EQ(bossgame::countKind(5), 0);
            continue;
        }
        const Enemy* wolf = findEnemy(wolfForestState().wolfId);
        ASSERT_NE(wolf, nullptr);
        EXPECT_EQ(wolf->kind, 5);
        EXPECT_FLOAT_EQ(wolf->getX(), 13216.0f);
        EXPECT_FLOAT_EQ(wolf->getY(), -1568.0f);
        EXPECT_EQ(wolf->collisionFlags, 0);
        EXPECT_EQ(g.solidIn(11648, 11840, -1920, -1632), 12);
        EXPECT_TRUE(g.saw("The Wolf has trapped you!"));
        EXPECT_TRUE(g.saw("Be prepared of the incoming enemies!"));
    }
}

TEST(WolfForest, ThreeWavesThenTheWolfFightsAndItsDeathWins) {
    Watch g;
    ASSERT_TRUE(g.restart(0));
    g.place({12000, -1750});
    g.otherOffset = {600, 0};
    g.runFor(0.2f);
    ASSERT_EQ(wolfForestState().wolfPhase, 1);
    const int wolfId = wolfForestState().wolfId;
    // Each break waits for a list of the Wolf alone, then 2.5 s; each batch
    // comes from the table: four exploders, then three more 1.5 s later.
    const std::vector<std::vector<int>> batches = {{3, 3, 3, 3}, {0, 4, 4}, {1, 0, 0}, {2, 2}, {1, 4, 3}};
    std::vector<float> at;  // when each batch came
    float cleared = g.clock;
    std::vector<float> breaks;
    while (at.size() < batches.size() && g.clock < 60.0f) {
        const size_t before = g.spawns.size();
        g.step();
        std::vector<int> kinds;
        // The boards and the Wolf go reliably: their copies come again.
        for (size_t i = before; i < g.spawns.size(); ++i)
            if (g.spawns[i].kind != 5 && g.spawns[i].kind != 6) kinds.push_back(g.spawns[i].kind);
        if (kinds.empty()) continue;
        const size_t batch = at.size();
        ASSERT_EQ(kinds, batches[batch]) << "batch " << batch;
        at.push_back(g.clock);
        if (batch % 2 == 0) breaks.push_back(g.clock - cleared);
        if (batch % 2 == 1 || batch == 4) {
            g.killAllBut(5);
            cleared = g.clock;
        }
    }
    ASSERT_EQ(at.size(), batches.size());
    EXPECT_NEAR(at[1] - at[0], 1.5f, 0.05f);
    EXPECT_NEAR(at[3] - at[2], 1.5f, 0.05f);
    // A quick kill does not hurry a wave: the list must hold the Wolf alone
    // (the dead fade out first), then 2.5 s pass.
    for (float b : breaks) EXPECT_GE(b, 2.5f);
    // The last wave reopens the den; the Wolf howls, then comes back.
    EXPECT_EQ(g.solidIn(13088, 13088, -1680, -1488), 0);
    g.until([&] { return !g.castsOf(17).empty(); }, 10.0f);
    ASSERT_EQ(g.castsOf(17).size(), 1u);
    EXPECT_EQ(g.castsOf(17)[0].cast.casterId, wolfId);
    EXPECT_EQ(g.castsOf(17)[0].cast.targetId, wolfId);
    EXPECT_EQ(gameWorld().gameEndState, 0);
    findEnemy(wolfId)->hp = 0.0f;
    g.runFor(0.1f);
    EXPECT_EQ(gameWorld().gameEndState, 1);
}

}  // namespace

namespace {

TEST(WolfForest, AClientWinsWhenTheWolfDiesThoughAStaleEnemyLingers) {
    Watch g;
    ASSERT_TRUE(g.restart(1));
    g.place({12000, -1750});
    g.otherOffset = {600, 0};
    g.runFor(0.5f);
    EXPECT_EQ(wolfForestState().wolfPhase, 0) << "a client waits for the host's Wolf";
    const int wolfId = 10990;
    g.h.injectFrom(0, makeGamePacket(g.h.setup.roomId, EnemySpawnMsg{wolfId, 5, 13216, -1568, AffinityBlack}));
    g.runFor(0.5f);
    ASSERT_EQ(wolfForestState().wolfId, wolfId);
    // A wave enemy whose death never reached this peer.
    g.h.injectFrom(0, makeGamePacket(g.h.setup.roomId, EnemySpawnMsg{wolfId + 1, 0, 12300, -2000, AffinityWhite}));
    EXPECT_EQ(g.solidIn(11648, 11840, -1920, -1632), 12) << "every peer walls its own copy";
    EXPECT_FALSE(g.saw("The Wolf has trapped you!"));
    g.runFor(5.0f);
    EXPECT_EQ(gameWorld().gameEndState, 0);
    ASSERT_NE(findEnemy(wolfId + 1), nullptr);
    findEnemy(wolfId)->hp = 0.0f;
    g.runFor(0.5f);
    EXPECT_EQ(gameWorld().gameEndState, 1);
}

}  // namespace
