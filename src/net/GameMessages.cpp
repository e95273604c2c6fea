#include "net/GameMessages.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

MessageStats stats;

class Writer {
public:
    explicit Writer(Payload& p) : p_(p) {}
    void i32(size_t at, int32_t v) { putU32(&p_[at], static_cast<uint32_t>(v)); }
    void u32(size_t at, uint32_t v) { putU32(&p_[at], v); }
    void f32(size_t at, float v) { putU32(&p_[at], std::bit_cast<uint32_t>(v)); }
    void u8(size_t at, uint8_t v) { p_[at] = v; }
    void flag(size_t at, bool v) { p_[at] = v ? 1 : 0; }
    // At most width - 1 characters; the rest of the field stays zero.
    void text(size_t at, size_t width, const std::string& s) {
        size_t n = std::min(s.size(), width - 1);
        std::memcpy(&p_[at], s.data(), n);
        std::memset(&p_[at + n], 0, width - n);
    }

private:
    Payload& p_;
};

class Reader {
public:
    explicit Reader(const Payload& p) : p_(p) {}
    int32_t i32(size_t at) const { return static_cast<int32_t>(getU32(&p_[at])); }
    uint32_t u32(size_t at) const { return getU32(&p_[at]); }
    // Non-finite floats make the whole message unusable.
    float f32(size_t at) {
        float v = std::bit_cast<float>(getU32(&p_[at]));
        if (!std::isfinite(v)) ok = false;
        return v;
    }
    uint8_t u8(size_t at) const { return p_[at]; }
    bool flag(size_t at) const { return p_[at] != 0; }
    // Up to the first NUL, never more than width - 1 characters.
    std::string text(size_t at, size_t width) const {
        size_t n = 0;
        while (n < width - 1 && p_[at + n] != 0) ++n;
        return std::string(reinterpret_cast<const char*>(&p_[at]), n);
    }
    bool ok = true;

private:
    const Payload& p_;
};

bool isSlot(int32_t v) { return v >= 0 && v <= 3; }
bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

GamePacket start(int32_t roomId, PacketType type) { return makePacket(type, roomId); }

// The envelope and type, counting a rejection against `type`.
bool envelopeIs(const GamePacket& p, PacketType type) {
    return p.magic == kPacketMagic && p.trailer == kPacketTrailer &&
           p.type == static_cast<int32_t>(type);
}

template <typename T>
std::optional<T> reject(const GamePacket& p) {
    uint32_t t = static_cast<uint32_t>(p.type);
    if (t < static_cast<uint32_t>(kQueueCount))
        stats.rejected[t].fetch_add(1, std::memory_order_relaxed);
    else
        stats.badEnvelope.fetch_add(1, std::memory_order_relaxed);
    return std::nullopt;
}

template <typename T>
std::optional<T> accept(const GamePacket& p, const Reader& r, bool valid, T value) {
    if (!r.ok || !valid) return reject<T>(p);
    return value;
}

}  // namespace

uint32_t MessageStats::totalRejected() const {
    uint32_t total = wrongLength + badEnvelope;
    for (const auto& r : rejected) total += r;
    return total;
}

void MessageStats::reset() {
    for (auto& r : rejected) r = 0;
    wrongLength = 0;
    badEnvelope = 0;
}

MessageStats& messageStats() { return stats; }

bool isKnownEnemyState(int32_t state) {
    return inRange(state, 0, 14) || inRange(state, 17, 28) || state == 30;
}

std::optional<int> heroSlotOf(int32_t id) {
    if (isSlot(id)) return id;
    return std::nullopt;
}

// ---- builders ----

GamePacket makeGamePacket(int32_t roomId, const HeartbeatMsg& m) {
    GamePacket p = start(roomId, PacketType::Heartbeat);
    Writer w(p.payload);
    w.flag(0, m.ready);
    w.i32(4, m.slot);
    w.flag(8, m.waitOver);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const PlayerInfoMsg& m) {
    GamePacket p = start(roomId, PacketType::PlayerInfo);
    Writer w(p.payload);
    w.i32(0, m.slot);
    w.text(4, 13, m.name);
    w.u8(17, m.heroClass);
    w.u32(20, m.talentCode);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const ChatMsg& m) {
    GamePacket p = start(roomId, PacketType::Chat);
    Writer w(p.payload);
    w.i32(0, m.sender);
    w.u32(4, m.colour);
    w.text(8, 132, m.text);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const HeroStateMsg& m) {
    GamePacket p = start(roomId, PacketType::HeroState);
    Writer w(p.payload);
    const float fields[] = {m.x,           m.y,          m.velocityX,  m.velocityY,
                            m.pushX,       m.pushY,      m.moveTargetX, m.moveTargetY,
                            m.health,      m.viewCentreX, m.viewCentreY};
    for (size_t i = 0; i < 11; ++i) w.f32(4 * i, fields[i]);
    w.i32(44, m.slot);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const CastRecord& m) {
    GamePacket p = start(roomId, PacketType::SkillCast);
    Writer w(p.payload);
    w.i32(0, m.casterId);
    w.i32(4, m.targetId);
    w.i32(8, m.skillId);
    w.i32(12, m.affinity);
    w.i32(16, m.seed);
    w.f32(20, m.x);
    w.f32(24, m.y);
    w.f32(28, m.dx);
    w.f32(32, m.dy);
    w.f32(36, m.power);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const AnnouncementMsg& m) {
    GamePacket p = start(roomId, PacketType::Announcement);
    Writer w(p.payload);
    w.f32(0, m.life);
    w.f32(4, m.x);
    w.f32(8, m.y);
    w.u32(12, m.colour);
    w.i32(16, m.font);
    w.i32(20, m.alignment);
    w.text(24, 116, m.text);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const GameStartMsg&) {
    return start(roomId, PacketType::GameStart);
}

GamePacket makeGamePacket(int32_t roomId, const RoomAdvertMsg& m) {
    GamePacket p = start(roomId, PacketType::RoomAdvert);
    Writer w(p.payload);
    w.text(0, 15, m.roomName);
    for (size_t i = 0; i < 3; ++i) w.text(15 + 16 * i, 16, m.ip[i]);
    w.u8(63, m.LevelByte);
    for (size_t i = 0; i < 4; ++i) w.u32(64 + 4 * i, m.talentCode[i]);
    for (size_t i = 0; i < 4; ++i) w.text(80 + 13 * i, 13, m.name[i]);
    for (size_t i = 0; i < 4; ++i) w.u8(132 + i, m.heroClass[i]);
    for (size_t i = 0; i < 3; ++i) w.flag(136 + i, m.used[i]);
    w.flag(139, m.hostUpdate);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const EnemySyncMsg& m) {
    GamePacket p = start(roomId, PacketType::EnemySync);
    Writer w(p.payload);
    const float fields[] = {m.x,     m.y,     m.velocityX,   m.velocityY,  m.pushX,
                            m.pushY, m.moveTargetX, m.moveTargetY, m.health};
    for (size_t i = 0; i < 9; ++i) w.f32(4 * i, fields[i]);
    w.i32(36, m.enemyId);
    w.i32(40, m.state);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const EnemySpawnMsg& m) {
    GamePacket p = start(roomId, PacketType::EnemySpawn);
    Writer w(p.payload);
    w.i32(0, m.enemyId);
    w.i32(4, m.kind);
    w.f32(8, m.x);
    w.f32(12, m.y);
    w.i32(16, m.affinity);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const EnemyKilledMsg& m) {
    GamePacket p = start(roomId, PacketType::EnemyKilled);
    Writer w(p.payload);
    w.i32(0, m.enemyId);
    w.f32(4, m.health);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const BalanceSyncMsg& m) {
    GamePacket p = start(roomId, PacketType::BalanceSync);
    Writer(p.payload).f32(0, m.balanceValue);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const ItemSpawnMsg& m) {
    GamePacket p = start(roomId, PacketType::ItemSpawn);
    Writer w(p.payload);
    w.f32(0, m.x);
    w.f32(4, m.y);
    w.i32(8, m.kind);
    w.i32(12, m.netId);
    w.flag(16, m.pickable);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const ItemPickUpMsg& m) {
    GamePacket p = start(roomId, PacketType::ItemPickUp);
    Writer w(p.payload);
    w.i32(0, m.netId);
    w.i32(4, m.slot);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const ItemDropMsg& m) {
    GamePacket p = start(roomId, PacketType::ItemDropRequest);
    Writer w(p.payload);
    w.f32(0, m.x);
    w.f32(4, m.y);
    w.i32(8, m.kind);
    w.flag(12, m.pickable);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const ObjectiveMsg& m) {
    GamePacket p = start(roomId, PacketType::ObjectiveActivated);
    Writer(p.payload).i32(0, m.objectiveId);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const TrapCreateMsg& m) {
    GamePacket p = start(roomId, PacketType::TrapCreate);
    Writer w(p.payload);
    w.f32(0, m.x);
    w.f32(4, m.y);
    w.f32(8, m.phase);
    w.i32(12, m.kind);
    w.i32(16, m.trapId);
    w.i32(20, m.directionMask);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const TrapRemoveMsg& m) {
    GamePacket p = start(roomId, PacketType::TrapRemove);
    Writer(p.payload).i32(0, m.trapId);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const CustomizingMsg& m) {
    GamePacket p = start(roomId, PacketType::Customizing);
    Writer w(p.payload);
    w.flag(0, m.customizing);
    w.i32(4, m.slot);
    return p;
}

GamePacket makeGamePacket(int32_t roomId, const AckMsg& m) {
    GamePacket p = start(roomId, PacketType::Ack);
    Writer(p.payload).i32(0, m.ackId);
    return p;
}

// ---- decoders ----

std::optional<HeartbeatMsg> decodeHeartbeat(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::Heartbeat)) return reject<HeartbeatMsg>(p);
    Reader r(p.payload);
    HeartbeatMsg m{r.flag(0), r.i32(4), r.flag(8)};
    return accept(p, r, isSlot(m.slot), m);
}

std::optional<PlayerInfoMsg> decodePlayerInfo(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::PlayerInfo)) return reject<PlayerInfoMsg>(p);
    Reader r(p.payload);
    PlayerInfoMsg m{r.i32(0), r.text(4, 13), r.u8(17), r.u32(20)};
    return accept(p, r, isSlot(m.slot) && m.heroClass <= 3, m);
}

std::optional<ChatMsg> decodeChat(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::Chat)) return reject<ChatMsg>(p);
    Reader r(p.payload);
    ChatMsg m{r.i32(0), r.u32(4), r.text(8, 132)};
    return accept(p, r, inRange(m.sender, 0, 4), m);
}

std::optional<HeroStateMsg> decodeHeroState(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::HeroState)) return reject<HeroStateMsg>(p);
    Reader r(p.payload);
    HeroStateMsg m;
    m.x = r.f32(0);
    m.y = r.f32(4);
    m.velocityX = r.f32(8);
    m.velocityY = r.f32(12);
    m.pushX = r.f32(16);
    m.pushY = r.f32(20);
    m.moveTargetX = r.f32(24);
    m.moveTargetY = r.f32(28);
    m.health = r.f32(32);
    m.viewCentreX = r.f32(36);
    m.viewCentreY = r.f32(40);
    m.slot = r.i32(44);
    return accept(p, r, isSlot(m.slot), m);
}

std::optional<CastRecord> decodeSkillCast(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::SkillCast)) return reject<CastRecord>(p);
    Reader r(p.payload);
    CastRecord m;
    m.casterId = r.i32(0);
    m.targetId = r.i32(4);
    m.skillId = r.i32(8);
    m.affinity = r.i32(12);
    m.seed = r.i32(16);
    m.x = r.f32(20);
    m.y = r.f32(24);
    m.dx = r.f32(28);
    m.dy = r.f32(32);
    m.power = r.f32(36);
    return accept(p, r, inRange(m.affinity, 0, 2), m);
}

std::optional<AnnouncementMsg> decodeAnnouncement(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::Announcement)) return reject<AnnouncementMsg>(p);
    Reader r(p.payload);
    AnnouncementMsg m;
    m.life = r.f32(0);
    m.x = r.f32(4);
    m.y = r.f32(8);
    m.colour = r.u32(12);
    m.font = r.i32(16);
    m.alignment = r.i32(20);
    m.text = r.text(24, 116);
    // An unknown font is no reason to lose the text: show it in the usual one.
    if (!inRange(m.font, 0, 6)) m.font = 1;
    return accept(p, r, true, m);
}

std::optional<GameStartMsg> decodeGameStart(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::GameStart)) return reject<GameStartMsg>(p);
    return GameStartMsg{};
}

std::optional<RoomAdvertMsg> decodeRoomAdvert(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::RoomAdvert)) return reject<RoomAdvertMsg>(p);
    Reader r(p.payload);
    RoomAdvertMsg m;
    m.roomName = r.text(0, 15);
    for (size_t i = 0; i < 3; ++i) m.ip[i] = r.text(15 + 16 * i, 16);
    m.LevelByte = r.u8(63);
    for (size_t i = 0; i < 4; ++i) m.talentCode[i] = r.u32(64 + 4 * i);
    for (size_t i = 0; i < 4; ++i) m.name[i] = r.text(80 + 13 * i, 13);
    bool valid = m.LevelByte >= 1 && m.LevelByte <= 3;
    for (size_t i = 0; i < 4; ++i) {
        m.heroClass[i] = r.u8(132 + i);
        valid = valid && m.heroClass[i] <= 3;
    }
    for (size_t i = 0; i < 3; ++i) m.used[i] = r.flag(136 + i);
    m.hostUpdate = r.flag(139);
    return accept(p, r, valid, m);
}

std::optional<EnemySyncMsg> decodeEnemySync(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::EnemySync)) return reject<EnemySyncMsg>(p);
    Reader r(p.payload);
    EnemySyncMsg m;
    m.x = r.f32(0);
    m.y = r.f32(4);
    m.velocityX = r.f32(8);
    m.velocityY = r.f32(12);
    m.pushX = r.f32(16);
    m.pushY = r.f32(20);
    m.moveTargetX = r.f32(24);
    m.moveTargetY = r.f32(28);
    m.health = r.f32(32);
    m.enemyId = r.i32(36);
    m.state = r.i32(40);
    return accept(p, r, isKnownEnemyState(m.state), m);
}

std::optional<EnemySpawnMsg> decodeEnemySpawn(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::EnemySpawn)) return reject<EnemySpawnMsg>(p);
    Reader r(p.payload);
    EnemySpawnMsg m;
    m.enemyId = r.i32(0);
    m.kind = r.i32(4);
    m.x = r.f32(8);
    m.y = r.f32(12);
    m.affinity = r.i32(16);
    return accept(p, r, inRange(m.kind, 0, 14) && inRange(m.affinity, 0, 2), m);
}

std::optional<EnemyKilledMsg> decodeEnemyKilled(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::EnemyKilled)) return reject<EnemyKilledMsg>(p);
    Reader r(p.payload);
    EnemyKilledMsg m;
    m.enemyId = r.i32(0);
    m.health = r.f32(4);
    return accept(p, r, true, m);
}

std::optional<BalanceSyncMsg> decodeBalanceSync(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::BalanceSync)) return reject<BalanceSyncMsg>(p);
    Reader r(p.payload);
    BalanceSyncMsg m{r.f32(0)};
    return accept(p, r, true, m);
}

std::optional<ItemSpawnMsg> decodeItemSpawn(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::ItemSpawn)) return reject<ItemSpawnMsg>(p);
    Reader r(p.payload);
    ItemSpawnMsg m;
    m.x = r.f32(0);
    m.y = r.f32(4);
    m.kind = r.i32(8);
    m.netId = r.i32(12);
    m.pickable = r.flag(16);
    return accept(p, r, true, m);
}

std::optional<ItemPickUpMsg> decodeItemPickUp(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::ItemPickUp)) return reject<ItemPickUpMsg>(p);
    Reader r(p.payload);
    ItemPickUpMsg m{r.i32(0), r.i32(4)};
    return accept(p, r, isSlot(m.slot), m);
}

std::optional<ItemDropMsg> decodeItemDrop(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::ItemDropRequest)) return reject<ItemDropMsg>(p);
    Reader r(p.payload);
    ItemDropMsg m;
    m.x = r.f32(0);
    m.y = r.f32(4);
    m.kind = r.i32(8);
    m.pickable = r.flag(12);
    return accept(p, r, true, m);
}

std::optional<ObjectiveMsg> decodeObjective(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::ObjectiveActivated)) return reject<ObjectiveMsg>(p);
    return ObjectiveMsg{Reader(p.payload).i32(0)};
}

std::optional<TrapCreateMsg> decodeTrapCreate(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::TrapCreate)) return reject<TrapCreateMsg>(p);
    Reader r(p.payload);
    TrapCreateMsg m;
    m.x = r.f32(0);
    m.y = r.f32(4);
    m.phase = r.f32(8);
    m.kind = r.i32(12);
    m.trapId = r.i32(16);
    m.directionMask = r.i32(20);
    return accept(p, r, true, m);
}

std::optional<TrapRemoveMsg> decodeTrapRemove(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::TrapRemove)) return reject<TrapRemoveMsg>(p);
    return TrapRemoveMsg{Reader(p.payload).i32(0)};
}

std::optional<CustomizingMsg> decodeCustomizing(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::Customizing)) return reject<CustomizingMsg>(p);
    Reader r(p.payload);
    CustomizingMsg m{r.flag(0), r.i32(4)};
    return accept(p, r, isSlot(m.slot), m);
}

std::optional<AckMsg> decodeAck(const GamePacket& p) {
    if (!envelopeIs(p, PacketType::Ack)) return reject<AckMsg>(p);
    return AckMsg{Reader(p.payload).i32(0)};
}

bool isAcceptablePacket(const GamePacket& p) {
    if (p.magic != kPacketMagic || p.trailer != kPacketTrailer ||
        static_cast<uint32_t>(p.type) >= static_cast<uint32_t>(kQueueCount)) {
        stats.badEnvelope.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    switch (static_cast<PacketType>(p.type)) {
        case PacketType::Heartbeat: return decodeHeartbeat(p).has_value();
        case PacketType::PlayerInfo: return decodePlayerInfo(p).has_value();
        case PacketType::Chat: return decodeChat(p).has_value();
        case PacketType::HeroState: return decodeHeroState(p).has_value();
        case PacketType::SkillCast: return decodeSkillCast(p).has_value();
        case PacketType::Announcement: return decodeAnnouncement(p).has_value();
        case PacketType::GameStart: return decodeGameStart(p).has_value();
        case PacketType::RoomAdvert: return decodeRoomAdvert(p).has_value();
        case PacketType::EnemySync: return decodeEnemySync(p).has_value();
        case PacketType::EnemySpawn: return decodeEnemySpawn(p).has_value();
        case PacketType::EnemyKilled: return decodeEnemyKilled(p).has_value();
        case PacketType::BalanceSync: return decodeBalanceSync(p).has_value();
        case PacketType::ItemSpawn: return decodeItemSpawn(p).has_value();
        case PacketType::ItemPickUp: return decodeItemPickUp(p).has_value();
        case PacketType::ItemDropRequest: return decodeItemDrop(p).has_value();
        case PacketType::ObjectiveActivated: return decodeObjective(p).has_value();
        case PacketType::TrapCreate: return decodeTrapCreate(p).has_value();
        case PacketType::TrapRemove: return decodeTrapRemove(p).has_value();
        case PacketType::Customizing: return decodeCustomizing(p).has_value();
        case PacketType::Ack: return decodeAck(p).has_value();
    }
    return true;  // 20..31: queued, read by nobody
}
