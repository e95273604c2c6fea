#pragma once
// One captured frame in, one Opus packet out.

#include <cstdint>
#include <vector>

struct OpusEncoder;

// The codec settings by kind, shared with the decoder:
// rate 0 8000, 1 12000, 2 16000, 3 24000, any other 48000 Hz;
// channels 1 two, any other one;
// application 0 voice over IP, 1 general audio, 2 restricted low delay
// (any other is passed on as an invalid application, which the codec refuses).
int voiceSampleRate(int32_t sampleRateKind);
int voiceChannels(int32_t channelKind);
int voiceApplication(int32_t applicationKind);

class VoiceEncoder {
public:
    // The voice chat's encoder: 48 kHz, mono, voice over IP.
    static constexpr int32_t kChatRateKind = 4, kChatChannelKind = 0, kChatApplicationKind = 0;
    static constexpr int kExpectedLossPercent = 30;

    // Creates the codec with in-band forward error correction and 30 %
    // expected loss; a creation that fails leaves no encoder.
    VoiceEncoder(int32_t sampleRateKind, int32_t channelKind, int32_t applicationKind);
    ~VoiceEncoder();
    VoiceEncoder(const VoiceEncoder&) = delete;
    VoiceEncoder& operator=(const VoiceEncoder&) = delete;

    bool valid() const { return encoder_ != nullptr; }
    int sampleRate() const;
    int channels() const;

    // Samples per channel to encode: a size the codec takes, with its
    // stdout line when the frame's own size is not one.
    int checkFrameSize(const std::vector<int16_t>& frame) const;
    // One Opus packet; empty without an encoder or when the codec fails
    // (zeros are no packet, so nothing must be sent).
    std::vector<uint8_t> encode(const std::vector<int16_t>& frame);

private:
    int32_t sampleRateKind_;
    int32_t channelKind_;
    int32_t applicationKind_;
    OpusEncoder* encoder_ = nullptr;
};
