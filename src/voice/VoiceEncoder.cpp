/*
 * Maps numeric setting kinds to Opus parameters and turns 16-bit PCM frames into packets, with one
 * codec state per object. The constructor creates that state; encode then picks a sample count
 * through checkFrameSize, pads short input and trims the output to what the codec wrote. Opus
 * carries state from frame to frame, so frames must be encoded in the order they were captured.
 */
#include "voice/VoiceEncoder.h"

#include <opus.h>

#include <cstdio>

#include "voice/OpusError.h"

int voiceSampleRate(int32_t sampleRateKind) {
    switch (sampleRateKind) {
    case 0: return 8000;
    case 1: return 12000;
    case 2: return 16000;
    case 3: return 24000;
    default: return 48000;
    }
}

int voiceChannels(int32_t channelKind) { return channelKind == 1 ? 2 : 1; }

int voiceApplication(int32_t applicationKind) {
    switch (applicationKind) {
    case 0: return OPUS_APPLICATION_VOIP;
    case 1: return OPUS_APPLICATION_AUDIO;
    case 2: return OPUS_APPLICATION_RESTRICTED_LOWDELAY;
    default: return -1;  // no application: the codec refuses it
    }
}

VoiceEncoder::VoiceEncoder(int32_t sampleRateKind, int32_t channelKind, int32_t applicationKind)
    : sampleRateKind_(sampleRateKind), channelKind_(channelKind), applicationKind_(applicationKind) {
    int error = OPUS_OK;
    encoder_ = opus_encoder_create(sampleRate(), channels(), voiceApplication(applicationKind_), &error);
    if (error != OPUS_OK || !encoder_) {
        if (encoder_) opus_encoder_destroy(encoder_);
        encoder_ = nullptr;
        std::fputs("opus_encoder_create() failed\n", stdout);
        return;  // settings on a missing encoder would dereference nothing
    }
    // Opus adds its recovery data only when the expected loss is above zero, so these two settings
    // work together. A receiver can then rebuild a lost frame from the next packet.
    opus_encoder_ctl(encoder_, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(encoder_, OPUS_SET_PACKET_LOSS_PERC(kExpectedLossPercent));
}

VoiceEncoder::~VoiceEncoder() {
    if (encoder_) opus_encoder_destroy(encoder_);
}

int VoiceEncoder::sampleRate() const { return voiceSampleRate(sampleRateKind_); }

int VoiceEncoder::channels() const { return voiceChannels(channelKind_); }

int VoiceEncoder::checkFrameSize(const std::vector<int16_t>& frame) const {
    // Samples interleave the channels, so 1920 values in stereo are 960 per channel. At 48 kHz
    // smallest is 120 and largest 2880: 960 passes unchanged, while 1000 leaves a remainder of 40
    // and yields 120.
    const int n = static_cast<int>(frame.size() / static_cast<size_t>(channels()));
    const int smallest = sampleRate() * 5 / 2000;  // 2.5 ms
    const int largest = sampleRate() * 60 / 1000;  // 60 ms
    if (n < smallest || n % smallest != 0) {
        std::fputs("frame size must be 2.5/5/10/20/40/60 ms\n", stdout);
        return smallest;
    }
    if (n > largest) {
        std::fputs("frame size too large, clipping will occur \n", stdout);
        return largest;
    }
    return n;
}

std::vector<uint8_t> VoiceEncoder::encode(const std::vector<int16_t>& frame) {
    if (!encoder_) return {};
    std::vector<uint8_t> packet(frame.size() * sizeof(int16_t), 0);
    const int samples = checkFrameSize(frame);
    // Counts the values of all channels together. A mono frame of 50 at 48 kHz gives needed 120,
    // so 70 zeros are appended before the codec reads it.
    const size_t needed = static_cast<size_t>(samples) * static_cast<size_t>(channels());
    // A frame shorter than the smallest size must not make the codec read past it.
    const int16_t* pcm = frame.data();
    std::vector<int16_t> padded;
    if (frame.size() < needed) {
        padded = frame;
        padded.resize(needed, 0);
        pcm = padded.data();
    }
    const int written = opus_encode(encoder_, pcm, samples, packet.data(), static_cast<opus_int32>(packet.size()));
    if (printOpusError(written) || written < 0) {
        std::fputs("opus_encode() failed\n", stdout);
        return {};
    }
    packet.resize(static_cast<size_t>(written));
    return packet;
}
