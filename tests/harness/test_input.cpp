// The local player's keys and mouse in a running game, headless: the casts
// that leave at the key press, the cooldowns, move orders, and the bar they
// move on the host and on a client.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "combat/Casting.h"
#include "engine/InputState.h"
#include "game/GameWorld.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
#include "harness/lib/GameHarness.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "frontend/ScreenMainMenu.h"
#include "platform/Window.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/LivingThings.h"
#include "world/Trap.h"

namespace {

namespace vk = plat::vk;
using harness::GameHarness;
using harness::GameSetup;

// All four classes are filled in first and the local slot is overwritten afterwards, so localClass
// wins in whichever slot is local: room(2, 0, Mage) gives Mage, Healer, Gunner, Mage. localSlot
// indexes that table, so it must stay within 0 to 3.
GameSetup room(int players, int localSlot, int localClass = Knight) {
    GameSetup s;
    s.players = players;
    s.localSlot = localSlot;
    s.classes = {Knight, Healer, Gunner, Mage};
    s.classes[static_cast<size_t>(localSlot)] = localClass;
    return s;
}

// Each test enters a game, places the mouse, clears the log of sent packets and then plays single
// frames at 60 per second. Results are read from the live state or from the packets sent since
// that clear. The counts are absolute, so clearSent has to come before the action under test.
class InputGame : public ::testing::Test {
protected:
    GameHarness h;
    // quickCast() refers to a setting that outlives the fixture, so a test that turned it on would
    // change what Q does in the next one.
    void TearDown() override { quickCast() = false; }

    // Valid only once enterGame has succeeded; before that there is no local hero to refer to.
    Human& hero() { return *h.game()->localHero; }
    // The mouse at a back-buffer pixel, rolled into the input state.
    Vec2 pointAt(float px, float py, unsigned buttons = 0) {
        h.mouse(px, py, buttons);
        h.play(1);
        return inputState().mouseWorldPos;
    }
    // Costs two frames, one with the key down and one with it up, which the cooldown arithmetic of
    // the tests counts on.
    void tap(int key) {
        h.keyDown(key);
        h.play(1);
        h.keyUp(key);
        h.play(1);
    }
    // Rebuilt from the log on every call, so the result covers everything since the last
    // clearSent. Packets that fail to decode drop out silently.
    std::vector<CastRecord> casts() const {
        std::vector<CastRecord> out;
        // The level's traps cast too: only the players' casts count here.
        for (const GamePacket& p : h.sentOfType(PacketType::SkillCast))
            if (auto r = decodeSkillCast(p); r && r->casterId != kTrapCasterId) out.push_back(*r);
        return out;
    }
    int castsOf(int skillId) const {
        int n = 0;
        for (const CastRecord& r : casts()) n += r.skillId == skillId;
        return n;
    }
    std::vector<float> balanceSyncs() const {
        std::vector<float> out;
        for (const GamePacket& p : h.sentOfType(PacketType::BalanceSync))
            if (auto m = decodeBalanceSync(p)) out.push_back(m->balanceValue);
        return out;
    }
};

TEST_F(InputGame, HostsHookLeavesAtThePressTakesTheBarToBlackAndSyncsIt) {
    quickCast() = true;
    ASSERT_TRUE(h.enterGame(room(2, 0)));
    const Vec2 m = pointAt(700, 300);
    const Vec2 at = hero().getPosition();
    // Position and mouse are read before the press, as the expected cast is computed from them.
    h.clearSent();
    h.keyDown(vk::letter('Q'));
    h.play(1);
    h.keyUp(vk::letter('Q'));
    // Read before any frame runs with the key up, so a cast found here left on the press and not
    // on the release.
    const std::vector<CastRecord> sent = casts();
    ASSERT_EQ(sent.size(), 1u);
    const CastRecord& r = sent[0];
    EXPECT_EQ(r.skillId, 34);
    EXPECT_EQ(r.casterId, 0);
    EXPECT_EQ(r.targetId, 0);
    EXPECT_FLOAT_EQ(r.x, at.x);
    EXPECT_FLOAT_EQ(r.y, at.y);
    // The direction is the full offset from hero to mouse, not a unit vector.
    EXPECT_FLOAT_EQ(r.dx, m.x - at.x);
    EXPECT_FLOAT_EQ(r.dy, m.y - at.y);
    EXPECT_FLOAT_EQ(r.power, hero().damage);
    EXPECT_FLOAT_EQ(barState().balanceValue, 50.0f);  // the Hook waits out its cast motion

    h.play(20);  // 0.3 s of cast time
    EXPECT_NEAR(barState().balanceValue, 34.0f, 0.4f);  // less what drifted since
    ASSERT_EQ(balanceSyncs().size(), 1u);
    // Exact, unlike the bar above: the packet carries the value at the moment of the change, 50 -
    // 16 = 34, while the bar has drifted for a few frames since.
    EXPECT_FLOAT_EQ(balanceSyncs()[0], 34.0f);
    ASSERT_FALSE(barState().modeNotices.empty());
    EXPECT_EQ(barState().modeNotices.back().text, "Changed to BLACK TS");

    // No second Hook for 8 s, however often Q goes down.
    for (int i = 0; i < 225; ++i) tap(vk::letter('Q'));  // to 7.83 s after the first
    EXPECT_EQ(castsOf(34), 1);
    // The 20 frames and 225 taps make 470 frames, or 7.83 s; 12 more make 482, or 8.03 s, just
    // past the cooldown.
    h.play(12);
    tap(vk::letter('Q'));
    EXPECT_EQ(castsOf(34), 2);
}

TEST_F(InputGame, WithQuickCastOffQArmsAndTheHeldLeftButtonCastsInsteadOfAnAttack) {
    quickCast() = false;
    ASSERT_TRUE(h.enterGame(room(2, 1)));
    pointAt(650, 500);
    h.clearSent();
    tap(vk::letter('Q'));
    EXPECT_TRUE(casts().empty());
    // Q only arms the first skill here; no packet leaves until the mouse button is used.
    EXPECT_EQ(h.game()->armedSkill, 1);
    h.mouse(620, 420, plat::MouseLeft);
    h.play(1);  // pressed
    EXPECT_TRUE(casts().empty());
    const Vec2 m = inputState().mouseWorldPos;
    // Taken between the press frame and the held frame, since the cast starts from where the hero
    // stands then.
    const Vec2 at = hero().getPosition();
    h.play(1);  // held: the Hook toward the mouse of this frame, and nothing else
    ASSERT_EQ(casts().size(), 1u);
    EXPECT_EQ(casts()[0].skillId, 34);
    EXPECT_EQ(casts()[0].casterId, 1);
    EXPECT_EQ(casts()[0].targetId, 1);
    EXPECT_FLOAT_EQ(casts()[0].dx, m.x - at.x);
    EXPECT_FLOAT_EQ(casts()[0].dy, m.y - at.y);
    // A Knight attacks about every 33 frames, so 60 frames would show at least one attack if the
    // held button still counted.
    h.play(60);  // still held: the press belonged to the skill, no attacks follow
    EXPECT_EQ(casts().size(), 1u);
}

TEST_F(InputGame, MageShieldThenItsReleaseWithEightSeconds) {
    quickCast() = true;
    ASSERT_TRUE(h.enterGame(room(2, 0, Mage)));
    pointAt(600, 300);
    h.clearSent();
    tap(vk::letter('E'));
    ASSERT_EQ(casts().size(), 1u);
    EXPECT_EQ(casts()[0].skillId, 50);
    EXPECT_FLOAT_EQ(casts()[0].power, 1.0f);
    // The shield itself starts no cooldown; otherwise the second E could not send the release,
    // skill 51, which is what starts the 8 s.
    EXPECT_TRUE(isCooldownReady(CooldownE));
    h.play(30);
    tap(vk::letter('E'));
    ASSERT_EQ(casts().size(), 2u);
    EXPECT_EQ(casts()[1].skillId, 51);
    EXPECT_NEAR(castingState().cooldownMaximum[CooldownE], 8.0f, 1e-6f);
    EXPECT_GT(castingState().cooldownRemaining[CooldownE], 7.9f);
}

TEST_F(InputGame, SpacePingsAtTheMouseButNotWhileTyping) {
    ASSERT_TRUE(h.enterGame(room(2, 0)));
    const Vec2 m = pointAt(300, 200);
    h.clearSent();
    tap(vk::Space);
    ASSERT_EQ(casts().size(), 1u);
    EXPECT_EQ(casts()[0].skillId, 83);
    EXPECT_FLOAT_EQ(casts()[0].x, m.x);
    // For a ping dy holds the absolute world y of the mouse, not an offset from the hero as for
    // the Hook.
    EXPECT_FLOAT_EQ(casts()[0].dy, m.y);
    tap(vk::Return);  // opens the chat box
    ASSERT_TRUE(chatConsole().chatBoxShown);
    tap(vk::Space);
    // Still one, the ping from before the chat box opened, as the log was not cleared in between.
    EXPECT_EQ(casts().size(), 1u);
}

TEST_F(InputGame, TableBuiltKnightAttacksEveryFiftyFiveHundredths) {
    ASSERT_TRUE(h.enterGame(room(2, 0)));
    pointAt(700, 380);
    h.clearSent();
    h.mouse(700, 380, plat::MouseLeft);
    std::vector<int> frames;
    for (int f = 0; f < 150; ++f) {
        const int before = castsOf(0);
        // Skill 0 is the basic attack. A rise in the count marks the frame on which one left.
        h.play(1);
        if (castsOf(0) > before) frames.push_back(f);
    }
    h.mouse(700, 380, 0);
    ASSERT_GE(frames.size(), 3u);
    // 0.55 s at 60 frames per second is 33 frames, with one frame of slack for rounding.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_NEAR(frames[i] - frames[i - 1], 33, 1) << i;
}

TEST_F(InputGame, HeldRightButtonSendsAMoveEveryFifteenHundredthsAndAClickNone) {
    ASSERT_TRUE(h.enterGame(room(2, 0)));
    pointAt(800, 300);
    // HeroStates of the next frames, less the periodic one (its timer restarts).
    const auto moveOrders = [&](int frames) {
        int n = 0;
        for (int f = 0; f < frames; ++f) {
            h.clearSent();
            const float before = h.game()->stateSendTimer;
            h.play(1);
            n += static_cast<int>(h.sentOfType(PacketType::HeroState).size());
            // A timer higher than before the frame means the periodic state was sent and the timer
            // restarted, so that packet is no move order.
            if (h.game()->stateSendTimer > before) --n;
        }
        return n;
    };
    h.mouse(800, 300, plat::MouseRight);
    int click = moveOrders(1);
    h.mouse(800, 300, 0);
    // The 30 frames after the release span more than three 0.15 s intervals, so a late order would
    // show.
    click += moveOrders(30);
    EXPECT_EQ(click, 0);  // one frame of the button
    h.mouse(800, 300, plat::MouseRight);
    const int held = moveOrders(61);  // the press, then one second held
    // One second divided by 0.15 s is 6.67, hence six or seven orders.
    EXPECT_GE(held, 6);
    EXPECT_LE(held, 7);
    h.mouse(800, 300, 0);
    h.play(1);
}

TEST_F(InputGame, ClientsHookMovesItsCopyAndTheHostsSyncSetsIt) {
    quickCast() = true;
    ASSERT_TRUE(h.enterGame(room(3, 1)));
    pointAt(300, 300);
    h.clearSent();
    tap(vk::letter('Q'));
    h.play(20);
    EXPECT_NEAR(barState().balanceValue, 34.0f, 0.4f);
    EXPECT_TRUE(balanceSyncs().empty());  // only the host sends the value
    ASSERT_FALSE(barState().modeNotices.empty());
    EXPECT_EQ(barState().modeNotices.back().text, "Changed to BLACK TS");

    h.injectFrom(2, makeGamePacket(h.setup.roomId, BalanceSyncMsg{90.0f}));  // not the host
    h.play(1);
    // Slot 2's value of 90 was ignored; the bar is still near 34.
    EXPECT_LT(barState().balanceValue, 40.0f);
    h.injectFrom(0, makeGamePacket(h.setup.roomId, BalanceSyncMsg{34.0f}));
    h.play(1);
    EXPECT_NEAR(barState().balanceValue, 34.0f + 1.0f / 60.0f, 1e-3f);  // then one frame of drift
}

TEST_F(InputGame, TheBarDriftsBackIntoTheNeutralBandUnsent) {
    ASSERT_TRUE(h.enterGame(room(2, 0)));
    setBalance(53.0f);
    h.clearSent();
    h.play(60);
    // One unit per second toward the middle: 53 becomes 52 after 60 frames.
    EXPECT_NEAR(barState().balanceValue, 52.0f, 0.05f);
    h.play(120);
    EXPECT_GE(barState().balanceValue, 49.5f);
    EXPECT_LE(barState().balanceValue, 50.5f);
    setBalance(47.0f);
    // Four seconds at that rate would carry 47 to 51, so ending inside the band shows that the
    // drift stops there.
    h.play(240);
    EXPECT_GE(barState().balanceValue, 49.5f);
    EXPECT_LE(barState().balanceValue, 50.5f);
    EXPECT_TRUE(balanceSyncs().empty());
}

// The smallest living thing that can be hit: an enemy that does nothing and differs from another
// only in its colour, so any difference in damage comes from the bar.
class Coloured : public LivingThings {
public:
    explicit Coloured(int colour) : colour_(colour) { isEnemy = 1; }
    void update(float) override {}
    int getAffinity() const override { return colour_; }

private:
    int colour_;
};

TEST_F(InputGame, TheLiveBarDecidesWhichColourTakesDamage) {
    ASSERT_TRUE(h.enterGame(room(2, 0)));
    Coloured black(AffinityBlack), white(AffinityWhite);
    struct Case {
        float bar, black, white;
    };
    // The band's edges already count as coloured: at 49.5 black takes the full 10 and at 50.5
    // white does, while at 50 neither is hurt.
    for (const Case c : {Case{49.5f, 10, 0}, Case{50.0f, 0, 0}, Case{50.5f, 0, 10}, Case{34.0f, 10, 0}}) {
        setBalance(c.bar);
        EXPECT_FLOAT_EQ(black.adjustIncomingDamage(10), c.black) << c.bar;
        EXPECT_FLOAT_EQ(white.adjustIncomingDamage(10), c.white) << c.bar;
    }
}

}  // namespace
