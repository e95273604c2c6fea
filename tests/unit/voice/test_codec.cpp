/*
 * Tests the Opus wrapper classes by what they return and by what they print to stdout. The error
 * tests capture that output and compare it word for word, so both the messages and their order are
 * fixed. The sound tests encode sine frames, decode them and ask which candidate frequency is
 * strongest, since a lossy codec does not give back the same samples. Packets go through the codec
 * in order because encoder and decoder both carry state from frame to frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "voice/OpusError.h"
#include "voice/VoiceDecoder.h"
#include "voice/VoiceEncoder.h"

namespace {

constexpr int kFrame = 960;
constexpr int kRate = 48000;

// Time counts on from frameIndex * samples, so consecutive frames join without a jump in phase;
// this holds only if all frames of a series have the same length.
std::vector<int16_t> sine(double hz, int frameIndex, int samples = kFrame) {
    std::vector<int16_t> out(static_cast<size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        double t = static_cast<double>(frameIndex * samples + i) / kRate;
        out[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * hz * t)));
    }
    return out;
}

// Signal power at one frequency (Goertzel).
double powerAt(const std::vector<int16_t>& x, double hz) {
    // Each step needs one multiplication by c and the last two states, and the power follows from
    // the final two. It grows with the number of samples, so only results over the same input can
    // be compared.
    const double w = 2.0 * M_PI * hz / kRate, c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int16_t v : x) {
        double s = v + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// Also reports how far the winner stands above the runner-up. Powers 3, 9, 4 give a best of 9, a
// second of 4 and a ratio of 2.25.
double strongest(const std::vector<int16_t>& x, const std::vector<double>& candidates, double* ratio) {
    // Starting at -1 lets the first candidate win even with zero power. If the runner-up has no
    // power, the ratio becomes 1e9 instead of a division by zero.
    double best = 0, bestPower = -1, second = 0;
    for (double hz : candidates) {
        double p = powerAt(x, hz);
        if (p > bestPower) {
            second = std::max(second, bestPower);
            bestPower = p;
            best = hz;
        } else {
            second = std::max(second, p);
        }
    }
    *ratio = second > 0 ? bestPower / second : 1e9;
    return best;
}

// Only one capture of stdout can be active at a time, so the function passed in must not capture
// as well.
std::string captured(const std::function<void()>& run) {
    ::testing::internal::CaptureStdout();
    run();
    return ::testing::internal::GetCapturedStdout();
}

TEST(OpusError, NamesTheSevenCodesAndNothingElse) {
    const std::pair<int, const char*> named[] = {
        {-1, "OPUS_BAD_ARG\n"},       {-2, "OPUS_BUFFER_TOO_SMALL\n"}, {-3, "OPUS_INTERNAL_ERROR\n"},
        {-4, "OPUS_INVALID_PACKET\n"}, {-5, "OPUS_UNIMPLEMENTED\n"},    {-6, "OPUS_INVALID_STATE\n"},
        {-7, "OPUS_ALLOC_FAIL\n"},
    };
    for (auto [code, text] : named) {
        // Each result starts as the opposite of what is expected, so a call that never ran would
        // fail the check.
        bool result = false;
        EXPECT_EQ(captured([&] { result = printOpusError(code); }), text);
        EXPECT_TRUE(result) << code;
    }
    // Zero and positive values are what successful Opus calls return, and they must print nothing.
    for (int code : {0, 1, 960, -8, -100}) {
        bool result = true;
        EXPECT_EQ(captured([&] { result = printOpusError(code); }), "") << code;
        EXPECT_FALSE(result) << code;
    }
}

TEST(VoiceEncoder, CheckFrameSize) {
    const std::string tooShort = "frame size must be 2.5/5/10/20/40/60 ms\n";
    const std::string tooLong = "frame size too large, clipping will occur \n";
    struct Case { int rateKind, channelKind; size_t samples; int expected; std::string out; };
    // With rate kind 4 the shortest frame, 2.5 ms, is 120 samples and the longest, 60 ms, is 2880.
    // 959 is no multiple of 120 and falls back to 120, while 3000 is cut to 2880. Channel kind 1
    // halves the count, since 1920 interleaved samples are 960 per channel. With rate kind 0 the
    // fallback is 20.
    const Case cases[] = {
        {4, 0, 960, 960, ""},       {4, 0, 959, 120, tooShort}, {4, 0, 3000, 2880, tooLong},
        {4, 0, 2880, 2880, ""},     {4, 0, 0, 120, tooShort},   {4, 0, 100, 120, tooShort},
        {4, 1, 1920, 960, ""},      {0, 0, 160, 160, ""},       {0, 0, 30, 20, tooShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        VoiceEncoder encoder(c.rateKind, c.channelKind, 0);
        std::vector<int16_t> frame(c.samples, 0);
        int size = 0;
        EXPECT_EQ(captured([&] { size = encoder.checkFrameSize(frame); }), c.out);
        EXPECT_EQ(size, c.expected);
    }
}

TEST(VoiceEncoder, FailedCreationEncodesNothing) {
    std::unique_ptr<VoiceEncoder> encoder;
    // The encoder is built inside the capture because its constructor does the printing. The
    // object still exists afterwards and reports the failure through valid().
    EXPECT_EQ(captured([&] { encoder = std::make_unique<VoiceEncoder>(4, 0, 3); }), "opus_encoder_create() failed\n");
    EXPECT_FALSE(encoder->valid());
    // A packet that is not empty beforehand shows that the empty result really came from encode.
    std::vector<uint8_t> packet{1};
    EXPECT_EQ(captured([&] { packet = encoder->encode(sine(1000, 0)); }), "");
    EXPECT_TRUE(packet.empty());
}

TEST(VoiceEncoder, FailedEncodeReturnsNoPacket) {
    VoiceEncoder encoder(4, 0, 0);
    ASSERT_TRUE(encoder.valid());
    std::vector<uint8_t> packet{1};
    // 360 samples pass the size check (a multiple of 2.5 ms) but are no Opus frame size.
    EXPECT_EQ(captured([&] { packet = encoder.encode(sine(1000, 0, 360)); }), "OPUS_BAD_ARG\nopus_encode() failed\n");
    EXPECT_TRUE(packet.empty());
}

TEST(VoiceEncoder, ShortFrameIsPaddedNotOverread) {
    VoiceEncoder encoder(4, 0, 0);
    std::vector<uint8_t> packet;
    // 100 samples are raised to the 120-sample minimum, so the missing 20 must be supplied by the
    // encoder, not read from behind the vector.
    EXPECT_EQ(captured([&] { packet = encoder.encode(sine(1000, 0, 100)); }),
              "frame size must be 2.5/5/10/20/40/60 ms\n");
    EXPECT_FALSE(packet.empty());
    EXPECT_LE(packet.size(), 200u);
}

TEST(VoiceCodec, SineKeepsItsFrequency) {
    const std::vector<double> candidates{500, 1000, 1500, 2000, 3000};
    for (double hz : {1000.0, 2000.0}) {
        SCOPED_TRACE(hz);
        VoiceEncoder encoder(VoiceEncoder::kChatRateKind, VoiceEncoder::kChatChannelKind,
                             VoiceEncoder::kChatApplicationKind);
        VoiceDecoder decoder;
        std::vector<int16_t> decoded;
        for (int f = 0; f < 25; ++f) {
            std::vector<uint8_t> packet = encoder.encode(sine(hz, f));
            ASSERT_FALSE(packet.empty());
            // 1920 bytes is the size of the raw frame, 960 samples of two bytes, so a packet must
            // be smaller than what it encodes.
            ASSERT_LT(packet.size(), 1920u);
            std::vector<int16_t> frame = decoder.decode(packet.data(), static_cast<int>(packet.size()), false);
            ASSERT_EQ(frame.size(), static_cast<size_t>(kFrame));
            // The first five frames are left out while the codec settles; the remaining 20 give
            // 19200 samples to measure.
            if (f >= 5) decoded.insert(decoded.end(), frame.begin(), frame.end());
        }
        double ratio = 0;
        EXPECT_EQ(strongest(decoded, candidates, &ratio), hz);
        EXPECT_GT(ratio, 20.0);
    }
}

TEST(VoiceCodec, ForwardErrorCorrectionRebuildsTheLostFrame) {
    // 20.5 cycles a frame: consecutive frames are in opposite phase, so the
    // rebuilt frame cannot pass for the packet's own.
    constexpr double kHz = 1025;
    VoiceEncoder encoder(4, 0, 0);
    // Both decoders receive the same ten packets, so their states match and only the last argument
    // of the next decode sets them apart.
    VoiceDecoder withFec, without;
    std::vector<std::vector<uint8_t>> packets;
    for (int f = 0; f < 12; ++f) packets.push_back(encoder.encode(sine(kHz, f)));
    for (int f = 0; f < 10; ++f) {
        withFec.decode(packets[f].data(), static_cast<int>(packets[f].size()), false);
        without.decode(packets[f].data(), static_cast<int>(packets[f].size()), false);
    }
    // Packet 10 is lost: packet 11 carries it.
    const std::vector<uint8_t>& next = packets[11];
    // With true, the decoder returns the frame before this packet, rebuilt from the spare data
    // that packet 11 carries.
    std::vector<int16_t> rebuilt = withFec.decode(next.data(), static_cast<int>(next.size()), true);
    std::vector<int16_t> plain = without.decode(next.data(), static_cast<int>(next.size()), false);
    ASSERT_EQ(rebuilt.size(), static_cast<size_t>(kFrame));
    double ratio = 0;
    EXPECT_EQ(strongest(rebuilt, {500, kHz, 1500, 2000}, &ratio), kHz);
    EXPECT_GT(ratio, 5.0);
    long difference = 0;
    // Had the flag been ignored, both decoders would give the same samples and a sum of 0.
    // Opposite phases at amplitude 8000 differ by about 10000 a sample on average, far above the
    // limit of 2000.
    for (int i = 0; i < kFrame; ++i) difference += std::abs(rebuilt[i] - plain[i]);
    EXPECT_GT(difference, 2000L * kFrame) << "the correction data was not used";
    // After the rebuilt frame the packet itself still decodes.
    std::vector<int16_t> after = withFec.decode(next.data(), static_cast<int>(next.size()), false);
    EXPECT_EQ(strongest(after, {500, kHz, 1500, 2000}, &ratio), kHz);
}

TEST(VoiceDecoder, RejectedPacketsPlaySilence) {
    const std::vector<uint8_t> junk(40, 0xFF);
    struct Case { int length; const char* out; };
    const Case cases[] = {
        {-4, "OPUS_BAD_ARG\nopus_decode() failed\n"},
        {40, "OPUS_INVALID_PACKET\nopus_decode() failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // A new decoder for each case keeps one failure from influencing the next.
        VoiceDecoder decoder;
        std::vector<int16_t> frame;
        EXPECT_EQ(captured([&] { frame = decoder.decode(junk.data(), c.length, false); }), c.out);
        // A failed decode still returns a full frame of 960 zeros, so the caller gets the usual
        // length and can play it as it is.
        EXPECT_EQ(frame, std::vector<int16_t>(kFrame, 0));
    }
}

}  // namespace
