#pragma once
// One Opus packet in, one 20 ms frame out.

#include <cstdint>
#include <vector>

struct OpusDecoder;

class VoiceDecoder {
public:
    static constexpr int kFrameSamples = 960;  // per channel: 20 ms at 48 kHz

    // Rate and channel kinds as for the encoder; the voice chat's are 4, 0.
    explicit VoiceDecoder(int32_t sampleRateKind = 4, int32_t channelKind = 0);
    ~VoiceDecoder();
    VoiceDecoder(VoiceDecoder&& other) noexcept;
    VoiceDecoder& operator=(VoiceDecoder&& other) noexcept;
    VoiceDecoder(const VoiceDecoder&) = delete;
    VoiceDecoder& operator=(const VoiceDecoder&) = delete;

    bool valid() const { return decoder_ != nullptr; }
    int channels() const;

    // Always kFrameSamples × channels samples: what the packet (or, with
    // useFec, the frame before it) held, silence where the codec failed.
    std::vector<int16_t> decode(const uint8_t* data, int length, bool useFec);

private:
    int32_t sampleRateKind_;
    int32_t channelKind_;
    OpusDecoder* decoder_ = nullptr;
};
