#pragma once
// Short-lived decoration made of sprites: emitters (invisible spawners),
// particles and beams in three fixed pools, all started by spawnEffect.
// Nothing in the game reads them back; owners may move or end them through
// the handle, which stays bound to its own effect while the pools reorder.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Sprite.h"
#include "engine/Vec2.h"

constexpr int kMaxEmitters = 128;
constexpr int kMaxBeams = 64;
constexpr int kMaxParticles = 768;
constexpr int kVisualEffectCount = 69;

enum class EffectPool : uint8_t { None = 0, Emitter, Beam, Particle };

// A checked reference to one live effect record. Empty (false) when the
// spawn failed; goes false once its effect is gone. Writes to a dead handle
// do nothing, reads give zeros.
class EffectHandle {
public:
    EffectHandle() = default;
    EffectHandle(EffectPool pool, uint16_t key, uint32_t generation)
        : pool_(pool), key_(key), generation_(generation) {}

    bool valid() const;
    explicit operator bool() const { return valid(); }
    EffectPool pool() const { return pool_; }
    uint16_t key() const { return key_; }
    uint32_t generation() const { return generation_; }

    Vec2 position() const;
    void setPosition(Vec2 p);
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float life() const;
    void setLife(float life);
    void end() { setLife(-1.0f); }

    bool operator==(const EffectHandle&) const = default;

private:
    EffectPool pool_ = EffectPool::None;
    uint16_t key_ = 0;
    uint32_t generation_ = 0;
};

// The common part of every record: what the handle reaches.
struct EffectCommon {
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float life = 0;
    uint16_t key = 0;  // stable name of the record in its pool
};

struct EffectEmitter : EffectCommon {
    int effectId = 0;
    float rate = 0;
    int count = 0;  // 0 = unlimited
    int emitted = 0;
    float timer = 0;
    int param = 0;
};

struct EffectParticle : EffectCommon {
    AnimatedSprite* sprite = nullptr;
    int effectId = 0;
    float spareX = 0, spareY = 0, spareAngle = 0;  // a centre and an angle
    EffectHandle owner;
    bool screenSpace = false;
    std::unique_ptr<AnimatedSprite> ownSprite;  // screen-space particles only
};

struct EffectBeam : EffectCommon {
    AnimatedSprite* sprite = nullptr;
    int effectId = 0;
    int animation = 0;
};

// What effects read from the world around them, set by the game at start-up:
// the talent attribute table, the HUD sprite list that screen-space
// particles join, the balance bar sprite and the bar's value. Unset entries
// read as 0 (the bar's position as the screen centre).
struct EffectWorldLinks {
    std::function<float(int)> talentAttribute;
    std::function<void(AnimatedSprite*)> addHudSprite;
    std::function<void(AnimatedSprite*)> removeHudSprite;
    std::function<Vec2()> balanceBarPosition;
    std::function<float()> balanceValue;
};
void setEffectWorldLinks(EffectWorldLinks links);

void initEffectPools();
void freeEffectPools();
// Ends everything; with keepLobbyArrows the particles of ids 65 to 68 stay.
void clearEffects(bool keepLobbyArrows);

struct ParticleLook {
    int texture = 20;
    int frameWidth = 64, frameHeight = 64;
    int frame = 0;
    float scale = 1;
    float life = 1;
    int layer = 103;
    int blend = BlendAlpha;
    float alpha = 1;
    float angle = 0;
    int shader = 3;
    bool screenSpace = false;
};

EffectHandle spawnEmitter(int effectId, Vec2 position, Vec2 velocity, float life, float rate, int count, int param);
EffectHandle spawnBeam(int effectId, Vec2 position, Vec2 velocity, float angle);
EffectHandle spawnParticle(int effectId, Vec2 position, Vec2 velocity, const ParticleLook& look,
                           EffectHandle owner = {});

// Starts VisualEffectId `id`; `second` is a velocity for most ids, a size
// for 2 and 3 and a direction for 59. The handle of the last record made.
EffectHandle spawnEffect(int id, Vec2 position, Vec2 second, int param);

void updateEmitters(float dt);
void moveEffects(float dt);
void recycleEffects();

// Read access for the screens' tests and debugging.
int liveEmitterCount();
int liveBeamCount();
int liveParticleCount();
const EffectEmitter& emitterAt(int index);
const EffectBeam& beamAt(int index);
const EffectParticle& particleAt(int index);
EffectParticle* findParticle(const EffectHandle& h);
EffectEmitter* findEmitter(const EffectHandle& h);
EffectBeam* findBeam(const EffectHandle& h);
