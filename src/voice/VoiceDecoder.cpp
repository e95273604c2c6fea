/*
 * Wraps one Opus decoder, whose state carries over from packet to packet, so each stream needs its
 * own object and its packets in order. If creation fails, decode() yields silence.
 */
#include "voice/VoiceDecoder.h"

#include <opus.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "voice/OpusError.h"
#include "voice/VoiceEncoder.h"

VoiceDecoder::VoiceDecoder(int32_t sampleRateKind, int32_t channelKind)
    : sampleRateKind_(sampleRateKind), channelKind_(channelKind) {
    int error = OPUS_OK;
    decoder_ = opus_decoder_create(voiceSampleRate(sampleRateKind_), channels(), &error);
    if (error != OPUS_OK || !decoder_) {
        if (decoder_) opus_decoder_destroy(decoder_);
        decoder_ = nullptr;
        std::fputs("opus_decoder_create() failed\n", stdout);
    }
}

VoiceDecoder::~VoiceDecoder() {
    if (decoder_) opus_decoder_destroy(decoder_);
}

// The source is left without a decoder, so just one destructor frees it; decode() on the source
// then gives silence.
VoiceDecoder::VoiceDecoder(VoiceDecoder&& other) noexcept
    : sampleRateKind_(other.sampleRateKind_), channelKind_(other.channelKind_),
      decoder_(std::exchange(other.decoder_, nullptr)) {}

VoiceDecoder& VoiceDecoder::operator=(VoiceDecoder&& other) noexcept {
    if (this != &other) {
        if (decoder_) opus_decoder_destroy(decoder_);
        sampleRateKind_ = other.sampleRateKind_;
        channelKind_ = other.channelKind_;
        decoder_ = std::exchange(other.decoder_, nullptr);
    }
    return *this;
}

int VoiceDecoder::channels() const { return voiceChannels(channelKind_); }

std::vector<int16_t> VoiceDecoder::decode(const uint8_t* data, int length, bool useFec) {
    std::vector<int16_t> frame(static_cast<size_t>(kFrameSamples) * static_cast<size_t>(channels()), 0);
    if (!decoder_) return frame;
    // The limit is per channel, so two channels would fill 1920 values of the vector. A negative
    // result is an error; a packet of fewer samples leaves the tail at zero.
    const int decoded = opus_decode(decoder_, data, length, frame.data(), kFrameSamples, useFec ? 1 : 0);
    if (printOpusError(decoded) || decoded < 0) {
        std::fputs("opus_decode() failed\n", stdout);
        std::fill(frame.begin(), frame.end(), int16_t{0});
    }
    return frame;
}
