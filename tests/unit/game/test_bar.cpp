/*
 * Checks the balance bar, a value from 0 to 100 with a black side below the middle and a white
 * side above it. Values enter through setBalance(), setBalanceAndSync() or queued packets, and
 * updateBar() then moves the displayed value, marker, glow and flash after them. Bar, transport,
 * room and hooks are global, so the fixture clears them before building the bar and again after
 * destroying it. Tests often write barState() directly to start from an exact value, which posts
 * no notice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "game/GameHooks.h"
#include "game/TessarandelBar.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "engine/Services.h"
#include "game/GameScreenDraw.h"
#include "world/Hooks.h"

namespace {

constexpr int32_t kRoom = 77;
constexpr const char* kHostAddress = "10.1.0.1";
constexpr float kFrame = 1.0f / 60.0f;

struct SentText {
    int font;
    std::string text;
    int x, y;
    uint32_t colour;
    unsigned align;
};

class BarTest : public ::testing::Test {
protected:
    std::vector<GamePacket> sent;
    // Read by the tutorialActive hook at each call, so a test can switch it midway. While it is
    // true the value does not drift and no notices are posted.
    bool tutorial = false;

    static void resetAll() {
        barState().reset();
        transport().reset();
        roomState().reset();
        worldHooks().reset();
        gameHooks().reset();
        setGameDrawService(nullptr);
    }
    void SetUp() override {
        // buildBar() takes its sprites from the pool, so the pool is set up first. resetAll() has
        // to precede the hooks because it clears them.
        initSpritePool();
        buildAnimationTable();
        resetAll();
        roomState().roomId = kRoom;
        worldHooks().sendToPeers = [this](const GamePacket& p) { sent.push_back(p); };
        // Looks the slot up on each call, so a test that changes roomState() changes who is local
        // at once.
        worldHooks().localSlot = [] { return roomState().localSlot; };
        gameHooks().tutorialActive = [this] { return tutorial; };
        buildBar();
    }
    void TearDown() override {
        // The sprites go back to the pool while barState() still points at them; after resetAll()
        // the pointers would be gone.
        destroyBar();
        removeBarHooks();
        resetAll();
    }

    // Puts the packet straight into the receive queue under its lock, with a sender address of the
    // test's choice, so no socket is involved.
    static void queueBalanceSync(float value, const char* from, int32_t room = kRoom) {
        TransportState& t = transport();
        std::lock_guard<std::mutex> lock(t.queueMutex);
        t.queues[static_cast<size_t>(PacketType::BalanceSync)].push_back(
            {makeGamePacket(room, BalanceSyncMsg{value}), from});
    }
    // A client in slot 1 of a room whose host sits at kHostAddress.
    static void beClient() {
        occupySlot(0, kHostAddress);
        occupySlot(1, "10.1.0.2");
        roomState().localSlot = 1;
    }
    static std::vector<std::string> noticeTexts() {
        std::vector<std::string> out;
        for (const ModeNotice& n : barState().modeNotices) out.push_back(n.text);
        return out;
    }
    static void frames(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) updateBar(kFrame);
    }
};

TEST_F(BarTest, SetterPostsANoticeWhenTheValueCrossesIntoASideAndClamps) {
    struct Case {
        float from, to;
        const char* notice;  // "" none
        float stored;
    };
    // A value counts as white from 50.5 up and as black from 49.5 down, with a neutral band
    // between. 49 to 50.4 stops inside the band and stays silent, and 50.5 to 70 was white
    // already. The limits 0 and 100 apply before storing, so 120 is kept as 100.
    const Case cases[] = {
        {50.0f, 50.5f, "Changed to WHITE TS", 50.5f}, {49.0f, 50.4f, "", 50.4f},
        {51.0f, 49.5f, "Changed to BLACK TS", 49.5f}, {40.0f, 120.0f, "Changed to WHITE TS", 100.0f},
        {60.0f, -5.0f, "Changed to BLACK TS", 0.0f},  {50.5f, 70.0f, "", 70.0f},
        {49.5f, 20.0f, "", 20.0f},
    };
    for (const Case& c : cases) {
        clearModeNotices();
        barState().balanceValue = c.from;
        barState().balanceMarker->scaleX = 1.0f;
        setBalance(c.to);
        EXPECT_FLOAT_EQ(barState().balanceValue, c.stored) << c.from << " -> " << c.to;
        const std::vector<std::string> want = *c.notice ? std::vector<std::string>{c.notice}
                                                         : std::vector<std::string>{};
        EXPECT_EQ(noticeTexts(), want) << c.from << " -> " << c.to;
        EXPECT_FLOAT_EQ(barState().balanceMarker->scaleX, 1.3f);  // every call pulses
    }
    EXPECT_TRUE(sent.empty());  // the local setter sends nothing
}

TEST_F(BarTest, HostSetterSendsTheClampedValueOfItsRoom) {
    setBalanceAndSync(34.0f);
    setBalanceAndSync(130.0f);
    // NaN compares false with both limits, so clamping alone would let it through; it must be
    // turned away before it is stored.
    setBalanceAndSync(NAN);  // no number: nothing moves, nothing goes out
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].roomId, kRoom);
    EXPECT_FLOAT_EQ(decodeBalanceSync(sent[0])->balanceValue, 34.0f);
    EXPECT_FLOAT_EQ(decodeBalanceSync(sent[1])->balanceValue, 100.0f);
    EXPECT_FLOAT_EQ(barState().balanceValue, 100.0f);
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"Changed to BLACK TS", "Changed to WHITE TS"}));
}

TEST_F(BarTest, ADisabledBarIgnoresBothSetters) {
    barState().barEnabled = false;
    setBalance(10.0f);
    setBalanceAndSync(90.0f);
    EXPECT_FLOAT_EQ(barState().balanceValue, 50.0f);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(barState().modeNotices.empty());
}

TEST_F(BarTest, DriftReturnsToTheNeutralBandWithoutNoticeOrMessage) {
    struct Case {
        float from, seconds, expected;
    };
    const Case cases[] = {
        {50.6f, 0.2f, 50.4f},   // drops only while above 50.5, then stops inside
        {53.0f, 2.0f, 51.0f},   // one unit a second
        {45.0f, 10.0f, 49.5f},  // rises until it is no longer below 49.5
        {50.0f, 3.0f, 50.0f},   // neutral stays
    };
    for (const Case& c : cases) {
        barState().balanceValue = c.from;
        clearModeNotices();
        // Steps of a tenth of a second at one unit a second move the value by 0.1. Whether 50.6 -
        // 0.1 still counts as above 50.5 depends on float rounding, hence the tolerance of one
        // step plus a little.
        for (int i = 0; i < static_cast<int>(std::lround(c.seconds / 0.1f)); ++i) driftBalance(0.1f);
        EXPECT_NEAR(barState().balanceValue, c.expected, 0.11f) << c.from;
        EXPECT_GE(barState().balanceValue, 49.4f);
        EXPECT_TRUE(barState().modeNotices.empty());
    }
    EXPECT_TRUE(sent.empty());
    tutorial = true;
    barState().balanceValue = 60.0f;
    driftBalance(1.0f);
    EXPECT_FLOAT_EQ(barState().balanceValue, 60.0f);
}

TEST_F(BarTest, ClientsTakeBalanceSyncOnlyFromTheHostsAddressInTheirRoom) {
    beClient();
    queueBalanceSync(20.0f, "10.1.0.9");         // not the host's address
    queueBalanceSync(21.0f, kHostAddress, 5);    // another room
    queueBalanceSync(34.0f, kHostAddress);
    receiveBalanceSync();
    EXPECT_FLOAT_EQ(barState().balanceValue, 34.0f);
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{"Changed to BLACK TS"});
    // A receive empties the queue, refused packets included, so they cannot pile up or be taken
    // later.
    EXPECT_EQ(packetQueueSize(static_cast<int>(PacketType::BalanceSync)), 0u);

    roomState().localSlot = 0;  // the host owns the value and drops them all
    queueBalanceSync(80.0f, kHostAddress);
    receiveBalanceSync();
    EXPECT_FLOAT_EQ(barState().balanceValue, 34.0f);
    EXPECT_EQ(packetQueueSize(static_cast<int>(PacketType::BalanceSync)), 0u);
}

TEST_F(BarTest, NoticeFeedKeepsFourAndAgesOneOutPerFrame) {
    // Pushes white, black, white, black, white; the fifth forces the oldest out, which leaves a
    // black one in front.
    for (int i = 0; i < 5; ++i) pushModeNotice(i % 2 == 0);
    ASSERT_EQ(barState().modeNotices.size(), 4u);
    EXPECT_FALSE(barState().modeNotices.front().white);  // the first (white) one went
    const ModeNotice& n = barState().modeNotices.front();
    EXPECT_EQ(n.player, 0);
    EXPECT_EQ(n.colour, 0xFFFF0101u);
    EXPECT_FLOAT_EQ(n.life, 4.0f);

    updateModeNotices(3.9f);
    EXPECT_EQ(barState().modeNotices.size(), 4u);
    // 3.9 + 0.2 passes the 4 s life of all four, yet a call removes just the front notice. Even a
    // zero-length update then removes the next.
    updateModeNotices(0.2f);  // all four expired: one leaves per frame
    EXPECT_EQ(barState().modeNotices.size(), 3u);
    updateModeNotices(0.0f);
    EXPECT_EQ(barState().modeNotices.size(), 2u);

    clearModeNotices();
    tutorial = true;
    pushModeNotice(true);
    setBalance(10.0f);
    EXPECT_TRUE(barState().modeNotices.empty());
}

TEST_F(BarTest, NoticesAreDrawnRightAlignedWithFourShadows) {
    struct TextLog : DrawService {
        std::vector<SentText> texts;
        bool initGraphics(bool) override { return true; }
        void releaseGraphics(bool) override {}
        void drawSprites(const std::vector<Sprite*>&) override {}
        void drawText(int font, const std::string& t, int x, int y, uint32_t c, unsigned a) override {
            texts.push_back({font, t, x, y, c, a});
        }
    } log;
    std::vector<SentText>& texts = log.texts;
    setGameDrawService(&log);
    pushModeNotice(false);
    pushModeNotice(true);
    drawModeNotices();
    ASSERT_EQ(texts.size(), 10u);
    // Two notices of five texts: four shadows one pixel off diagonally, then the text itself, last
    // so that it lies on top. The second notice sits 25 pixels lower (55, then 80). The third
    // number picks shadow (0) or text (1) in colours.
    const int want[10][3] = {{953, 54, 0}, {955, 56, 0}, {955, 54, 0}, {953, 56, 0}, {954, 55, 1},
                             {953, 79, 0}, {955, 81, 0}, {955, 79, 0}, {953, 81, 0}, {954, 80, 1}};
    const uint32_t colours[2][2] = {{0xFFF0F0F0u, 0xFF000000u}, {0xFF202020u, 0xFFFFFFFFu}};
    for (size_t i = 0; i < texts.size(); ++i) {
        const int notice = static_cast<int>(i / 5);
        EXPECT_EQ(texts[i].font, 4);
        EXPECT_EQ(texts[i].align, 6u);  // right, vertically centred
        EXPECT_EQ(texts[i].text, notice == 0 ? "Changed to BLACK TS" : "Changed to WHITE TS");
        EXPECT_EQ(texts[i].x, want[i][0]) << i;
        EXPECT_EQ(texts[i].y, want[i][1]) << i;
        EXPECT_EQ(texts[i].colour, colours[notice][want[i][2]]) << i;
    }
}

TEST_F(BarTest, DisplayedValueFollowsAtAHundredUnitsASecondWithTheMarkerAnimation) {
    tutorial = true;  // no drift
    setBalance(80.0f);
    float t = 0.0f;
    // 30 units at 100 a second take 0.3 s. The exact comparison ends the loop only if the
    // displayed value lands on its target and does not step past it; the time limit keeps a miss
    // from looping forever.
    while (barState().displayedBalance != 80.0f && t < 1.0f) {
        updateBar(kFrame);
        t += kFrame;
        if (barState().displayedBalance != 80.0f) {
            EXPECT_EQ(barState().balanceMarker->animation, 94);
        }
    }
    EXPECT_NEAR(t, 0.3f, 2 * kFrame);
    // The bar falls from 80 toward 49.5: the marker turns to its falling animation.
    barState().balanceValue = 40.0f;
    updateBar(kFrame);
    EXPECT_EQ(barState().balanceMarker->animation, 95);
    EXPECT_LT(barState().displayedBalance, 80.0f);
}

TEST_F(BarTest, MarkerRunsAlongTheBarAndItsPulseDecays) {
    struct Case {
        float value, x;
    };
    // x = 32 + (value - 50) * 4.608, so the ends lie 230.4 to either side of 32. Value and
    // displayed value are set equal so that the marker has nothing to catch up with.
    for (const Case c : {Case{0.0f, 32.0f - 230.4f}, Case{50.0f, 32.0f}, Case{100.0f, 32.0f + 230.4f}}) {
        barState().balanceValue = barState().displayedBalance = c.value;
        tutorial = true;  // no drift
        updateBar(kFrame);
        EXPECT_NEAR(barState().balanceMarker->x, c.x, 1e-3f);
        EXPECT_FLOAT_EQ(barState().balanceMarker->y, -236.0f);
    }
    setBalance(50.0f);
    updateBar(0.05f);
    // The pulse shrinks by 4 per second: 1.3 - 0.2 = 1.1. The next 0.05 s would reach 0.9, so it
    // stops at 1.
    EXPECT_NEAR(barState().balanceMarker->scaleX, 1.1f, 1e-5f);
    updateBar(0.05f);
    EXPECT_FLOAT_EQ(barState().balanceMarker->scaleX, 1.0f);
}

TEST_F(BarTest, GlowFollowsTheSideAndTheFlashMarksACrossingOfFifty) {
    tutorial = true;  // hold the value still
    AnimatedSprite& glow = *barState().balanceGlow;
    AnimatedSprite& flash = *barState().balanceFlash;
    barState().balanceValue = barState().displayedBalance = barState().previousDisplayedBalance = 100.0f;
    updateBar(kFrame);
    EXPECT_EQ(glow.frame, 1);
    EXPECT_NEAR(glow.alpha, 0.891f, 1e-3f);
    EXPECT_FLOAT_EQ(flash.alpha, 0.0f);

    barState().balanceValue = barState().displayedBalance = 50.5f;  // the edge leaves it alone
    updateBar(kFrame);
    EXPECT_NEAR(glow.alpha, 0.891f, 1e-3f);
    barState().balanceValue = barState().displayedBalance = 50.0f;  // inside: fades at 4/s
    updateBar(0.1f);
    EXPECT_NEAR(glow.alpha, 0.491f, 1e-3f);
    EXPECT_FLOAT_EQ(flash.alpha, 0.0f);  // exactly 50 is no crossing

    // A crossing is found by comparing the previous displayed value with the new one, so going
    // from 60 to 0 in one update lights the flash, with frame 0 for the black side.
    barState().previousDisplayedBalance = 60.0f;
    barState().balanceValue = barState().displayedBalance = 0.0f;  // down through 50
    updateBar(0.1f);
    EXPECT_EQ(glow.frame, 0);
    EXPECT_NEAR(glow.alpha, 0.951f, 1e-3f);
    EXPECT_EQ(flash.frame, 0);
    EXPECT_NEAR(flash.alpha, 0.3f, 1e-5f);  // 0.4, then 0.1 s of 1 per second
    updateBar(0.3f);
    EXPECT_FLOAT_EQ(flash.alpha, 0.0f);

    barState().balanceValue = barState().displayedBalance = 60.0f;  // up through 50
    updateBar(0.0f);
    EXPECT_EQ(flash.frame, 1);
    EXPECT_NEAR(flash.alpha, 0.1f, 1e-6f);
}

TEST_F(BarTest, ZonesOfTheValue) {
    struct Case {
        float v;
        BalanceZone zone;
    };
    // A bound belongs to the zone above it: 20 is already ZoneBlack, 45 ZoneNeutral and 55
    // ZoneWhite. These zones are separate from the notice limits, where 45 counts as black.
    for (const Case c : {Case{19.99f, ZoneBlackFar}, Case{20.0f, ZoneBlack}, Case{44.9f, ZoneBlack},
                         Case{45.0f, ZoneNeutral}, Case{55.0f, ZoneWhite}, Case{80.0f, ZoneWhiteFar}})
        EXPECT_EQ(zoneOf(c.v), c.zone) << c.v;
    barState().balanceValue = 10.0f;
    barState().displayedBalance = 90.0f;
    EXPECT_EQ(balanceZone(), ZoneBlackFar);
    EXPECT_EQ(displayedBalanceZone(), ZoneWhiteFar);
}

TEST_F(BarTest, BuildAndDestroyTakeAndGiveBackTheSprites) {
    BarState& b = barState();
    EXPECT_TRUE(b.barEnabled);
    ASSERT_TRUE(b.balanceGlow && b.balanceFlash);
    EXPECT_EQ(b.balanceGlow->texture, 25);
    EXPECT_EQ(b.balanceGlow->layer, 116);
    EXPECT_EQ(b.balanceFlash->texture, 26);
    EXPECT_EQ(b.balanceFlash->layer, 117);
    EXPECT_EQ(b.balanceGlow->cameraFlags, CameraScreen);
    const std::vector<Sprite*> owned = barSprites();
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0]->getLayer(), 107);
    EXPECT_EQ(owned[1]->getFrameWidth(), 64);
    // The pool slot outlives the bar, so the pointer kept here can still be asked after
    // destroyBar() has let the sprite go.
    AnimatedSprite* glow = b.balanceGlow;
    destroyBar();
    EXPECT_FALSE(glow->isInUse());
    EXPECT_TRUE(barSprites().empty());
    EXPECT_TRUE(b.barEnabled);  // until the lobby clears it
    // Setting and updating must work without sprites. TearDown calls destroyBar() again, so that
    // has to cope with a bar already destroyed.
    setBalance(30.0f);          // no sprites: still a working value
    EXPECT_FLOAT_EQ(b.balanceValue, 30.0f);
    updateBar(kFrame);
}

TEST_F(BarTest, HooksReachTheBarUntilTheyAreRemoved) {
    installBarHooks();
    hookSetBalance(34.0f);
    EXPECT_FLOAT_EQ(hookBalanceValue(), 34.0f);
    hookSetBalanceAndSync(70.0f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(barState().balanceValue, 70.0f);
    // From here the getter gives the default 50 and the setter no longer reaches the bar, which
    // keeps its 70.
    removeBarHooks();
    EXPECT_FLOAT_EQ(hookBalanceValue(), 50.0f);  // the world's default again
    hookSetBalance(10.0f);
    EXPECT_FLOAT_EQ(barState().balanceValue, 70.0f);
}

}  // namespace
