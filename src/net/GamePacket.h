#pragma once
// The 160-byte game message: a fixed envelope around a 140-byte payload whose
// layout depends on the type. On the wire every field is little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

constexpr int32_t kPacketMagic = 1337;
constexpr int32_t kPacketTrailer = 3141;
constexpr size_t kPacketSize = 160;
constexpr size_t kPayloadSize = 140;
constexpr size_t kPayloadOffset = 16;
constexpr int kQueueCount = 32;  // one receive queue per type value 0..31

enum class PacketType : int32_t {
    Heartbeat = 0,
    PlayerInfo = 1,
    Chat = 2,
    HeroState = 3,
    SkillCast = 4,
    Announcement = 5,
    GameStart = 6,
    RoomAdvert = 7,
    EnemySync = 8,
    EnemySpawn = 9,
    EnemyKilled = 10,
    BalanceSync = 11,
    ItemSpawn = 12,
    ItemPickUp = 13,
    ItemDropRequest = 14,
    ObjectiveActivated = 15,
    TrapCreate = 16,
    TrapRemove = 17,
    Customizing = 18,
    Ack = 19,
};

using Payload = std::array<uint8_t, kPayloadSize>;
using PacketBytes = std::array<uint8_t, kPacketSize>;

// A default GamePacket is all zero (what popPacket gives for an empty queue);
// makePacket gives a filled envelope.
struct GamePacket {
    int32_t magic = 0;
    int32_t ackId = 0;
    int32_t type = 0;
    int32_t roomId = 0;
    Payload payload{};
    int32_t trailer = 0;
    bool operator==(const GamePacket&) const = default;
};

// Magic, acknowledgement id 0, the type, the room, a zero payload, the trailer.
GamePacket makePacket(PacketType type, int32_t roomId);

PacketBytes encodePacket(const GamePacket& packet);
// The envelope check: exactly 160 bytes, magic 1337, trailer 3141 and a type
// that, read unsigned, is below 32. The payload is not looked at.
std::optional<GamePacket> decodePacket(const uint8_t* data, size_t size);

// Little-endian field access, shared by the payload codecs.
void putU32(uint8_t* at, uint32_t value);
uint32_t getU32(const uint8_t* at);
