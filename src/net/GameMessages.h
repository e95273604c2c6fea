#pragma once
// The payload record of every message type, its encoder, and its decoder.
// One field list per type gives each field's offset, kind and valid range;
// encoders write by it, decoders read and check every index, enum range,
// float and text by it and return nothing for a message that must not be
// trusted (every message from the network is outside input).

#include <array>
#include <atomic>
#include <optional>
#include <string>

#include "net/CastRecord.h"
#include "net/GamePacket.h"

struct HeartbeatMsg {
    bool ready = false;
    int32_t slot = 0;  // as sent: any value, readers check it before use
    bool waitOver = false;
    bool operator==(const HeartbeatMsg&) const = default;
};

struct PlayerInfoMsg {
    int32_t slot = 0;
    std::string name;  // at most 12 characters
    uint8_t heroClass = 0;
    uint32_t talentCode = 0;
    bool operator==(const PlayerInfoMsg&) const = default;
};

struct ChatMsg {
    int32_t sender = 0;  // slot 0..3, or 4 for a system line
    uint32_t colour = 0;
    std::string text;  // at most 131 characters
    bool operator==(const ChatMsg&) const = default;
};

struct HeroStateMsg {
    float x = 0, y = 0;
    float velocityX = 0, velocityY = 0;
    float pushX = 0, pushY = 0;
    float moveTargetX = 0, moveTargetY = 0;
    float health = 0;
    float viewCentreX = 0, viewCentreY = 0;
    int32_t slot = 0;
    bool operator==(const HeroStateMsg&) const = default;
};

struct AnnouncementMsg {
    float life = 0, x = 0, y = 0;
    uint32_t colour = 0;
    int32_t font = 1;
    int32_t alignment = 0;
    std::string text;  // at most 115 characters
    bool operator==(const AnnouncementMsg&) const = default;
};

struct GameStartMsg {
    bool operator==(const GameStartMsg&) const = default;
};

struct RoomAdvertMsg {
    std::string roomName;           // at most 14 characters
    std::array<std::string, 3> ip;  // slots 1..3, "0.0.0.0" when free
    uint8_t LevelByte = 1;
    std::array<uint32_t, 4> talentCode{};
    std::array<std::string, 4> name;  // at most 12 characters each
    std::array<uint8_t, 4> heroClass{};
    std::array<bool, 3> used{};  // slots 1..3
    bool hostUpdate = false;
    bool operator==(const RoomAdvertMsg&) const = default;
};

struct EnemySyncMsg {
    float x = 0, y = 0;
    float velocityX = 0, velocityY = 0;
    float pushX = 0, pushY = 0;
    float moveTargetX = 0, moveTargetY = 0;
    float health = 0;
    int32_t enemyId = 0;
    int32_t state = 0;  // EnemyState
    bool operator==(const EnemySyncMsg&) const = default;
};

struct EnemySpawnMsg {
    int32_t enemyId = 0;
    int32_t kind = 0;  // EnemyKind
    float x = 0, y = 0;
    int32_t affinity = 0;
    bool operator==(const EnemySpawnMsg&) const = default;
};

struct EnemyKilledMsg {
    int32_t enemyId = 0;
    float health = 0;
    bool operator==(const EnemyKilledMsg&) const = default;
};

struct BalanceSyncMsg {
    float balanceValue = 50;
    bool operator==(const BalanceSyncMsg&) const = default;
};

struct ItemSpawnMsg {
    float x = 0, y = 0;
    int32_t kind = 0;  // ItemKind
    int32_t netId = 0;
    bool pickable = true;
    bool operator==(const ItemSpawnMsg&) const = default;
};

struct ItemPickUpMsg {
    int32_t netId = 0;
    int32_t slot = 0;
    bool operator==(const ItemPickUpMsg&) const = default;
};

struct ItemDropMsg {
    float x = 0, y = 0;
    int32_t kind = 0;
    bool pickable = true;
    bool operator==(const ItemDropMsg&) const = default;
};

struct ObjectiveMsg {
    int32_t objectiveId = 0;
    bool operator==(const ObjectiveMsg&) const = default;
};

struct TrapCreateMsg {
    float x = 0, y = 0, phase = 0;
    int32_t kind = 0;  // TrapKind
    int32_t trapId = 0;
    int32_t directionMask = 0;
    bool operator==(const TrapCreateMsg&) const = default;
};

struct TrapRemoveMsg {
    int32_t trapId = 0;
    bool operator==(const TrapRemoveMsg&) const = default;
};

struct CustomizingMsg {
    bool customizing = false;
    int32_t slot = 0;
    bool operator==(const CustomizingMsg&) const = default;
};

struct AckMsg {
    int32_t ackId = 0;
    bool operator==(const AckMsg&) const = default;
};

// Builders: the envelope of makePacket with the record at payload offset 0.
// Texts longer than their field are cut; every text field ends in a NUL.
GamePacket makeGamePacket(int32_t roomId, const HeartbeatMsg& m);
GamePacket makeGamePacket(int32_t roomId, const PlayerInfoMsg& m);
GamePacket makeGamePacket(int32_t roomId, const ChatMsg& m);
GamePacket makeGamePacket(int32_t roomId, const HeroStateMsg& m);
GamePacket makeGamePacket(int32_t roomId, const CastRecord& m);
GamePacket makeGamePacket(int32_t roomId, const AnnouncementMsg& m);
GamePacket makeGamePacket(int32_t roomId, const GameStartMsg& m);
GamePacket makeGamePacket(int32_t roomId, const RoomAdvertMsg& m);
GamePacket makeGamePacket(int32_t roomId, const EnemySyncMsg& m);
GamePacket makeGamePacket(int32_t roomId, const EnemySpawnMsg& m);
GamePacket makeGamePacket(int32_t roomId, const EnemyKilledMsg& m);
GamePacket makeGamePacket(int32_t roomId, const BalanceSyncMsg& m);
GamePacket makeGamePacket(int32_t roomId, const ItemSpawnMsg& m);
GamePacket makeGamePacket(int32_t roomId, const ItemPickUpMsg& m);
GamePacket makeGamePacket(int32_t roomId, const ItemDropMsg& m);
GamePacket makeGamePacket(int32_t roomId, const ObjectiveMsg& m);
GamePacket makeGamePacket(int32_t roomId, const TrapCreateMsg& m);
GamePacket makeGamePacket(int32_t roomId, const TrapRemoveMsg& m);
GamePacket makeGamePacket(int32_t roomId, const CustomizingMsg& m);
GamePacket makeGamePacket(int32_t roomId, const AckMsg& m);
// A Customizing message of the local roomId (the room layer's).
GamePacket makeCustomizingPacket(const CustomizingMsg& m);

// Decoders: nothing for a packet of another type, a broken envelope or a
// payload that breaks its type's rules (each rejection is counted).
std::optional<HeartbeatMsg> decodeHeartbeat(const GamePacket& p);
std::optional<PlayerInfoMsg> decodePlayerInfo(const GamePacket& p);
std::optional<ChatMsg> decodeChat(const GamePacket& p);
std::optional<HeroStateMsg> decodeHeroState(const GamePacket& p);
std::optional<CastRecord> decodeSkillCast(const GamePacket& p);
std::optional<AnnouncementMsg> decodeAnnouncement(const GamePacket& p);
std::optional<GameStartMsg> decodeGameStart(const GamePacket& p);
std::optional<RoomAdvertMsg> decodeRoomAdvert(const GamePacket& p);
std::optional<EnemySyncMsg> decodeEnemySync(const GamePacket& p);
std::optional<EnemySpawnMsg> decodeEnemySpawn(const GamePacket& p);
std::optional<EnemyKilledMsg> decodeEnemyKilled(const GamePacket& p);
std::optional<BalanceSyncMsg> decodeBalanceSync(const GamePacket& p);
std::optional<ItemSpawnMsg> decodeItemSpawn(const GamePacket& p);
std::optional<ItemPickUpMsg> decodeItemPickUp(const GamePacket& p);
std::optional<ItemDropMsg> decodeItemDrop(const GamePacket& p);
std::optional<ObjectiveMsg> decodeObjective(const GamePacket& p);
std::optional<TrapCreateMsg> decodeTrapCreate(const GamePacket& p);
std::optional<TrapRemoveMsg> decodeTrapRemove(const GamePacket& p);
std::optional<CustomizingMsg> decodeCustomizing(const GamePacket& p);
std::optional<AckMsg> decodeAck(const GamePacket& p);

// The receive path's check: the envelope and, for the types 0..19, the
// type's decoder. Types 20..31 have no payload rules.
bool isAcceptablePacket(const GamePacket& p);

// Value rules shared with readers.
bool isKnownEnemyState(int32_t state);
// A cast's casterId or targetId names a hero only when it is a slot 0..3.
std::optional<int> heroSlotOf(int32_t id);

// Rejections by type (index 0..31), plus datagrams of a wrong length or a
// broken envelope. Written by the receive thread, read anywhere.
struct MessageStats {
    std::array<std::atomic<uint32_t>, kQueueCount> rejected{};
    std::atomic<uint32_t> wrongLength{0};
    std::atomic<uint32_t> badEnvelope{0};
    uint32_t totalRejected() const;
    void reset();
};
MessageStats& messageStats();
