// Hits on enemies in the running game: a coloured board takes damage only
// while the bar stands on its side, and the host's bar steps with every
// basic-attack hit and goes out to the others.
#include <gtest/gtest.h>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

GameSetup room(int players, int localSlot) {
    GameSetup s;
    s.players = players;
    s.localSlot = localSlot;
    s.classes = {Knight, Healer, Gunner, Mage};
    return s;
}

Enemy* whiteBoard() {
    for (auto& e : enemyList())
        if (e->kind == EnemyTargetBoard && e->affinity == AffinityWhite) return e.get();
    return nullptr;
}

// A Knight's swing laid right on the target; what it took off.
float swingAt(GameHarness& h, const Enemy& target) {
    Human& knight = *h.game()->localHero;
    const float before = target.hp;
    castSkill(0, h.setup.localSlot, knight.damage, target.getX() - 15.0f, target.getY() - 28.0f, 1.0f, 0.0f,
              h.setup.localSlot, 0);
    h.play(5);
    return before - target.hp;
}

TEST(EnemyHits, TheWhiteBoardIsHurtOnlyOnTheWhiteSideAndTheHostsBarStepsWithEveryHit) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(3, 0)));
    Enemy* board = whiteBoard();
    ASSERT_NE(board, nullptr);
    const float full = board->hp;

    // Neutral bar: immune, yet the bar steps towards WHITE and goes out.
    h.clearSent();
    const float bar = hookBalanceValue();
    EXPECT_EQ(swingAt(h, *board), 0.0f);
    EXPECT_NEAR(hookBalanceValue(), bar + 1.0f, 0.1f);  // it drifts back at 1 a second
    ASSERT_FALSE(h.sentOfType(PacketType::BalanceSync).empty());
    EXPECT_EQ(board->hp, full);

    // On the WHITE side the same swing lands.
    hookSetBalanceAndSync(80.0f);
    h.play(30);  // the shown bar follows
    EXPECT_GT(swingAt(h, *board), 0.0f);
    EXPECT_LT(board->hp, full);
}

TEST(EnemyHits, AClientsHitsHurtItsCopyButLeaveTheBarToTheHost) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(3, 1)));
    const Vec2 at = h.game()->localHero->getPosition() + Vec2{60, 0};
    h.injectFrom(0, makeGamePacket(h.setup.roomId, EnemySpawnMsg{10700, EnemySlime, at.x, at.y, AffinityNeutral}));
    h.play(2);
    Enemy* slime = findEnemy(10700);
    ASSERT_NE(slime, nullptr);
    h.clearSent();
    const float bar = hookBalanceValue();
    EXPECT_GT(swingAt(h, *slime), 0.0f);
    EXPECT_NEAR(hookBalanceValue(), bar, 0.1f);
    EXPECT_TRUE(h.sentOfType(PacketType::BalanceSync).empty());
}

}  // namespace
