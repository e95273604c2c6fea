/*
 * Starts skill casts, shares them with the other peers and runs the ones they send. A local cast
 * becomes one record that is executed or queued here and then broadcast, while processCasts drains
 * the received packets, drops those that fail the sender check and sends the rest down the same
 * execute-or-queue path. It then counts the cooldowns down and releases queued casts whose hero
 * has left the casting state. The queue, the cooldowns and the broadcast switch live in one shared
 * CastingState, so queued casts move on only while processCasts is called regularly.
 */
#include "combat/Casting.h"

#include "combat/SkillExecutor.h"
#include "engine/Random.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "net/SenderCheck.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace {

constexpr int kSkillCastType = static_cast<int>(PacketType::SkillCast);

// Ids 0 to 3 are hero slots; any other id, negative ones included, takes the enemy and trap route,
// so an enemy's network id must stay out of that range.
bool isPlayerCaster(int casterId) { return casterId >= 0 && casterId <= 3; }

int localSlot() { return hookLocalSlot(); }

// Stamps outgoing casts and filters incoming ones, so both must read the room from this one
// source.
int32_t currentRoomId() {
    auto& hooks = worldHooks();
    return hooks.roomId ? hooks.roomId() : roomState().roomId.load();
}

Human* controlledHero() {
    auto& hooks = worldHooks();
    return hooks.controlledHero ? hooks.controlledHero() : nullptr;
}

Human* worldHeroOf(int slot) {
    auto& hooks = worldHooks();
    if (!isPlayerCaster(slot) || !hooks.worldHeroes) return nullptr;
    std::vector<Human*> heroes = hooks.worldHeroes();
    return slot < static_cast<int>(heroes.size()) ? heroes[static_cast<size_t>(slot)] : nullptr;
}

void broadcast(const CastRecord& record) {
    GamePacket packet = makeSkillCastPacket(record);
    auto& hooks = worldHooks();
    if (hooks.sendToPeers)
        hooks.sendToPeers(packet);
    else
        sendToPeers(packet);
}

// A player's cast starts the hero's cast motion; a hero skill with a cast
// time, or any cast made while the hero is still casting, waits its turn.
void startOrQueue(Human* hero, const CastRecord& record) {
    // The state is read after startCast because that call may itself begin the casting state.
    // Without a hero the record runs at once.
    if (hero) {
        hero->startCast(record.skillId);
        if (hero->state == HumanCasting) {
            castingState().castQueue.push_back(record);
            setCastAnimation(*hero, record);
            return;
        }
    }
    executeSkill(record);
}

}  // namespace

CastingState& castingState() {
    static CastingState state;
    return state;
}

void CastingState::reset() {
    castBroadcastEnabled = true;
    cooldownRemaining.fill(0.0f);
    cooldownMaximum.fill(0.0f);
    cooldownStage.fill(0);
    castQueue.clear();
    castQueue.reserve(16);
}

void resetCasting() { castingState().reset(); }

Human* heroOfSlot(int slot) {
    if (!isPlayerCaster(slot)) return nullptr;
    return slot == localSlot() ? controlledHero() : worldHeroOf(slot);
}

GamePacket makeSkillCastPacket(const CastRecord& record) { return makeGamePacket(currentRoomId(), record); }

bool acceptsSkillCast(const QueuedPacket& queued, const CastRecord& record) {
    if (queued.packet.roomId != currentRoomId()) return false;
    if (record.casterId == localSlot()) return false;  // our own cast, echoed
    // A player's cast speaks for that player's hero: only its peer may send it.
    if (isPlayerCaster(record.casterId)) return isFromSlotAddress(queued, record.casterId);
    // Enemies and traps are decided by the host alone.
    return isFromSlotAddress(queued, 0);
}

void castSkill(int skillId, int targetId, float power, float x, float y, float dx, float dy, int casterId,
               int affinity) {
    CastRecord record = makeCastRecord(skillId, targetId, casterId, power, x, y, dx, dy, affinity);
    // Drawn once, before the record is run and sent, so the local run and the packet carry the
    // same seed.
    record.seed = rand15();

    if (isPlayerCaster(casterId))
        startOrQueue(controlledHero(), record);  // whatever slot it names, the local caster's own hero
    else
        executeSkill(record);

    // Sent even if the cast was only queued here: each receiver decides on its own copy of the
    // hero whether to wait.
    if (castingState().castBroadcastEnabled) broadcast(record);
}

void processCasts(float dt) {
    CastingState& state = castingState();

    while (packetQueueSize(kSkillCastType) > 0) {
        QueuedPacket queued = popPacket(kSkillCastType);
        std::optional<CastRecord> record = decodeSkillCast(queued.packet);
        if (!record || !acceptsSkillCast(queued, *record)) continue;
        if (isPlayerCaster(record->casterId))
            startOrQueue(worldHeroOf(record->casterId), *record);
        else
            executeSkill(*record);
    }

    for (float& remaining : state.cooldownRemaining) {
        remaining -= dt;
        if (remaining <= 0.0f) remaining = 0.0f;
    }

    // Index walk: running a record may queue more casts behind it.
    for (size_t i = 0; i < state.castQueue.size();) {
        // A copy, because the erase below destroys the element and executing may grow the vector.
        // After the erase the index stays put: with A and B queued, removing A moves B to index 0,
        // which is tested next.
        const CastRecord record = state.castQueue[i];
        Human* hero = heroOfSlot(record.casterId);
        if (hero && hero->state == HumanCasting) {
            ++i;
            continue;
        }
        state.castQueue.erase(state.castQueue.begin() + static_cast<std::ptrdiff_t>(i));
        if (hero && !hero->crippled) executeSkill(record);  // a fallen hero loses its cast
    }
}

bool isCooldownReady(int slot) {
    if (slot < 0 || slot >= kCooldownSlots) return false;
    return castingState().cooldownRemaining[static_cast<size_t>(slot)] <= 0.0f;
}

void setCastAnimation(Human& hero, const CastRecord& record) {
    int left = hero.attackAnimLeft, right = hero.attackAnimRight;
    switch (record.skillId) {
    case 34: left = 12; right = 13; break;  // Hook
    case 35: left = 14; right = 15; break;  // Stomp
    case 36: left = 16; right = 17; break;  // Rush
    case 37: left = 18; right = 19; break;  // Protect
    case 48: left = 20; right = 21; break;  // Jump
    case 57: left = 22; right = 23; break;  // Flames
    default: break;
    }
    hero.castAnimLeft = left;
    hero.castAnimRight = right;
    // These two skills turn the hero towards the cast; a dx of exactly 0 counts as left.
    if (record.skillId == 34 || record.skillId == 36) hero.facingLeft = record.dx <= 0.0f;
}

Vec2 randomLivingHeroNear(float x, float y) {
    const Vec2 point{x, y};
    std::vector<Vec2> found;
    auto consider = [&](const Human* hero) {
        if (!hero || hero->crippled || hero->hp <= 0.0f) return;
        Vec2 at = hero->getPosition();
        // The limit is squared: 1500 * 1500 = 2250000, and a hero at exactly 1500 is left out.
        if (distanceSquared(at, point) < 2250000.0f) found.push_back(at);
    };
    consider(controlledHero());
    for (int slot = 1; slot <= 3; ++slot)
        if (isSlotUsed(slot)) consider(worldHeroOf(slot));
    // With nobody in range the result is the world origin, not the given point.
    if (found.empty()) return {0.0f, 0.0f};
    return found[static_cast<size_t>(rand15()) % found.size()];
}

void installCastingHooks() {
    auto& hooks = worldHooks();
    hooks.castSkill = [](const CastRequest& c) {
        castSkill(c.skillId, c.targetId, c.power, c.x, c.y, c.dx, c.dy, c.casterId, c.affinity);
    };
    // A fall anywhere gives the local player's skills back almost at once.
    hooks.resetLocalCooldowns = [] {
        CastingState& state = castingState();
        for (int slot = 0; slot < 4; ++slot) {
            // Counted down by processCasts: at 0.016 s a frame, the seventh call reaches zero.
            state.cooldownRemaining[static_cast<size_t>(slot)] = 0.1f;
            state.cooldownMaximum[static_cast<size_t>(slot)] = 0.1f;
            hookStartSkillIconCooldown(slot);
        }
    };
}
