/*
 * Packs and unpacks voice datagrams byte by byte, so the layout doesn't depend on the host's byte
 * order.
 */
#include "voice/VoicePacket.h"

#include <chrono>

std::vector<uint8_t> encodeVoicePacket(uint64_t stamp, uint8_t sequence, const std::vector<uint8_t>& opus) {
    std::vector<uint8_t> out(kVoiceHeaderBytes + opus.size());
    // Lowest byte first: a stamp of 0x0102 is sent as 02, 01 and six zeros.
    for (size_t i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(stamp >> (8 * i));
    out[8] = sequence;
    std::copy(opus.begin(), opus.end(), out.begin() + kVoiceHeaderBytes);
    return out;
}

std::optional<VoicePacket> decodeVoicePacket(const uint8_t* data, size_t length) {
    if (!data || length < kVoiceHeaderBytes || length > kVoiceDatagramLimit) return std::nullopt;
    VoicePacket p;
    for (size_t i = 0; i < 8; ++i) p.stamp |= static_cast<uint64_t>(data[i]) << (8 * i);
    p.sequence = data[8];
    // No copy is made, so data must outlive the result; a bare nine-byte header gives opusLength
    // 0.
    p.opus = data + kVoiceHeaderBytes;
    p.opusLength = length - kVoiceHeaderBytes;
    return p;
}

uint64_t voiceTimeStamp() {
    using Ticks = std::chrono::duration<uint64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}
