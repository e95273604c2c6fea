/*
 * Turns message records into the fixed payload of a GamePacket and back. Each record type has one
 * Layout whose field list is walked by a Writer in encode and by a Reader in decode, so both
 * directions share the same offsets. The makeGamePacket overloads and the decode functions are
 * thin entries to these two templates. isAcceptablePacket checks the envelope and then decodes the
 * payload once as a trial, through a table indexed by type number. Refused packets are counted in
 * one shared statistics object.
 */
#include "net/GameMessages.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "net/PlayerSlots.h"

namespace {

// Counted with relaxed atomics: each counter stands alone and orders no other data between
// threads.
MessageStats stats;

// What a reader accepts in an integer field; a null rule accepts anything.
using Rule = bool (*)(int32_t);

bool isSlot(int32_t v) { return v >= 0 && v <= 3; }
bool inRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool isChatSender(int32_t v) { return inRange(v, 0, 4); }  // 4: a system line
bool isHeroClass(int32_t v) { return inRange(v, 0, 3); }
bool isAffinity(int32_t v) { return inRange(v, 0, 2); }
bool isEnemyKind(int32_t v) { return inRange(v, 0, 14); }
bool isFont(int32_t v) { return inRange(v, 0, 6); }
bool isAdvertLevel(int32_t v) { return inRange(v, 1, 3); }  // the tutorial is never advertised

// Writes a record's fields into a zero payload.
class Writer {
public:
    explicit Writer(Payload& p) : p_(p) {}
    // The Writer takes the rules so that one field list compiles for both classes, but it does not
    // apply them. A value outside its rule is sent as it is and refused by the reader on the other
    // side.
    void i32(size_t at, int32_t v, Rule = nullptr) { putU32(&p_[at], static_cast<uint32_t>(v)); }
    void i32(size_t at, int32_t v, Rule, int32_t) { i32(at, v); }
    void u32(size_t at, uint32_t v) { putU32(&p_[at], v); }
    void f32(size_t at, float v) { putU32(&p_[at], std::bit_cast<uint32_t>(v)); }
    void u8(size_t at, uint8_t v, Rule = nullptr) { p_[at] = v; }
    void flag(size_t at, bool v) { p_[at] = v ? 1 : 0; }
    // At most width - 1 characters; the rest of the field stays zero.
    void text(size_t at, size_t width, const std::string& s) {
        // Longer text is cut without notice. A 13-byte name field holds 12 characters and a NUL,
        // so a name written at offset 4 ends by byte 16 and cannot touch the class byte at 17.
        size_t n = std::min(s.size(), width - 1);
        std::memcpy(&p_[at], s.data(), n);
        std::memset(&p_[at + n], 0, width - n);
    }

private:
    Payload& p_;
};

// Reads a record's fields and checks each against its rule; a value outside
// its rule or a non-finite float makes the whole message unusable.
class Reader {
public:
    explicit Reader(const Payload& p) : p_(p) {}
    void i32(size_t at, int32_t& v, Rule rule = nullptr) {
        v = static_cast<int32_t>(getU32(&p_[at]));
        // A failed rule sets the flag but does not stop the walk. The remaining fields are still
        // read, nothing sets the flag back to true, and decode discards the record at the end.
        if (rule && !rule(v)) ok = false;
    }
    // A value outside the rule is replaced instead of losing the message.
    void i32(size_t at, int32_t& v, Rule rule, int32_t otherwise) {
        v = static_cast<int32_t>(getU32(&p_[at]));
        // Unlike the other overload, this one calls the rule without a null check, so a rule must
        // be given.
        if (!rule(v)) v = otherwise;
    }
    void u32(size_t at, uint32_t& v) { v = getU32(&p_[at]); }
    void f32(size_t at, float& v) {
        v = std::bit_cast<float>(getU32(&p_[at]));
        // A NaN or infinity would spread through later arithmetic on positions or health, so one
        // such value loses the message. The Writer does not test for it.
        if (!std::isfinite(v)) ok = false;
    }
    void u8(size_t at, uint8_t& v, Rule rule = nullptr) {
        v = p_[at];
        if (rule && !rule(v)) ok = false;
    }
    void flag(size_t at, bool& v) { v = p_[at] != 0; }
    // Up to the first NUL, never more than width - 1 characters.
    void text(size_t at, size_t width, std::string& s) {
        // The last byte of the field is not read as text even if it is set, so a field without a
        // NUL yields width - 1 characters. Bytes after the first NUL are ignored.
        size_t n = 0;
        while (n < width - 1 && p_[at + n] != 0) ++n;
        s.assign(reinterpret_cast<const char*>(&p_[at]), n);
    }
    bool ok = true;

private:
    const Payload& p_;
};

// One field list per record: its type, and every field's payload offset,
// kind and, where a reader needs one, its rule. The writer and the reader
// both walk this list, so nothing is written where it is not read.
template <typename Msg>
struct Layout;

// Position, velocity, knock-back, move target and health: the leading block
// of both HeroState and EnemySync.
void motionFields(auto& v, auto& m) {
    // Takes bytes 0 to 35; a record that begins with this block must place its own fields from
    // offset 36 on.
    v.f32(0, m.x);
    v.f32(4, m.y);
    v.f32(8, m.velocityX);
    v.f32(12, m.velocityY);
    v.f32(16, m.pushX);
    v.f32(20, m.pushY);
    v.f32(24, m.moveTargetX);
    v.f32(28, m.moveTargetY);
    v.f32(32, m.health);
}

template <>
struct Layout<HeartbeatMsg> {
    static constexpr PacketType type = PacketType::Heartbeat;
    // Here v is a Writer or a Reader, and m is const when writing and changeable when reading. A
    // new field kind therefore needs a method with matching arguments in both classes. Offsets are
    // bytes; the flag takes one byte, and the three after it are left alone so that the slot
    // starts at 4.
    static void fields(auto& v, auto& m) {
        v.flag(0, m.ready);
        v.i32(4, m.slot);  // any value: a beat naming no slot still reports its wait-over
        v.flag(8, m.waitOver);
    }
};

template <>
struct Layout<PlayerInfoMsg> {
    static constexpr PacketType type = PacketType::PlayerInfo;
    static void fields(auto& v, auto& m) {
        v.i32(0, m.slot, isSlot);
        // The name fills bytes 4 to 16 and the class byte follows directly; bytes 18 and 19 are
        // unused, which puts the talent code at 20.
        v.text(4, 13, m.name);
        v.u8(17, m.heroClass, isHeroClass);
        v.u32(20, m.talentCode);
    }
};

template <>
struct Layout<ChatMsg> {
    static constexpr PacketType type = PacketType::Chat;
    static void fields(auto& v, auto& m) {
        v.i32(0, m.sender, isChatSender);
        v.u32(4, m.colour);
        // The field is one byte wider than kChatTextChars to hold the NUL, and it ends at byte
        // 139.
        v.text(8, 132, m.text);
    }
};

template <>
struct Layout<HeroStateMsg> {
    static constexpr PacketType type = PacketType::HeroState;
    static void fields(auto& v, auto& m) {
        motionFields(v, m);
        v.f32(36, m.viewCentreX);
        v.f32(40, m.viewCentreY);
        v.i32(44, m.slot, isSlot);
    }
};

template <>
struct Layout<CastRecord> {
    static constexpr PacketType type = PacketType::SkillCast;
    static void fields(auto& v, auto& m) {
        // Caster, target and skill ids pass with any value, so a decoded cast does not prove that
        // they name something that exists. Affinity is the one integer checked here.
        v.i32(0, m.casterId);
        v.i32(4, m.targetId);
        v.i32(8, m.skillId);
        v.i32(12, m.affinity, isAffinity);
        v.i32(16, m.seed);
        v.f32(20, m.x);
        v.f32(24, m.y);
        v.f32(28, m.dx);
        v.f32(32, m.dy);
        v.f32(36, m.power);
    }
};

template <>
struct Layout<AnnouncementMsg> {
    static constexpr PacketType type = PacketType::Announcement;
    static void fields(auto& v, auto& m) {
        v.f32(0, m.life);
        v.f32(4, m.x);
        v.f32(8, m.y);
        v.u32(12, m.colour);
        // An unknown font is no reason to lose the text: show it in the usual one.
        v.i32(16, m.font, isFont, 1);
        v.i32(20, m.alignment);
        v.text(24, 116, m.text);
    }
};

template <>
struct Layout<GameStartMsg> {
    static constexpr PacketType type = PacketType::GameStart;
    // There is nothing to read, so decoding succeeds as soon as the envelope and the type match.
    static void fields(auto&, auto&) {}
};

template <>
struct Layout<RoomAdvertMsg> {
    static constexpr PacketType type = PacketType::RoomAdvert;
    static void fields(auto& v, auto& m) {
        // The fields are packed without gaps: room name 0 to 14, three addresses 15 to 62, level
        // 63, talent codes 64 to 79, names 80 to 131, classes 132 to 135 and four flags up to 139.
        // Changing one width shifts all that follow.
        v.text(0, 15, m.roomName);
        for (size_t i = 0; i < 3; ++i) v.text(15 + 16 * i, 16, m.ip[i]);
        v.u8(63, m.LevelByte, isAdvertLevel);
        for (size_t i = 0; i < 4; ++i) v.u32(64 + 4 * i, m.talentCode[i]);
        for (size_t i = 0; i < 4; ++i) v.text(80 + 13 * i, 13, m.name[i]);
        // All four classes are checked, whether or not the matching entry is in use, so a single
        // bad one loses the whole advert.
        for (size_t i = 0; i < 4; ++i) v.u8(132 + i, m.heroClass[i], isHeroClass);
        // There are three of these flags but four names, classes and talent codes.
        for (size_t i = 0; i < 3; ++i) v.flag(136 + i, m.used[i]);
        v.flag(139, m.hostUpdate);
    }
};

template <>
struct Layout<EnemySyncMsg> {
    static constexpr PacketType type = PacketType::EnemySync;
    static void fields(auto& v, auto& m) {
        motionFields(v, m);
        v.i32(36, m.enemyId);
        // Follows the shared motion block. The state must be a known one, while the enemy id may
        // be any number.
        v.i32(40, m.state, isKnownEnemyState);
    }
};

template <>
struct Layout<EnemySpawnMsg> {
    static constexpr PacketType type = PacketType::EnemySpawn;
    static void fields(auto& v, auto& m) {
        v.i32(0, m.enemyId);
        // Kind and affinity are bounded, so after decoding kind is 0 to 14 and affinity 0 to 2.
        v.i32(4, m.kind, isEnemyKind);
        v.f32(8, m.x);
        v.f32(12, m.y);
        v.i32(16, m.affinity, isAffinity);
    }
};

template <>
struct Layout<EnemyKilledMsg> {
    static constexpr PacketType type = PacketType::EnemyKilled;
    static void fields(auto& v, auto& m) {
        v.i32(0, m.enemyId);
        v.f32(4, m.health);
    }
};

template <>
struct Layout<BalanceSyncMsg> {
    static constexpr PacketType type = PacketType::BalanceSync;
    static void fields(auto& v, auto& m) { v.f32(0, m.balanceValue); }
};

template <>
struct Layout<ItemSpawnMsg> {
    static constexpr PacketType type = PacketType::ItemSpawn;
    static void fields(auto& v, auto& m) {
        v.f32(0, m.x);
        v.f32(4, m.y);
        // Kind and network id are passed on unchecked; of this record's fields, just the two
        // floats can make the reader refuse it.
        v.i32(8, m.kind);
        v.i32(12, m.netId);
        v.flag(16, m.pickable);
    }
};

template <>
struct Layout<ItemPickUpMsg> {
    static constexpr PacketType type = PacketType::ItemPickUp;
    static void fields(auto& v, auto& m) {
        v.i32(0, m.netId);
        v.i32(4, m.slot, isSlot);
    }
};

template <>
struct Layout<ItemDropMsg> {
    static constexpr PacketType type = PacketType::ItemDropRequest;
    static void fields(auto& v, auto& m) {
        v.f32(0, m.x);
        v.f32(4, m.y);
        v.i32(8, m.kind);
        v.flag(12, m.pickable);
    }
};

template <>
struct Layout<ObjectiveMsg> {
    static constexpr PacketType type = PacketType::ObjectiveActivated;
    static void fields(auto& v, auto& m) { v.i32(0, m.objectiveId); }
};

template <>
struct Layout<TrapCreateMsg> {
    static constexpr PacketType type = PacketType::TrapCreate;
    static void fields(auto& v, auto& m) {
        v.f32(0, m.x);
        v.f32(4, m.y);
        v.f32(8, m.phase);
        // Kind, trap id and direction mask have no rule, so code that uses them cannot assume a
        // range.
        v.i32(12, m.kind);
        v.i32(16, m.trapId);
        v.i32(20, m.directionMask);
    }
};

template <>
struct Layout<TrapRemoveMsg> {
    static constexpr PacketType type = PacketType::TrapRemove;
    static void fields(auto& v, auto& m) { v.i32(0, m.trapId); }
};

template <>
struct Layout<CustomizingMsg> {
    static constexpr PacketType type = PacketType::Customizing;
    static void fields(auto& v, auto& m) {
        v.flag(0, m.customizing);
        v.i32(4, m.slot, isSlot);
    }
};

template <>
struct Layout<AckMsg> {
    static constexpr PacketType type = PacketType::Ack;
    static void fields(auto& v, auto& m) { v.i32(0, m.ackId); }
};

// Every record, in the order of its type number.
using Messages = std::tuple<HeartbeatMsg, PlayerInfoMsg, ChatMsg, HeroStateMsg, CastRecord, AnnouncementMsg,
                            GameStartMsg, RoomAdvertMsg, EnemySyncMsg, EnemySpawnMsg, EnemyKilledMsg,
                            BalanceSyncMsg, ItemSpawnMsg, ItemPickUpMsg, ItemDropMsg, ObjectiveMsg,
                            TrapCreateMsg, TrapRemoveMsg, CustomizingMsg, AckMsg>;

// Compares each record's declared type with its position in Messages. That position is also the
// index into kPayloadChecks, so a record in the wrong place would have packets of one type checked
// against another's fields; the assertion below stops the build instead.
template <size_t... I>
constexpr bool numberedInOrder(std::index_sequence<I...>) {
    return ((Layout<std::tuple_element_t<I, Messages>>::type == static_cast<PacketType>(I)) && ...);
}
static_assert(numberedInOrder(std::make_index_sequence<std::tuple_size_v<Messages>>()));

template <typename Msg>
GamePacket encode(int32_t roomId, const Msg& m) {
    // The type comes from the Layout, so a caller cannot pair a record with the wrong type number.
    GamePacket p = makePacket(Layout<Msg>::type, roomId);
    Writer w(p.payload);
    Layout<Msg>::fields(w, m);
    return p;
}

// Counts the rejection against the packet's type, or as a broken envelope.
void countRejection(const GamePacket& p) {
    // The unsigned cast turns a negative type into a huge number, -1 into 4294967295, so one
    // comparison keeps both ends out of the array.
    uint32_t t = static_cast<uint32_t>(p.type);
    if (t < static_cast<uint32_t>(kQueueCount))
        stats.rejected[t].fetch_add(1, std::memory_order_relaxed);
    else
        stats.badEnvelope.fetch_add(1, std::memory_order_relaxed);
}

// Gives a record whose fields all passed, or nullopt. Each failed call is counted, so decoding the
// same bad packet twice counts twice.
template <typename Msg>
std::optional<Msg> decode(const GamePacket& p) {
    // A packet of another type is refused here too and counted under the type it carries, not the
    // one asked for.
    if (p.magic != kPacketMagic || p.trailer != kPacketTrailer || p.type != static_cast<int32_t>(Layout<Msg>::type)) {
        countRejection(p);
        return std::nullopt;
    }
    Msg m;
    Reader r(p.payload);
    Layout<Msg>::fields(r, m);
    if (!r.ok) {
        countRejection(p);
        return std::nullopt;
    }
    return m;
}

// The receive path's payload check of every type that has a record, by type.
template <size_t... I>
constexpr auto payloadChecks(std::index_sequence<I...>) {
    // Builds one function per record that decodes the packet and keeps just the success. The
    // lambdas capture nothing, so they convert to plain function pointers and the table can be
    // made at compile time.
    return std::array<bool (*)(const GamePacket&), sizeof...(I)>{
        [](const GamePacket& p) { return decode<std::tuple_element_t<I, Messages>>(p).has_value(); }...};
}
constexpr auto kPayloadChecks = payloadChecks(std::make_index_sequence<std::tuple_size_v<Messages>>());

}  // namespace

uint32_t MessageStats::totalRejected() const {
    // The counters are read one after another, so with packets arriving meanwhile the sum is not
    // an exact snapshot.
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

// Leaves out 15, 16 and 29 as well as everything above 30. An EnemySync with such a state is
// refused by the reader.
bool isKnownEnemyState(int32_t state) {
    return inRange(state, 0, 14) || inRange(state, 17, 28) || state == 30;
}

// Ids 0 to 3 are both hero ids and slots; 4 and above, or a negative id, give nullopt. Slot 0 is a
// valid answer, so test whether there is a value, not whether it is non-zero.
std::optional<int> heroSlotOf(int32_t id) {
    if (isSlot(id)) return id;
    return std::nullopt;
}

// The record's type picks the overload and thereby the layout. A new message needs its Layout, its
// place in Messages, an overload here and a decode function below.
GamePacket makeGamePacket(int32_t roomId, const HeartbeatMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const PlayerInfoMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const ChatMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const HeroStateMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const CastRecord& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const AnnouncementMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const GameStartMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const RoomAdvertMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const EnemySyncMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const EnemySpawnMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const EnemyKilledMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const BalanceSyncMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const ItemSpawnMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const ItemPickUpMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const ItemDropMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const ObjectiveMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const TrapCreateMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const TrapRemoveMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const CustomizingMsg& m) { return encode(roomId, m); }
GamePacket makeGamePacket(int32_t roomId, const AckMsg& m) { return encode(roomId, m); }
// Reads the room id at the moment of the call, where the overloads above take it from the caller.
GamePacket makeCustomizingPacket(const CustomizingMsg& m) { return encode(roomState().roomId.load(), m); }

// These need separate names because C++ cannot choose an overload by return type.
std::optional<HeartbeatMsg> decodeHeartbeat(const GamePacket& p) { return decode<HeartbeatMsg>(p); }
std::optional<PlayerInfoMsg> decodePlayerInfo(const GamePacket& p) { return decode<PlayerInfoMsg>(p); }
std::optional<ChatMsg> decodeChat(const GamePacket& p) { return decode<ChatMsg>(p); }
std::optional<HeroStateMsg> decodeHeroState(const GamePacket& p) { return decode<HeroStateMsg>(p); }
std::optional<CastRecord> decodeSkillCast(const GamePacket& p) { return decode<CastRecord>(p); }
std::optional<AnnouncementMsg> decodeAnnouncement(const GamePacket& p) { return decode<AnnouncementMsg>(p); }
std::optional<GameStartMsg> decodeGameStart(const GamePacket& p) { return decode<GameStartMsg>(p); }
std::optional<RoomAdvertMsg> decodeRoomAdvert(const GamePacket& p) { return decode<RoomAdvertMsg>(p); }
std::optional<EnemySyncMsg> decodeEnemySync(const GamePacket& p) { return decode<EnemySyncMsg>(p); }
std::optional<EnemySpawnMsg> decodeEnemySpawn(const GamePacket& p) { return decode<EnemySpawnMsg>(p); }
std::optional<EnemyKilledMsg> decodeEnemyKilled(const GamePacket& p) { return decode<EnemyKilledMsg>(p); }
std::optional<BalanceSyncMsg> decodeBalanceSync(const GamePacket& p) { return decode<BalanceSyncMsg>(p); }
std::optional<ItemSpawnMsg> decodeItemSpawn(const GamePacket& p) { return decode<ItemSpawnMsg>(p); }
std::optional<ItemPickUpMsg> decodeItemPickUp(const GamePacket& p) { return decode<ItemPickUpMsg>(p); }
std::optional<ItemDropMsg> decodeItemDrop(const GamePacket& p) { return decode<ItemDropMsg>(p); }
std::optional<ObjectiveMsg> decodeObjective(const GamePacket& p) { return decode<ObjectiveMsg>(p); }
std::optional<TrapCreateMsg> decodeTrapCreate(const GamePacket& p) { return decode<TrapCreateMsg>(p); }
std::optional<TrapRemoveMsg> decodeTrapRemove(const GamePacket& p) { return decode<TrapRemoveMsg>(p); }
std::optional<CustomizingMsg> decodeCustomizing(const GamePacket& p) { return decode<CustomizingMsg>(p); }
std::optional<AckMsg> decodeAck(const GamePacket& p) { return decode<AckMsg>(p); }

// Decides whether a received packet may be queued. Passing does not hand over the record: whoever
// takes the packet decodes it again, and as the same checks then succeed, nothing is counted
// twice.
bool isAcceptablePacket(const GamePacket& p) {
    // The type is tested with the envelope, so a negative or too large one counts as a broken
    // envelope and is never used as an index.
    if (p.magic != kPacketMagic || p.trailer != kPacketTrailer ||
        static_cast<uint32_t>(p.type) >= static_cast<uint32_t>(kQueueCount)) {
        stats.badEnvelope.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const auto type = static_cast<size_t>(p.type);
    // The size test must come first, as the table ends at type 19 and a higher type would read
    // past it. A failed payload check has already been counted inside decode.
    return type >= kPayloadChecks.size() || kPayloadChecks[type](p);  // 20..31: queued, read by nobody
}
