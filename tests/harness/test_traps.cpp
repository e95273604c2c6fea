// Traps in the running game: the host's level traps sent at once and
// reliably, its spike casts, and a client that takes traps and spike
// triggers from the host's address alone.
#include <gtest/gtest.h>

#include <map>

#include "combat/Casting.h"
#include "combat/SkillExecutor.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "world/Human.h"
#include "world/Trap.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

GameSetup players(int n, int localSlot) {
    GameSetup s;
    s.players = n;
    s.localSlot = localSlot;
    s.levelByte = 1;  // the wolf forest
    s.classes = {Knight, Healer, Gunner, Mage};
    return s;
}

TEST(TrapsInGame, TheHostSendsItsLevelTrapsReliablyAndRaisesTheSpikes) {
    GameHarness h;
    h.onGameStart = [](GameHarness& g) { g.clearSent(); };
    ASSERT_TRUE(h.enterGame(players(3, 0)));
    const auto& traps = trapState().traps;
    ASSERT_EQ(traps.size(), 6u);
    h.play(150);  // past the first reliable copies
    std::map<int, int> sends;  // id -> datagrams
    for (const GamePacket& p : h.sentOfType(PacketType::TrapCreate))
        if (auto m = decodeTrapCreate(p)) {
            ASSERT_NE(findTrap(m->trapId), nullptr);
            ++sends[m->trapId];
        }
    ASSERT_EQ(sends.size(), 6u);
    // Once to each of the two peers, then again to each until acknowledged.
    for (auto [id, n] : sends) EXPECT_GE(n, 4) << id;

    h.clearSent();
    h.play(240);  // longer than a spike's cycle of 3.6 s
    int spikeCasts = 0;
    for (const GamePacket& p : h.sentOfType(PacketType::SkillCast))
        if (auto r = decodeSkillCast(p); r && r->skillId == kSpikeTriggerSkill) {
            ++spikeCasts;
            EXPECT_EQ(r->casterId, kTrapCasterId);
            ASSERT_NE(findTrap(r->targetId), nullptr);
            EXPECT_EQ(findTrap(r->targetId)->getKind(), TrapSpikes);
        }
    EXPECT_GE(spikeCasts, 3);  // each of the three spikes rose
}

TEST(TrapsInGame, AClientTakesTrapsAndSpikeTriggersFromTheHostOnly) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(3, 1)));
    EXPECT_TRUE(trapState().traps.empty());  // the level's traps are the host's to send
    const TrapCreateMsg spikes{300, 200, 0.0f, TrapSpikes, 30004, 0};
    h.injectFrom(2, makeGamePacket(h.setup.roomId, TrapCreateMsg{0, 0, 0, TrapField, 30005, 0}));
    h.injectFrom(0, makeGamePacket(h.setup.roomId, spikes));
    h.injectFrom(0, makeGamePacket(h.setup.roomId, spikes));  // a reliable copy
    h.play(2);
    ASSERT_EQ(trapState().traps.size(), 1u);
    Trap* trap = findTrap(30004);
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(trap->getPosition(), Vec2(300, 200));

    const GamePacket raise = makeSkillCastPacket(makeCastRecord(kSpikeTriggerSkill, 30004, kTrapCasterId, 1, 300,
                                                                200, 300, 200, 0));
    h.injectFrom(2, raise);
    h.play(2);
    EXPECT_FALSE(trap->triggered);
    h.injectFrom(0, raise);
    h.play(2);
    EXPECT_TRUE(trap->triggered);
    h.play(200);  // down after a second, and a client never raises them itself
    EXPECT_FALSE(trap->triggered);
    for (const GamePacket& p : h.sentOfType(PacketType::SkillCast))
        if (auto r = decodeSkillCast(p)) {
            EXPECT_NE(r->skillId, kSpikeTriggerSkill);
        }
}

// Ten games as a client with traps raised and fields at work at every switch:
// each game starts with no trap and takes the host's ids afresh.
TEST(TrapsInGame, TenClientGamesLeaveNoTrapBehind) {
    GameHarness h;
    for (int cycle = 0; cycle < 10; ++cycle) {
        ASSERT_TRUE(h.enterGame(players(2, 1))) << cycle;
        ASSERT_TRUE(trapState().traps.empty()) << cycle;
        const Vec2 at = h.game()->localHero->getPosition();
        for (int kind = TrapSpikes; kind <= TrapFieldFading; ++kind)
            h.injectFrom(0, makeGamePacket(h.setup.roomId, TrapCreateMsg{at.x, at.y, 0, kind, 30000 + kind, 15}));
        h.play(2);  // casts are taken before traps in a frame
        h.injectFrom(0, makeSkillCastPacket(makeCastRecord(kSpikeTriggerSkill, 30001, kTrapCasterId, 1, at.x, at.y,
                                                           at.x, at.y, 0)));
        h.play(30);
        ASSERT_EQ(trapState().traps.size(), 5u) << cycle;
        EXPECT_TRUE(findTrap(30001)->triggered) << cycle;
        ASSERT_TRUE(h.switchTo(ScreenIdLobby)) << cycle;
        EXPECT_TRUE(trapState().traps.empty()) << cycle;
        EXPECT_TRUE(trapState().createdIds.empty()) << cycle;
    }
}

}  // namespace
