// Every message decoder over arbitrary datagrams. A decoded message must
// survive encoding and decoding again unchanged, and every address text it
// carries must be safe to parse.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/GameMessages.h"
#include "platform/UdpSocket.h"

namespace {

template <typename T>
void check(const GamePacket& p, std::optional<T> (*decode)(const GamePacket&)) {
    std::optional<T> m = decode(p);
    if (!m) return;
    GamePacket again = makeGamePacket(p.roomId, *m);
    std::optional<T> back = decode(again);
    if (!back || !(*back == *m)) __builtin_trap();
}

void everyDecoder(const GamePacket& p) {
    check(p, decodeHeartbeat);
    check(p, decodePlayerInfo);
    check(p, decodeChat);
    check(p, decodeHeroState);
    check(p, decodeSkillCast);
    check(p, decodeAnnouncement);
    check(p, decodeGameStart);
    check(p, decodeEnemySync);
    check(p, decodeEnemySpawn);
    check(p, decodeEnemyKilled);
    check(p, decodeBalanceSync);
    check(p, decodeItemSpawn);
    check(p, decodeItemPickUp);
    check(p, decodeItemDrop);
    check(p, decodeObjective);
    check(p, decodeTrapCreate);
    check(p, decodeTrapRemove);
    check(p, decodeCustomizing);
    check(p, decodeAck);
    check(p, decodeRoomAdvert);
    if (std::optional<RoomAdvertMsg> advert = decodeRoomAdvert(p))
        for (const std::string& ip : advert->ip)
            if (std::optional<uint32_t> a = plat::parseIpv4(ip)) (void)plat::isUnicastIpv4(*a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As received: the envelope, then the receive path's check.
    if (std::optional<GamePacket> p = decodePacket(data, size)) {
        (void)isAcceptablePacket(*p);
        everyDecoder(*p);
    }
    // Any 140 bytes as the payload of every type, so each decoder sees them.
    if (size >= kPayloadSize) {
        GamePacket p = makePacket(PacketType::Heartbeat, 1);
        std::memcpy(p.payload.data(), data + (size - kPayloadSize), kPayloadSize);
        for (int type = 0; type < kQueueCount; ++type) {
            p.type = type;
            (void)isAcceptablePacket(p);
            everyDecoder(p);
        }
    }
    return 0;
}
