/*
 * These tests drive the four-slot player table and the peer table that goes with it, from taking
 * and freeing a slot to the packets built from it. Events enter as direct calls or as delivered
 * heartbeat packets, and updateConnections with a given time step then applies the heartbeats and
 * ages the slots. Results are read back from the slot getters, the shared room state and the
 * packets the fake network recorded. Because a delivered heartbeat takes effect at the next
 * update, a frame has to run between a delivery and its checks.
 */
#include "NetFixture.h"
#include "engine/ShellState.h"

namespace {
int t(PacketType type) { return static_cast<int>(type); }

class SlotsTest : public NetTest {
protected:
    std::vector<std::tuple<std::string, int, uint32_t>> chatLines;
    bool overlayHidden = false;

    // The base set-up runs first, then the table starts empty. The hooks capture this fixture, so
    // a chat line or overlay query during a frame lands in the members above.
    void SetUp() override {
        NetTest::SetUp();
        initPlayerSlots();
        roomState().hooks.addChatLine = [this](const std::string& text, int sender, uint32_t colour) {
            chatLines.emplace_back(text, sender, colour);
        };
        roomState().hooks.waitingOverlayHidden = [this] { return overlayHidden; };
    }
    // The slot comes first here but second in the message, after the ready flag.
    void heartbeat(int slot, bool ready, bool waitOver = false, int32_t room = kRoom) {
        deliver(makeGamePacket(room, HeartbeatMsg{ready, slot, waitOver}));
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) updateConnections(dt);
    }
};
}  // namespace

TEST_F(SlotsTest, OccupyingTakesOnlyAUsableAddress) {
    struct Case {
        const char* address;
        bool taken;
    };
    const Case cases[] = {
        {"192.0.2.7", true},        {"10.1.2.3", true},       {"0.0.0.0", false},
        {"255.255.255.255", false}, {"224.0.0.1", false},     {"192.0.2.300", false},
        {"1.2.3", false},           {"", false},              {"localhost", false},
        {" 192.0.2.7", false},      {"192.0.2.7x", false},    {"0.1.2.3", false},
        // This machine: loopback and its own address (the fake network's 192.0.2.1).
        {"127.0.0.1", false},       {"127.9.9.9", false},     {"192.0.2.1", false},
    };
    for (const Case& c : cases) {
        initPlayerSlots();
        resetPeerSlots();
        EXPECT_EQ(occupySlot(2, c.address), c.taken) << c.address;
        EXPECT_EQ(isSlotUsed(2), c.taken) << c.address;
        EXPECT_EQ(peerSlot(2).active, c.taken) << c.address;
        if (c.taken) {
            EXPECT_EQ(getSlotAddress(2), c.address);
            EXPECT_EQ(peerSlot(2).address, (plat::SocketAddress{ip(c.address), kGamePort}));
            // A newly taken slot may stay silent for 4 seconds.
            EXPECT_FLOAT_EQ(getSlotLiveness(2), 4.0f);
        } else {
            EXPECT_EQ(getSlotAddress(2), "0.0.0.0");
        }
    }
    // Slots run from 0 to 3. An index outside that range is refused by occupySlot, and the getters
    // answer false or an empty string for it.
    EXPECT_FALSE(occupySlot(4, "192.0.2.7"));
    EXPECT_FALSE(occupySlot(-1, "192.0.2.7"));
    EXPECT_FALSE(isSlotUsed(4));
    EXPECT_EQ(getSlotName(7), "");
}

TEST_F(SlotsTest, FreeingKeepsTheNameAndFollowsVoicePeers) {
    // The voice switch is read when a slot is taken: slot 1 gets a voice peer, while slot 2, taken
    // with voice off, gets none.
    voiceState().voiceDisabled = false;
    occupySlot(1, "192.0.2.11");
    setSlotName(1, "Ana");
    setSlotClass(1, 2);
    voiceState().voiceDisabled = true;
    occupySlot(2, "192.0.2.12");  // voice off: no peer
    EXPECT_EQ(voiceState().voiceChat->peers(), (std::vector<std::string>{"192.0.2.11"}));
    EXPECT_EQ(countUsedSlots(), 2);

    freeSlot(1);  // removes the voice peer whether or not voice is on
    EXPECT_FALSE(isSlotUsed(1));
    EXPECT_FALSE(peerSlot(1).active);
    // Name and class stay readable after the slot is freed; the address goes back to 0.0.0.0.
    EXPECT_EQ(getSlotName(1), "Ana");
    EXPECT_EQ(getSlotClass(1), 2);
    EXPECT_EQ(getSlotAddress(1), "0.0.0.0");
    EXPECT_TRUE(voiceState().voiceChat->peers().empty());
}

TEST_F(SlotsTest, HeartbeatsKeepSlotsAliveAndCarryReadiness) {
    occupySlot(1, "192.0.2.11");
    frames(1, 1.0f);
    EXPECT_FLOAT_EQ(getSlotLiveness(1), 3.0f);
    heartbeat(1, true);
    // The refill to 4.0 is not shortened by this frame: 3.0 less 0.5 is 2.5, then the heartbeat
    // sets 4.0. Refilling before ageing would give 3.5.
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(getSlotLiveness(1), 4.0f);
    EXPECT_TRUE(isSlotReady(1));

    // An unused slot's heartbeat refreshes nothing but its ready flag counts.
    heartbeat(3, true);
    frames(1, 0.1f);
    EXPECT_FALSE(isSlotUsed(3));
    EXPECT_FLOAT_EQ(getSlotLiveness(3), 0.0f);
    EXPECT_TRUE(isSlotReady(3));

    // Another room's heartbeat is dropped; a wait-over report is kept.
    heartbeat(1, false, true, kRoom + 1);
    frames(1, 0.1f);
    EXPECT_TRUE(isSlotReady(1));
    EXPECT_FALSE(roomState().peerWaitOver);
    heartbeat(1, false, true);
    frames(1, 0.1f);
    EXPECT_FALSE(isSlotReady(1));
    EXPECT_TRUE(roomState().peerWaitOver);
}

TEST_F(SlotsTest, AHeartbeatNamingNoSlotOnlyReportsItsWaitOver) {
    occupySlot(1, "192.0.2.11");
    heartbeat(2, true);
    frames(1, 0.5f);
    // A copy to compare with. Slot 1 stands at 3.5 s here, so a stray refill to 4.0 by an
    // out-of-range slot number would show.
    const PlayerSlotTable before = roomState().slots;
    for (int32_t slot : {4, 7, 9, -1, -4, INT32_MAX, INT32_MIN}) {
        roomState().peerWaitOver = false;
        heartbeat(slot, false, true);
        // One update takes both heartbeats, and the second, with its flag false, must not clear
        // the wait-over report of the first.
        heartbeat(slot, true, false);
        // A zero step handles the packets without ageing, so liveness can be compared exactly.
        updateConnections(0.0f);
        EXPECT_TRUE(roomState().peerWaitOver) << slot;
        EXPECT_EQ(roomState().slots.used, before.used) << slot;
        EXPECT_EQ(roomState().slots.liveness, before.liveness) << slot;
        EXPECT_EQ(roomState().slots.ready, before.ready) << slot;
        EXPECT_EQ(roomState().roomId, kRoom) << slot;
    }
}

TEST_F(SlotsTest, HeartbeatsLeaveOnceASecondOnlyTowardsPeers) {
    roomState().localSlot = 2;
    roomState().localReady = true;
    roomState().readyWaitTimer = 0.0f;
    // 70 frames are about 1.17 s, longer than the one-second beat, so the silence comes from
    // having no peers. The update itself marks the local slot as used.
    frames(70, 1.0f / 60.0f);  // only the local slot is used: nothing leaves
    EXPECT_TRUE(isSlotUsed(2));
    EXPECT_TRUE(net.sent().empty());

    occupySlot(0, "192.0.2.10");
    occupySlot(3, "192.0.2.13");
    // 122 frames are about 2.03 s, enough for two beats with a little room for rounding.
    frames(122, 1.0f / 60.0f);
    auto beats = sentPackets(t(PacketType::Heartbeat));
    ASSERT_EQ(beats.size(), 4u);  // two beats, each to both peers
    EXPECT_EQ(*decodeHeartbeat(beats[0].first), (HeartbeatMsg{true, 2, true}));
    EXPECT_EQ(beats[0].first.roomId, kRoom);
}

TEST_F(SlotsTest, ASilentPeerIsFreedAfterItsLivenessAndTheHostSaysSo) {
    occupySlot(1, "192.0.2.11");
    occupySlot(2, "192.0.2.12");
    setSlotName(1, "Bo");
    // Slot 1 has 0.1 s left of its 4. The heartbeat below refills slot 2 alone, and two more
    // frames bring slot 1 to 4.1 s of silence.
    frames(39, 0.1f);  // 3.9 s
    EXPECT_TRUE(isSlotUsed(1));
    heartbeat(2, false);
    frames(2, 0.1f);
    EXPECT_FALSE(isSlotUsed(1));
    EXPECT_TRUE(isSlotUsed(2));
    ASSERT_EQ(chatLines.size(), 1u);
    // Sender 4 lies just past the player slots 0 to 3, so the line belongs to no player.
    EXPECT_EQ(chatLines[0], std::make_tuple(std::string("Bo has disconnected!"), 4, 0xFFCCCCCCu));
    auto chats = sentPackets(t(PacketType::Chat));
    ASSERT_EQ(chats.size(), 1u);  // only slot 2 is left to tell
    EXPECT_EQ(chats[0].second.ip, ip("192.0.2.12"));
    EXPECT_EQ(*decodeChat(chats[0].first), (ChatMsg{4, 0xFFCCCCCCu, "Bo has disconnected!"}));

    // A client frees silently.
    roomState().localSlot = 3;
    frames(50, 0.1f);
    EXPECT_FALSE(isSlotUsed(2));
    EXPECT_EQ(chatLines.size(), 1u);
}

TEST_F(SlotsTest, NoSlotIsFreedDuringTheStartGrace) {
    struct Case {
        bool overlayHidden;
        int framesToZero;  // 1/64 s frames
    };
    // With the overlay hidden the grace runs 16 times as fast: 60 frames of 1/64 s take off 60 *
    // 16 / 64 = 15. Steps of 1/64 are exact in binary, so the last frame reaches exactly 0.
    for (Case c : {Case{true, 60}, Case{false, 960}}) {  // 0.9375 s and 15 s
        overlayHidden = c.overlayHidden;
        roomState().connectGrace = 15.0f;
        frames(c.framesToZero - 1, 1.0f / 64.0f);
        EXPECT_GT(roomState().connectGrace, 0.0f);
        frames(1, 1.0f / 64.0f);
        EXPECT_EQ(roomState().connectGrace, 0.0f);
    }

    // Last heard 4.1 s ago while the grace still runs: freed in the frame it ends.
    overlayHidden = false;
    occupySlot(1, "192.0.2.11");
    roomState().connectGrace = 5.0f;
    // 4.1 s is past the 4 s of liveness, but 0.9 s of grace remains and holds the slot.
    frames(41, 0.1f);
    EXPECT_TRUE(isSlotUsed(1));
    roomState().connectGrace = 0.05f;
    frames(1, 0.1f);
    EXPECT_FALSE(isSlotUsed(1));
}

TEST_F(SlotsTest, TheStartRuleSendsGameStartAndArmsTheGrace) {
    roomState().localSlot = 0;
    occupySlot(1, "192.0.2.11");
    // This frame marks the local slot 0 as used, so that the start rule resets its liveness as
    // well. Slot 1 drops to 3.5 s and is then set to 2.0.
    frames(1, 0.5f);
    applyGameStartRule(true);
    auto starts = sentPackets(t(PacketType::GameStart));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].first.roomId, kRoom);
    EXPECT_FLOAT_EQ(getSlotLiveness(0), 2.0f);
    EXPECT_FLOAT_EQ(getSlotLiveness(1), 2.0f);
    EXPECT_FLOAT_EQ(getSlotLiveness(3), 0.0f);  // unused slots stay as they are
    EXPECT_FLOAT_EQ(roomState().connectGrace, 15.0f);

    net.clearSent();
    applyGameStartRule(false);  // a client sends nothing
    EXPECT_TRUE(sentPackets(t(PacketType::GameStart)).empty());
    EXPECT_EQ(countUsedSlots(), 2);
}

TEST_F(SlotsTest, PlayerInfoNeverTakesTheHostOrTheLocalSlot) {
    roomState().localSlot = 2;
    // For a client in slot 2, both the host's slot 0 and its own slot are refused. For the host
    // the two are the same slot.
    const bool clientExpect[] = {false, true, false, true};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(acceptsPlayerInfoSlot(s), clientExpect[s]) << s;
    roomState().localSlot = 0;
    EXPECT_FALSE(acceptsPlayerInfoSlot(0));
    EXPECT_TRUE(acceptsPlayerInfoSlot(1));
    EXPECT_FALSE(acceptsPlayerInfoSlot(4));
    EXPECT_FALSE(acceptsPlayerInfoSlot(-1));
}

TEST_F(SlotsTest, PlayerInfoAndAdvertsAreBroadcastFromTheSlotTable) {
    roomState().localPlayerName = "ThirteenChars";
    roomState().localHeroClass = 3;
    // Adding 0x1000 per slot makes each packed code show which slot it was asked for.
    roomState().hooks.packTalentCode = [](uint32_t code, int slot) { return code + uint32_t(slot) * 0x1000; };
    sendPlayerInfo(77, 2);
    auto info = sentPackets(t(PacketType::PlayerInfo));
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].second, (plat::SocketAddress{plat::kIpv4Broadcast, kGamePort}));
    EXPECT_EQ(info[0].first.roomId, 77);
    // The 13-letter name is cut to 12, and 0x2000 is the mark of slot 2. The room is the argument
    // 77, not the current room.
    EXPECT_EQ(*decodePlayerInfo(info[0].first), (PlayerInfoMsg{2, "ThirteenChar", 3, 0x249 + 0x2000}));

    shellState().LevelByte = 2;
    setSlotName(0, "Host");
    setSlotClass(0, 1);
    occupySlot(2, "192.0.2.12");
    setSlotName(2, "Cy");
    setSlotClass(2, 3);
    sendRoomAdvert(true, "A very long room name");
    auto adverts = sentPackets(t(PacketType::RoomAdvert));
    ASSERT_EQ(adverts.size(), 1u);
    EXPECT_EQ(adverts[0].first.roomId, kRoom);
    RoomAdvertMsg m = *decodeRoomAdvert(adverts[0].first);
    EXPECT_EQ(m.roomName, "A very long ro");
    // The address and used arrays cover slots 1 to 3, so slot 2 sits at index 1. Names, classes
    // and talent codes cover all four slots, with the host at index 0.
    EXPECT_EQ(m.ip, (std::array<std::string, 3>{"0.0.0.0", "192.0.2.12", "0.0.0.0"}));
    EXPECT_EQ(m.LevelByte, 2);
    EXPECT_EQ(m.talentCode, (std::array<uint32_t, 4>{0x249, 0x1249, 0x2249, 0x3249}));
    EXPECT_EQ(m.name, (std::array<std::string, 4>{"Host", "None", "Cy", "None"}));
    EXPECT_EQ(m.heroClass, (std::array<uint8_t, 4>{1, 0, 3, 0}));
    EXPECT_EQ(m.used, (std::array<bool, 3>{false, true, false}));
    EXPECT_TRUE(m.hostUpdate);
}

TEST_F(SlotsTest, InitPlayerSlotsStartsANewTableButKeepsTheRoom) {
    bool fadeCleared = false;
    roomState().hooks.clearScreenFading = [&] { fadeCleared = true; };
    roomState().localSlot = 3;
    roomState().localReady = true;
    roomState().connectGrace = 9;
    shellState().LevelByte = 3;
    occupySlot(1, "192.0.2.11");
    initPlayerSlots();
    EXPECT_TRUE(fadeCleared);
    EXPECT_FALSE(isSlotUsed(1));
    EXPECT_EQ(getSlotName(1), "None");
    EXPECT_FALSE(roomState().localReady);
    EXPECT_EQ(roomState().connectGrace, 0.0f);
    EXPECT_EQ(roomState().readyWaitTimer, 5.0f);
    EXPECT_EQ(shellState().LevelByte, 1);
    // The local slot and the room id outlive the new table, while readiness, grace and level
    // return to their start values.
    EXPECT_EQ(roomState().localSlot, 3);
    EXPECT_EQ(roomState().roomId, kRoom);
}
