#pragma once
// Common base of heroes and enemies: hit points with floating bars, base and
// current stats, velocity with a decaying knock-back, the 57 timed status
// effects, and the damage formula that every hit goes through.

#include <array>
#include <cstdint>

#include "engine/VisualEffects.h"
#include "world/BaseObject.h"
#include "world/Hooks.h"

constexpr int kStatusEffectCount = 57;

struct StatusEffect {
    float remaining = 0.0f;  // seconds; active while above 0
    float magnitude = 0.0f;
    EffectHandle visual;  // the attached visual, empty for none
};

namespace Tint {
constexpr uint32_t None = 0xFFFFFF;
constexpr uint32_t Acid = 0x66B530;    // 5
constexpr uint32_t Poison = 0x5F2976;  // 6, 8
constexpr uint32_t Venom = 0x006400;   // 9
constexpr uint32_t Frost = 0x104CEA;   // 24, 25, 28, 29
constexpr uint32_t Stone = 0x888888;   // 44
constexpr uint32_t Bleed = 0x851515;   // 48
}  // namespace Tint

class LivingThings : public BaseObject {
public:
    int isEnemy = 0;
    PooledSprite shadow;
    float hpBarScale = 0.4f;
    float hpBarOffset = 50.0f;
    float baseMaxHP = 10, baseHP = 10, baseDefence = 0, baseDamage = 1, baseSpeed = 100, baseAttackSpeed = 1;
    float maxHP = 10, hp = 10, defence = 0, damage = 1, speed = 100, attackSpeed = 1;
    PooledSprite lagBar;
    uint8_t lagState = 0;
    bool lagWaitDone = true;
    float lagDelay = 1.2f;
    float lagTimer = 1.2f;
    PooledSprite hpBarBack;
    PooledSprite hpBarFill;
    float hpBarTimer = 0.0f;
    Vec2 velocity;
    Vec2 knockBack;
    std::array<StatusEffect, kStatusEffectCount> effects{};
    std::array<float, 9> tickTimers{};

    LivingThings();
    ~LivingThings() override = default;

    Vec2 getVelocity() const override { return velocity + knockBack; }
    bool isLiving() const override { return true; }
    void clearVelocity() override { velocity = knockBack = {0.0f, 0.0f}; }

    // Colour and kind as the damage formula and the tick read them; enemies override.
    virtual int getAffinity() const { return AffinityNeutral; }
    virtual int getEnemyKind() const { return -1; }

    void setHP(float value);
    void updateHealthBar(float dt);
    void showHealthBar(bool show);
    void integrateMovement(float dt);
    void updateStatusEffects(float dt);
    float getStatusEffectTime(int id) const;
    bool effectActive(int id) const { return id > 0 && id < kStatusEffectCount && effects[id].remaining > 0.0f; }
    void clearStatusEffects();
    void applyStatusEffect(int id, float seconds, float magnitude);
    float adjustIncomingDamage(float amount);
    void recomputeStats();

protected:
    void endEffect(int id);
    // Damage over time reduced by defence and shield (6, 8, 9, 48).
    float reducedRate(float magnitude) const;
    void applyRate(float rate, float dt);
};
