// A client's basic attacks on the host's WHITE board, seen from the host:
// each received cast is one hit on the host's own copy, immune while the bar
// stands on BLACK (the bar still rises a unit), hurting on WHITE, down to the
// kill, after which the board's syncs stop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "combat/EnemyManager.h"
#include "combat/SkillExecutor.h"
#include "game/GameWorld.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

struct Fight {
    int fighter = 1;  // the client's slot: 1 the Healer, 2 the Gunner
    GameHarness h;
    Enemy* board = nullptr;
    int boardId = 0;
    Vec2 stand;

    // The host of three players; the fighter stands still `distance` east of
    // the WHITE board, as its hero states put it.
    bool begin(int slot, float distance, double frameSeconds) {
        fighter = slot;
        GameSetup s;
        s.players = 3;
        s.localSlot = 0;
        s.classes = {Knight, Healer, Gunner, Mage};
        if (!h.enterGame(s)) return false;
        for (auto& e : enemyList())
            if (e->kind == EnemyTargetBoard && e->affinity == AffinityWhite) board = e.get();
        if (!board) return false;
        boardId = board->networkId;
        stand = board->getPosition() + Vec2{distance, 0};
        HeroStateMsg m;
        m.x = m.moveTargetX = stand.x;
        m.y = m.moveTargetY = stand.y;
        m.health = 1000;
        m.viewCentreX = stand.x;
        m.viewCentreY = stand.y;
        m.slot = fighter;
        h.injectFrom(fighter, makeGamePacket(h.setup.roomId, m));
        h.play(2);
        h.setFrameSeconds(frameSeconds);
        return worldHero(fighter)->getPosition() == stand;
    }

    void cast(int skillId, Vec2 at, Vec2 aim) {
        const float power = worldHero(fighter)->damage;
        h.injectFrom(fighter, makeGamePacket(h.setup.roomId,
                                             makeCastRecord(skillId, fighter, fighter, power, at.x, at.y, aim.x, aim.y, 0)));
    }
    void cast(int skillId, Vec2 aim) { cast(skillId, stand, aim); }

    // The client's skill that takes the bar to BLACK: the Healer's Reverse
    // on itself, or the Gunner's Blast aimed away from the boards.
    void blacken() {
        if (fighter == 1)
            cast(43, stand, stand);
        else
            cast(45, stand + Vec2{200, 0});
    }

    // One basic attack at the board's centre, then frames until the shot is
    // spent (its range is well under a second of flight).
    void attack(int frames) {
        const Vec2 at = board->getPosition();
        cast(fighter == 1 ? 1 : 2, at - stand);
        h.play(frames);
    }

    std::vector<float> boardHealthsSent() const {
        std::vector<float> out;
        for (const GamePacket& p : h.sentOfType(PacketType::EnemySync))
            if (auto m = decodeEnemySync(p); m && m->enemyId == boardId) out.push_back(m->health);
        return out;
    }
};

TEST(LanHits, AClientsBasicAttacksAreEachOneHitOnTheHostImmuneOnBlackHurtingOnWhiteToTheKill) {
    // A shot is tested only where each frame leaves it: the Gunner's from 70
    // units meets the board at 60 frames a second; the Healer's slower one
    // from 100 units also in the slow frames of loaded sanitizer games.
    const struct { int slot; float distance; double frame; } rows[] = {{2, 70, 1.0 / 60.0}, {1, 100, 0.12}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "slot " << row.slot << ", " << row.distance << " units, frames of "
                                        << row.frame << " s");
        Fight f;
        ASSERT_TRUE(f.begin(row.slot, row.distance, row.frame));
        ASSERT_FLOAT_EQ(f.board->hp, 1320.0f);  // 1500 for three players
        const int frames = static_cast<int>(std::ceil(0.5 / row.frame));  // a shot's flight and more
        const float drift = static_cast<float>(frames * row.frame);         // a unit a second

        f.blacken();
        f.h.play(frames);
        ASSERT_LE(barState().balanceValue, 49.5f - 5.0f);

        // On BLACK: the board keeps its health in every sync and the bar
        // rises a unit a hit, besides its drift towards the middle.
        f.h.clearSent();
        for (int i = 0; i < 5; ++i) {
            const float before = barState().balanceValue;
            f.attack(frames);
            EXPECT_NEAR(barState().balanceValue - before, 1.0f + drift, 0.02f) << "attack " << i;
        }
        EXPECT_FLOAT_EQ(f.board->hp, 1320.0f);
        std::vector<float> healths = f.boardHealthsSent();
        EXPECT_FALSE(healths.empty());
        for (float hp : healths) EXPECT_FLOAT_EQ(hp, 1320.0f);

        // On WHITE every attack takes one shot's damage, down to the kill.
        setBalanceAndSync(90.0f);
        f.attack(frames);
        const float shot = 1320.0f - f.board->hp;
        ASSERT_GT(shot, 1.0f);
        int attacks = 1;
        float last = f.board->hp;
        while (f.board->hp > 0.0f && attacks < 60) {
            f.attack(frames);
            ++attacks;
            EXPECT_NEAR(last - f.board->hp, std::min(last, shot), 0.01f) << "attack " << attacks;
            last = f.board->hp;
        }
        EXPECT_EQ(attacks, static_cast<int>(std::ceil(1320.0f / shot)));
        bool announced = false;
        for (int i = 0; i < frames && !announced; ++i) {
            f.h.play(1);
            for (const GamePacket& p : f.h.sentOfType(PacketType::EnemyKilled))
                if (auto m = decodeEnemyKilled(p); m && m->enemyId == f.boardId) announced = true;
        }
        EXPECT_TRUE(announced);

        // Once it has gone the host syncs it no more.
        f.h.play(static_cast<int>(3.0 / row.frame));
        f.h.clearSent();
        f.h.play(static_cast<int>(3.0 / row.frame));
        EXPECT_EQ(findEnemy(f.boardId), nullptr);
        EXPECT_TRUE(f.boardHealthsSent().empty());
    }
}

}  // namespace
