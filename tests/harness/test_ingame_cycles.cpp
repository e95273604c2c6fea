// Game, lobby, game again, ten times, with casts in flight at every switch:
// the teardown leaves nothing behind that the next game or the lobby trips
// over (the sanitizers of the test build watch every cycle).
#include <gtest/gtest.h>

#include "combat/Casting.h"
#include "combat/Projectile.h"
#include "game/GameWorld.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
#include "harness/lib/GameHarness.h"
#include "frontend/ScreenLobby.h"
#include "frontend/ScreenMainMenu.h"
#include "frontend/SkillPreview.h"
#include "world/Human.h"

namespace {

TEST(InGameCycles, TenGamesWithCastsInFlightAtEverySwitch) {
    harness::GameHarness h;
    quickCast() = true;
    for (int cycle = 0; cycle < 10; ++cycle) {
        harness::GameSetup s;
        s.players = 2;
        s.classes = {cycle % 4, (cycle + 1) % 4, 0, 0};
        s.levelByte = 1 + cycle % 3;
        ASSERT_TRUE(h.enterGame(s)) << cycle;
        EXPECT_TRUE(castingState().castBroadcastEnabled);
        EXPECT_TRUE(barState().barEnabled);
        ASSERT_EQ(h.game()->localHero->heroClass, cycle % 4);

        // Every skill key and a basic attack at a point beside the hero.
        h.mouse(600, 300);
        h.play(2);
        for (int vk : {'Q', 'W', 'E', 'R'}) {
            h.keyDown(vk);
            h.play(1);
            h.keyUp(vk);
            h.play(25);
        }
        h.mouse(600, 300, 1);
        h.play(3);
        h.mouse(600, 300, 0);
        h.play(1);
        EXPECT_FALSE(projectileList().empty()) << cycle;

        ASSERT_TRUE(h.switchTo(ScreenIdLobby)) << cycle;
        EXPECT_EQ(gameWorld().currentGameScreen, nullptr);
        // The lobby's skill preview holds the world now, not the finished game.
        auto* lobby = dynamic_cast<ScreenLobby*>(h.currentScreen());
        ASSERT_NE(lobby, nullptr) << cycle;
        EXPECT_EQ(gameWorld().heroes, &lobby->preview->worldHeroes);
        EXPECT_EQ(gameWorld().levelId, -1);
        EXPECT_FALSE(castingState().castBroadcastEnabled);
        EXPECT_FALSE(barState().barEnabled);
        EXPECT_TRUE(projectileList().empty());
    }
}

}  // namespace
