/*
 * Converts a GamePacket to its 160 wire bytes and back, field by field through putU32 and getU32,
 * so neither the host's byte order nor struct padding affects the format.
 */
#include "net/GamePacket.h"

void putU32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
    at[2] = static_cast<uint8_t>(value >> 16);
    at[3] = static_cast<uint8_t>(value >> 24);
}

uint32_t getU32(const uint8_t* at) {
    // Each byte is widened before its shift, since a uint8_t would promote to signed int and 0x80
    // << 24 overflows that. Bytes 39 05 00 00 give 0x539 = 1337.
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

GamePacket makePacket(PacketType type, int32_t roomId) {
    GamePacket p;
    p.magic = kPacketMagic;
    p.ackId = 0;
    p.type = static_cast<int32_t>(type);
    p.roomId = roomId;
    p.trailer = kPacketTrailer;
    return p;
}

PacketBytes encodePacket(const GamePacket& packet) {
    PacketBytes out{};
    putU32(&out[0], static_cast<uint32_t>(packet.magic));
    putU32(&out[4], static_cast<uint32_t>(packet.ackId));
    putU32(&out[8], static_cast<uint32_t>(packet.type));
    putU32(&out[12], static_cast<uint32_t>(packet.roomId));
    // The payload fills bytes 16 to 155, so the trailer starts at 16 + 140 = 156.
    for (size_t i = 0; i < kPayloadSize; ++i) out[kPayloadOffset + i] = packet.payload[i];
    putU32(&out[156], static_cast<uint32_t>(packet.trailer));
    return out;
}

std::optional<GamePacket> decodePacket(const uint8_t* data, size_t size) {
    // Must precede the reads below, which reach data[159].
    if (!data || size != kPacketSize) return std::nullopt;
    GamePacket p;
    p.magic = static_cast<int32_t>(getU32(&data[0]));
    p.ackId = static_cast<int32_t>(getU32(&data[4]));
    p.type = static_cast<int32_t>(getU32(&data[8]));
    p.roomId = static_cast<int32_t>(getU32(&data[12]));
    for (size_t i = 0; i < kPayloadSize; ++i) p.payload[i] = data[kPayloadOffset + i];
    p.trailer = static_cast<int32_t>(getU32(&data[156]));
    if (p.magic != kPacketMagic || p.trailer != kPacketTrailer) return std::nullopt;
    // The cast makes a negative type huge (-1 becomes 4294967295), so one comparison rejects both
    // ends; receivePacket indexes its queues by this type.
    if (static_cast<uint32_t>(p.type) >= static_cast<uint32_t>(kQueueCount)) return std::nullopt;
    return p;
}
