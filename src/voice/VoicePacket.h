#pragma once
// One voice datagram on UDP port 9000, little-endian: an 8-byte time stamp
// (100 ns units of the sender's clock), an 8-bit sequence number, then one
// Opus packet of one 20 ms frame.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

constexpr uint16_t kVoicePort = 9000;
constexpr size_t kVoiceHeaderBytes = 9;
// Longer datagrams are dropped whole: the codec never makes them.
constexpr size_t kVoiceDatagramLimit = 1500;

// A received datagram, read in place; `opus` points into the caller's bytes.
struct VoicePacket {
    uint64_t stamp = 0;
    uint8_t sequence = 0;
    const uint8_t* opus = nullptr;
    size_t opusLength = 0;
};

std::vector<uint8_t> encodeVoicePacket(uint64_t stamp, uint8_t sequence, const std::vector<uint8_t>& opus);
// Nothing for a datagram shorter than the header or longer than the limit.
std::optional<VoicePacket> decodeVoicePacket(const uint8_t* data, size_t length);

// Now, in 100 ns units of the system clock.
uint64_t voiceTimeStamp();
