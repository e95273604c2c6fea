/*
 * Checks announcements from the call or packet that creates them to the text drawn for them. The
 * fixture catches outgoing packets in sent and drawn texts in log, so a test calls announce() or
 * receive(), ages the list with updateAnnouncements() and compares what drawn() returns. The list,
 * the hooks and the draw service are global and are cleared before and after a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Services.h"
#include "game/Announcements.h"
#include "game/GameScreenDraw.h"
#include "platform/Graphics.h"
#include "unit/engine/TextLog.h"
#include "unit/net/NetFixture.h"
#include "world/Hooks.h"

namespace {

using testdraw::Text;
using testdraw::TextLog;

class AnnouncementTest : public NetTest {
protected:
    TextLog log;
    std::vector<GamePacket> sent;

    void SetUp() override {
        NetTest::SetUp();
        clearAnnouncements();
        setGameDrawService(&log);
        worldHooks().reset();
        worldHooks().sendToPeers = [this](const GamePacket& p) { sent.push_back(p); };
    }
    void TearDown() override {
        clearAnnouncements();
        // The service points at log, a member of this fixture, so it is unhooked before the
        // fixture goes.
        setGameDrawService(nullptr);
        worldHooks().reset();
        NetTest::TearDown();
    }
    std::vector<std::string> drawn() {
        log.texts.clear();
        drawAnnouncements();
        std::vector<std::string> out;
        for (const Text& t : log.texts) out.push_back(t.text);
        return out;
    }
    void receive(int32_t room, const AnnouncementMsg& m) { deliver(makeGamePacket(room, m)); }
};

using Texts = std::vector<std::string>;

TEST_F(AnnouncementTest, ShowsCentredWhileTimeLastsAndSendsOnce) {
    announce("5...", 1.0f, 150.0f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, static_cast<int32_t>(PacketType::Announcement));
    EXPECT_EQ(sent[0].roomId, kRoom);
    std::optional<AnnouncementMsg> m = decodeAnnouncement(sent[0]);
    ASSERT_TRUE(m);
    // The extra parentheses keep the macro from splitting the braces at their commas. The fields
    // run time, x, y, colour, font, alignment, text.
    EXPECT_EQ(*m, (AnnouncementMsg{1.0f, 0.0f, 150.0f, 0xFFFF8002u, 1, 2, "5..."}));

    // Two halves add up to exactly 1.0 in floats, so the second update lands on time 0 and not
    // merely near it.
    updateAnnouncements(0.5f);
    ASSERT_EQ(drawn(), Texts{"5..."});
    const Text& t = log.texts[0];
    EXPECT_EQ(t.font, 1);
    EXPECT_EQ(t.colour, 0xFFFF8002u);
    EXPECT_EQ(t.x, 512);
    // A positive y offset moves the text up: 384 - 150 = 234.
    EXPECT_EQ(t.y, 234);
    EXPECT_EQ(t.align, plat::AlignCenter | plat::AlignVCenter);

    updateAnnouncements(0.5f);  // time 0: no longer shown, and gone
    EXPECT_TRUE(drawn().empty());
    EXPECT_TRUE(announcementState().announcements.empty());
}

TEST_F(AnnouncementTest, ReceivedRecordsOfThisRoomOnly) {
    receive(kRoom, {2.0f, 10.0f, 0.0f, 0xFF00FF00u, 3, 1, "here"});
    receive(kRoom + 1, {2.0f, 0.0f, 0.0f, 0xFF00FF00u, 3, 1, "elsewhere"});
    receive(kRoom, {0.0f, 0.0f, 0.0f, 0xFF00FF00u, 3, 1, "already over"});
    updateAnnouncements(0.1f);
    EXPECT_EQ(drawn(), Texts{"here"});
    EXPECT_EQ(log.texts[0].x, 522);
    EXPECT_EQ(log.texts[0].font, 3);
    EXPECT_EQ(log.texts[0].align, plat::AlignRight | plat::AlignVCenter);
    EXPECT_TRUE(sent.empty());  // nothing goes back out
}

TEST_F(AnnouncementTest, LongTextsAreCutTo115Characters) {
    const std::string longText(116, 'a');
    // One character over the limit; the packet and the local list must both hold the cut text.
    announce(longText, 1.0f, 0.0f);
    EXPECT_EQ(decodeAnnouncement(sent[0])->text, std::string(115, 'a'));
    EXPECT_EQ(drawn(), Texts{std::string(115, 'a')});
}

TEST_F(AnnouncementTest, AnExpiryLeavesTheOthersDrawnInTheSamePass) {
    announce("first", 0.5f, 0.0f);
    announce("second", 2.0f, 0.0f);
    announce("third", 2.0f, 0.0f);
    EXPECT_EQ(drawn(), (Texts{"first", "second", "third"}));  // the later over the earlier
    updateAnnouncements(0.5f);
    EXPECT_EQ(drawn(), (Texts{"second", "third"}));
    clearAnnouncements();
    EXPECT_TRUE(drawn().empty());
}

TEST_F(AnnouncementTest, AFloodKeepsOnlyTheNewest32) {
    // Forty arrive and 32 stay, so 0 to 7 are dropped from the front. The huge time keeps them
    // from expiring first.
    for (int i = 0; i < 40; ++i) receive(kRoom, {1e9f, 0.0f, 0.0f, 0xFFFFFFFFu, 1, 2, std::to_string(i)});
    updateAnnouncements(0.0f);
    const auto& list = announcementState().announcements;
    ASSERT_EQ(list.size(), kMaxAnnouncements);
    EXPECT_EQ(list.front().text, "8");
    EXPECT_EQ(list.back().text, "39");
}

TEST_F(AnnouncementTest, FarOffsetsStayFarOffscreen) {
    Announcement a;
    // Converting a float this large to int is undefined in C++, so the placement has to limit it
    // first.
    a.x = 3.0e38f;
    a.y = -3.0e38f;
    const AnnouncementPlacement p = placeAnnouncement(a);
    EXPECT_GT(p.x, 100000);
    EXPECT_GT(p.y, 100000);
    a.x = -10.7f;  // cut toward zero
    // 512 - 10.7 = 501.3 becomes 501; cutting the offset before adding it would give 502.
    EXPECT_EQ(placeAnnouncement(a).x, 501);
}

}  // namespace
