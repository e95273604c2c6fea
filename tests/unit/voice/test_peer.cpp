/*
 * Feeds voice datagrams to the packet codec and to VoicePeer, and checks which frames come out, in
 * what order and with what sound. The fixture's peer hands the frames it plays to a callback that
 * collects them, while the samples also go to a null output device. Stamps and sequence numbers
 * are chosen by the tests, so loss, wrap-around and late arrival need no network. Encoding order
 * matters as much as arrival order, because Opus carries state from one frame to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/null/NullWave.h"
#include "voice/VoicePacket.h"
#include "voice/VoicePeer.h"
#include "unit/voice/VoiceTestUtil.h"

namespace {

using voicetest::energy;
using voicetest::sineFrame;

const plat::SocketAddress kPeer{0xC0000207u, kVoicePort};  // 192.0.2.7:9000

struct PeerTest : ::testing::Test {
    plat::NullWaveOutFactory speakers;
    std::vector<std::vector<int16_t>> frames;
    // The callback writes to frames and the peer keeps a pointer to speakers, so both are declared
    // before it: members are destroyed in reverse order, and the peer goes first.
    VoicePeer peer{kPeer, &speakers, [this](const std::vector<int16_t>& f) { frames.push_back(f); }};
    voicetest::Encoder encoder;

    void receive(const std::vector<uint8_t>& datagram) { peer.onPacket(datagram.data(), datagram.size()); }
};

TEST(VoicePacketTest, HeaderIsLittleEndianStampThenSequence) {
    const std::vector<uint8_t> opus{0xAA, 0xBB};
    std::vector<uint8_t> d = encodeVoicePacket(0x0102030405060708ull, 200, opus);
    EXPECT_EQ(d, (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1, 200, 0xAA, 0xBB}));
    std::optional<VoicePacket> p = decodeVoicePacket(d.data(), d.size());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->stamp, 0x0102030405060708ull);
    EXPECT_EQ(p->sequence, 200);
    EXPECT_EQ(p->opusLength, 2u);
    // The decoded packet points into the datagram past the 8 stamp bytes and the sequence byte. It
    // holds no copy, so the datagram must outlive it.
    EXPECT_EQ(p->opus, d.data() + 9);
    // The header alone is a packet with an empty Opus part; 1501 bytes are none.
    EXPECT_TRUE(decodeVoicePacket(d.data(), 9));
    EXPECT_FALSE(decodeVoicePacket(d.data(), 8));
    std::vector<uint8_t> longest(kVoiceDatagramLimit + 1);
    EXPECT_TRUE(decodeVoicePacket(longest.data(), kVoiceDatagramLimit));
    EXPECT_FALSE(decodeVoicePacket(longest.data(), longest.size()));
}

struct Arrival {
    uint64_t stamp;
    uint8_t sequence;
};
struct SequenceCase {
    const char* name;
    std::vector<Arrival> arrivals;
    // Counts rebuilt frames as well as received ones.
    size_t framesPlayed;    // over all arrivals
    uint8_t expectedAfter;  // the sequence number the peer waits for next
};

TEST_F(PeerTest, SequenceAndStampRules) {
    // After 7 the peer expects 8. If 9 comes, one frame is missing: it plays the rebuilt 8 and
    // then 9, three frames in all, and expects 10. If 10 comes, two are missing, so just 10 plays
    // and 11 is expected. The distance is taken modulo 256: 255 followed by 1 is a gap of one.
    const std::vector<SequenceCase> cases = {
        {"the first packet plays at once", {{10, 7}}, 1, 8},
        {"one lost: its frame is rebuilt first", {{10, 7}, {30, 9}}, 3, 10},
        {"one lost across the wrap", {{10, 255}, {30, 1}}, 3, 2},
        {"two lost: no rebuilding", {{10, 7}, {40, 10}}, 2, 11},
        {"an older stamp is dropped, new sequence or not", {{20, 7}, {10, 8}}, 1, 8},
        {"an equal stamp is accepted", {{20, 7}, {20, 8}}, 2, 9},
        {"after the wrap of 255 to 0 nothing is lost", {{10, 255}, {20, 0}}, 2, 1},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        plat::NullWaveOutFactory devices;
        size_t played = 0;
        VoicePeer p(kPeer, &devices, [&](const std::vector<int16_t>& f) {
            EXPECT_EQ(f.size(), 960u);
            ++played;
        });
        int index = 0;
        for (const Arrival& a : c.arrivals) {
            std::vector<uint8_t> d = encoder.packet(a.stamp, a.sequence, sineFrame(1000, index++));
            p.onPacket(d.data(), d.size());
        }
        EXPECT_EQ(played, c.framesPlayed);
        EXPECT_EQ(p.framesPlayed(), c.framesPlayed);
        EXPECT_EQ(p.expectedSequence(), c.expectedAfter);
        // Every frame went on to the peer's own device.
        ASSERT_EQ(devices.devices.size(), 1u);
        EXPECT_EQ(devices.devices[0]->played.size(), c.framesPlayed * 960);
    }
}

TEST_F(PeerTest, TheRebuiltFrameIsTheLostOneAndPlaysBeforeItsSuccessor) {
    // 7 silent, 8 a 500 Hz tone (lost on the way), 9 a 1500 Hz tone: the
    // frame rebuilt from 9's correction data carries 8's tone, then 9 plays.
    for (int i = 0; i < 7; ++i) encoder.packet(i, static_cast<uint8_t>(i), std::vector<int16_t>(960));
    // The packets before this one are thrown away. They merely advance the encoder; for the peer
    // the stream begins at 7, so no loss is seen there.
    std::vector<uint8_t> p7 = encoder.packet(70, 7, std::vector<int16_t>(960));
    // Encoded but never delivered. It can't be left out, because the correction data in packet 9
    // describes the frame encoded just before it.
    encoder.packet(80, 8, sineFrame(500, 8, 12000));
    std::vector<uint8_t> p9 = encoder.packet(90, 9, sineFrame(1500, 9, 12000));
    receive(p7);
    receive(p9);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_GT(energy(frames[1]), 1e6);
    EXPECT_NEAR(voicetest::peakFrequency(frames[1]), 500.0, 30.0);
    EXPECT_NEAR(voicetest::peakFrequency(frames[2]), 1500.0, 30.0);
}

TEST_F(PeerTest, ShortLongAndNullDatagramsAreIgnored) {
    std::vector<uint8_t> junk(kVoiceDatagramLimit + 1, 0x5A);
    for (size_t length : {0, 1, 4, 5, 8}) {
        SCOPED_TRACE(length);
        peer.onPacket(junk.data(), length);
    }
    // A length of 100 would be acceptable, so it is the null pointer that has to be refused here.
    peer.onPacket(nullptr, 100);
    peer.onPacket(junk.data(), junk.size());
    EXPECT_TRUE(frames.empty());
    // Ignored datagrams must not set the stamp. Had the 0x5A bytes been taken as one, the stream
    // below with stamp 5 would count as older and be dropped.
    EXPECT_FALSE(peer.started());
    // A stream that starts afterwards is unaffected.
    receive(encoder.packet(5, 3, sineFrame(1000, 0)));
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(peer.lastStamp(), 5u);
}

TEST_F(PeerTest, APacketTheCodecRejectsPlaysSilence) {
    // 0xFF: a code-3 packet claiming 63 frames of 20 ms, more than any packet holds.
    receive(encodeVoicePacket(10, 1, std::vector<uint8_t>(40, 0xFF)));
    // Rejected again when rebuilding the frame before it (3 follows a lost 2).
    receive(encodeVoicePacket(20, 3, std::vector<uint8_t>(40, 0xFF)));
    // One frame for packet 1, one for the missing 2 and one for packet 3: a failed decode still
    // fills its 20 ms, so playback keeps its timing.
    ASSERT_EQ(frames.size(), 3u);
    for (const std::vector<int16_t>& f : frames) {
        EXPECT_EQ(f.size(), 960u);
        EXPECT_EQ(energy(f), 0.0);
    }
    // A header with no Opus part plays one frame too.
    receive(encodeVoicePacket(30, 4, {}));
    EXPECT_EQ(frames.size(), 4u);
}

TEST_F(PeerTest, ADecodedToneKeepsItsFrequency) {
    std::vector<int16_t> all;
    for (int i = 0; i < 10; ++i) receive(encoder.packet(10 + i, static_cast<uint8_t>(i), sineFrame(1000, i)));
    // Leaves out the first three frames, while the decoder is still settling, and measures the
    // remaining seven as one stretch of 6720 samples.
    for (size_t i = 3; i < frames.size(); ++i) all.insert(all.end(), frames[i].begin(), frames[i].end());
    EXPECT_NEAR(voicetest::peakFrequency(all), 1000.0, 20.0);
}

TEST(VoicePeerDeviceTest, APeerWithoutDeviceStillTakesPacketsAndItsDeviceClosesWithIt) {
    plat::NullWaveOutFactory none;
    none.available = false;
    voicetest::Encoder encoder;
    {
        VoicePeer mute(kPeer, &none);
        std::vector<uint8_t> d = encoder.packet(1, 0, sineFrame(1000, 0));
        mute.onPacket(d.data(), d.size());
        // Counts the decoded frame although no device took it. The null factory below behaves the
        // same.
        EXPECT_EQ(mute.framesPlayed(), 1u);
        VoicePeer noBackend(kPeer, nullptr);
        noBackend.onPacket(d.data(), d.size());
        EXPECT_EQ(noBackend.framesPlayed(), 1u);
    }
    plat::NullWaveOutFactory one;
    { VoicePeer p(kPeer, &one); }
    // The factory still holds the device's record after the peer is gone, which is how the closing
    // can be checked.
    ASSERT_EQ(one.devices.size(), 1u);
    EXPECT_TRUE(one.devices[0]->closed);
}

}  // namespace
