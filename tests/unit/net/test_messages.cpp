/*
 * Pins down the wire format of the game's messages. A message struct goes through makeGamePacket()
 * and encodePacket() into a 160-byte datagram, and tests either read its bytes at fixed offsets or
 * pass it through decodePacket() and the type's decoder. The envelope holds magic, ack id, type
 * and room in bytes 0 to 15, the payload in 16 to 155 and a trailer at 156. Later tests damage
 * packets or fill fields with bad values to show what a receiver refuses. No transport runs here;
 * the shared state is messageStats(), which is reset before it is counted.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "net/GameMessages.h"

namespace {

// Offsets in these helpers count from the start of the datagram, so payload byte n is found at 16
// + n.
uint32_t u32At(const PacketBytes& b, size_t at) { return getU32(&b[at]); }
float f32At(const PacketBytes& b, size_t at) { return std::bit_cast<float>(getU32(&b[at])); }
// Reads up to the first NUL, so a field that lost its terminator would show up as text running on
// into the next field.
std::string textAt(const PacketBytes& b, size_t at) { return reinterpret_cast<const char*>(&b[at]); }

// Through the wire and back: bytes, envelope check, the type's decoder.
template <typename T, typename Decode>
std::optional<T> wire(const T& msg, Decode decode, int32_t room = 77) {
    PacketBytes bytes = encodePacket(makeGamePacket(room, msg));
    std::optional<GamePacket> p = decodePacket(bytes.data(), bytes.size());
    // A failure here or in the decoder gives an empty optional, which compares unequal to the
    // message and so fails the caller's EXPECT_EQ.
    if (!p) return std::nullopt;
    return decode(*p);
}

}  // namespace

TEST(GamePacket, EnvelopeLayoutAndChecks) {
    GamePacket p = makePacket(PacketType::Chat, 4321);
    // Four different bytes, so a swapped byte order cannot go unnoticed.
    p.ackId = 0x01020304;
    p.payload[0] = 0xAB;
    // The last payload byte; it must land at 16 + 139 = 155, right before the trailer.
    p.payload[139] = 0xCD;
    PacketBytes b = encodePacket(p);
    EXPECT_EQ(u32At(b, 0), 1337u);
    EXPECT_EQ(u32At(b, 4), 0x01020304u);
    EXPECT_EQ(b[4], 0x04);  // little-endian
    EXPECT_EQ(u32At(b, 8), 2u);
    EXPECT_EQ(u32At(b, 12), 4321u);
    EXPECT_EQ(b[16], 0xAB);
    EXPECT_EQ(b[155], 0xCD);
    EXPECT_EQ(u32At(b, 156), 3141u);
    // An assert, because the next line dereferences the result.
    ASSERT_TRUE(decodePacket(b.data(), b.size()));
    EXPECT_EQ(*decodePacket(b.data(), b.size()), p);

    // A change is applied to a fresh copy of a valid packet, so the changed field alone decides
    // the outcome.
    struct Case {
        const char* what;
        std::function<void(PacketBytes&)> change;
        bool kept;
    };
    const Case cases[] = {
        {"type 31 (no sender, still queued)", [](PacketBytes& x) { putU32(&x[8], 31); }, true},
        {"type 32", [](PacketBytes& x) { putU32(&x[8], 32); }, false},
        {"negative type", [](PacketBytes& x) { putU32(&x[8], 0xFFFFFFFFu); }, false},
        {"wrong magic", [](PacketBytes& x) { putU32(&x[0], 1338); }, false},
        {"wrong trailer", [](PacketBytes& x) { putU32(&x[156], 3142); }, false},
    };
    for (const Case& c : cases) {
        PacketBytes x = b;
        c.change(x);
        EXPECT_EQ(decodePacket(x.data(), x.size()).has_value(), c.kept) << c.what;
    }
    // The length must be exactly 160. The extra buffer byte keeps data() usable at size 0, and
    // std::min stops the copy from reading past the packet at size 161, where the first 160 bytes
    // are valid and only the length is wrong.
    for (size_t size : {size_t{0}, size_t{159}, size_t{161}}) {
        std::vector<uint8_t> buf(size + 1, 0);
        std::memcpy(buf.data(), b.data(), std::min(size, b.size()));
        EXPECT_FALSE(decodePacket(buf.data(), size)) << size;
    }
    EXPECT_FALSE(decodePacket(nullptr, 160));
}

TEST(GameMessages, EveryTypeRoundTrips) {
    HeartbeatMsg hb{true, 3, true};
    EXPECT_EQ(wire(hb, decodeHeartbeat), hb);
    // The name fills its field: 12 characters plus the NUL make 13 bytes.
    PlayerInfoMsg pi{2, "Twelve_Chars", 3, 0x7FFF1249u};
    EXPECT_EQ(wire(pi, decodePlayerInfo), pi);
    ChatMsg chat{4, 0xFFCCCCCCu, "hello there"};
    EXPECT_EQ(wire(chat, decodeChat), chat);
    HeroStateMsg hs{1.5f, -2.5f, 3, 4, 5, 6, 7, 8, 0, -10.25f, 11, 2};
    EXPECT_EQ(wire(hs, decodeHeroState), hs);
    CastRecord cast{10001, 3, 89, 2, 32767, 1, 2, 3, 4, 0.5f};
    EXPECT_EQ(wire(cast, decodeSkillCast), cast);
    AnnouncementMsg ann{1.0f, 0, 150, 0xFFFF8002u, 1, 2, "5..."};
    EXPECT_EQ(wire(ann, decodeAnnouncement), ann);
    // This message has no fields to compare, so a successful decode is all there is to check.
    EXPECT_TRUE(wire(GameStartMsg{}, decodeGameStart));
    RoomAdvertMsg adv;
    // Texts of the greatest length that survives: 14 characters for the room name and 15 for an
    // address, each followed by a NUL.
    adv.roomName = "Fourteen_chars";
    adv.ip = {"192.0.2.11", "255.255.255.255", "0.0.0.0"};
    adv.LevelByte = 3;
    adv.talentCode = {0x249, 0x1, 0x7FFF, 0xFFFFFFFF};
    adv.name = {"Host", "B", "", "Twelve_Chars"};
    adv.heroClass = {0, 1, 2, 3};
    adv.used = {true, false, true};
    adv.hostUpdate = true;
    EXPECT_EQ(wire(adv, decodeRoomAdvert), adv);
    // State 30 lies apart from the lower states but is valid, as the range test below confirms.
    EnemySyncMsg es{1, 2, 3, 4, 5, 6, 7, 8, 15000, 10007, 30};
    EXPECT_EQ(wire(es, decodeEnemySync), es);
    EnemySpawnMsg sp{10000, 14, -5, 6, 2};
    EXPECT_EQ(wire(sp, decodeEnemySpawn), sp);
    EnemyKilledMsg ek{10003, 0};
    EXPECT_EQ(wire(ek, decodeEnemyKilled), ek);
    BalanceSyncMsg bal{49.5f};
    EXPECT_EQ(wire(bal, decodeBalanceSync), bal);
    ItemSpawnMsg is{1, 2, 12, 20000, false};
    EXPECT_EQ(wire(is, decodeItemSpawn), is);
    ItemPickUpMsg ip{20001, 3};
    EXPECT_EQ(wire(ip, decodeItemPickUp), ip);
    ItemDropMsg id{-1, -2, 6, false};
    EXPECT_EQ(wire(id, decodeItemDrop), id);
    ObjectiveMsg ob{-7};
    EXPECT_EQ(wire(ob, decodeObjective), ob);
    TrapCreateMsg tc{1, 2, 0.25f, 5, 30000, 15};
    EXPECT_EQ(wire(tc, decodeTrapCreate), tc);
    TrapRemoveMsg tr{30001};
    EXPECT_EQ(wire(tr, decodeTrapRemove), tr);
    CustomizingMsg cu{true, 1};
    EXPECT_EQ(wire(cu, decodeCustomizing), cu);
    AckMsg ack{12345};
    EXPECT_EQ(wire(ack, decodeAck), ack);

    // A decoder reads only its own type.
    EXPECT_FALSE(decodeChat(makeGamePacket(1, hb)));
    // A default packet is not taken for an acknowledgement of id 0.
    EXPECT_FALSE(decodeAck(GamePacket{}));
}

// A round trip alone would still pass if encoder and decoder moved a field together. These
// absolute offsets catch that, and mostly distinct values in a message expose swapped fields.
TEST(GameMessages, FieldsSitAtTheirByteOffsets) {
    PacketBytes b = encodePacket(makeGamePacket(5, HeartbeatMsg{true, 2, true}));
    EXPECT_EQ(u32At(b, 8), 0u);
    EXPECT_EQ(b[16], 1);
    // The flag takes one byte at 16, but the slot starts at the next multiple of four, so bytes 17
    // to 19 are a gap.
    EXPECT_EQ(u32At(b, 20), 2u);
    EXPECT_EQ(b[24], 1);

    b = encodePacket(makeGamePacket(5, PlayerInfoMsg{3, "Twelve_Chars", 2, 0xABCD}));
    EXPECT_EQ(u32At(b, 16), 3u);
    EXPECT_EQ(textAt(b, 20), "Twelve_Chars");
    EXPECT_EQ(b[32], 0);  // name byte 12 is the NUL
    // The class follows the 13-byte name directly (20 + 13 = 33), and the code then skips to 36 to
    // stay aligned.
    EXPECT_EQ(b[33], 2);
    EXPECT_EQ(u32At(b, 36), 0xABCDu);

    b = encodePacket(makeGamePacket(5, ChatMsg{1, 0xFF00FF00u, "hi"}));
    EXPECT_EQ(u32At(b, 16), 1u);
    EXPECT_EQ(u32At(b, 20), 0xFF00FF00u);
    EXPECT_EQ(textAt(b, 24), "hi");

    b = encodePacket(makeGamePacket(5, HeroStateMsg{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 3}));
    // Eleven floats fill bytes 16 to 59, which puts the slot at 16 + 4 * 11 = 60.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(f32At(b, 16 + 4 * i), float(i + 1)) << i;
    EXPECT_EQ(u32At(b, 60), 3u);

    b = encodePacket(makeGamePacket(5, CastRecord{1, 2, 3, 1, 5, 6, 7, 8, 9, 10}));
    // Five integers, then five floats from byte 36. The fourth integer is the affinity, set to 1
    // because the valid values end at 2, so the loop expects 1 there instead of 4.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(u32At(b, 16 + 4 * i), uint32_t(i == 3 ? 1 : i + 1)) << i;
    for (int i = 5; i < 10; ++i) EXPECT_EQ(f32At(b, 16 + 4 * i), float(i + 1)) << i;

    b = encodePacket(makeGamePacket(5, AnnouncementMsg{2, 3, 4, 0xFFFF8002u, 6, 1, "wave"}));
    EXPECT_EQ(f32At(b, 16), 2.0f);
    EXPECT_EQ(f32At(b, 20), 3.0f);
    EXPECT_EQ(f32At(b, 24), 4.0f);
    EXPECT_EQ(u32At(b, 28), 0xFFFF8002u);
    EXPECT_EQ(u32At(b, 32), 6u);
    EXPECT_EQ(u32At(b, 36), 1u);
    EXPECT_EQ(textAt(b, 40), "wave");

    b = encodePacket(makeGamePacket(5, GameStartMsg{}));
    // All 140 payload bytes must be zero, so no stale memory goes out with an empty message.
    for (size_t i = 16; i < 156; ++i) EXPECT_EQ(b[i], 0) << i;

    RoomAdvertMsg adv;
    adv.roomName = "Room";
    adv.ip = {"1.1.1.1", "2.2.2.2", "3.3.3.3"};
    adv.LevelByte = 2;
    adv.talentCode = {10, 11, 12, 13};
    adv.name = {"N0", "N1", "N2", "N3"};
    adv.heroClass = {3, 2, 1, 0};
    adv.used = {true, false, true};
    adv.hostUpdate = true;
    b = encodePacket(makeGamePacket(5, adv));
    // The advert fills the payload to its last byte: a 15-byte room name at 16, three 16-byte
    // addresses from 31, the level at 79, four codes from 80, four 13-byte names from 96, four
    // class bytes from 148, three used flags from 152 and the host flag at 155.
    EXPECT_EQ(textAt(b, 16), "Room");
    EXPECT_EQ(textAt(b, 31), "1.1.1.1");
    EXPECT_EQ(textAt(b, 47), "2.2.2.2");
    EXPECT_EQ(textAt(b, 63), "3.3.3.3");
    EXPECT_EQ(b[79], 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(u32At(b, 80 + 4 * i), uint32_t(10 + i));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(textAt(b, 96 + 13 * i), "N" + std::to_string(i));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b[148 + i], 3 - i);
    EXPECT_EQ(b[152], 1);
    EXPECT_EQ(b[153], 0);
    EXPECT_EQ(b[154], 1);
    EXPECT_EQ(b[155], 1);

    b = encodePacket(makeGamePacket(5, EnemySyncMsg{1, 2, 3, 4, 5, 6, 7, 8, 9, 10005, 19}));
    // Nine floats end at byte 51, so the id follows at 52 and the state at 56.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f32At(b, 16 + 4 * i), float(i + 1)) << i;
    EXPECT_EQ(u32At(b, 52), 10005u);
    EXPECT_EQ(u32At(b, 56), 19u);

    b = encodePacket(makeGamePacket(5, EnemySpawnMsg{10009, 11, 1.5f, 2.5f, 1}));
    EXPECT_EQ(u32At(b, 16), 10009u);
    EXPECT_EQ(u32At(b, 20), 11u);
    EXPECT_EQ(f32At(b, 24), 1.5f);
    EXPECT_EQ(f32At(b, 28), 2.5f);
    EXPECT_EQ(u32At(b, 32), 1u);

    b = encodePacket(makeGamePacket(5, EnemyKilledMsg{10010, 0.5f}));
    EXPECT_EQ(u32At(b, 16), 10010u);
    EXPECT_EQ(f32At(b, 20), 0.5f);

    b = encodePacket(makeGamePacket(5, BalanceSyncMsg{63.0f}));
    EXPECT_EQ(f32At(b, 16), 63.0f);

    b = encodePacket(makeGamePacket(5, ItemSpawnMsg{1, 2, 7, 20005, true}));
    EXPECT_EQ(f32At(b, 16), 1.0f);
    EXPECT_EQ(f32At(b, 20), 2.0f);
    EXPECT_EQ(u32At(b, 24), 7u);
    EXPECT_EQ(u32At(b, 28), 20005u);
    EXPECT_EQ(b[32], 1);

    b = encodePacket(makeGamePacket(5, ItemPickUpMsg{20006, 2}));
    EXPECT_EQ(u32At(b, 16), 20006u);
    EXPECT_EQ(u32At(b, 20), 2u);

    b = encodePacket(makeGamePacket(5, ItemDropMsg{3, 4, 8, true}));
    EXPECT_EQ(f32At(b, 16), 3.0f);
    EXPECT_EQ(f32At(b, 20), 4.0f);
    EXPECT_EQ(u32At(b, 24), 8u);
    // A drop carries no item id, so its flag sits at 28, four bytes earlier than in ItemSpawnMsg.
    EXPECT_EQ(b[28], 1);

    b = encodePacket(makeGamePacket(5, ObjectiveMsg{4}));
    EXPECT_EQ(u32At(b, 16), 4u);

    b = encodePacket(makeGamePacket(5, TrapCreateMsg{1, 2, 3, 4, 30002, 9}));
    EXPECT_EQ(f32At(b, 16), 1.0f);
    EXPECT_EQ(f32At(b, 20), 2.0f);
    EXPECT_EQ(f32At(b, 24), 3.0f);
    EXPECT_EQ(u32At(b, 28), 4u);
    EXPECT_EQ(u32At(b, 32), 30002u);
    EXPECT_EQ(u32At(b, 36), 9u);

    b = encodePacket(makeGamePacket(5, TrapRemoveMsg{30003}));
    EXPECT_EQ(u32At(b, 16), 30003u);

    b = encodePacket(makeGamePacket(5, CustomizingMsg{true, 3}));
    EXPECT_EQ(b[16], 1);
    EXPECT_EQ(u32At(b, 20), 3u);

    b = encodePacket(makeGamePacket(5, AckMsg{777}));
    // The acknowledged id travels in the payload; the envelope's own ack id stays 0.
    EXPECT_EQ(u32At(b, 4), 0u);
    EXPECT_EQ(u32At(b, 16), 777u);
}

TEST(GameMessages, TextsAreCutTerminatedAndBounded) {
    // The sender cuts to the field width less one.
    PacketBytes b = encodePacket(makeGamePacket(1, PlayerInfoMsg{1, "ThirteenChars", 0, 0}));
    // 13 characters do not fit beside the NUL in 13 bytes, so the last one is dropped.
    EXPECT_EQ(textAt(b, 20), "ThirteenChar");
    RoomAdvertMsg adv;
    adv.roomName = "A room name of twenty";
    EXPECT_EQ(wire(adv, decodeRoomAdvert)->roomName, "A room name of");

    // A receiver never reads past the field, whether or not a NUL is there.
    GamePacket p = makeGamePacket(1, ChatMsg{0, 0, ""});
    // Overwrites the whole text field, payload bytes 8 to 139, leaving no NUL. The decoder must
    // stop by itself after 131 characters, the field width less one.
    std::memset(&p.payload[8], 'A', 132);
    EXPECT_EQ(decodeChat(p)->text, std::string(131, 'A'));
    p = makeGamePacket(1, AnnouncementMsg{1, 0, 0, 0, 1, 2, ""});
    // The announcement text starts at payload byte 24 and runs to the end: 116 bytes, of which 115
    // are read.
    std::memset(&p.payload[24], 'B', 116);
    EXPECT_EQ(decodeAnnouncement(p)->text, std::string(115, 'B'));
    p = makeGamePacket(1, PlayerInfoMsg{1, "", 0, 0});
    std::memset(&p.payload[4], 'C', 13);
    // Non-zero, so it cannot act as a terminator for the name, yet still a valid class that lets
    // the packet decode.
    p.payload[17] = 1;  // the class byte right after the name
    EXPECT_EQ(decodePlayerInfo(p)->name, std::string(12, 'C'));
    p = makeGamePacket(1, RoomAdvertMsg{});
    std::memset(&p.payload[0], 'D', 140);
    // Payload byte 63 is the level (79 - 16) and bytes 132 to 135 are the classes (148 - 16). Left
    // at 'D' they would be out of range, and the advert would be rejected before its texts could
    // be checked.
    p.payload[63] = 1;
    for (int i = 0; i < 4; ++i) p.payload[132 + i] = 0;
    std::optional<RoomAdvertMsg> m = decodeRoomAdvert(p);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->roomName, std::string(14, 'D'));
    for (const auto& ip : m->ip) EXPECT_EQ(ip, std::string(15, 'D'));
    for (const auto& name : m->name) EXPECT_EQ(name, std::string(12, 'D'));
    // Reading stops at the first NUL.
    p = makeGamePacket(1, ChatMsg{0, 0, "before"});
    // Replaces the 'o' of "before"; the "re" behind it stays in the field and must be ignored.
    p.payload[8 + 3] = 0;
    EXPECT_EQ(decodeChat(p)->text, "bef");
}

TEST(GameMessages, OutOfRangeOrNonFiniteFieldsAreRejected) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        GamePacket packet;
        bool accepted;
    };
    RoomAdvertMsg advert;
    // Builds an advert that is valid apart from the two values given. The class goes into entry 2,
    // so a check of the first entry alone would not be enough.
    auto advertWith = [&](uint8_t level, uint8_t cls) {
        RoomAdvertMsg a = advert;
        a.LevelByte = level;
        a.heroClass[2] = cls;
        return makeGamePacket(1, a);
    };
    // Where a field has a range, the cases sit on its edges: slots end at 3, chat senders at 4,
    // enemy kinds at 14, affinities at 2, and levels run from 1 to 3. Enemy states have a gap, as
    // 15 and 29 are refused while 30 passes. A float that is NaN or infinite rejects the packet.
    const Case cases[] = {
        {"heartbeat slot 3", makeGamePacket(1, HeartbeatMsg{false, 3, false}), true},
        // A heartbeat naming no slot still carries its wait-over.
        {"heartbeat slot 4", makeGamePacket(1, HeartbeatMsg{false, 4, true}), true},
        {"heartbeat slot -1", makeGamePacket(1, HeartbeatMsg{false, -1, true}), true},
        {"player info class 4", makeGamePacket(1, PlayerInfoMsg{1, "x", 4, 0}), false},
        {"player info slot 4", makeGamePacket(1, PlayerInfoMsg{4, "x", 0, 0}), false},
        {"chat system sender 4", makeGamePacket(1, ChatMsg{4, 0, "x"}), true},
        {"chat sender 5", makeGamePacket(1, ChatMsg{5, 0, "x"}), false},
        {"hero state NaN", makeGamePacket(1, HeroStateMsg{0, 0, 0, 0, 0, 0, 0, 0, nan, 0, 0, 1}), false},
        {"hero state infinity", makeGamePacket(1, HeroStateMsg{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -inf, 1}), false},
        {"hero state slot 4", makeGamePacket(1, HeroStateMsg{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}), false},
        {"cast affinity 3", makeGamePacket(1, CastRecord{0, 0, 1, 3, 0, 0, 0, 0, 0, 1}), false},
        {"cast NaN power", makeGamePacket(1, CastRecord{0, 0, 1, 0, 0, 0, 0, 0, 0, nan}), false},
        {"cast by an enemy id", makeGamePacket(1, CastRecord{10004, 2, 5, 1, 0, 0, 0, 0, 0, 1}), true},
        {"announcement NaN life", makeGamePacket(1, AnnouncementMsg{nan, 0, 0, 0, 1, 2, "x"}), false},
        {"advert level 0", advertWith(0, 0), false},
        {"advert level 4", advertWith(4, 0), false},
        {"advert level 3", advertWith(3, 3), true},
        {"advert class 4", advertWith(1, 4), false},
        {"enemy state 30", makeGamePacket(1, EnemySyncMsg{0, 0, 0, 0, 0, 0, 0, 0, 0, 10000, 30}), true},
        {"enemy state 15", makeGamePacket(1, EnemySyncMsg{0, 0, 0, 0, 0, 0, 0, 0, 0, 10000, 15}), false},
        {"enemy state 29", makeGamePacket(1, EnemySyncMsg{0, 0, 0, 0, 0, 0, 0, 0, 0, 10000, 29}), false},
        {"enemy state 31", makeGamePacket(1, EnemySyncMsg{0, 0, 0, 0, 0, 0, 0, 0, 0, 10000, 31}), false},
        {"enemy sync NaN", makeGamePacket(1, EnemySyncMsg{nan, 0, 0, 0, 0, 0, 0, 0, 0, 10000, 1}), false},
        {"enemy kind 15", makeGamePacket(1, EnemySpawnMsg{10000, 15, 0, 0, 0}), false},
        {"enemy kind -1", makeGamePacket(1, EnemySpawnMsg{10000, -1, 0, 0, 0}), false},
        {"enemy affinity 3", makeGamePacket(1, EnemySpawnMsg{10000, 0, 0, 0, 3}), false},
        {"enemy killed NaN", makeGamePacket(1, EnemyKilledMsg{10000, nan}), false},
        {"balance infinity", makeGamePacket(1, BalanceSyncMsg{inf}), false},
        {"item spawn NaN", makeGamePacket(1, ItemSpawnMsg{nan, 0, 0, 20000, true}), false},
        {"pick-up by slot 4", makeGamePacket(1, ItemPickUpMsg{20000, 4}), false},
        {"drop NaN", makeGamePacket(1, ItemDropMsg{0, nan, 0, true}), false},
        {"trap NaN phase", makeGamePacket(1, TrapCreateMsg{0, 0, nan, 1, 30000, 0}), false},
        {"customizing slot 4", makeGamePacket(1, CustomizingMsg{true, 4}), false},
    };
    // The counter is global and earlier tests may have raised it, so it must start from zero for
    // the comparison after the loop.
    messageStats().reset();
    int rejected = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(isAcceptablePacket(c.packet), c.accepted) << c.what;
        // Counts the expected rejections, so the total below also shows that a refused packet is
        // counted once and an accepted one not at all.
        rejected += c.accepted ? 0 : 1;
    }
    EXPECT_EQ(messageStats().totalRejected(), uint32_t(rejected));

    // An unknown font falls back to font 1 instead of losing the text.
    for (int font : {-1, 7, 1000}) {
        // The values lie on both sides of the valid fonts. Font 7 is the first one too high, as
        // the check after the loop keeps font 6.
        std::optional<AnnouncementMsg> a =
            decodeAnnouncement(makeGamePacket(1, AnnouncementMsg{1, 0, 0, 0, font, 2, "t"}));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->font, 1);
    }
    EXPECT_EQ(decodeAnnouncement(makeGamePacket(1, AnnouncementMsg{1, 0, 0, 0, 6, 2, "t"}))->font, 6);

    // Cast ids name a hero only as a slot 0..3.
    EXPECT_EQ(heroSlotOf(3), 3);
    // The result is an empty optional for the system sender 4, for a negative id and for an enemy
    // id such as 10000. Callers must test it before using it as a slot index.
    EXPECT_FALSE(heroSlotOf(4));
    EXPECT_FALSE(heroSlotOf(-1));
    EXPECT_FALSE(heroSlotOf(10000));
}
