#pragma once
// Casting: the one road from a decision to its effect. Every action in a
// fight is a cast record handed to castSkill, which runs it now or queues it
// until the caster's hero leaves its casting state, and sends it to the other
// peers; processCasts runs what they sent on this peer's own copies of the
// world. Casting also keeps the local player's five cooldown slots.

#include <array>
#include <vector>

#include "engine/Vec2.h"
#include "net/CastRecord.h"

class Human;
struct GamePacket;
struct QueuedPacket;

// Q, W, E, R are the class skills, 4 the basic attack.
enum CooldownSlot : int { CooldownQ = 0, CooldownW = 1, CooldownE = 2, CooldownR = 3, CooldownBasic = 4 };
constexpr int kCooldownSlots = 5;

struct CastingState {
    std::array<float, kCooldownSlots> cooldownRemaining{};  // ready at or below 0
    std::array<float, kCooldownSlots> cooldownMaximum{};    // the full cooldown last set
    std::array<int, kCooldownSlots> cooldownStage{};        // two-step skills (the Mage's Shield)
    std::vector<CastRecord> castQueue;  // player casts waiting for their hero, in arrival order
    bool castBroadcastEnabled = true;

    void reset();  // the same as resetCasting
};
CastingState& castingState();

// The hero of a player slot: the controlled hero for the local slot, else
// that slot's world hero; none outside 0..3 or when the game has none there.
Human* heroOfSlot(int slot);

// Builds the record (with a fresh seed), starts the cast on the controlled
// hero for a player caster (0..3), runs or queues it, and sends it to the
// peers while broadcasting is on.
void castSkill(int skillId, int targetId, float power, float x, float y, float dx, float dy, int casterId,
               int affinity);
// Once per frame: the received casts, the cooldowns, the queue.
void processCasts(float dt);
// Broadcasting on, cooldowns zero, queue empty.
void resetCasting();
bool isCooldownReady(int slot);
// The hero's cast animation pair for the record's skill (and its facing for
// Hook and Rush).
void setCastAnimation(Human& hero, const CastRecord& record);
// A living hero within 1500 units, at random; (0, 0) when none.
Vec2 randomLivingHeroNear(float x, float y);

// The SkillCast message of a record.
GamePacket makeSkillCastPacket(const CastRecord& record);
// Whether a received SkillCast may act here: this room, not our own echo,
// and a player caster only from that slot's address.
bool acceptsSkillCast(const QueuedPacket& queued, const CastRecord& record);

// Points the world's cast hook (heroes, the damage formula) at castSkill.
// The in-game screen calls it after it sets its hooks.
void installCastingHooks();
