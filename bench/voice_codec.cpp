// One 20 ms voice frame through the codec with the voice chat's settings
// (48 kHz mono, voice over IP, in-band correction, 30 % expected loss): the
// capture thread encodes one every 20 ms and each peer decodes one, so
// `realtime_x` is how many frames fit into a frame's own time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "voice/VoiceDecoder.h"
#include "voice/VoiceEncoder.h"

namespace {

constexpr int kFrame = 960;
constexpr int kFrames = 50;  // one second, cycled
constexpr double kFrameSeconds = 0.020;

// Voice-like input: three partials under a slow syllable envelope.
std::vector<std::vector<int16_t>> speechLikeFrames() {
    std::vector<std::vector<int16_t>> frames(kFrames, std::vector<int16_t>(kFrame));
    for (int f = 0; f < kFrames; ++f)
        for (int i = 0; i < kFrame; ++i) {
            double t = (f * kFrame + i) / 48000.0;
            double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 4 * t);
            double v = std::sin(2 * M_PI * 180 * t) + 0.5 * std::sin(2 * M_PI * 720 * t) +
                       0.25 * std::sin(2 * M_PI * 2500 * t);
            frames[f][i] = static_cast<int16_t>(6000 * envelope * v);
        }
    return frames;
}

std::vector<std::vector<uint8_t>> packets() {
    VoiceEncoder encoder(VoiceEncoder::kChatRateKind, VoiceEncoder::kChatChannelKind,
                         VoiceEncoder::kChatApplicationKind);
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : speechLikeFrames()) out.push_back(encoder.encode(f));
    return out;
}

void realtime(benchmark::State& state) {
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds, benchmark::Counter::kIsRate);
}

void BM_EncodeFrame(benchmark::State& state) {
    const auto frames = speechLikeFrames();
    VoiceEncoder encoder(VoiceEncoder::kChatRateKind, VoiceEncoder::kChatChannelKind,
                         VoiceEncoder::kChatApplicationKind);
    size_t bytes = 0;
    int i = 0;
    for (auto _ : state) {
        std::vector<uint8_t> packet = encoder.encode(frames[i]);
        bytes += packet.size();
        benchmark::DoNotOptimize(packet);
        i = (i + 1) % kFrames;
    }
    realtime(state);
    state.counters["packet_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EncodeFrame);

void decodeFrames(benchmark::State& state, bool useFec) {
    const auto coded = packets();
    VoiceDecoder decoder;
    int i = 0;
    for (auto _ : state) {
        std::vector<int16_t> frame =
            decoder.decode(coded[i].data(), static_cast<int>(coded[i].size()), useFec);
        benchmark::DoNotOptimize(frame);
        i = (i + 1) % kFrames;
    }
    realtime(state);
}

void BM_DecodeFrame(benchmark::State& state) { decodeFrames(state, false); }
BENCHMARK(BM_DecodeFrame);

// The frame before a packet, rebuilt from the packet's correction data.
void BM_DecodeFecFrame(benchmark::State& state) { decodeFrames(state, true); }
BENCHMARK(BM_DecodeFecFrame);

}  // namespace

BENCHMARK_MAIN();
