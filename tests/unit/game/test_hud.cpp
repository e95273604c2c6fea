// The HUD on its own: who owns its sprites, the rows and pointers of the
// teammates, the own hit points, the drift layer, skill keys, flashes and
// sweeps, the end panel, the menu button and the effects' links into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "combat/Casting.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "engine/VisualEffects.h"
#include "game/Cursor.h"
#include "game/GameEnd.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/HeroInput.h"
#include "game/Hud.h"
#include "game/HudTexts.h"
#include "game/InGameMenu.h"
#include "game/TessarandelBar.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Makes the key look freshly pressed: down now, up in the frame before. Nothing in this helper
// copies current to previous, so the press stays fresh for several updates in a row until
// releaseAll is called.
void press(int vk) {
    InputState& in = inputState();
    in.currentKeys[static_cast<size_t>(vk)] = 1;
    in.previousKeys[static_cast<size_t>(vk)] = 0;
}
void releaseAll() { inputState().reset(); }

// Fixture for tests that need a built HUD. The HUD, room, world, hooks and input are process-wide
// state, so the fixture resets them before and after a test, and the heroes it owns are lent to
// the world as plain pointers.
class HudTest : public ::testing::Test {
protected:
    std::unique_ptr<Human> hero;
    std::vector<std::unique_ptr<Human>> heroes;
    bool tutorial = false;

    // Brings the global state back to its defaults, so that no slot, key, hook or menu page leaks
    // from one test into the next.
    static void resetAll() {
        hudState().reset();
        barState().reset();
        roomState().reset();
        gameWorld().reset();
        gameHooks().reset();
        worldHooks().reset();
        cursorState().reset();
        heroInput().reset();
        shellState().reset();
        inputState().reset();
        resetCasting();
        resetChatConsole();
        resetCamera();
    }
    void SetUp() override {
        initSpritePool();
        buildAnimationTable();
        resetAll();
        initEffectPools();
        // Installed after resetAll, which resets gameHooks too. The lambda captures the fixture,
        // so a test can flip `tutorial` at any moment, and the hook has to be dropped before the
        // fixture dies; TearDown does that with its resetAll.
        gameHooks().tutorialActive = [this] { return tutorial; };
    }
    void TearDown() override {
        freeEffectPools();
        // The HUD goes while the heroes still exist. gameWorld keeps raw pointers to them until
        // resetAll at the end, so nothing between here and there may follow those pointers.
        destroyHud();
        heroes.clear();
        hero.reset();
        resetAll();
    }
    // A game of `players` slots seen from `local`, with its heroes, and the HUD.
    void start(int players, int local, int heroClass = Knight) {
        RoomState& room = roomState();
        for (int s = 0; s < players; ++s) {
            occupySlot(s, "10.0.0." + std::to_string(s + 1));
            // The class number equals the slot number, so slot s holds class s in these tests.
            setSlotClass(s, static_cast<uint8_t>(s));
        }
        room.localSlot = local;
        hero = std::make_unique<Human>(true, heroClass);
        // Four heroes are made whatever `players` is, so heroes[s] exists for slots 0 to 3. The
        // controlled hero is a separate object and not one of these.
        for (int s = 0; s < 4; ++s) heroes.push_back(std::make_unique<Human>(false, s));
        gameWorld().localHero = hero.get();
        gameWorld().heroes = &heroes;
        // Built last, because the layout depends on the occupied slots, the local slot and the
        // class of the controlled hero set above.
        buildHud();
    }
    static HudState& hud() { return hudState(); }
};

// hudSprites mixes sprites the HUD owns with sprites that others lend it. The owned list decides
// which of them get deleted, and isHudSprite tells the two kinds apart.
TEST_F(HudTest, OwnedSpritesAreDeletedAndLinkedOnesOnlyDropped) {
    start(1, 0);
    auto linked = std::make_unique<AnimatedSprite>();
    hud().hudSprites.push_back(linked.get());
    AnimatedSprite* mine = createHudSprite(1, 64, 64, 0, 0.0f, 0.0f, 1.0f, 100);
    EXPECT_TRUE(mine->active && mine->inUse);
    EXPECT_EQ(mine->cameraFlags, CameraScreen);
    EXPECT_TRUE(isHudSprite(mine));
    EXPECT_FALSE(isHudSprite(linked.get()));

    // A linked sprite is switched off and taken out of the list but not freed, so reading it on
    // the next line is valid.
    destroyHudSprite(linked.get());  // the owner (a particle) deletes it later
    EXPECT_FALSE(linked->active);
    EXPECT_EQ(std::count(hud().hudSprites.begin(), hud().hudSprites.end(), linked.get()), 0);
    destroyHudSprite(mine);
    EXPECT_FALSE(isHudSprite(mine));
    destroyHudSprite(nullptr);

    // A list of its own (the menu's) is deleted with deleteHudSprites.
    HudSpriteList list;
    // Passing a list puts the sprite in that list, yet it is still entered in the owned list. That
    // is why deleting the list must shrink `owned` by exactly one.
    createHudSprite(1, 64, 64, 0, 0.0f, 0.0f, 1.0f, 100, &list);
    const size_t owned = hud().owned.size();
    deleteHudSprites(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(hud().owned.size(), owned - 1);

    // Linked again so that destroyHud meets a pointer it does not own. Deleting it there would
    // free it twice, since the unique_ptr deletes it at the end of the test.
    hud().hudSprites.push_back(linked.get());
    destroyHud();  // deletes what it owns; `linked` is still ours to delete
    // destroyHud must also clear the single pointers, the balance bar and the menu page, as a
    // stale one would point to a deleted sprite.
    const HudState& h = hud();
    EXPECT_TRUE(h.hudSprites.empty() && h.owned.empty() && h.menuSprites.empty() && h.cursorSprites.empty());
    EXPECT_TRUE(h.skillFrames.empty() && h.portraitSprites.empty() && h.aimSprites.empty() && h.driftLayer.empty());
    EXPECT_FALSE(h.menuButton || h.endPanelButton);
    EXPECT_EQ(h.endPanel, nullptr);
    EXPECT_EQ(h.moveMarker, nullptr);
    EXPECT_EQ(h.sceneFade, nullptr);
    EXPECT_FALSE(barState().balanceBar);
    EXPECT_EQ(menuPage(), 0);
}

TEST_F(HudTest, BuildLaysOutTheSlotsRowsAndButtons) {
    start(4, 1, Gunner);
    const HudState& h = hud();
    // Rows stack down from 314 skipping the local slot, which shares the next row.
    const float rows[4] = {314.0f, 224.0f, 224.0f, 134.0f};
    // Rows are 90 apart. With slot 1 local, slot 0 takes 314, slot 1 gets 224 without using it up,
    // slot 2 takes 224 as well and slot 3 takes 134. The health bar sits 40 below its portrait.
    for (size_t s = 0; s < 4; ++s) {
        EXPECT_FLOAT_EQ(h.portraitSprites[s]->y, rows[s]) << s;
        EXPECT_FLOAT_EQ(h.portraitBarBacks[s]->y, rows[s] - 40.0f) << s;
        EXPECT_EQ(h.portraitSprites[s]->frame, 4 + static_cast<int>(s));
        // Portraits are built switched off; updateTeammateRows turns on those of the teammates.
        EXPECT_FALSE(h.portraitSprites[s]->active);
        EXPECT_EQ(h.offscreenMarkers[s]->frame, 16 + static_cast<int>(s));
        // The pointers live in world space, unlike sprites from createHudSprite, which are fixed
        // to the screen. Their position therefore has to be worked out again from the camera.
        EXPECT_EQ(h.offscreenMarkers[s]->cameraFlags, CameraWorld);
    }
    for (int k = 0; k < 4; ++k) {
        const size_t i = static_cast<size_t>(k);
        // The four frames are 96 apart: -113, -17, 79 and 175.
        EXPECT_FLOAT_EQ(h.skillFrames[i]->x, -113.0f + 96.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(h.skillFrames[i]->y, -320.0f);
        // Pictures are stored four to a class, so the set of class c starts at frame 4 * c and k
        // picks the skill within it.
        EXPECT_EQ(h.skillPictures[i]->frame, k + 4 * Gunner);  // the controlled hero's class
        EXPECT_EQ(h.skillKeys[i]->frame, k < 2 ? 2 : 3);
        EXPECT_FALSE(h.skillFlashes[i]->active);
    }
    EXPECT_FLOAT_EQ(h.menuButton->hitWidth, 64.0f);
    EXPECT_FLOAT_EQ(h.menuButton->hitHeight, 96.0f);
    EXPECT_EQ(h.menuButton->sprite->layer, 118);
    EXPECT_FLOAT_EQ(h.endPanelButton->centre().y, -50.0f);
    // 576 tiles form a square of 24 by 24.
    EXPECT_EQ(h.driftLayer.size(), 576u);
    EXPECT_EQ(h.aimSprites.size(), 2u);
    EXPECT_EQ(h.cursorSprites.size(), 1u);
    ASSERT_FALSE(h.menuSprites.empty());
    EXPECT_EQ(h.menuSprites.front()->texture, 36);  // the waiting overlay
    EXPECT_FLOAT_EQ(barState().balanceValue, 50.0f);
    EXPECT_TRUE(barState().barEnabled);
}

// The fill shrinks around its centre, so x must move as well to keep the left edge in place. With
// a half width of 112 at scale 1, x is -418 - 112 * (0.82 - scale): half hit points give scale
// 0.41 and x = -418 - 45.92 = -463.92. A crippled hero shows an empty bar even with full hit
// points.
TEST_F(HudTest, OwnHitPointFillShrinksToTheLeft) {
    start(1, 0);
    struct Case {
        float hp;
        bool crippled;
        float scale, x;
    };
    const Case cases[] = {
        {1.0f, false, 0.82f, -418.0f},
        {0.0f, false, 0.0f, -509.84f},
        {0.5f, false, 0.41f, -463.92f},
        {1.0f, true, 0.0f, -509.84f},
    };
    for (const Case& c : cases) {
        hero->hp = hero->maxHP * c.hp;
        hero->crippled = c.crippled;
        updateOwnHealth();
        EXPECT_NEAR(hud().hpBarFill->scaleX, c.scale, 1e-5f) << c.hp;
        EXPECT_NEAR(hud().hpBarFill->x, c.x, 1e-3f) << c.hp;
    }
}

TEST_F(HudTest, TeammatesOutsideTheViewGetAPointerOnTheBorder) {
    start(2, 0);
    Camera& cam = getCamera();
    // The camera is moved off the origin so that a mix-up of world and camera-relative positions
    // would show.
    cam.position = {100.0f, 50.0f};
    AnimatedSprite& marker = *hud().offscreenMarkers[1];
    struct Case {
        float zoom;
        Vec2 offset;
        bool shown;
        Vec2 at;  // relative to the camera
    };
    // Half the size of the border box at zoom 1, about 365.7 by 202.1 world units.
    const float hx = 1024.0f * 5.0f / 14.0f, hy = 768.0f * 5.0f / 19.0f;
    // The pointer sits where the line from the camera to the teammate crosses the box. For offset
    // (1000, 100) the side is hit first, at x = hx and y = hx * 100 / 1000. A teammate inside the
    // box gets no visible pointer, though its position still follows him. At zoom 2 the view
    // covers half the world, so the box halves too.
    const Case cases[] = {
        {1.0f, {1000.0f, 100.0f}, true, {hx, hx * 0.1f}},
        {1.0f, {-300.0f, 150.0f}, false, {-300.0f, 150.0f}},
        {1.0f, {0.0f, -1000.0f}, true, {0.0f, -hy}},
        {2.0f, {300.0f, 0.0f}, true, {hx / 2.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        cam.zoom = c.zoom;
        heroes[1]->sprite->x = cam.position.x + c.offset.x;
        heroes[1]->sprite->y = cam.position.y + c.offset.y;
        updateTeammateRows();
        EXPECT_EQ(marker.active, c.shown) << c.offset.x;
        EXPECT_NEAR(marker.x - cam.position.x, c.at.x, 0.01f) << c.offset.x;
        EXPECT_NEAR(marker.y - cam.position.y, c.at.y, 0.01f) << c.offset.x;
    }
    // Turned toward the teammate: straight down is -pi/2.
    EXPECT_NEAR(hud().offscreenMarkers[1]->angle, 0.0f, 1e-5f);
    // The last case left the teammate straight to the right, which is the angle 0 checked above.
    // He is now moved below the camera to test the vertical direction, where a plain y / x would
    // divide by zero.
    heroes[1]->sprite->y = cam.position.y - 1000.0f;
    heroes[1]->sprite->x = cam.position.x;
    updateTeammateRows();
    EXPECT_NEAR(marker.angle, -1.5707963f, 1e-5f);
    EXPECT_TRUE(hud().portraitSprites[1]->active);
    EXPECT_FALSE(hud().portraitSprites[0]->active);  // never the local slot's
}

TEST_F(HudTest, AFreedSlotsRowGoesAndTheRowsBelowCloseUp) {
    start(4, 0);
    updateTeammateRows();
    heroes[2]->hp = heroes[2]->maxHP * 0.5f;
    updateTeammateRows();
    // Half hit points give half of the full scale 0.4. The expected x is 67.2 - 549.6 = -482.4,
    // which keeps the left edge fixed as on the own bar.
    EXPECT_NEAR(hud().portraitBarFills[2]->scaleX, 0.2f, 1e-6f);
    EXPECT_NEAR(hud().portraitBarFills[2]->x, 67.2f - (460.0f + 112.0f * 0.8f), 1e-3f);
    // Freeing a slot does not move anything by itself. The next updateTeammateRows hides the row
    // and lifts the ones below by 90, here slot 2 from 224 to 314 and slot 3 from 134 to 224.
    freeSlot(1);
    updateTeammateRows();
    EXPECT_FALSE(hud().portraitSprites[1]->active);
    EXPECT_FALSE(hud().portraitBarFills[1]->active);
    EXPECT_FLOAT_EQ(hud().portraitSprites[2]->y, 314.0f);
    EXPECT_FLOAT_EQ(hud().portraitSprites[3]->y, 224.0f);
    EXPECT_FLOAT_EQ(hud().portraitBarBacks[3]->y, 184.0f);
    // A second update with the slot still free must not lift the rows by another 90.
    updateTeammateRows();  // once only
    EXPECT_FLOAT_EQ(hud().portraitSprites[3]->y, 224.0f);
}

TEST_F(HudTest, DriftLayerWrapsWithoutGapsAndStandsStillInTheTutorial) {
    start(1, 0);
    // With the hero at the origin, a tile's own coordinates give its distance from him, which the
    // visibility check below relies on.
    hero->sprite->x = hero->sprite->y = 0.0f;
    // Three seconds of drift in small steps.
    for (int i = 0; i < 30; ++i) updateDriftLayer(0.1f);
    const HudSpriteList& tiles = hud().driftLayer;
    for (int row = 0; row < kDriftSide; ++row) {
        std::vector<float> xs;
        for (int col = 0; col < kDriftSide; ++col) xs.push_back(tiles[static_cast<size_t>(row * kDriftSide + col)]->x);
        // A wrapped tile moves to the other end of its row, so the index no longer gives the order
        // from left to right. Sorting restores it before the gaps are measured.
        std::sort(xs.begin(), xs.end());
        // The left limit is half the width of the grid, 12 * 2048 = 24576. Neighbours must stay
        // 2048 apart, as any other distance would show as a seam or an overlap.
        EXPECT_GT(xs.front(), -24576.0f) << row;
        for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], 2048.0f, 0.01f) << row;
    }
    // Shown only near the hero.
    for (const AnimatedSprite* t : tiles)
        EXPECT_EQ(t->active, std::hypot(t->x, t->y) <= 2400.0f) << t->x << "," << t->y;

    tutorial = true;
    std::vector<float> before;
    for (const AnimatedSprite* t : tiles) before.push_back(t->x);
    updateDriftLayer(1.0f);
    // Compared exactly, since a full second in the tutorial must not move a tile at all.
    for (size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->x, before[i]);
}

TEST_F(HudTest, SkillKeysShowTheirStateAndFlashOnPress) {
    start(1, 0);
    struct Case {
        bool enabled, locked;
        float balance;
        int frame;
    };
    // Key 0 has base frame 2 and its states add to it: locked gives 6, disabled gives 7, and
    // disabled with a balance above 50 gives 11. The second case shows that a lock wins over a
    // high balance, and the last two that exactly 50 does not count as above.
    const Case cases[] = {{true, false, 50.0f, 2}, {false, true, 80.0f, 6}, {false, false, 50.0f, 7},
                          {false, false, 50.1f, 11}};
    for (const Case& c : cases) {
        hero->skillEnabled[0] = c.enabled;
        hero->skillLocked[0] = c.locked;
        barState().balanceValue = c.balance;
        updateSkillKeys();
        EXPECT_EQ(hud().skillKeys[0]->frame, c.frame) << c.balance;
    }
    // Key 3 keeps its base frame, because the changes touched slot 0 alone.
    EXPECT_EQ(hud().skillKeys[3]->frame, 3);

    AnimatedSprite& flash = *hud().skillFlashes[0];
    hero->crippled = 1;
    press('Q');
    updateSkillKeyFlashes(kFrame);
    EXPECT_FALSE(flash.active);  // nothing while crippled
    hero->crippled = 0;
    // A selected skill changes the picture of the flash: frame 50 here, against frame 49 for the E
    // press below, where no skill is selected.
    heroInput().selectedSkill = 1;  // the Hook armed by this press
    updateSkillKeyFlashes(kFrame);
    EXPECT_TRUE(flash.active);
    EXPECT_EQ(flash.frame, 50);
    releaseAll();
    heroInput().selectedSkill = 0;
    press('E');
    shellState().menuPage = 1;  // the menu holds the flashes
    updateSkillKeyFlashes(kFrame);
    EXPECT_FALSE(hud().skillFlashes[2]->active);
    shellState().menuPage = 0;
    // The press is still fresh because nothing advanced the previous keys, so the flash held back
    // by the menu starts now.
    updateSkillKeyFlashes(kFrame);
    EXPECT_EQ(hud().skillFlashes[2]->frame, 49);
    releaseAll();
    // 31 frames are a little over half a second, enough for both flashes to run out. The timer
    // must end at exactly zero and not slightly below.
    for (int i = 0; i < 31; ++i) updateSkillKeyFlashes(kFrame);
    EXPECT_FALSE(flash.active);
    EXPECT_FALSE(hud().skillFlashes[2]->active);
    EXPECT_EQ(hud().skillFlashTimers[0], 0.0f);
}

TEST_F(HudTest, TheSweepLastsTheWholeCooldown) {
    start(1, 0);
    CastingState& c = castingState();
    c.cooldownRemaining[2] = 0.0f;
    // With no cooldown remaining there is nothing to sweep, so the frame must not start playing.
    startSkillIconCooldown(2);
    EXPECT_FALSE(hud().skillFrames[2]->playing);
    c.cooldownRemaining[2] = 4.9f;
    c.cooldownMaximum[2] = 4.9f;
    startSkillIconCooldown(2);
    startSkillIconCooldown(7);  // no such slot
    AnimatedSprite& frame = *hud().skillFrames[2];
    EXPECT_EQ(frame.animation, 96);
    // The sweep has 49 frames, 48 down to 0, spread over the cooldown: 4.9 s / 49 = 0.1 s per
    // frame.
    EXPECT_NEAR(frame.secondsPerFrame, 0.1f, 1e-6f);
    EXPECT_EQ(frame.frame, 48);
    // Five seconds, just past the cooldown of 4.9, so the sweep has to stop on frame 0 and not
    // start over.
    for (int i = 0; i < 60 * 5; ++i) updateHud(kFrame);
    EXPECT_EQ(frame.frame, 0);
    // The input and the projectiles reach it through the world's seam.
    c.cooldownRemaining[1] = c.cooldownMaximum[1] = 2.0f;
    hookStartSkillIconCooldown(1);
    EXPECT_EQ(hud().skillFrames[1]->animation, 96);
}

TEST_F(HudTest, ButtonScaleSetsSpriteAndHitBox) {
    UIButton b(22, 5, 6, 7, 10.0f, 20.0f, 1.0f, 64, 48, false);
    AnimatedSprite s(10.0f, 20.0f, 1.0f, 118);
    b.sprite = &s;
    // The hit box is the base size of 64 by 48 times the scale. It does not build on the previous
    // scale: the later 1.5 gives 64 * 1.5 = 96, not 32 * 1.5.
    b.setScale(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(s.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(s.scaleY, 2.0f);
    EXPECT_FLOAT_EQ(b.hitWidth, 32.0f);
    EXPECT_FLOAT_EQ(b.hitHeight, 96.0f);
    b.sprite = nullptr;
    // A button without a sprite must still take the scale for its hit box.
    b.setScale(1.5f, 1.5f);
    EXPECT_FLOAT_EQ(b.hitWidth, 96.0f);
    EXPECT_FLOAT_EQ(b.hitHeight, 72.0f);
}

TEST_F(HudTest, TheGameEndShowsThePanelWhichFadesIn) {
    start(2, 0);
    showInGameMenuPage(MenuOptions);
    // An unknown result must leave the game running and show nothing. A valid one closes the open
    // menu, and passing false holds back the panel until showEndPanel is called.
    endGame(7);  // no such result
    EXPECT_EQ(gameWorld().gameEndState, GamePlaying);
    EXPECT_FALSE(isEndPanelShown());
    endGame(GameLost, false);  // the panel comes later
    EXPECT_EQ(gameWorld().gameEndState, GameLost);
    EXPECT_EQ(menuPage(), 0);
    EXPECT_FALSE(isEndPanelShown());
    showEndPanel();
    const HudState& h = hud();
    ASSERT_TRUE(isEndPanelShown());
    EXPECT_EQ(h.endPanel->frame, 2);
    // Panel and button are active from the start but fully transparent; updateHud raises their
    // alpha.
    EXPECT_EQ(h.endPanel->alpha, 0.0f);
    EXPECT_TRUE(h.endPanelButton->sprite->active);
    EXPECT_EQ(h.endPanelButton->sprite->alpha, 0.0f);
    // The fade runs at 0.5 per second, so 60 frames bring it to one half. The button is expected
    // one step of about 0.008 ahead, which lies within the tolerance.
    for (int i = 0; i < 60; ++i) updateHud(kFrame);
    EXPECT_NEAR(h.endPanel->alpha, 0.5f, 0.01f);
    EXPECT_NEAR(h.endPanelButton->sprite->alpha, 0.5f + 0.5f * kFrame, 0.01f);
    // 130 frames in all would reach about 1.08 if the fade went on. The upper limit of 1.01 leaves
    // room for one step beyond 1 and no more.
    for (int i = 0; i < 70; ++i) updateHud(kFrame);
    EXPECT_GE(h.endPanel->alpha, 1.0f);
    EXPECT_LT(h.endPanel->alpha, 1.01f);
}

TEST_F(HudTest, EffectsLinkScreenSpaceParticlesIntoTheHudUntilItGoes) {
    start(1, 0);
    barState().balanceValue = 30.0f;
    const size_t before = hud().hudSprites.size();
    spawnEffect(61, {0.0f, 0.0f}, {}, 0);  // a flash on the bar's marker
    ASSERT_EQ(hud().hudSprites.size(), before + 1);
    const AnimatedSprite* flash = hud().hudSprites.back();
    EXPECT_FALSE(isHudSprite(flash));  // linked, not owned
    // The particle was spawned at the origin, so it can match the marker only if moving the
    // effects makes it follow the bar.
    moveEffects(kFrame);
    EXPECT_FLOAT_EQ(particleAt(0).x, barState().balanceBar->x);
    EXPECT_FLOAT_EQ(particleAt(0).y, barState().balanceBar->y);
    // Half a second outlasts the flash. Recycling must also unlink its sprite from hudSprites, or
    // the list would keep a pointer to a particle that is no longer in use.
    for (int i = 0; i < 30; ++i) {
        moveEffects(kFrame);
        recycleEffects();
    }
    EXPECT_EQ(liveParticleCount(), 0);
    EXPECT_EQ(hud().hudSprites.size(), before);

    destroyHud();
    // Once the HUD is gone, a new screen effect must not add itself to the emptied list.
    spawnEffect(61, {0.0f, 0.0f}, {}, 0);
    EXPECT_TRUE(hud().hudSprites.empty());
}

// statRow works from its arguments alone, so this test needs no fixture.
TEST(HudStats, RowsShowTheBaseAndASignedDifferenceColouredByWhatIsBetter) {
    struct Case {
        int row;
        float base, current, factor;
        const char *value, *difference;
        bool better;
    };
    // Row 0 multiplies by the factor: 1.0 * 50 = 50 with a difference of 0.2 * 50 = 10. Row 1
    // shows the number as it is. Row 2 keeps two decimals, and there a lower value is better. Row
    // 3 shows hundredths, so 0.2 becomes 20.
    const Case cases[] = {
        {0, 1.0f, 1.2f, 50.0f, "50", " + 10", true},
        {0, 1.0f, 0.9f, 40.0f, "40", " - 4", false},
        {1, 270.0f, 270.0f, 50.0f, "270", "", false},
        {1, 270.0f, 300.0f, 50.0f, "270", " + 30", true},
        {2, 0.55f, 0.55005f, 50.0f, "0.55", "", false},  // below the shown precision
        {2, 0.55f, 0.45f, 50.0f, "0.55", " - 0.10", true},  // faster attacks
        {2, 0.55f, 0.65f, 50.0f, "0.55", " + 0.10", false},
        {3, 0.5146f, 0.5146f, 50.0f, "51", "", false},
        {3, 0.2f, 0.1f, 50.0f, "20", " - 10", false},
    };
    for (const Case& c : cases) {
        const StatRow r = statRow(c.row, c.base, c.current, c.factor);
        EXPECT_EQ(r.value, c.value) << c.row << " " << c.current;
        EXPECT_EQ(r.difference, c.difference) << c.row << " " << c.current;
        // Without a difference there is nothing to colour, so `better` is left unchecked.
        if (*c.difference) {
            EXPECT_EQ(r.better, c.better) << c.row << " " << c.current;
        }
    }
    EXPECT_EQ(statClassFactor(Gunner), 55.0f);
    EXPECT_STREQ(skillName(Healer, 2), "Innoculate");
    EXPECT_STREQ(skillName(Mage, 3), "Chain Nova");
}

}  // namespace
