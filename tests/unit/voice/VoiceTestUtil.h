#pragma once
// Frames and packets for the voice tests: real Opus packets from the game's
// own encoder, so that every check goes through the codec as the game does.

#include <cmath>
#include <cstdint>
#include <vector>

#include "voice/VoiceEncoder.h"
#include "voice/VoicePacket.h"

namespace voicetest {

// 20 ms of a sine at `hz`, continuing the phase of frame number `index`.
inline std::vector<int16_t> sineFrame(double hz, int index, double amplitude = 8000.0) {
    std::vector<int16_t> f(960);
    for (int i = 0; i < 960; ++i) {
        const double t = (index * 960 + i) / 48000.0;
        f[i] = static_cast<int16_t>(amplitude * std::sin(2.0 * M_PI * hz * t));
    }
    return f;
}

inline double energy(const std::vector<int16_t>& f) {
    double e = 0;
    for (int16_t s : f) e += static_cast<double>(s) * s;
    return f.empty() ? 0.0 : e / static_cast<double>(f.size());
}

// The frequency (Hz, 10 Hz steps from 100 to 4000) where the frames' power peaks.
inline double peakFrequency(const std::vector<int16_t>& samples) {
    double best = 0, bestHz = 0;
    for (double hz = 100; hz <= 4000; hz += 10) {
        double re = 0, im = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            const double w = 2.0 * M_PI * hz * static_cast<double>(i) / 48000.0;
            re += samples[i] * std::cos(w);
            im += samples[i] * std::sin(w);
        }
        const double p = re * re + im * im;
        if (p > best) best = p, bestHz = hz;
    }
    return bestHz;
}

struct Encoder {
    VoiceEncoder codec{VoiceEncoder::kChatRateKind, VoiceEncoder::kChatChannelKind,
                       VoiceEncoder::kChatApplicationKind};
    std::vector<uint8_t> packet(uint64_t stamp, uint8_t sequence, const std::vector<int16_t>& frame) {
        return encodeVoicePacket(stamp, sequence, codec.encode(frame));
    }
};

}  // namespace voicetest
