// Talents chosen in the lobby reach the game: a code another player sent is
// what its hero's projectiles use.
#include <gtest/gtest.h>

#include "combat/Casting.h"
#include "combat/Projectile.h"
#include "combat/SkillExecutor.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
#include "frontend/ScreenLobby.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "net/PlayerSlots.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;

Projectile* firstOfKind(int kind) {
    for (auto& p : projectileList())
        if (p->kind == kind && p->life > 0.0f) return p.get();
    return nullptr;
}

TEST(LobbyTalents, AReceivedBlastLevelIsTheRadiusItsHerosBlastExplodesWith) {
    // Gunner levels by row (Pierce, Blast, Jump, Rapid), and the Blast level the game must use.
    const struct { std::array<int, 4> levels; int level; } cases[] = {
        {{1, 1, 1, 1}, 1}, {{1, 3, 1, 1}, 3}, {{3, 3, 3, 1}, 1},  // the last costs 9 points
    };
    for (const auto& c : cases) {
        const int level = c.level;
        GameHarness h;
        harness::GameSetup s;
        s.players = 3;
        s.localSlot = 0;
        s.classes = {Knight, Healer, Gunner, Mage};
        ASSERT_TRUE(h.start());
        h.step();
        ASSERT_TRUE(h.stepUntil([&] { return h.manager().fadeState == FadeIdle; }, 600));
        ASSERT_TRUE(h.switchTo(ScreenIdLobby));

        // The host's room hears slot 2's player announce a Gunner with this Blast level.
        auto* lobby = dynamic_cast<ScreenLobby*>(h.currentScreen());
        ASSERT_NE(lobby, nullptr);
        lobby->inRoom = true;
        roomState().roomId = s.roomId;
        TalentProfile gunner;
        for (int row = 0; row < 4; ++row) gunner.levels[Gunner * 4 + row] = c.levels[row];
        PlayerInfoMsg info{};
        info.slot = 2;
        info.name = "Gun";
        info.heroClass = Gunner;
        info.talentCode = packTalentCode(kDefaultTalentCode, gunner, Gunner);
        h.injectFrom(2, makeGamePacket(s.roomId, info));
        h.step();
        ASSERT_EQ(talentState().slotTalentProfiles[2].levels[TalentBlast], level);

        ASSERT_TRUE(h.enterGame(s));
        Human* hero = heroOfSlot(2);
        ASSERT_NE(hero, nullptr);
        const Vec2 at = hero->getPosition();
        h.injectFrom(2, makeGamePacket(s.roomId, makeCastRecord(45, 2, 2, hero->damage, at.x, at.y,
                                                                at.x + 1000.0f, at.y, 0)));
        ASSERT_TRUE(h.stepUntil([] { return firstOfKind(35) != nullptr; }, 60));
        Projectile* blast = firstOfKind(35);
        ASSERT_TRUE(h.stepUntil([&] { return blast->phase != 0; }, 120));  // it explodes
        EXPECT_FLOAT_EQ(blast->radius,
                        talentAttributes().at(TalentAttr::BlastRadius + level - 1) / 2.0f)
            << level;
    }
}

}  // namespace
