// Message encode and decode: a message to its 160 bytes and back, as the
// receive thread validates every datagram and readers decode it again.
#include <benchmark/benchmark.h>

#include "net/GameMessages.h"

namespace {

HeroStateMsg heroState() {
    HeroStateMsg m;
    m.x = 120.5f; m.y = -64.0f; m.velocityX = 3; m.velocityY = -2;
    m.moveTargetX = 400; m.moveTargetY = 80; m.health = 900; m.slot = 2;
    return m;
}

// One message to its bytes and back through the validating decoder.
template <typename Msg, std::optional<Msg> (*Decode)(const GamePacket&)>
void roundTrip(benchmark::State& state, const Msg& m) {
    for (auto _ : state) {
        PacketBytes bytes = encodePacket(makeGamePacket(4242, m));
        std::optional<GamePacket> p = decodePacket(bytes.data(), bytes.size());
        std::optional<Msg> back = p ? Decode(*p) : std::nullopt;
        benchmark::DoNotOptimize(back);
    }
}

void BM_HeroStateRoundTrip(benchmark::State& state) { roundTrip<HeroStateMsg, decodeHeroState>(state, heroState()); }
BENCHMARK(BM_HeroStateRoundTrip);

void BM_ChatRoundTrip(benchmark::State& state) {
    ChatMsg m;
    m.sender = 1;
    m.colour = 0xFF99D9EAu;
    m.text = std::string(120, 'w');
    roundTrip<ChatMsg, decodeChat>(state, m);
}
BENCHMARK(BM_ChatRoundTrip);

// The receive path's cost for a datagram that must be dropped.
void BM_RejectBadMagic(benchmark::State& state) {
    PacketBytes bytes = encodePacket(makeGamePacket(4242, heroState()));
    bytes[0] ^= 0xFF;
    for (auto _ : state) {
        std::optional<GamePacket> p = decodePacket(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_RejectBadMagic);

}  // namespace

BENCHMARK_MAIN();
