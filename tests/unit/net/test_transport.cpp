/*
 * These tests check the packet transport from socket to queue and back, against a fake network
 * that records what is sent. Incoming datagrams pass length, envelope and payload checks, are
 * acknowledged if they carry an id, and wait in one queue per packet type. Outgoing packets go at
 * once to the active peer slots, or sit in a pending list that pumpPendingSends works through as
 * time passes, also taking in the acknowledgements received. Peer slots must therefore be
 * activated before a send can reach anyone.
 */
#include <algorithm>
#include <cstring>

#include "NetFixture.h"
#include "engine/Random.h"

namespace {
int t(PacketType type) { return static_cast<int>(type); }
// An ackId of 0 asks for no acknowledgement. The slot is the message's last field and is checked
// on receipt.
GamePacket heroState(int slot, int32_t ackId = 0) {
    GamePacket p = makeGamePacket(kRoom, HeroStateMsg{1, 2, 0, 0, 0, 0, 1, 2, 100, 0, 0, slot});
    p.ackId = ackId;
    return p;
}
}  // namespace

TEST_F(NetTest, StartUpMakesABroadcastSenderAndAListenerOnTheGamePort) {
    auto sockets = net.sockets();
    // The voice chat object comes first, with its socket on the voice port.
    ASSERT_EQ(sockets.size(), 3u);
    EXPECT_NE(voiceState().voiceChat, nullptr);
    EXPECT_EQ(sockets[0]->localPort(), 9000);
    EXPECT_TRUE(sockets[1]->broadcastEnabled());
    EXPECT_EQ(sockets[1]->localPort(), 0);  // the send socket is bound to no port
    EXPECT_EQ(sockets[2]->localPort(), kGamePort);
    EXPECT_EQ(initNetwork(), 0);            // a second start changes nothing
    EXPECT_EQ(net.sockets().size(), 3u);
}

TEST_F(NetTest, OnlyWholeWellFormedDatagramsAreQueuedWithTheirSender) {
    GamePacket valid = heroState(1);
    PacketBytes b = encodePacket(valid);
    std::vector<uint8_t> whole(b.begin(), b.end());

    std::vector<uint8_t> longer = whole;  // a valid head with more behind it
    longer.resize(200, 0x55);
    deliverBytes(longer);
    deliverBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + 100));  // would reuse stale bytes
    deliverBytes({});
    GamePacket wrongMagic = valid, wrongTrailer = valid, type32 = valid, type31 = valid;
    wrongMagic.magic = 1;
    wrongTrailer.trailer = 1;
    // Types run from 0 to 31, so 32 fails the envelope check and 31 is the highest that passes.
    type32.type = 32;
    type31.type = 31;
    deliver(wrongMagic);
    deliver(wrongTrailer);
    deliver(type32);
    EXPECT_EQ(packetQueueSize(t(PacketType::HeroState)), 0u);
    // The three wrong lengths are 200, 100 and 0 bytes; the three bad envelopes are the magic, the
    // trailer and type 32.
    EXPECT_EQ(messageStats().wrongLength, 3u);
    EXPECT_EQ(messageStats().badEnvelope, 3u);

    deliver(type31);
    EXPECT_EQ(packetQueueSize(31), 1u);
    deliver(valid, "192.0.2.23");
    ASSERT_EQ(packetQueueSize(t(PacketType::HeroState)), 1u);
    QueuedPacket q = popPacket(t(PacketType::HeroState));
    EXPECT_EQ(q.packet, valid);
    EXPECT_EQ(q.address, "192.0.2.23");

    // A payload that breaks its type's rules is not queued either.
    deliver(heroState(7));
    EXPECT_EQ(packetQueueSize(t(PacketType::HeroState)), 0u);
    EXPECT_EQ(messageStats().rejected[t(PacketType::HeroState)], 1u);
}

TEST_F(NetTest, AFullQueueDropsWithoutAcknowledgingAndLeavesOtherTypesAlone) {
    activatePeerSlot(1, ip("192.0.2.11"));
    // 128 packets fill the queue for this type, and their ids 1000 to 1127 are each acknowledged
    // once.
    for (int i = 0; i < 128; ++i) deliver(heroState(1, 1000 + i));
    EXPECT_EQ(packetQueueSize(t(PacketType::HeroState)), 128u);
    EXPECT_EQ(sentPackets(t(PacketType::Ack)).size(), 128u);

    // The packet that finds the queue full must not be acknowledged, or a reliable sender would
    // stop retrying something that was never queued. The last acknowledgement stays 1127.
    deliver(heroState(1, 5000));
    EXPECT_EQ(packetQueueSize(t(PacketType::HeroState)), 128u);
    auto acks = sentPackets(t(PacketType::Ack));
    ASSERT_EQ(acks.size(), 128u);
    EXPECT_EQ(*decodeAck(acks.back().first), AckMsg{1127});

    // Each type has its own queue, so chat still gets in.
    deliver(makeGamePacket(kRoom, ChatMsg{1, 0, "still here"}));
    EXPECT_EQ(packetQueueSize(t(PacketType::Chat)), 1u);
    // The first of the full queue comes out first.
    EXPECT_EQ(popPacket(t(PacketType::HeroState)).packet.ackId, 1000);
}

TEST_F(NetTest, AcknowledgementsGoToEveryActivePeerWithTheLocalRoom) {
    activatePeerSlot(1, ip("192.0.2.11"));
    activatePeerSlot(3, ip("192.0.2.13"));
    GamePacket p = heroState(1, 99);
    p.roomId = 9999;  // no room check at receipt
    deliver(p, "192.0.2.11");
    auto acks = sentPackets(t(PacketType::Ack));
    // One packet gives two acknowledgements, as they go to each active peer and not just to the
    // sender.
    ASSERT_EQ(acks.size(), 2u);
    std::vector<plat::SocketAddress> to{acks[0].second, acks[1].second};
    EXPECT_EQ(to[0], (plat::SocketAddress{ip("192.0.2.11"), kGamePort}));
    EXPECT_EQ(to[1], (plat::SocketAddress{ip("192.0.2.13"), kGamePort}));
    for (auto& [ack, dest] : acks) {
        EXPECT_EQ(ack.roomId, kRoom);
        // The acknowledgement's own id is 0, so it is not acknowledged in turn. The id being
        // confirmed travels in the payload.
        EXPECT_EQ(ack.ackId, 0);
        EXPECT_EQ(decodeAck(ack)->ackId, 99);
    }
    EXPECT_EQ(net.sent()[0].socketId, net.sockets()[1]->id());  // from the send socket
    // Nothing is acknowledged without an id.
    deliver(heroState(1, 0));
    EXPECT_EQ(sentPackets(t(PacketType::Ack)).size(), 2u);
}

TEST_F(NetTest, AReliableSendGoesAtOneToFiveSecondsThenIsDropped) {
    activatePeerSlot(1, ip("192.0.2.11"));
    activatePeerSlot(2, ip("192.0.2.12"));
    // The fixed seed lets the id drawn by sendReliable be worked out again below.
    srand15(3);
    sendReliable(1, heroState(0));
    std::vector<float> times;
    float now = 0;
    // 32 steps of 0.25 s cover 8 s, well past the fifth try, so a sixth would be seen. The steps
    // are exact in binary, which allows the times to be compared for equality.
    for (int frame = 0; frame < 32; ++frame) {
        size_t before = net.sent().size();
        pumpPendingSends(0.25f);
        now += 0.25f;
        for (size_t i = before; i < net.sent().size(); ++i) {
            EXPECT_EQ(net.sent()[i].peer.ip, ip("192.0.2.11"));  // the target alone
            times.push_back(now);
        }
    }
    EXPECT_EQ(times, (std::vector<float>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(transport().pendingSends.empty());
    // Seeding again replays the same first draw, which is the id of the sent packet.
    srand15(3);
    int32_t expectedId = rand15();
    EXPECT_EQ(sentPackets()[0].first.ackId, expectedId);

    // Towards a slot that is not active every try still counts.
    net.clearSent();
    sendReliable(3, heroState(0));
    // 6 s is enough for all five tries. They run out although nothing was sent, so an entry for an
    // absent peer cannot stay in the list for good.
    for (int frame = 0; frame < 24; ++frame) pumpPendingSends(0.25f);
    EXPECT_TRUE(net.sent().empty());
    EXPECT_TRUE(transport().pendingSends.empty());
}

TEST_F(NetTest, AnAckRemovesOnlyTheFirstMatchingEntryOfItsRoom) {
    activatePeerSlot(1, ip("192.0.2.11"));
    srand15(11);
    sendReliable(1, heroState(0));
    sendDelayed(5.0f, heroState(0));  // id 0
    // The same seed gives both reliable entries the same id, with the delayed entry of id 0
    // between them.
    srand15(11);
    sendReliable(2, heroState(0));
    const int32_t id = transport().pendingSends.front().packet.ackId;
    ASSERT_NE(id, 0);
    ASSERT_EQ(transport().pendingSends.back().packet.ackId, id);

    GamePacket otherRoom = makeGamePacket(kRoom + 1, AckMsg{id});
    // An acknowledgement of 0 must not match the delayed entry, whose id is also 0.
    GamePacket ackZero = makeGamePacket(kRoom, AckMsg{0});
    deliver(otherRoom);
    deliver(ackZero);
    // A zero step handles acknowledgements without bringing any retry closer.
    pumpPendingSends(0.0f);
    EXPECT_EQ(transport().pendingSends.size(), 3u);

    deliver(makeGamePacket(kRoom, AckMsg{id}));
    pumpPendingSends(0.0f);
    ASSERT_EQ(transport().pendingSends.size(), 2u);
    // The entry for slot 1 is gone. The delayed one is now in front, and the entry for slot 2 with
    // the same id stays.
    EXPECT_FALSE(transport().pendingSends.front().targeted);
    EXPECT_EQ(transport().pendingSends.back().targetSlot, 2);
    EXPECT_EQ(packetQueueSize(t(PacketType::Ack)), 0u);
}

TEST_F(NetTest, AReliableSendIsAcknowledgedOnlyByItsTargetAndNeverDrawsIdZero) {
    activatePeerSlot(1, ip("192.0.2.11"));
    activatePeerSlot(2, ip("192.0.2.12"));
    srand15(11);
    sendReliable(1, heroState(0));
    const int32_t id = transport().pendingSends.front().packet.ackId;
    ASSERT_NE(id, 0);
    // Another peer of the room, or an address outside it, cannot cancel it.
    for (const char* from : {"192.0.2.12", "198.51.100.7"}) {
        deliver(makeGamePacket(kRoom, AckMsg{id}), from);
        pumpPendingSends(0.0f);
        EXPECT_EQ(transport().pendingSends.size(), 1u) << from;
    }
    deliver(makeGamePacket(kRoom, AckMsg{id}), "192.0.2.11");
    pumpPendingSends(0.0f);
    EXPECT_TRUE(transport().pendingSends.empty());

    // Id 0 means that no acknowledgement is wanted, so a reliable entry carrying it could never be
    // confirmed. Another id has to be used when the draw gives 0.
    srand15(20057);  // the next draw is 0
    sendReliable(2, heroState(0));
    const int32_t drawn = transport().pendingSends.front().packet.ackId;
    EXPECT_NE(drawn, 0);
    deliver(makeGamePacket(kRoom, AckMsg{drawn}), "192.0.2.12");
    pumpPendingSends(0.0f);
    EXPECT_TRUE(transport().pendingSends.empty());
}

TEST_F(NetTest, DelayedSendsGoToThePeersActiveWhenDue) {
    activatePeerSlot(1, ip("192.0.2.11"));
    sendDelayed(0.01f, heroState(0));
    pumpPendingSends(0.016f);  // the frame that made it lasted long enough
    ASSERT_EQ(net.sent().size(), 1u);
    EXPECT_TRUE(transport().pendingSends.empty());

    net.clearSent();
    sendDelayed(0.2f, heroState(0));
    pumpPendingSends(0.1f);
    EXPECT_TRUE(net.sent().empty());
    // The peers change while the packet waits. The receivers are looked up when it falls due, so
    // slot 2 gets it and slot 1, active when it was queued, does not.
    activatePeerSlot(2, ip("192.0.2.12"));
    deactivatePeerSlot(1);
    pumpPendingSends(0.1f);
    ASSERT_EQ(net.sent().size(), 1u);
    EXPECT_EQ(net.sent()[0].peer.ip, ip("192.0.2.12"));
}

TEST_F(NetTest, SendToPeersReachesActiveSlotsAndReportsFailure) {
    EXPECT_TRUE(sendToPeers(heroState(0)));  // no peer: nothing fails
    EXPECT_TRUE(net.sent().empty());
    activatePeerSlot(0, ip("192.0.2.10"));
    activatePeerSlot(2, ip("192.0.2.12"));
    activatePeerSlot(4, ip("192.0.2.14"));  // no such slot
    EXPECT_TRUE(sendToPeers(heroState(1)));
    ASSERT_EQ(net.sent().size(), 2u);
    EXPECT_EQ(net.sent()[0].bytes.size(), kPacketSize);
    EXPECT_EQ(net.sent()[1].peer, (plat::SocketAddress{ip("192.0.2.12"), kGamePort}));
    // The result turns false when the socket refuses the send, unlike the case without peers
    // above, which counts as success.
    net.failSend = true;
    EXPECT_FALSE(sendToPeers(heroState(1)));

    net.failSend = false;
    net.clearSent();
    EXPECT_TRUE(sendBroadcast(makeGamePacket(kRoom, GameStartMsg{})));
    ASSERT_EQ(net.sent().size(), 1u);
    EXPECT_EQ(net.sent()[0].peer, (plat::SocketAddress{plat::kIpv4Broadcast, kGamePort}));

    resetPeerSlots();
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(peerSlot(s).active);
    // A reset clears the address but leaves the game port in place.
    EXPECT_EQ(peerSlot(2).address, (plat::SocketAddress{0, kGamePort}));
}

TEST_F(NetTest, PopOnAnEmptyQueueGivesAZeroPacketAndClearingEmptiesEverything) {
    QueuedPacket q = popPacket(t(PacketType::Chat));
    EXPECT_EQ(q.packet, GamePacket{});
    EXPECT_TRUE(q.address.empty());

    deliver(makeGamePacket(kRoom, HeartbeatMsg{true, 1, false}));
    // The delivered heartbeat is of type 0, so it is the one counted through the out-of-range
    // index.
    EXPECT_EQ(packetQueueSize(-5), 1u);  // outside 0..31 reads type 0
    EXPECT_EQ(popPacket(40).packet.type, 0);

    deliver(makeGamePacket(kRoom, ChatMsg{1, 0, "x"}));
    sendDelayed(1.0f, heroState(0));
    // Clearing covers the pending sends as well as the received packets.
    clearPacketQueues();
    EXPECT_EQ(packetQueueSize(t(PacketType::Chat)), 0u);
    EXPECT_TRUE(transport().pendingSends.empty());
}

TEST_F(NetTest, StoppingWakesTheWaitingReceiveThreadAndLeavesNothingBehind) {
    activatePeerSlot(1, ip("192.0.2.11"));
    for (int i = 0; i < 5; ++i) deliver(makePacket(static_cast<PacketType>(31), kRoom));
    sendReliable(1, heroState(0));
    // The thread must be blocked in its receive at this point, or the test would not show that
    // stopping wakes it.
    ASSERT_TRUE(receiver().receiverWaiting());

    stopNetwork();
    EXPECT_FALSE(transport().receiveThread.joinable());
    EXPECT_EQ(packetQueueSize(31), 0u);
    EXPECT_TRUE(transport().pendingSends.empty());
    EXPECT_FALSE(peerSlot(1).active);
    EXPECT_EQ(voiceState().voiceChat, nullptr);
    EXPECT_TRUE(net.sockets().empty());  // both sockets closed and released
}

TEST(NetStartUp, WithoutSocketsTheGameGoesOn) {
    // No fixture prepares this test, so the shared transport and room state are reset by hand.
    transport().reset();
    roomState().reset();
    EXPECT_EQ(initNetwork(), 1);  // no backend
    activatePeerSlot(1, ip("192.0.2.11"));
    // There is an active peer but no socket, so the send reports failure.
    EXPECT_FALSE(sendToPeers(makePacket(PacketType::Chat, 1)));
    EXPECT_EQ(packetQueueSize(0), 0u);
    stopNetwork();

    plat::NullUdpNetwork net;
    net.failBind = true;
    setUdpSocketFactory(&net);
    testing::internal::CaptureStderr();
    // A failed bind is reported on stderr but does not fail the start: the result is 0 and the
    // receive thread runs.
    EXPECT_EQ(initNetwork(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    // One line for the game port, one for the voice port.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2);
    EXPECT_NE(err.find("1337"), std::string::npos);
    EXPECT_NE(err.find("Set of local port failed (bind())\n"), std::string::npos);
    EXPECT_TRUE(transport().receiveThread.joinable());
    // The receive thread uses a socket of the local net object, so the transport is reset before
    // net goes out of scope.
    transport().reset();
}
