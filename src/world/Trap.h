#pragma once
// Level hazards: spikes that rise every few seconds, particle fields that
// poison and slow, and turrets that fire salvos when a hero comes near. One
// global list; the host triggers spikes and fires turrets as casts that every
// peer replays, each peer hurts its own copies of the heroes.

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/Vec2.h"
#include "world/BaseObject.h"

enum TrapKind : int {
    TrapSpikes = 1,
    TrapField = 2,
    TrapFieldSmall = 3,
    TrapTurret = 4,
    TrapFieldFading = 5,
};

constexpr int kFirstTrapId = 30000;
constexpr int kTrapLayer = 24;
constexpr int kTrapParticleLayer = 25;
// The skill that raises a spike trap on every peer; the caster id of traps.
constexpr int kSpikeTriggerSkill = 84;
constexpr int kTrapCasterId = 4;

inline bool isTrapKind(int kind) { return kind >= TrapSpikes && kind <= TrapFieldFading; }

class Trap : public BaseObject {
public:
    Trap(int frame, TrapKind kind, int id, float x, float y, float scale, float phase);
    ~Trap() override;

    void update(float dt) override;
    TrapKind getKind() const { return kind; }
    float getPhase() const { return phase; }
    // Spikes toggle up or down (the replay of the trigger skill).
    void trigger();

    TrapKind kind;
    float damage = 0.0f;
    float phase = 0.0f;
    bool firing = false;
    float salvoTimer = 0.0f;
    int salvoCount = 0;
    // Turret: the directions (1 +x, 2 -x, 4 +y, 8 -y). Spikes: slots hit this rise.
    unsigned directionMask = 0;
    std::vector<PooledSprite> particles;
    std::vector<float> particleSpeeds;
    bool dead = false;
    int id = 0;
    bool triggered = false;
    float cycleTimer = 0.0f;

private:
    void updateSpikes(float dt);
    void updateTurret(float dt);
    void updateField(float dt);
};

struct TrapState {
    std::vector<std::unique_ptr<Trap>> traps;  // creation order
    int nextTrapId = kFirstTrapId;             // never reset between games
    // Ids a TrapCreate was taken for in this game: a late retry never doubles
    // or revives a trap.
    std::unordered_set<int> createdIds;
    void reset();  // everything but nextTrapId
};
TrapState& trapState();

// A fresh id, TrapCreate to every peer (level traps: also reliably to slots
// 1-3), then spawnTrap. Null for kinds outside 1..5.
Trap* createTrap(Vec2 position, int kind, float phase, unsigned mask, bool reliable = false);
// Builds and lists a trap without a message (null for kinds outside 1..5).
Trap* spawnTrap(Vec2 position, int kind, int id, float phase, unsigned mask);
// TrapRemove to every peer and the trap marked dead, when a live trap has the id.
void removeTrap(int id);
// The last trap of the list with that id, or null.
Trap* findTrap(int id);
// A trap the level saver writes: the editor's hidden palette traps are not.
inline bool isSavedTrap(const Trap& trap) { return trap.isInUse() && trap.isActive(); }
// The editor's removal: out of the list and deleted, no message.
void deleteTrap(Trap* trap);
// Deletes every trap and forgets this game's ids.
void clearTraps();
// Messages, every trap's update, removals, then the dead go.
void updateTraps(float dt);
// The trigger skill's replay on this peer.
void runSpikeTrigger(int trapId);
