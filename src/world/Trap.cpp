/*
 * Runs the level's hazards from one shared list. createTrap picks an id, tells the peers and
 * builds the trap through spawnTrap; a peer in another slot than 0 builds its twin under the same
 * id when updateTraps reads the message. Each updateTraps call takes creations, updates the traps,
 * takes removals and then erases what is marked dead. Spikes and turrets act through casts made on
 * slot 0, and a spike trap rises when runSpikeTrigger hands such a cast to trigger.
 */
#include "world/Trap.h"

#include <algorithm>

#include "combat/Collision.h"
#include "combat/Hits.h"
#include "engine/DamageNumbers.h"
#include "engine/Random.h"
#include "engine/VisualEffects.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "net/SenderCheck.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace {

constexpr int kTrapTexture = 4;
constexpr int kTrapFrameSize = 128;
constexpr float kSpikeUpSeconds = 1.0f;
constexpr float kSpikeDownSeconds = 2.6f;
constexpr float kTurretCycle = 10.0f;
constexpr float kTurretIdleRestart = 0.5f;
constexpr float kSalvoGap = 0.3f;
constexpr int kSalvosPerBurst = 8;
constexpr float kTurretReachSquared = 2097152.0f;  // about 1448.15 units
constexpr float kParticleRise = 128.0f;

// With rand15 between 0 and 32767 this gives 30 to 90 units a second, so a particle needs about
// 1.4 to 4.3 seconds for its rise of 128.
float particleSpeed() { return (static_cast<float>(rand15()) / 32767.0f + 0.5f) * 60.0f; }

int32_t trapRoomId() {
    auto& h = worldHooks();
    return h.roomId ? h.roomId() : roomState().roomId.load();
}

// Damage grows with the number of used slots. With three slots spikes deal 500, a turret 92 and a
// field of any sort 75.
float trapDamage(TrapKind kind, int slots) {
    switch (kind) {
    case TrapSpikes: return slots <= 2 ? 350.0f : 500.0f;
    case TrapTurret: return slots <= 1 ? 50.0f : slots == 2 ? 74.0f : slots == 3 ? 92.0f : 100.0f;
    default: return slots <= 1 ? 40.0f : slots == 2 ? 60.0f : slots == 3 ? 75.0f : 80.0f;
    }
}

struct KindLook {
    int frame;
    float scale;
    std::vector<int> particleFrames;
};

KindLook kindLook(TrapKind kind) {
    switch (kind) {
    case TrapSpikes: return {0, 1.0f, {}};
    case TrapField: return {4, 1.0f, {32, 33, 34, 35, 36, 37}};
    case TrapTurret: return {5, 1.0f, {}};
    default: return {6, 1.2f, {35, 36, 37}};  // the small fields, fading or not
    }
}

bool canBeHurt(const Human& hero) { return hero.collisionFlags != 0 && !hero.crippled; }

// The heroes of the world list this peer shows, with their slots.
template <typename F>
void forShownHeroes(F&& f) {
    auto& hooks = worldHooks();
    if (!hooks.worldHeroes) return;
    std::vector<Human*> heroes = hooks.worldHeroes();
    // Null entries are skipped but keep their place, so the index stays the hero's slot.
    for (size_t slot = 0; slot < heroes.size(); ++slot) {
        Human* hero = heroes[slot];
        if (hero && hero->isActive() && !hero->crippled) f(*hero, static_cast<int>(slot));
    }
}

Human* controlledHero() {
    auto& hooks = worldHooks();
    return hooks.controlledHero ? hooks.controlledHero() : nullptr;
}

void castFromTrap(int skillId, int targetId, float power, Vec2 at, Vec2 aim) {
    CastRequest c;
    c.skillId = skillId;
    c.targetId = targetId;
    c.power = power;
    c.x = at.x;
    c.y = at.y;
    c.dx = aim.x;
    c.dy = aim.y;
    c.casterId = kTrapCasterId;
    hookCastSkill(c);
}

void poison(Human& hero, float damage) {
    hero.applyStatusEffect(6, 1.1f, damage);
    hero.applyStatusEffect(7, 1.1f, -0.3f);
}

}  // namespace

// nextTrapId is left alone, so a late message about an old trap cannot name a new one.
void TrapState::reset() {
    traps.clear();
    createdIds.clear();
}

TrapState& trapState() {
    static TrapState state;
    return state;
}

Trap::Trap(int frame, TrapKind kind_, int id_, float x, float y, float scale, float phase_)
    : kind(kind_), phase(phase_), id(id_) {
    sprite.acquire(kTrapTexture, kTrapFrameSize, kTrapFrameSize, frame, x, y, scale);
    // Needs no null check: with the pool full, acquire leaves a private sprite here.
    sprite->offsetX = sprite->offsetY = 0.0f;
    sprite->layer = kTrapLayer;
    boxHeight = boxWidth = 64.0f;
    radius = 30.0f * scale;
    collisionFlags = 7;
    // Read once, so slots filled later do not change the damage of a standing trap.
    damage = trapDamage(kind, hookUsedSlotCount());
    switch (kind) {
    // The phase is the delay before the first rise: 0.6 starts the timer at 2.0, which reaches 2.6
    // after 0.6 seconds. A turret starts with a full timer and looks for heroes on its first
    // update.
    case TrapSpikes: cycleTimer = kSpikeDownSeconds - phase; break;
    case TrapTurret: cycleTimer = kTurretCycle; break;
    default: cycleTimer = phase; break;
    }
    // Both vectors grow in step, because updateField pairs particles[i] with particleSpeeds[i].
    for (int particleFrame : kindLook(kind).particleFrames) {
        PooledSprite& p = particles.emplace_back(kTrapTexture, kTrapFrameSize, kTrapFrameSize, particleFrame, x, y,
                                                 scale);
        p->layer = kTrapParticleLayer;
        particleSpeeds.push_back(particleSpeed());
    }
}

Trap::~Trap() = default;  // the pooled sprites go back by themselves

// Restarting the timer here gives the spikes their full second up, however long the cast took to
// come back.
void Trap::trigger() {
    if (kind != TrapSpikes) return;
    cycleTimer = 0.0f;
    triggered = !triggered;
    sprite->play(97, false);
}

void Trap::update(float dt) {
    // Once the game has ended, timers, particles and damage all stand still.
    if (hookGameEndState() != 0) return;
    cycleTimer += dt;
    switch (kind) {
    case TrapSpikes: updateSpikes(dt); break;
    case TrapTurret: updateTurret(dt); break;
    default: updateField(dt); break;
    }
}

void Trap::updateSpikes(float) {
    if (triggered && cycleTimer >= kSpikeUpSeconds) {
        cycleTimer = 0.0f;
        triggered = false;
        // Forgetting the slots hit lets the next rise hurt them again.
        directionMask = 0;
        sprite->play(98, false);
    } else if (!triggered && cycleTimer >= kSpikeDownSeconds) {
        // The trap does not rise here. Slot 0 casts with the trap's id as the target, and the
        // replay calls trigger. The other peers just restart their timer and wait for that cast.
        if (hookLocalSlot() == 0) castFromTrap(kSpikeTriggerSkill, id, 1.0f, getPosition(), getPosition());
        cycleTimer = 0.0f;
    }
    if (!triggered) return;
    auto hit = [this](Human& hero, int slot, bool local) {
        const unsigned bit = 1u << slot;
        // A slot is marked only after a real overlap, so a hero who steps in late is still hit,
        // but no more than once per rise.
        if ((directionMask & bit) || !circlesOverlap(*this, hero)) return;
        const float d = hero.adjustIncomingDamage(damage);
        if (local)
            hero.setHPAndSync(hero.getHP() - d);
        else
            hero.setHP(hero.getHP() - d);
        hero.pushBackRevive(d);
        spawnDamagePopup(PopupDamageTaken, popupNumber(d), nullptr, hero.getX(), hero.getY());
        directionMask |= bit;
    };
    // The controlled hero goes first, with the synced HP change. Its slot bit then keeps the loop
    // below from hurting the same slot again without the sync. The & 3 keeps the shift within the
    // four slots.
    if (Human* local = controlledHero(); local && canBeHurt(*local)) hit(*local, hookLocalSlot() & 3, true);
    forShownHeroes([&](Human& hero, int slot) {
        if (hero.collisionFlags != 0) hit(hero, slot & 3, false);
    });
}

void Trap::updateTurret(float dt) {
    if (firing) {
        salvoTimer += dt;
        // Slot 0 alone casts. Eight salvos, each a little over 0.3 seconds after the last, take
        // about 2.4 seconds, which ends the burst well before the next cycle is due.
        if (hookLocalSlot() == 0 && salvoTimer > kSalvoGap) {
            ++salvoCount;
            // Each set bit adds a cast to the salvo: mask 5 casts skills 26 and 23, so 16 casts in
            // a burst. The trap's damage travels as the cast's power.
            if (directionMask & 1u) castFromTrap(26, 0, damage, getPosition(), {10.0f, 0.0f});
            if (directionMask & 2u) castFromTrap(25, 0, damage, getPosition(), {-10.0f, 0.0f});
            if (directionMask & 4u) castFromTrap(23, 0, damage, getPosition(), {0.0f, 10.0f});
            if (directionMask & 8u) castFromTrap(24, 0, damage, getPosition(), {0.0f, -10.0f});
            if (salvoCount >= kSalvosPerBurst) {
                firing = false;
                salvoCount = 0;
            }
            salvoTimer = 0.0f;
        }
    }
    if (cycleTimer >= kTurretCycle) {
        cycleTimer = 0.0f;
        triggered = true;
    }
    if (!triggered) {
        // Trap::update has already added dt once, so the 10 second cycle passes in 5.
        cycleTimer += dt;  // the cycle runs at double speed
        return;
    }
    triggered = false;
    const Vec2 at = getPosition();
    auto near = [&](const Human& hero) {
        const Vec2 d = hero.getPosition() - at;
        return d.x * d.x + d.y * d.y <= kTurretReachSquared;
    };
    bool anyone = false;
    if (Human* local = controlledHero()) anyone = near(*local);
    if (!anyone) forShownHeroes([&](Human& hero, int) { anyone = anyone || near(hero); });
    if (!anyone) {
        // With nobody in reach the turret looks again after (10 - 0.5) / 2 = 4.75 seconds.
        cycleTimer = kTurretIdleRestart;
        return;
    }
    const Vec2 directions[] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
    // Bit n belongs to directions[n]: mask 6 shows the effect towards -x and +y.
    for (int bit = 0; bit < 4; ++bit)
        if (directionMask & (1u << bit)) spawnEffect(59, at, directions[bit], 0);
    firing = true;
}

void Trap::updateField(float dt) {
    // With phase 0 the field is opaque for 8 seconds, has alpha 0.5 at 8.5 and is marked dead past
    // 9. A phase of 2 takes two seconds off that life. updateTraps does the erasing.
    if (kind == TrapFieldFading) {
        if (cycleTimer > 9.0f) {
            dead = true;
        } else if (cycleTimer > 8.0f) {
            sprite->alpha = 9.0f - cycleTimer;
        }
    }
    const float baseY = getY();
    for (size_t i = 0; i < particles.size(); ++i) {
        AnimatedSprite& p = *particles[i];
        p.y += dt * particleSpeeds[i];
        // Alpha falls with the height gained: 32 of 128 units up leaves 0.75. Past the top the
        // particle restarts at the trap with a new speed.
        p.alpha = 1.0f - (p.y - baseY) / kParticleRise;
        if (p.y - baseY > kParticleRise) {
            p.y = baseY;
            p.alpha = 1.0f;
            particleSpeeds[i] = particleSpeed();
        }
    }
    // The controlled hero is poisoned again only when effect 6 reports 0.1 or less. As it is
    // applied for 1.1, that comes to about once a second instead of every frame.
    if (Human* local = controlledHero();
        local && circlesOverlap(*this, *local) && local->getStatusEffectTime(6) <= 0.100000024f)
        poison(*local, damage);
    forShownHeroes([&](Human& hero, int) {
        if (hero.collisionFlags != 0 && circlesOverlap(*this, hero)) poison(hero, damage);
    });
}

Trap* spawnTrap(Vec2 position, int kind, int id, float phase, unsigned mask) {
    if (!isTrapKind(kind)) return nullptr;
    const TrapKind k = static_cast<TrapKind>(kind);
    const KindLook look = kindLook(k);
    auto trap = std::make_unique<Trap>(look.frame, k, id, position.x, position.y, look.scale, phase);
    if (k == TrapFieldSmall || k == TrapFieldFading) trap->sprite->blendMode = 1;
    if (k == TrapSpikes) trap->sprite->secondsPerFrame = 0.1f;
    // Spikes keep their mask at 0, since there it records slots already hit; a bit set here would
    // spare that slot on the first rise.
    if (k != TrapSpikes) trap->directionMask = mask;
    Trap* raw = trap.get();
    trapState().traps.push_back(std::move(trap));
    return raw;
}

Trap* createTrap(Vec2 position, int kind, float phase, unsigned mask, bool reliable) {
    if (!isTrapKind(kind)) return nullptr;
    TrapState& st = trapState();
    // The id is taken before the packet is built, so all peers know the trap by the same number,
    // which spike casts and removals rely on.
    const int id = st.nextTrapId++;
    const GamePacket packet = makeGamePacket(
        trapRoomId(), TrapCreateMsg{position.x, position.y, phase, kind, id, static_cast<int32_t>(mask)});
    hookSendToPeers(packet);
    // The same packet may now reach a peer twice; createdIds drops the second copy.
    if (reliable)
        for (int slot = 1; slot <= 3; ++slot)
            if (isSlotUsed(slot)) sendReliable(slot, packet);
    return spawnTrap(position, kind, id, phase, mask);
}

// Also finds traps marked dead but not yet erased, so callers that care must test dead.
Trap* findTrap(int id) {
    auto& traps = trapState().traps;
    for (auto it = traps.rbegin(); it != traps.rend(); ++it)
        if ((*it)->id == id) return it->get();
    return nullptr;
}

void removeTrap(int id) {
    Trap* trap = findTrap(id);
    // A second call before the erase sends no second message.
    if (!trap || trap->dead) return;
    hookSendToPeers(makeGamePacket(trapRoomId(), TrapRemoveMsg{id}));
    trap->dead = true;
}

// Destroys the trap at once, so the pointer is dangling afterwards. A pointer that is not in the
// list, null included, changes nothing.
void deleteTrap(Trap* trap) {
    auto& traps = trapState().traps;
    auto it = std::find_if(traps.begin(), traps.end(), [trap](const auto& t) { return t.get() == trap; });
    if (it != traps.end()) traps.erase(it);
}

void clearTraps() { trapState().reset(); }

void runSpikeTrigger(int trapId) {
    if (Trap* trap = findTrap(trapId)) trap->trigger();
}

void updateTraps(float dt) {
    TrapState& st = trapState();
    const bool client = hookLocalSlot() != 0;
    const int32_t room = trapRoomId();
    constexpr int kCreate = static_cast<int>(PacketType::TrapCreate);
    constexpr int kRemove = static_cast<int>(PacketType::TrapRemove);
    // Creations are taken before the updates and removals, so a new trap runs this frame and a
    // removal that arrived along with its creation finds it. Slot 0 drains the queue too, but
    // builds nothing from it.
    while (packetQueueSize(kCreate) > 0) {
        const QueuedPacket q = popPacket(kCreate);
        if (!client || q.packet.roomId != room || !isFromSlotAddress(q, 0)) continue;
        const auto m = decodeTrapCreate(q.packet);
        // The id is recorded last, so a message with a bad kind does not use it up and block a
        // good one.
        if (!m || !isTrapKind(m->kind) || !st.createdIds.insert(m->trapId).second) continue;
        spawnTrap({m->x, m->y}, m->kind, m->trapId, m->phase, static_cast<unsigned>(m->directionMask));
    }
    // A trap may be deleted while the list is walked only by the passes below.
    for (size_t i = 0; i < st.traps.size(); ++i) st.traps[i]->update(dt);
    while (packetQueueSize(kRemove) > 0) {
        const QueuedPacket q = popPacket(kRemove);
        if (q.packet.roomId != room || !isFromSlotAddress(q, 0)) continue;
        const auto m = decodeTrapRemove(q.packet);
        if (!m) continue;
        if (Trap* trap = findTrap(m->trapId)) trap->dead = true;
    }
    // Erasing waits until the walk is over, so updates and removals can mark traps dead without
    // shifting the list.
    std::erase_if(st.traps, [](const std::unique_ptr<Trap>& t) { return t->dead; });
}
