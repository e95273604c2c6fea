// Enemies in the running game: the host's boards, a client's copies made and
// moved only by the host's messages, kill announcements, and hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "combat/EnemyManager.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

constexpr int kStranger = 6;  // an address no slot was taken from

GameSetup players(int n, int localSlot, int levelByte = 1) {
    GameSetup s;
    s.players = n;
    s.localSlot = localSlot;
    s.levelByte = levelByte;
    s.classes = {Knight, Healer, Gunner, Mage};
    return s;
}

GamePacket spawnPacket(const GameHarness& h, int id, int kind, float x, float y, int affinity) {
    return makeGamePacket(h.setup.roomId, EnemySpawnMsg{id, kind, x, y, affinity});
}

std::set<int> idsIn(const std::vector<GamePacket>& packets) {
    std::set<int> ids;
    for (const GamePacket& p : packets)
        if (auto m = decodeEnemySpawn(p)) ids.insert(m->enemyId);
    return ids;
}

TEST(EnemySync, TheHostMakesBothBoardsOfLevelTwoScaledAndSendsThemReliably) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(3, 0)));
    std::vector<Enemy*> boards;
    for (auto& e : enemyList())
        if (e->kind == EnemyTargetBoard) boards.push_back(e.get());
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0]->affinity, AffinityBlack);
    EXPECT_EQ(boards[1]->affinity, AffinityWhite);
    EXPECT_FLOAT_EQ(boards[1]->maxHP, 1320.0f);  // 1500 for three players
    // Beside the hero, as the set-up places them.
    const Vec2 d = boards[0]->getPosition() - h.game()->localHero->getPosition();
    EXPECT_FLOAT_EQ(d.x, -140.0f);
    EXPECT_FLOAT_EQ(d.y, 50.0f);

    // Reliable sends went to the other used slots (the game already ran
    // well over a second) and are repeated until acknowledged.
    const std::set<int> expected{boards[0]->networkId, boards[1]->networkId};
    EXPECT_EQ(idsIn(h.sentOfType(PacketType::EnemySpawn)), expected);
}

TEST(EnemySync, AClientTakesTheHostsSpawnsAndSyncsAndNothingElse) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(3, 1)));
    EXPECT_TRUE(enemyList().empty());  // the boards are the host's to make
    const Vec2 at = h.game()->localHero->getPosition() + Vec2{300, 0};

    h.injectFrom(0, spawnPacket(h, 10500, EnemySlime, at.x, at.y, AffinityBlack));
    h.injectFrom(0, spawnPacket(h, 10500, EnemySlime, at.x, at.y, AffinityBlack));
    h.injectFrom(2, spawnPacket(h, 10501, EnemySlime, at.x, at.y, AffinityBlack));
    h.injectFrom(kStranger, spawnPacket(h, 10502, EnemySlime, at.x, at.y, AffinityBlack));
    h.play(2);
    ASSERT_EQ(enemyList().size(), 1u);
    Enemy* slime = findEnemy(10500);
    ASSERT_NE(slime, nullptr);

    // The host moves it; a stranger's sync does nothing.
    EnemySyncMsg m{at.x + 400, at.y + 300, 0, 0, 0, 0, at.x + 400, at.y + 300, 1, 10500, EnemyIdle};
    h.injectFrom(kStranger, makeGamePacket(h.setup.roomId, EnemySyncMsg{0, 0, 0, 0, 0, 0, 0, 0, 1, 10500, 0}));
    h.injectFrom(0, makeGamePacket(h.setup.roomId, m));
    h.play(1);
    ASSERT_EQ(enemyList().size(), 1u);
    EXPECT_GT(slime->getX(), at.x + 390);

    // A kill from another player's address ends it here; this peer says nothing.
    h.clearSent();
    h.injectFrom(2, makeGamePacket(h.setup.roomId, EnemyKilledMsg{10500, 0}));
    h.play(1);
    EXPECT_EQ(slime->hp, 0.0f);
    for (int i = 0; i < 300 && findEnemy(10500); ++i) h.play(1);
    EXPECT_EQ(findEnemy(10500), nullptr);
    EXPECT_TRUE(h.sentOfType(PacketType::EnemyKilled).empty());
    EXPECT_TRUE(h.sentOfType(PacketType::EnemySync).empty());

    // A late retry brings nothing back.
    h.injectFrom(0, spawnPacket(h, 10500, EnemySlime, at.x, at.y, AffinityBlack));
    h.play(2);
    EXPECT_TRUE(enemyList().empty());
}

TEST(EnemySync, BrokenAndFloodingSpawnsCrashNothingAndHeartbeatsGoOn) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(2, 1)));
    const Vec2 at = h.game()->localHero->getPosition();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    h.injectFrom(0, spawnPacket(h, 10600, 99, at.x, at.y, AffinityBlack));
    h.injectFrom(0, spawnPacket(h, 10601, EnemySlime, at.x, at.y, 7));
    h.injectFrom(0, spawnPacket(h, 10602, EnemySlime, nan, at.y, AffinityBlack));
    h.injectFrom(0, spawnPacket(h, 5, EnemySlime, at.x, at.y, AffinityBlack));
    h.play(2);
    EXPECT_TRUE(enemyList().empty());

    // 128 new spawns in one frame, around the hero: every one that gets a
    // sprite is made, and the game runs on.
    for (int i = 0; i < 128; ++i)
        h.injectFrom(0, spawnPacket(h, 11000 + i, i % 2 ? EnemySlime : EnemySmallSlime, at.x + 20.0f * (i % 16),
                                    at.y + 20.0f * (i / 16), 1 + i % 2));
    h.play(1);
    EXPECT_GT(enemyList().size(), 100u);
    h.clearSent();
    h.play(120);
    EXPECT_FALSE(h.sentOfType(PacketType::Heartbeat).empty());
    EXPECT_NE(h.game(), nullptr);
}

TEST(EnemySync, AKillIsAnnouncedAFifthOfASecondAfterItAndOnlyOnce) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(2, 0)));
    ASSERT_FALSE(enemyList().empty());
    Enemy* board = enemyList()[0].get();
    const int id = board->networkId;
    h.clearSent();
    board->kill();
    int frames = 0;
    while (frames < 60 && h.sentOfType(PacketType::EnemyKilled).empty()) {
        h.play(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 12, 1);  // 0.2 s at 60 frames a second
    h.play(60);
    const auto kills = h.sentOfType(PacketType::EnemyKilled);
    ASSERT_FALSE(kills.empty());
    for (const GamePacket& p : kills) {
        auto m = decodeEnemyKilled(p);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->enemyId, id);
        EXPECT_EQ(m->health, 0.0f);
    }
    // One message to the one other player.
    EXPECT_EQ(kills.size(), 1u);
}

}  // namespace
