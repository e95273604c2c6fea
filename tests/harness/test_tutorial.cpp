// The tutorial as a new player meets it: the main menu's Tutorial button,
// the 22 steps driven by mouse and keys only, the portal and the way back to
// the menu; then tutorials in a row, by the portal and by quitting, leave
// nothing behind.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "combat/Casting.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "engine/SpriteDraw.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/InGameMenu.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
#include "harness/lib/GameHarness.h"
#include "levels/Tutorial.h"
#include "net/PlayerSlots.h"
#include "frontend/FrontendHooks.h"
#include "platform/keys.h"
#include "world/Environment.h"
#include "world/Human.h"
#include "world/NavGrid.h"

namespace {

namespace vk = plat::vk;
using harness::GameHarness;

constexpr float kMenuTutorialPixelX = 312, kMenuTutorialPixelY = 294;

Vec2 pixelOf(Vec2 world) {
    const Camera& c = getCamera();
    return {(world.x - c.position.x) * c.zoom + 512.0f, 384.0f - (world.y - c.position.y) * c.zoom};
}

TutorialState& tut() { return tutorialState(); }
Human& hero() { return *gameWorld().localHero; }

// The player's hands: where the mouse points (a world point, followed as the
// camera moves) and which buttons are down; one call plays one frame.
class Hands {
public:
    explicit Hands(GameHarness& h) : h_(h) {}

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            const Vec2 p = pixelOf(aim);
            h_.mouse(p.x, p.y, buttons);
            h_.play(1);
        }
    }
    void tap(int key) {
        h_.keyDown(key);
        frame();
        h_.keyUp(key);
        frame();
    }
    // A right click at a world point: the hero walks there.
    void walkTowards(Vec2 world) {
        aim = world;
        buttons = 0;
        frame();
        buttons = plat::MouseRight;  // a press reads as held from its second frame
        frame(2);
        buttons = 0;
        frame();
    }
    // Walks in short legs (paths are searched around the view) until close.
    bool walkTo(Vec2 world, int limit = 1200) {
        for (int f = 0; f < limit; f += 30) {
            if (dist(hero().getPosition(), world) < 40.0f) return true;
            Vec2 from = hero().getPosition(), d = world - from;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            walkTowards(len > 350.0f ? from + d * (350.0f / len) : world);
            frame(27);
        }
        return dist(hero().getPosition(), world) < 40.0f;
    }
    void holdLeftAt(Vec2 world) {
        aim = world;
        if (!(buttons & plat::MouseLeft)) {
            buttons = 0;
            frame();
            buttons = plat::MouseLeft;
            frame();
        }
        buttons = plat::MouseLeft;
    }
    void release() { buttons = 0; }

    static float dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

    Vec2 aim;
    unsigned buttons = 0;

private:
    GameHarness& h_;
};

bool onItsSide(const Enemy& e) {
    const float bar = barState().balanceValue;
    if (e.affinity == AffinityBlack) return bar <= 49.5f;
    if (e.affinity == AffinityWhite) return bar >= 50.5f;
    return true;
}

// The nearest enemy that the bar lets the hero hurt, else the nearest one.
const Enemy* nearestEnemy() {
    const Enemy* best = nullptr;
    auto score = [](const Enemy& e) {
        return Hands::dist(e.getPosition(), hero().getPosition()) + (onItsSide(e) ? 0.0f : 10000.0f);
    };
    for (const auto& e : enemyList())
        if (e && e->present && e->hp > 0.0f && (!best || score(*e) < score(*best))) best = e.get();
    return best;
}

// Fights as the tutorial teaches: W for BLACK, E (aimed, then a left click)
// for WHITE, basic attacks once the bar is on the enemy's side.
bool fightUntil(Hands& hands, const std::function<bool()>& done, int limit = 60 * 120) {
    const CastingState& c = castingState();
    for (int f = 0; f < limit && !done(); ++f) {
        const Enemy* e = nearestEnemy();
        if (!e) {
            hands.release();
            hands.frame();
            continue;
        }
        const Vec2 at = e->getPosition();
        if (!onItsSide(*e)) {
            hands.release();
            const bool black = e->affinity == AffinityBlack;
            const int key = black ? 1 : 2;
            if (c.cooldownRemaining[static_cast<size_t>(key)] <= 0.0f && hero().state != HumanCasting) {
                // The Dash goes away from the enemy, so it does not shove it about.
                hands.aim = hero().getPosition() * 2.0f - at;
                hands.tap(black ? 'W' : 'E');
                if (!black) {
                    hands.holdLeftAt(hands.aim);
                    hands.frame(2);
                    hands.release();
                }
            }
            hands.frame();
            continue;
        }
        if (Hands::dist(hero().getPosition(), at) > 50.0f) {
            hands.release();
            hands.walkTowards(at);
            hands.frame(5);
            continue;
        }
        // Aim past the enemy's centre so the swing has a direction even when close.
        Vec2 d = at - hero().getPosition();
        const float len = std::hypot(d.x, d.y);
        hands.holdLeftAt(len > 1.0f ? at + d * (40.0f / len) : at + Vec2{40, 0});
        hands.frame();
    }
    hands.release();
    hands.frame();
    if (!done()) {
        const Enemy* e = nearestEnemy();
        ADD_FAILURE() << "state " << hero().state << " busy " << hero().busy << " basic cd " << castingState().cooldownRemaining[4] << " stun " << hero().effects[1].remaining << "/" << hero().effects[2].remaining << " crippled " << int(hero().crippled) << " hp " << hero().hp << " step " << tut().tutorialStep << " bar " << barState().balanceValue << " hero "
                      << hero().getX() << "," << hero().getY() << " enemy "
                      << (e ? e->getX() : 0) << "," << (e ? e->getY() : 0) << " hp " << (e ? e->hp : 0);
        for (const auto& x : enemyList())
            ADD_FAILURE() << "kind " << x->kind << " aff " << x->affinity << " hp " << x->hp << " present "
                          << x->present << " state " << x->state << " at " << x->getX() << "," << x->getY();
    }
    return done();
}

// The pieces the game drew for the tutorial's text equal those of the
// expected text drawn where the tutorial puts it (font 5, box x - 162, box y + 40).
void expectDrawnText(GameHarness& h, const std::string& expected, int step) {
    const AnimatedSprite* box = tut().tutorialBox;
    ASSERT_NE(box, nullptr);
    auto ours = [&] {
        std::vector<std::string> out;
        const int px = static_cast<int>(box->x - 162.0f + 512.0f), py = static_cast<int>(384.0f - (box->y + 40.0f));
        for (const plat::RecordedText& t : h.graphics.texts)
            if (t.x == px && t.y == py && t.font == fontHandle(5)) out.push_back(t.text);
        return out;
    };
    const std::vector<std::string> drawn = ours();
    h.graphics.texts.clear();
    drawMarkupText(expected, 5, box->x - 162.0f, box->y + 40.0f, 5);
    const std::vector<std::string> wanted = ours();
    ASSERT_FALSE(wanted.empty());
    EXPECT_EQ(drawn, wanted) << "step " << step;
}

bool enterTutorial(GameHarness& h) {
    if (!h.app->manager() && !h.start()) return false;
    if (!h.currentScreen()) h.step();
    if (!h.stepUntil([&] { return h.manager().fadeState == FadeIdle; }, 900)) return false;
    if (h.currentScreenId() != ScreenIdMainMenu && !h.switchTo(ScreenIdMainMenu)) return false;
    h.clickAt(kMenuTutorialPixelX, kMenuTutorialPixelY);
    if (!h.stepUntil([&] { return h.currentScreenId() == ScreenIdMainGame; }, 600)) return false;
    h.keyDown(vk::Space);
    h.step();
    h.keyUp(vk::Space);
    return h.stepUntil([&] { return h.manager().fadeState == FadeIdle; }, 900) && h.game() != nullptr;
}

struct Shown {
    bool arrow, box, highlight, pointer;
};

void expectSprites(const Shown& s, int step) {
    const TutorialState& t = tut();
    ASSERT_TRUE(t.tutorialArrow && t.tutorialBox && t.barHighlight && t.barPointer);
    EXPECT_EQ(t.tutorialArrow->active, s.arrow) << "arrow, step " << step;
    EXPECT_EQ(t.tutorialBox->active, s.box) << "box, step " << step;
    EXPECT_EQ(t.barHighlight->active, s.highlight) << "highlight, step " << step;
    EXPECT_EQ(t.barPointer->active, s.pointer) << "pointer, step " << step;
}

void expectLocks(std::array<bool, 4> locked, int step) {
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(hero().skillLocked[k], locked[k]) << "key " << k << ", step " << step;
}

// Plays frames without doing anything: the step must not move on.
void expectHolds(Hands& hands, int frames, int step) {
    hands.release();
    hands.frame(frames);
    EXPECT_EQ(tut().tutorialStep, step) << "moved on by itself";
}

// After a step entry the text shows once the box has regrown (~0.16 s).
void expectTextAfterRegrowth(GameHarness& h, Hands& hands, const std::string& text, int step) {
    hands.frame(11);
    if (tut().tutorialBox->active) expectDrawnText(h, text, step);
    EXPECT_EQ(tut().tutorialText, text) << "step " << step;
}

bool waitStep(Hands& hands, int step, int limit = 600) {
    for (int f = 0; f < limit && tut().tutorialStep != step; ++f) hands.frame();
    return tut().tutorialStep == step;
}

// SPACE ends a press-SPACE step only after half a second in it; returns
// once the next step came.
void pressSpaceAfterWait(Hands& hands, int step) {
    hands.tap(vk::Space);  // within 0.5 s: ignored
    EXPECT_EQ(tut().tutorialStep, step) << "early SPACE taken";
    hands.frame(30);
    ASSERT_EQ(tut().tutorialStep, step);
    hands.tap(vk::Space);
}

// The hit-point floor: a low hero is lifted to it, and a fall to 0 (the hero
// crippled by its own cast, as an enemy's blow would) is undone the same frame.
void expectFloorLifts(Hands& hands, float floor, int step) {
    Human& h = hero();
    h.setHP(1.0f);
    hands.frame();
    EXPECT_GE(h.getHP(), floor) << "step " << step;
    const int revived = h.timesRevived;
    h.setHP(0.0f);
    // A cripple cast made while the hero casts waits for the cast to end.
    for (int f = 0; f < 30 && h.timesRevived == revived; ++f) hands.frame();
    EXPECT_EQ(h.crippled, 0) << "step " << step;
    EXPECT_EQ(h.timesRevived, revived + 1) << "the fall happened, step " << step;
    EXPECT_FLOAT_EQ(h.sprite->alpha, 1.0f) << "the hero shows again, step " << step;
    EXPECT_GE(h.getHP(), floor) << "step " << step;
    EXPECT_EQ(tut().tutorialStep, step);
}

bool leaveByEndPanel(GameHarness& h);
void expectTutorialGone();

class TutorialWalk : public ::testing::Test {
protected:
    void SetUp() override { frontend::frontendHooks().startTutorial = startTutorial; }
    GameHarness h;
};

const std::string& text(int n) { return tutorialStepText(n); }

TEST_F(TutorialWalk, TwentyTwoStepsFromTheMenuToThePortalAndBack) {
    // A lobby visit as a Mage first: the tutorial still plays the Knight.
    roomState().localHeroClass = Mage;
    ASSERT_TRUE(enterTutorial(h));
    ASSERT_TRUE(tutorialActive());
    Hands hands(h);
    Human& knight = hero();
    EXPECT_EQ(knight.heroClass, Knight);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(hudState().skillPictures[static_cast<size_t>(k)]->frame, k) << "HUD icon " << k;
    EXPECT_EQ(gameWorld().levelId, kTutorialLevelId);

    // Step 1 came with the first update.
    ASSERT_EQ(tut().tutorialStep, 1);
    expectLocks({true, true, true, true}, 1);
    EXPECT_EQ(Self::Inventory::inventoryState().slots[0], NONE);
    EXPECT_EQ(Self::Inventory::inventoryState().slots[1], NONE);
    ASSERT_NE(tut().tutorialCrate, nullptr);
    EXPECT_FLOAT_EQ(tut().tutorialCrate->getX(), -608.0f);
    EXPECT_FLOAT_EQ(tut().tutorialCrate->getY(), -896.0f);
    expectSprites({true, true, false, false}, 1);
    EXPECT_FLOAT_EQ(tut().tutorialBox->x, -260.0f);
    EXPECT_FLOAT_EQ(tut().tutorialBox->y, 280.0f);
    EXPECT_NEAR(tut().tutorialArrow->x, knight.getX(), 1.0f);
    expectDrawnText(h, text(1), 1);
    expectHolds(hands, 40, 1);

    // 1 -> 2: a right click sets the hero walking.
    hands.walkTowards(knight.getPosition() + Vec2{0, -200});
    ASSERT_TRUE(waitStep(hands, 2, 10));
    expectSprites({false, true, false, false}, 2);
    expectTextAfterRegrowth(h, hands, text(2), 2);

    // 2 -> 3: down the gap south of the start room.
    ASSERT_TRUE(hands.walkTo({-832, -896})) << knight.getX() << "," << knight.getY();
    ASSERT_EQ(tut().tutorialStep, 3);
    expectSprites({true, true, false, false}, 3);
    EXPECT_FLOAT_EQ(tut().tutorialArrow->x, -608.0f);
    EXPECT_FLOAT_EQ(tut().tutorialArrow->y, -980.0f);
    expectTextAfterRegrowth(h, hands, text(3), 3);
    expectHolds(hands, 30, 3);

    // 3 -> 4: the crate broken by basic attacks.
    ASSERT_TRUE(hands.walkTo({-740, -896}));
    for (int f = 0; f < 60 * 30 && tut().tutorialStep == 3; ++f) {
        hands.holdLeftAt({-608, -896});
        hands.frame();
    }
    hands.release();
    ASSERT_EQ(tut().tutorialStep, 4);
    EXPECT_EQ(tut().tutorialCrate, nullptr);
    expectSprites({false, false, false, false}, 4);
    EXPECT_EQ(tut().tutorialText, text(3)) << "the text stays";

    // 4 -> 5: east past the crate; two walls close the corridor behind.
    ASSERT_TRUE(hands.walkTo({-420, -896}));
    ASSERT_TRUE(waitStep(hands, 5, 60));
    expectSprites({false, true, false, true}, 5);
    EXPECT_FLOAT_EQ(tut().tutorialBox->x, -280.0f);
    EXPECT_FLOAT_EQ(tut().tutorialBox->y, -18.0f);
    const NavState& nav = navState();
    auto cellFree = [&](Vec2 p) {
        return navCellAt(static_cast<int>((p.x - nav.gridLeft) / 64), static_cast<int>((nav.gridTop - p.y) / 64)) > 0;
    };
    EXPECT_FALSE(cellFree({-640, -900})) << "step-5 walls on the grid";
    expectTextAfterRegrowth(h, hands, text(5), 5);
    // The bar blinks with the arrow's swing.
    hands.frame();
    const uint32_t tint = barState().balanceBar->colour;
    EXPECT_TRUE(tint == 0x333333u || tint == 0xFFFFFFu);

    // 5 -> 6 by one press (6 runs in the same call but does not take it).
    hands.tap(vk::Space);
    ASSERT_EQ(tut().tutorialStep, 6);
    for (const auto& p : projectileList()) EXPECT_NE(p->kind, 75) << "SPACE pinged";
    EXPECT_LT(tut().tutorialBox->scaleX, 0.75f) << "the box shrank at the entry";
    expectSprites({false, true, true, false}, 6);
    // A press within half a second, then held: neither advances.
    h.keyDown(vk::Space);
    hands.frame(60);
    EXPECT_EQ(tut().tutorialStep, 6) << "early or held SPACE";
    h.keyUp(vk::Space);
    hands.frame();
    expectTextAfterRegrowth(h, hands, text(6), 6);
    hands.tap(vk::Space);
    ASSERT_EQ(tut().tutorialStep, 7);
    expectLocks({true, false, true, true}, 7);
    expectTextAfterRegrowth(h, hands, text(7), 7);
    expectHolds(hands, 30, 7);

    // 7 -> 8: Massive Stomp takes the bar below 45; no drift in the tutorial.
    for (int i = 0; i < 6 && tut().tutorialStep == 7; ++i) {
        hands.tap('W');
        hands.frame(60 * 4);
    }
    ASSERT_EQ(tut().tutorialStep, 8);
    const float afterStomp = barState().balanceValue;
    hands.frame(120);
    EXPECT_FLOAT_EQ(barState().balanceValue, afterStomp) << "no drift";
    EXPECT_EQ(tut().tutorialArrow->cameraFlags, CameraScreen);
    EXPECT_FLOAT_EQ(tut().tutorialArrow->x, 32.0f);
    EXPECT_FLOAT_EQ(tut().tutorialArrow->y, -140.0f);
    EXPECT_TRUE(tut().tutorialArrow->active);
    expectDrawnText(h, text(8), 8);
    EXPECT_EQ(text(8).find("TESSARADNEL"), std::string::npos);
    EXPECT_TRUE(barState().modeNotices.empty()) << "no mode notices";
    hands.tap(vk::Space);

    // 9: bar 50, W locked, E open; the Dash (E, then a left click) goes WHITE.
    ASSERT_EQ(tut().tutorialStep, 9);
    EXPECT_FLOAT_EQ(barState().balanceValue, 50.0f);
    expectLocks({true, true, false, true}, 9);
    EXPECT_FALSE(tut().tutorialArrow->active);
    expectTextAfterRegrowth(h, hands, text(9), 9);
    for (int i = 0; i < 6 && tut().tutorialStep == 9; ++i) {
        hands.aim = hero().getPosition() + Vec2{-120, 0};  // away from the boards' spots
        hands.tap('E');
        hands.holdLeftAt(hands.aim);
        hands.frame(2);
        hands.release();
        hands.frame(60 * 4);
    }
    ASSERT_EQ(tut().tutorialStep, 10);
    EXPECT_FLOAT_EQ(castingState().cooldownMaximum[2], 4.0f) << "tutorial cooldown";
    EXPECT_EQ(tut().tutorialArrow->cameraFlags, CameraScreen);
    expectDrawnText(h, text(10), 10);
    hands.tap(vk::Space);
    EXPECT_EQ(barState().balanceBar->colour, 0xFFFFFFu) << "the blink ends with its step";

    // 11: the BLACK board; three basic hits at bar 55 do no damage but end the step.
    ASSERT_EQ(tut().tutorialStep, 11);
    EXPECT_FLOAT_EQ(barState().balanceValue, 55.0f);
    expectLocks({true, true, true, true}, 11);
    expectSprites({true, true, false, false}, 11);
    ASSERT_EQ(enemyList().size(), 1u);
    const Enemy& black = *enemyList().front();
    EXPECT_EQ(black.kind, EnemyTargetBoard);
    EXPECT_EQ(black.affinity, AffinityBlack);
    EXPECT_FLOAT_EQ(black.getX(), 96.0f);
    EXPECT_FLOAT_EQ(black.maxHP, 600.0f);
    EXPECT_EQ(tut().tutorialArrow->cameraFlags, CameraWorld);
    EXPECT_FLOAT_EQ(tut().tutorialArrow->x, black.getX());
    EXPECT_FLOAT_EQ(tut().tutorialArrow->y, black.getY() - 80.0f);
    expectTextAfterRegrowth(h, hands, text(11), 11);
    ASSERT_TRUE(hands.walkTo({20, -896}));
    for (int f = 0; f < 60 * 20 && tut().tutorialStep == 11; ++f) {
        hands.holdLeftAt(black.getPosition());
        hands.frame();
    }
    hands.release();
    ASSERT_EQ(tut().tutorialStep, 12);
    EXPECT_FLOAT_EQ(black.hp, 600.0f) << "wrong colour: no damage";
    EXPECT_FLOAT_EQ(barState().balanceValue, 55.0f) << "basic hits leave the bar";
    EXPECT_EQ(tut().tutorialHitCounter, 0);
    EXPECT_FALSE(tut().tutorialArrow->active);
    expectTextAfterRegrowth(h, hands, text(12), 12);
    pressSpaceAfterWait(hands, 12);

    // 13: every W sets text 13b; the board falls once the bar is BLACK.
    ASSERT_EQ(tut().tutorialStep, 13);
    expectLocks({true, false, true, true}, 13);
    expectTextAfterRegrowth(h, hands, text(13), 13);
    hands.tap('W');
    EXPECT_EQ(tut().tutorialText, tutorialText13b());
    ASSERT_TRUE(fightUntil(hands, [] { return tut().tutorialStep == 14; }));

    // 14: bar 40, the WHITE board, E open; the arrow follows the board.
    expectLocks({true, false, false, true}, 14);
    EXPECT_FLOAT_EQ(barState().balanceValue, 40.0f);
    ASSERT_EQ(enemyList().size(), 1u);
    EXPECT_EQ(enemyList().front()->affinity, AffinityWhite);
    EXPECT_FLOAT_EQ(enemyList().front()->getX(), 160.0f);
    EXPECT_TRUE(tut().tutorialArrow->active);
    expectTextAfterRegrowth(h, hands, text(14), 14);
    EXPECT_EQ(text(14).find("TESSARADNEL"), std::string::npos);
    ASSERT_TRUE(fightUntil(hands, [] { return tut().tutorialStep == 15; }));

    // 15: gate 1 opens; north through it and east into the open ground.
    EXPECT_FALSE(tut().tutorialArrow->active);
    expectHolds(hands, 60, 15);
    EXPECT_TRUE(cellFree({224, -544})) << "gate 1 open";
    ASSERT_TRUE(hands.walkTo({224, -700}));
    ASSERT_TRUE(hands.walkTo({224, -380}));
    ASSERT_TRUE(hands.walkTo({700, -300}));
    ASSERT_TRUE(waitStep(hands, 16, 60));

    // 16: the gate closes, bar 60, a BLACK small slime of 400.
    EXPECT_FALSE(cellFree({224, -544})) << "gate 1 closed";
    EXPECT_FLOAT_EQ(barState().balanceValue, 60.0f);
    ASSERT_EQ(enemyList().size(), 1u);
    EXPECT_EQ(enemyList().front()->kind, EnemySmallSlime);
    EXPECT_EQ(enemyList().front()->affinity, AffinityBlack);
    EXPECT_FLOAT_EQ(enemyList().front()->maxHP, 400.0f);
    EXPECT_FLOAT_EQ(enemyList().front()->hp, 400.0f);
    expectTextAfterRegrowth(h, hands, text(16), 16);
    expectFloorLifts(hands, 500.0f, 16);
    ASSERT_TRUE(fightUntil(hands, [] { return tut().tutorialStep == 17; }));

    // 17: text 16 again; the WHITE slime carries the potion.
    EXPECT_EQ(tut().tutorialText, text(16));
    ASSERT_EQ(enemyList().size(), 1u);
    EXPECT_EQ(enemyList().front()->affinity, AffinityWhite);
    EXPECT_EQ(enemyList().front()->dropItem, POTION);
    expectFloorLifts(hands, 500.0f, 17);
    ASSERT_TRUE(fightUntil(hands, [] { return tut().tutorialStep == 18; }));

    // 18: pick the potion up: hit points become maximum - 300.
    expectTextAfterRegrowth(h, hands, text(18), 18);
    const Item* potion = nullptr;
    for (int f = 0; f < 120 && !potion; ++f) {
        for (const auto& item : itemState().items)
            if (item->kind == POTION) potion = item.get();
        hands.frame();
    }
    ASSERT_NE(potion, nullptr);
    for (int i = 0; i < 10 && tut().tutorialStep == 18; ++i) {
        hands.holdLeftAt(potion->getPosition());
        hands.frame(2);
        hands.release();
        hands.frame(60);
    }
    ASSERT_EQ(tut().tutorialStep, 19);
    EXPECT_FLOAT_EQ(knight.hp, knight.maxHP - 300.0f);

    // 19: waits for the potion to be used and the hit points to be full.
    expectTextAfterRegrowth(h, hands, text(19), 19);
    expectHolds(hands, 30, 19);
    hands.tap('1');
    ASSERT_TRUE(waitStep(hands, 20, 60 * 30));
    EXPECT_EQ(Self::Inventory::inventoryState().slots[0], NONE);

    // 20: gate 2 opens; east into the last room.
    expectTextAfterRegrowth(h, hands, text(20), 20);
    EXPECT_TRUE(cellFree({1664, -352}));
    ASSERT_TRUE(hands.walkTo({1500, -352}));
    ASSERT_TRUE(hands.walkTo({1850, -352}));
    ASSERT_TRUE(hands.walkTo({2150, -352}));
    ASSERT_TRUE(waitStep(hands, 21, 60));

    // 21: gate 2 closes; three slimes of 420 with half their damage; floor 100.
    EXPECT_FALSE(cellFree({1664, -352}));
    ASSERT_EQ(enemyList().size(), 3u);
    const struct {
        int affinity;
        Vec2 at;
    } slimes[] = {{AffinityBlack, {2582, -288}}, {AffinityWhite, {2532, -328}}, {AffinityWhite, {2532, -288}}};
    float kindDamage = 0.0f;
    {
        const Enemy probe(0, 0.0f, 0.0f, EnemySlime, AffinityBlack);
        kindDamage = probe.baseDamage;
    }
    for (size_t i = 0; i < 3; ++i) {
        const Enemy& e = *enemyList()[i];
        EXPECT_EQ(e.kind, EnemySlime);
        EXPECT_EQ(e.affinity, slimes[i].affinity);
        EXPECT_LT(Hands::dist(e.spawnPosition, slimes[i].at), 1.0f) << i;
        EXPECT_FLOAT_EQ(e.maxHP, 420.0f);
        EXPECT_FLOAT_EQ(e.hp, 420.0f);
        EXPECT_FLOAT_EQ(e.baseDamage, kindDamage * 0.5f) << i;
        EXPECT_FLOAT_EQ(e.damage, e.baseDamage) << "the stat pass keeps it halved, " << i;
    }
    expectFloorLifts(hands, 100.0f, 21);
    ASSERT_TRUE(fightUntil(hands, [] { return tut().tutorialStep == 22; }));

    // 22: gate 3 opens; the portal waits below.
    expectTextAfterRegrowth(h, hands, text(22), 22);
    EXPECT_TRUE(cellFree({2688, -704}));
    const Item* portal = nullptr;
    for (const auto& item : itemState().items)
        if (item->kind == LevelEndPickupLarge) portal = item.get();
    ASSERT_NE(portal, nullptr);
    EXPECT_FLOAT_EQ(portal->getX(), 2368.0f);
    EXPECT_FLOAT_EQ(portal->getY(), -1312.0f);
    expectHolds(hands, 60, 22);
    ASSERT_TRUE(hands.walkTo({2688, -600}));
    ASSERT_TRUE(hands.walkTo({2688, -850}));
    hands.walkTo({2368, -1312}, 1800);
    ASSERT_TRUE(h.stepUntil([] { return gameWorld().gameEndState == GameWon; }, 300));
    EXPECT_EQ(tut().tutorialStep, 22);
    ASSERT_TRUE(leaveByEndPanel(h));
    expectTutorialGone();
}

// The end panel's button, clicked once it has faded in, leads to the menu.
bool leaveByEndPanel(GameHarness& h) {
    if (!h.stepUntil([] { return isEndPanelShown(); }, 60 * 10)) return false;
    h.play(60);
    const AnimatedSprite* button = hudState().endPanelButton ? hudState().endPanelButton->sprite : nullptr;
    if (!button) return false;
    h.clickAt(512.0f + button->x, 384.0f - button->y);
    return h.stepUntil([&] { return h.currentScreenId() == ScreenIdMainMenu && h.manager().fadeState == FadeIdle; },
                       600);
}

void expectTutorialGone() {
    EXPECT_FALSE(tutorialActive());
    EXPECT_EQ(tut().tutorialStep, 0);
    EXPECT_TRUE(tut().tutorialText.empty());
    EXPECT_EQ(tut().tutorialBox, nullptr);
    EXPECT_EQ(tut().tutorialArrow, nullptr);
}

int poolInUse() {
    int n = 0;
    for (const AnimatedSprite& s : spritePool()) n += s.inUse;
    return n;
}

// Tutorials in a row, left by the portal and by quitting: every sprite goes
// back, the flag and the text are cleared, the profile stays legal, and each
// starts at step 1 with the arrow's swing carried on.
TEST_F(TutorialWalk, TutorialsInARowLeaveNothingBehind) {
    ASSERT_TRUE(h.start());
    h.step();
    ASSERT_TRUE(h.stepUntil([&] { return h.manager().fadeState == FadeIdle; }, 900));
    ASSERT_TRUE(h.switchTo(ScreenIdMainMenu));
    h.play(10);
    const int menuSprites = poolInUse();
    testing::internal::CaptureStdout();
    for (int round = 0; round < 4; ++round) {
        const float bob = tut().arrowBobTimer;
        const bool up = tut().arrowBobUp;
        ASSERT_TRUE(enterTutorial(h)) << round;
        EXPECT_EQ(tut().tutorialStep, 1) << round;
        if (round > 0) {
            // The swing went on from where the last one stopped.
            EXPECT_TRUE(tut().arrowBobUp != up || tut().arrowBobTimer < bob) << round;
        }
        Hands hands(h);
        if (round % 2 == 0) {
            // By the portal: the last step, the hero on the portal's spot.
            enterTutorialStep(kTutorialLastStep);
            hero().sprite->x = 2368.0f;
            hero().sprite->y = -1312.0f;
            ASSERT_TRUE(h.stepUntil([] { return gameWorld().gameEndState == GameWon; }, 300)) << round;
            ASSERT_TRUE(leaveByEndPanel(h)) << round;
        } else {
            // By quitting: Escape, the quit page, OK.
            hands.tap(vk::Escape);
            ASSERT_EQ(menuPage(), MenuMain);
            // The world and the tutorial stand still while a page is open.
            const float time = gameWorld().gameTime, swing = tut().tutorialArrow->offsetY;
            hands.frame(30);
            EXPECT_FLOAT_EQ(gameWorld().gameTime, time);
            EXPECT_FLOAT_EQ(tut().tutorialArrow->offsetY, swing);
            showInGameMenuPage(MenuQuit);
            hands.tap(vk::Return);
            ASSERT_TRUE(h.stepUntil(
                [&] { return h.currentScreenId() == ScreenIdMainMenu && h.manager().fadeState == FadeIdle; }, 600))
                << round;
        }
        h.play(10);
        expectTutorialGone();
        EXPECT_EQ(poolInUse(), menuSprites) << round;
        EXPECT_EQ(enemyList().size(), 0u);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Illegal profile detected"), std::string::npos);
}

}  // namespace
