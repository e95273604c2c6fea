/*
 * Loads level 2 from disk and compares the environment's trap list with the creation messages
 * caught by the sendToPeers hook. It uses no fixture, so the test prepares the sprite pool and
 * resets the hooks and the XML singleton itself. The environment lives in an inner scope, so that
 * its traps can be checked as gone after it ends.
 */
#include <cmath>
#include <filesystem>
#include <map>

#include "WorldFixture.h"
#include "engine/ZeltaXMLWrapper.h"
#include "net/GameMessages.h"
#include "world/Environment.h"
#include "world/Trap.h"

namespace {

// The wolf forest as levelgen writes it: the host loads its traps and sends
// each, in file order, with the file's values.
TEST(TrapLevel, TheWolfForestHasItsTrapsAndTheHostSendsThem) {
    if (!std::filesystem::exists(levelFileName(2))) GTEST_SKIP() << "not generated: " << levelFileName(2);
    initSpritePool();
    worldHooks().reset();
    ZeltaXMLWrapper::destroyInstance();
    std::vector<TrapCreateMsg> sent;
    worldHooks().sendToPeers = [&](const GamePacket& p) {
        if (auto m = decodeTrapCreate(p)) sent.push_back(*m);
    };
    {
        Environment env(-1024, 2048, -768);
        ASSERT_TRUE(LevelFile(&env).load(2, false));
        const auto& traps = env.getTrapList();
        // Must stop the test on a mismatch, since the loop indexes both lists with i.
        ASSERT_EQ(sent.size(), traps.size());
        std::vector<float> spikePhases;
        std::map<int, int> kinds;
        for (size_t i = 0; i < traps.size(); ++i) {
            const Trap& t = *traps[i];
            EXPECT_EQ(sent[i], (TrapCreateMsg{t.getX(), t.getY(), t.getPhase(), t.getKind(), t.id,
                                              static_cast<int32_t>(t.directionMask)}));
            if (i > 0) {
                EXPECT_EQ(sent[i].trapId, sent[i - 1].trapId + 1);
            }
            ++kinds[t.getKind()];
            if (t.getKind() == TrapSpikes) spikePhases.push_back(t.getPhase());
            if (t.getKind() == TrapTurret) {
                EXPECT_EQ(t.directionMask, 5u);
                // Just beyond the turret's range of 1448, so it does not fire on heroes at the
                // spawn point.
                EXPECT_GT((t.getPosition() - env.getPlayerSpawn()).length(), 1448.2f);
            }
        }
        EXPECT_EQ(spikePhases, (std::vector<float>{0.0f, 0.5f, 1.0f}));
        EXPECT_EQ(kinds, (std::map<int, int>{{1, 3}, {2, 1}, {3, 1}, {4, 1}}));
    }
    EXPECT_TRUE(trapState().traps.empty());
    ZeltaXMLWrapper::destroyInstance();
    worldHooks().reset();
}

}  // namespace
