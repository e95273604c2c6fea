/*
 * Runs VoiceChat over an in-memory network and null sound devices, first by itself and then as
 * initNetwork and the player slots use it. Captured frames become numbered packets that a
 * broadcast thread sends to the peers, while a receive thread passes datagrams to the peer with
 * the sender's address and port. Both threads run beside the test, so checks on sent packets poll
 * with a time limit, and checks on received ones wait until the socket is idle. Voice, transport
 * and room state are shared by the whole process, so the fixtures reset what they use before and
 * after a test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "platform/null/NullUdpSocket.h"
#include "platform/null/NullWave.h"
#include "voice/VoiceChat.h"
#include "unit/voice/VoiceTestUtil.h"

namespace {

using voicetest::sineFrame;

constexpr uint32_t kAnn = 0xC000020Bu;  // 192.0.2.11
constexpr uint32_t kBob = 0xC000020Cu;  // 192.0.2.12

// Waits (bounded) for a condition another thread makes true.
template <class F>
bool eventually(F condition) {
    // Sleeps at least 2000 times 1 ms, so a condition that stays false costs about two seconds or
    // more. The condition runs on the calling thread and must do its own locking.
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Looks once more, so that a change during the last sleep still counts.
    return condition();
}

// Sockets over the in-memory network with two faults: the voice port taken
// (its bind fails), or datagrams to 127.0.0.1 reported sent but lost.
struct FaultySockets final : plat::UdpSocketFactory {
    // Wraps a socket of the in-memory network and passes calls through, apart from the two faults.
    struct Socket final : plat::UdpSocket {
        // The flags are read at each call, so a test can switch a fault after the socket was made.
        // The factory must outlive its sockets.
        FaultySockets& faults;
        std::unique_ptr<plat::UdpSocket> inner;
        explicit Socket(FaultySockets& f) : faults(f), inner(f.net.createSocket()) {}
        // Just the voice port is refused; the game port binds as usual.
        bool bind(uint16_t port) override { return !(faults.voicePortTaken && port == kVoicePort) && inner->bind(port); }
        bool setBroadcast(bool on) override { return inner->setBroadcast(on); }
        int sendTo(const uint8_t* d, size_t n, const plat::SocketAddress& to) override {
            // Returns the full length, as a successful send does, so the caller can't notice that
            // the datagram went nowhere.
            if (faults.loseLoopback && to.ip == 0x7F000001u) return static_cast<int>(n);
            return inner->sendTo(d, n, to);
        }
        int receiveFrom(uint8_t* b, size_t c, plat::SocketAddress& f) override { return inner->receiveFrom(b, c, f); }
        void shutdown() override { inner->shutdown(); }
        void close() override { inner->close(); }
        uint16_t localPort() const override { return inner->localPort(); }
    };
    plat::NullUdpNetwork& net;
    bool voicePortTaken = false;
    bool loseLoopback = false;
    explicit FaultySockets(plat::NullUdpNetwork& n) : net(n) {}
    std::unique_ptr<plat::UdpSocket> createSocket() override { return std::make_unique<Socket>(*this); }
    std::vector<uint32_t> localAddresses() override { return net.localAddresses(); }
};

struct VoiceChatTest : ::testing::Test {
    plat::NullUdpNetwork net;
    plat::NullWaveOutFactory speakers;
    plat::NullWaveIn* mic = nullptr;
    std::unique_ptr<VoiceChat> chat;
    std::mutex handledMutex;
    std::vector<plat::SocketAddress> handled;  // by the packet observer
    voicetest::Encoder encoder;

    void SetUp() override {
        voiceState().reset();
        auto device = std::make_unique<plat::NullWaveIn>();
        // Kept so that tests can deliver frames after the chat has taken ownership of the device.
        mic = device.get();
        chat = std::make_unique<VoiceChat>(&net, std::move(device), &speakers);
        // Called from the receive thread, hence the mutex around the list.
        chat->setPacketObserver([this](const VoicePeer& p) {
            std::lock_guard lock(handledMutex);
            handled.push_back(p.address());
        });
    }
    void TearDown() override {
        // Ends the threads while the observer's data still exists. handledMutex and handled are
        // declared after chat, so without this line they would be destroyed before it.
        chat.reset();
        voiceState().reset();
    }

    // Looked up at each call, because a rebuilt chat has another socket. There must be a chat
    // holding the voice port.
    plat::NullUdpSocket& socket() { return *net.socketOnPort(kVoicePort); }
    // Datagrams the voice socket sent to `ip`:9000.
    std::vector<plat::NullDatagram> sentTo(uint32_t ip) {
        std::vector<plat::NullDatagram> out;
        // The network's list covers its sockets together, so the sender's id is compared as well
        // as the destination.
        for (const plat::NullDatagram& d : net.sent())
            if (d.peer == plat::SocketAddress{ip, kVoicePort} && d.socketId == socket().id()) out.push_back(d);
        return out;
    }
    // Hands a datagram to the receive task and waits until it has been handled.
    void arrive(std::vector<uint8_t> bytes, plat::SocketAddress from) {
        socket().inject(std::move(bytes), from);
        // Needed for dropped datagrams above all: without it, an unchanged count could just mean
        // that the thread had not got to them yet.
        socket().waitUntilIdle();
    }
    size_t handledCount() {
        std::lock_guard lock(handledMutex);
        return handled.size();
    }
};

TEST_F(VoiceChatTest, WithoutPeersOrWhileMutedNothingIsEncodedOrSent) {
    const std::vector<int16_t> frame = sineFrame(1000, 0);
    for (int i = 0; i < 3; ++i) chat->onCapturedFrame(frame);
    // Numbers are given out when a frame is encoded, so a number that stands still shows that no
    // encoding took place.
    EXPECT_EQ(chat->nextSequence(), 0);
    chat->addPeer("192.0.2.11");
    chat->setMuted(true);
    for (int i = 0; i < 3; ++i) chat->onCapturedFrame(frame);
    EXPECT_EQ(chat->nextSequence(), 0);
    chat->setMuted(false);
    chat->onCapturedFrame(frame);
    ASSERT_TRUE(eventually([&] { return !sentTo(kAnn).empty(); }));
    // The queue is first in, first out: had anything been queued before, it
    // would have gone first.
    std::vector<plat::NullDatagram> sent = sentTo(kAnn);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_GT(sent[0].bytes.size(), kVoiceHeaderBytes);
    // The byte after the 8-byte stamp is the sequence number. A 0 here means the frames before
    // this one used up no numbers.
    EXPECT_EQ(sent[0].bytes[8], 0);
    EXPECT_EQ(chat->nextSequence(), 1);
}

TEST_F(VoiceChatTest, EveryPacketGoesToEveryPeerFromThePortOfVoice) {
    chat->addPeer("192.0.2.11");
    chat->addPeer("192.0.2.12");
    for (int i = 0; i < 5; ++i) chat->onCapturedFrame(sineFrame(1000, i));
    ASSERT_TRUE(eventually([&] { return sentTo(kAnn).size() == 5 && sentTo(kBob).size() == 5; }));
    EXPECT_EQ(socket().localPort(), kVoicePort);
    uint64_t lastStamp = 0;
    for (int i = 0; i < 5; ++i) {
        std::optional<VoicePacket> p = decodeVoicePacket(sentTo(kAnn)[i].bytes.data(), sentTo(kAnn)[i].bytes.size());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->sequence, i);
        // Stamps may repeat when frames follow each other quickly, but they must not go back: a
        // peer drops an older stamp and accepts an equal one.
        EXPECT_GE(p->stamp, lastStamp);
        lastStamp = p->stamp;
        // Identical bytes for both: a frame is encoded once and takes one number, however many
        // peers there are.
        EXPECT_EQ(sentTo(kAnn)[i].bytes, sentTo(kBob)[i].bytes);
    }
}

TEST_F(VoiceChatTest, CapturedFramesReachTheNetworkThroughTheRecorder) {
    chat->addPeer("192.0.2.11");
    const std::vector<int16_t> frame = sineFrame(1000, 0);
    // Nothing in the test starts the recorder; the chat has done so by the time it is built.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(mic->deliver(frame.data(), 960));
    ASSERT_TRUE(eventually([&] { return sentTo(kAnn).size() == 4; }));
}

TEST_F(VoiceChatTest, TheLossHookDropsTheDefaultGeneratorsPattern) {
    chat->addPeer("192.0.2.11");
    chat->setLossPercentage(30);
    // Predicts the losses by making the same draws. That works as long as the chat draws once per
    // frame and both generators begin at the same point.
    std::mt19937 model;  // default seed, as the process's generator
    std::uniform_int_distribution<int> draw(0, 100);
    std::set<int> expected;
    for (int i = 0; i < 40; ++i) {
        chat->onCapturedFrame(sineFrame(1000, i));
        // The draw includes both ends, 0 to 100, and the frame is lost when it is below the
        // percentage. At 30, that is 30 of 101 values, just under 30 %; at 0 no draw is low
        // enough.
        if (draw(model) >= 30) expected.insert(i);
    }
    chat->setLossPercentage(0);
    chat->onCapturedFrame(sineFrame(1000, 40));  // at 0 % never dropped: the end mark
    expected.insert(40);
    ASSERT_TRUE(eventually([&] {
        std::vector<plat::NullDatagram> s = sentTo(kAnn);
        // Packets leave in order, so once number 40 is out, the earlier ones that survived are out
        // too and the set is complete.
        return !s.empty() && s.back().bytes[8] == 40;
    }));
    std::set<int> got;
    for (const plat::NullDatagram& d : sentTo(kAnn)) got.insert(d.bytes[8]);
    EXPECT_EQ(got, expected);
    // Fewer than 38 of 41 means at least four losses, so a hook that dropped nothing could not
    // pass.
    EXPECT_LT(expected.size(), 38u);  // the pattern does drop some
    // Lost frames use up numbers as well, 0 to 40 here. This is what lets a receiver see the gap.
    EXPECT_EQ(chat->nextSequence(), 41);
}

TEST_F(VoiceChatTest, DatagramsReachOnlyTheirPeerAtPort9000AndWithinTheLimit) {
    chat->addPeer("192.0.2.11");
    chat->addPeer("192.0.2.12");
    const std::vector<uint8_t> good = encoder.packet(1, 0, sineFrame(1000, 0));
    std::vector<uint8_t> longest = good, tooLong = good;
    // Padded with zeros up to the limit. It need not decode: what counts here is that it reaches
    // the peer.
    longest.resize(kVoiceDatagramLimit);
    tooLong.resize(kVoiceDatagramLimit + 1);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        plat::SocketAddress from;
        // A running total over the cases, so their order matters. It counts datagrams passed to a
        // peer, not frames played: the single wake-up byte raises it from 2 to 3, although a peer
        // ignores anything shorter than the 9-byte header.
        size_t handledAfter;
    };
    const std::vector<Case> cases = {
        {"a packet from a peer", good, {kAnn, 9000}, 1},
        {"the same address at another port", good, {kAnn, 9001}, 1},
        {"an address without a peer", good, {0xC000020Du, 9000}, 1},
        {"1501 bytes, dropped whole", tooLong, {kBob, 9000}, 1},
        {"1500 bytes reach the peer", longest, {kBob, 9000}, 2},
        {"the wake-up byte", {0}, {kAnn, 9000}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrive(c.bytes, c.from);
        EXPECT_EQ(handledCount(), c.handledAfter);
    }
    // The receive thread is still running and shares this list.
    std::lock_guard lock(handledMutex);
    EXPECT_EQ(handled[0], (plat::SocketAddress{kAnn, kVoicePort}));
    EXPECT_EQ(handled[1], (plat::SocketAddress{kBob, kVoicePort}));
}

TEST_F(VoiceChatTest, AReceivedStreamPlaysOnThePeersOwnDevice) {
    chat->addPeer("192.0.2.11");
    chat->addPeer("192.0.2.12");
    for (int i = 0; i < 3; ++i) arrive(encoder.packet(10 + i, static_cast<uint8_t>(i), sineFrame(1000, i)), {kBob, 9000});
    ASSERT_EQ(speakers.devices.size(), 2u);
    EXPECT_TRUE(speakers.devices[0]->played.empty());
    EXPECT_EQ(speakers.devices[1]->played.size(), 3u * 960);
}

TEST_F(VoiceChatTest, PeersAreParsedAddressesKeptOnce) {
    chat->addPeer("192.0.2.11");
    chat->addPeer("192.0.2.11");
    chat->addPeer("192.0.2.011");     // not strict dotted text
    chat->addPeer("host.example");    // no name lookups
    chat->addPeer("");
    EXPECT_EQ(chat->peers(), (std::vector<std::string>{"192.0.2.11"}));
    EXPECT_EQ(chat->peerCount(), 1);
    chat->removePeer("192.0.2.99");
    chat->removePeer("junk");
    EXPECT_EQ(chat->peerCount(), 1);
    chat->addPeer("192.0.2.12");
    chat->removePeer("192.0.2.11");
    EXPECT_EQ(chat->peers(), (std::vector<std::string>{"192.0.2.12"}));
    chat->clearPeers();
    EXPECT_EQ(chat->peerCount(), 0);
    // One device for each of the two addresses: adding the same one again, or text that is
    // refused, opens none.
    EXPECT_EQ(speakers.opened, 2);
    // One peer left through removePeer and the other through clearPeers; both ways close the
    // device.
    for (const auto& d : speakers.devices) EXPECT_TRUE(d->closed);
}

TEST_F(VoiceChatTest, ShutdownIsBoundedWhenTheWakeUpFailsOrIsLost) {
    // Failed: the socket is shut down at once. Lost: after one wait.
    chat.reset();
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "lost" : "failed");
        FaultySockets faulty(net);
        faulty.loseLoopback = lost;
        chat = std::make_unique<VoiceChat>(&faulty, nullptr, &speakers);
        // A thread not yet waiting could see the stop flag and leave without being woken, and then
        // the fault would go untested.
        ASSERT_TRUE(eventually([&] { return socket().receiverWaiting(); }));  // blocked in its receive
        // In the failed round sending reports an error. In the lost round it reports success and
        // the byte vanishes, so the chat can learn of it just by waiting.
        net.failSend = !lost;
        ::testing::internal::CaptureStdout();
        // Must end before faulty goes out of scope, because the chat's sockets refer to it.
        chat.reset();
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The network is shared by both rounds, so the fault is taken back before the next one.
        net.failSend = false;
        // A task just started may see the stop flag first: no order between the two.
        EXPECT_NE(out.find("quit receiveThread\n"), std::string::npos) << out;
        EXPECT_NE(out.find("quit broadcastThread\n"), std::string::npos) << out;
    }
}

TEST_F(VoiceChatTest, ShutdownWakesTheReceiveWithOneByteToItsOwnPort) {
    chat->addPeer("192.0.2.11");
    ASSERT_TRUE(eventually([&] { return socket().receiverWaiting(); }));
    ::testing::internal::CaptureStdout();
    chat.reset();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("quit receiveThread\n"), std::string::npos) << out;
    EXPECT_NE(out.find("quit broadcastThread\n"), std::string::npos) << out;
    // The peer's output device is closed as part of the shutdown, without a removePeer first.
    EXPECT_NE(out.find("close hWaveOut_: 1\n"), std::string::npos) << out;
    bool woke = false;
    for (const plat::NullDatagram& d : net.sent())
        woke = woke || (d.peer == plat::SocketAddress{0x7F000001u, kVoicePort} && d.bytes.size() == 1);
    EXPECT_TRUE(woke);
}

struct VoiceStartTest : ::testing::Test {
    plat::NullUdpNetwork net;
    void SetUp() override {
        transport().reset();
        roomState().reset();
        voiceState().reset();
    }
    void TearDown() override {
        transport().reset();
        roomState().reset();
        voiceState().reset();
    }
};

TEST_F(VoiceStartTest, APortTakenLeavesAnInertVoiceChatAndAWorkingGame) {
    FaultySockets factory(net);
    factory.voicePortTaken = true;
    // Has to come before initNetwork, which creates its sockets from this factory.
    setUdpSocketFactory(&factory);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(initNetwork(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Set of local port failed (bind())\n");
    // A voice chat exists even when it can't work. It is inert rather than null, so the calls
    // below need no special case.
    ASSERT_NE(voiceState().voiceChat, nullptr);
    EXPECT_FALSE(voiceState().voiceChat->active());
    EXPECT_NE(net.socketOnPort(kGamePort), nullptr);  // the game port works on
    // Voice is switched on, so it must be the inert chat and not this switch that keeps the peer
    // list empty.
    voiceState().voiceDisabled = false;
    // The slot is taken all the same: the game doesn't depend on voice.
    EXPECT_TRUE(occupySlot(1, "192.0.2.11"));
    EXPECT_TRUE(voiceState().voiceChat->peers().empty());
    voiceState().voiceChat->onCapturedFrame(sineFrame(1000, 0));
    EXPECT_EQ(voiceState().voiceChat->nextSequence(), 0);
    stopNetwork();
}

TEST_F(VoiceStartTest, NoSocketToBeHadThrowsTheBindText) {
    net.failCreate = true;
    ::testing::internal::CaptureStdout();
    try {
        VoiceChat chat(&net, nullptr, nullptr);
        ADD_FAILURE() << "built without a socket";
    } catch (const std::runtime_error& e) {
        // The same text that initNetwork puts on stderr when the port is taken; here the
        // constructor throws it to its caller.
        EXPECT_STREQ(e.what(), "Set of local port failed (bind())");
    }
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("UdpSocket() invalid socket\n"), std::string::npos);
}

TEST_F(VoiceStartTest, NoSocketBackendMeansAnInertVoiceChatWithoutAWord) {
    ::testing::internal::CaptureStderr();
    // No socket factory has been set since the reset. The result is 1, where a voice port that is
    // taken still gives 0.
    EXPECT_EQ(initNetwork(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(voiceState().voiceChat, nullptr);
    EXPECT_FALSE(voiceState().voiceChat->active());
}

TEST_F(VoiceStartTest, NoCaptureDeviceStillPlaysTheOthers) {
    plat::NullWaveOutFactory speakers;
    setVoiceDevices([] {
        auto mic = std::make_unique<plat::NullWaveIn>();
        // The device object exists but can't be opened. Capture fails with a message, and the chat
        // stays active for playback.
        mic->available = false;
        return mic;
    }, &speakers);
    setUdpSocketFactory(&net);
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(initNetwork(), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Recorder::initialize() failed : "), std::string::npos);
    VoiceChat& chat = *voiceState().voiceChat;
    ASSERT_TRUE(chat.active());
    voiceState().voiceDisabled = false;
    // Taking the slot adds the voice peer, and with it the output device checked below.
    occupySlot(1, "192.0.2.11");
    voicetest::Encoder encoder;
    plat::NullUdpSocket& socket = *net.socketOnPort(kVoicePort);
    socket.inject(encoder.packet(1, 0, sineFrame(1000, 0)), {kAnn, kVoicePort});
    socket.waitUntilIdle();
    ASSERT_EQ(speakers.devices.size(), 1u);
    EXPECT_EQ(speakers.devices[0]->played.size(), 960u);
    // The chat holds a pointer to speakers, a local that is gone by the time TearDown runs, so the
    // network is stopped here.
    stopNetwork();
}

// Slot operations in order, then the voice peers they leave.
struct SlotStep {
    // VoiceOff looks at neither slot nor address; the cases give 0 and an empty text as fillers.
    enum { Occupy, Free, VoiceOff } op;
    int slot;
    const char* address;
};
struct SlotCase {
    const char* name;
    std::vector<SlotStep> steps;
    std::vector<std::string> peers;
};

TEST_F(VoiceStartTest, VoicePeersFollowTheSlots) {
    using S = SlotStep;
    const std::vector<SlotCase> cases = {
        {"a slot given another address repoints its peer",
         {{S::Occupy, 1, "192.0.2.11"}, {S::Occupy, 1, "192.0.2.12"}}, {"192.0.2.12"}},
        {"the same address again changes nothing", {{S::Occupy, 1, "192.0.2.11"}, {S::Occupy, 1, "192.0.2.11"}},
         {"192.0.2.11"}},
        {"an address in two slots stays until both are free",
         {{S::Occupy, 1, "192.0.2.11"}, {S::Occupy, 2, "192.0.2.11"}, {S::Free, 1, ""}}, {"192.0.2.11"}},
        {"... and goes with the last",
         {{S::Occupy, 1, "192.0.2.11"}, {S::Occupy, 2, "192.0.2.11"}, {S::Free, 1, ""}, {S::Free, 2, ""}}, {}},
        {"repointing one of two slots keeps the shared peer",
         {{S::Occupy, 1, "192.0.2.11"}, {S::Occupy, 2, "192.0.2.11"}, {S::Occupy, 1, "192.0.2.12"}},
         {"192.0.2.11", "192.0.2.12"}},
        {"freeing removes with voice off too",
         {{S::Occupy, 1, "192.0.2.11"}, {S::VoiceOff, 0, ""}, {S::Free, 1, ""}}, {}},
        {"repointing with voice off removes and adds none",
         {{S::Occupy, 1, "192.0.2.11"}, {S::VoiceOff, 0, ""}, {S::Occupy, 1, "192.0.2.12"}}, {}},
        {"a refused address leaves the slot's peer", {{S::Occupy, 1, "192.0.2.11"}, {S::Occupy, 1, "nowhere"}},
         {"192.0.2.11"}},
        {"freeing an unused slot does nothing", {{S::Occupy, 1, "192.0.2.11"}, {S::Free, 3, ""}}, {"192.0.2.11"}},
    };
    setUdpSocketFactory(&net);
    ASSERT_EQ(initNetwork(), 0);
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The network is started once for the whole table, so slots, peers and the voice switch
        // are put back before each case.
        initPlayerSlots();
        voiceState().voiceChat->clearPeers();
        voiceState().voiceDisabled = false;
        for (const SlotStep& s : c.steps) {
            if (s.op == SlotStep::Occupy) occupySlot(s.slot, s.address);
            else if (s.op == SlotStep::Free) freeSlot(s.slot);
            else voiceState().voiceDisabled = true;
        }
        // Compares order as well as content, so the expected lists are written in the order
        // peers() returns.
        EXPECT_EQ(voiceState().voiceChat->peers(), c.peers);
    }
    stopNetwork();
}

}  // namespace
