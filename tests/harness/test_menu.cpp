// The in-game menu, the cursor and announcements in a running game, headless:
// leaving by the quit page, Escape, the cursor while the menu is open, an
// ally skill aimed through the cursor, and announcements between peers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/Casting.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/Sprite.h"
#include "game/Announcements.h"
#include "game/Cursor.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/HeroInput.h"
#include "game/Hud.h"
#include "game/InGameMenu.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/CastRecord.h"
#include "net/GameMessages.h"
#include "frontend/ScreenMainMenu.h"
#include "platform/keys.h"
#include "world/Human.h"

namespace {

namespace vk = plat::vk;
using harness::GameHarness;
using harness::GameSetup;

// Classes are dealt by slot, so localSlot also picks the hero this peer controls: room(2, 1) makes
// it the Healer.
GameSetup room(int players, int localSlot = 0) {
    GameSetup s;
    s.players = players;
    s.localSlot = localSlot;
    s.classes = {Knight, Healer, Gunner, Mage};
    return s;
}

// The key is held for one frame and the release gets a frame of its own, so a tap costs two frames
// and the next tap counts as a fresh press.
void tap(GameHarness& h, int key) {
    h.keyDown(key);
    h.play(1);
    h.keyUp(key);
    h.play(1);
}

// The back-buffer pixel of a world point through the camera.
Vec2 pixelOf(Vec2 world) {
    // World y grows upwards and pixel y downwards, hence the flipped sign. At zoom 1 a point 150
    // right of the camera and 50 above it lands on (662, 334). The result holds only while the
    // camera stays put.
    const Camera& c = getCamera();
    return {(world.x - c.position.x) * c.zoom + 512.0f, 384.0f - (world.y - c.position.y) * c.zoom};
}

// Text and position must match exactly. The list holds the latest frame's drawing, not the whole
// run's: an announcement still showing after 60 frames counts as 1.
int drawnCount(const GameHarness& h, const std::string& s, int x, int y) {
    int n = 0;
    for (const plat::RecordedText& t : h.graphics.texts)
        if (t.text == s && t.x == x && t.y == y) ++n;
    return n;
}

TEST(InGameMenu, EscapeStepsThroughThePagesAndTheCursorStaysPlain) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(2)));
    quickCast() = true;
    tap(h, vk::Escape);
    ASSERT_EQ(menuPage(), MenuMain);
    EXPECT_TRUE(menuBackgroundShown());

    // Over the controlled hero, which would be a target with quick cast on.
    const Vec2 p = pixelOf(h.game()->localHero->getDrawPosition());
    h.mouse(p.x, p.y);
    h.play(2);
    const AnimatedSprite& cursor = *hudState().cursorSprites[0];
    EXPECT_EQ(cursorTarget(), TargetNothing);
    EXPECT_EQ(cursor.frame, CursorNormal);
    EXPECT_FLOAT_EQ(cursor.x, inputState().mouseScreenPos.x + 12.0f);
    EXPECT_FLOAT_EQ(cursor.y, inputState().mouseScreenPos.y - 24.0f);

    h.clickAt(512, 384 - 22);  // options
    ASSERT_EQ(menuPage(), MenuOptions);
    tap(h, vk::Escape);
    EXPECT_EQ(menuPage(), MenuMain);
    tap(h, vk::Escape);
    EXPECT_EQ(menuPage(), MenuClosed);
    EXPECT_FALSE(menuBackgroundShown());
    // The click on the options moved the mouse off the hero, so it goes back to the same pixel.
    // Finding TargetSelf there shows that the open menu alone kept the target empty before.
    h.mouse(p.x, p.y);
    h.play(2);  // the move reaches the input state at the frame's end
    EXPECT_EQ(cursorTarget(), TargetSelf);
    quickCast() = false;
}

TEST(InGameMenu, QuittingTheTutorialLeadsToTheMainMenuAndASecondQuitChangesNothing) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(1)));
    gameHooks().tutorialActive = [] { return true; };
    showInGameMenuPage(MenuQuit);
    tap(h, vk::Return);
    EXPECT_EQ(h.game()->requestedScreen, ScreenIdMainMenu);
    // With the hook cleared the second quit is no longer a tutorial's, yet the screen requested
    // first must stand.
    gameHooks().tutorialActive = nullptr;
    showInGameMenuPage(MenuQuit);
    // Pressed by hand rather than with tap, which would play another frame: the request is read
    // while the game screen still exists.
    h.keyDown(vk::Return);
    h.play(1);
    h.keyUp(vk::Return);
    ASSERT_NE(h.game(), nullptr);
    EXPECT_EQ(h.game()->requestedScreen, ScreenIdMainMenu);
    ASSERT_TRUE(h.stepUntil([&] { return h.currentScreenId() == ScreenIdMainMenu; }, 120));
    EXPECT_EQ(menuPage(), MenuClosed);
}

TEST(InGameMenu, AHealersChainHealGoesToTheAllyUnderTheCursor) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(2, 1)));  // this peer plays the Healer of slot 1
    quickCast() = true;
    Human* knight = worldHero(0);
    ASSERT_TRUE(knight && knight->isActive());
    const Vec2 p = pixelOf(knight->getDrawPosition());
    h.mouse(p.x, p.y);
    h.play(2);
    ASSERT_EQ(cursorTarget(), TargetAlly);
    EXPECT_EQ(knight->sprite->shader, ShaderHeroHighlight);
    // Drops what entering the game sent, so the casts collected below come from the Q press.
    h.clearSent();
    h.keyDown('Q');
    h.play(1);
    h.keyUp('Q');
    h.play(1);
    std::vector<CastRecord> casts;
    for (const GamePacket& packet : h.sentOfType(PacketType::SkillCast))
        if (auto r = decodeSkillCast(packet)) casts.push_back(*r);
    ASSERT_FALSE(casts.empty());
    EXPECT_EQ(casts[0].skillId, 39);
    // Target 0 is the knight's slot; the caster itself sits in slot 1.
    EXPECT_EQ(casts[0].targetId, 0);
    quickCast() = false;
}

TEST(InGameMenu, TheEnemyUnderTheCursorIsHighlightedAndNamedForTheSkillsOnlyWhileHovered) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(1)));
    Human* hero = worldHero(0);
    ASSERT_TRUE(hero);
    // The board stands 150 units beside the hero, so the cursor over it is not also over the hero.
    const Vec2 at = hero->getDrawPosition() + Vec2{150.0f, 0.0f};
    Enemy* board = spawnEnemy(6, 1, at.x, at.y);  // a target board stands still
    ASSERT_TRUE(board);
    const int id = board->networkId;
    h.play(40);  // grown in
    const Vec2 p = pixelOf(board->getDrawPosition());
    h.mouse(p.x, p.y);
    h.play(2);
    ASSERT_EQ(cursorTarget(), TargetEnemy);
    EXPECT_EQ(board->sprite->shader, ShaderEnemyHighlight);
    ASSERT_TRUE(heroInputHooks().hoveredEnemyId);
    EXPECT_EQ(heroInputHooks().hoveredEnemyId(), id);
    h.mouse(p.x, p.y + 200.0f);
    h.play(2);
    EXPECT_NE(cursorTarget(), TargetEnemy);
    EXPECT_EQ(board->sprite->shader, ShaderPlain);
    // An id of 0 means that no enemy is hovered.
    EXPECT_EQ(heroInputHooks().hoveredEnemyId(), 0);
}

TEST(InGameAnnouncements, RaisedHereOrByAPeerOfTheRoomAndGoneWithTheGame) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(2)));
    h.clearSent();
    // The offset of 150 is measured up from the screen's middle, so the text is drawn at y = 384 -
    // 150 = 234; the peer's 100 below gives 284.
    announce("5...", 1.0f, 150.0f);
    h.play(1);
    EXPECT_EQ(h.sentOfType(PacketType::Announcement).size(), 1u);
    EXPECT_EQ(drawnCount(h, "5...", 512, 234), 1);

    // Both packets carry the same values apart from the text, so only the room number, 4242
    // against 77, decides which one is shown.
    h.injectFrom(1, makeGamePacket(4242, AnnouncementMsg{3.0f, 0.0f, 100.0f, 0xFFFF8002u, 1, 2, "Incoming"}));
    h.injectFrom(1, makeGamePacket(77, AnnouncementMsg{3.0f, 0.0f, 100.0f, 0xFFFF8002u, 1, 2, "Elsewhere"}));
    h.play(1);
    EXPECT_EQ(drawnCount(h, "Incoming", 512, 284), 1);
    EXPECT_EQ(drawnCount(h, "Elsewhere", 512, 284), 0);
    // By now "5..." has had 62 frames, past its one second, while "Incoming" has used about one of
    // its three.
    h.play(60);
    EXPECT_EQ(drawnCount(h, "5...", 512, 234), 0);
    EXPECT_EQ(drawnCount(h, "Incoming", 512, 284), 1);

    // "Incoming" still has nearly two seconds to run here, so it is leaving the game that empties
    // the list, not its time running out.
    ASSERT_TRUE(h.switchTo(ScreenIdLobby));
    EXPECT_TRUE(announcementState().announcements.empty());
    ASSERT_TRUE(h.enterGame(room(2)));
    h.play(1);
    EXPECT_EQ(drawnCount(h, "Incoming", 512, 284), 0);
}

}  // namespace
