#pragma once
// Every monster, boss and scripted enemy object. Each peer keeps its own copy
// of each enemy and runs the same update on it; the host (local slot 0) alone
// picks targets, paths, wander points and attacks and broadcasts them.
//
// A kind is a class derived from Enemy. Its constructor runs after Enemy's
// (statistics, timers, aura and glow are set by then) and does the kind's
// set-up: setBody, box and radius, aura scale and offset, the animation
// table, the initial state. createEnemy (EnemyManager.h) then calls
// finishSetup, which starts the grow-in. A kind overrides updateKind (its
// per-frame AI) and, where it differs from the common one, enterState.

#include <array>
#include <vector>

#include "world/LivingThings.h"

class Human;

enum EnemyKind : int {
    EnemySlime = 0,
    EnemyBigSlime = 1,
    EnemyBurrower = 2,
    EnemyExploder = 3,
    EnemyDrainer = 4,
    EnemyWolf = 5,
    EnemyTargetBoard = 6,
    EnemyLargeTimedObject = 7,
    EnemySmallTimedObject = 8,
    EnemyGiantSlime = 9,
    EnemySmallSlime = 10,
    EnemyKeeper = 11,
    EnemySnake = 12,
    EnemyEgg = 13,
    EnemyHatchling = 14,
};
constexpr int kEnemyKindCount = 15;

// The states every kind shares; the kinds' own states (3 to 26) are plain
// numbers named in their files.
enum EnemyState : int {
    EnemyIdle = 0,
    EnemyChase = 1,
    EnemyAttack = 2,
    EnemySpawning = 27,  // also "standing" for boards and timed objects
    EnemyHurt = 28,
    EnemyDead = 30,
};

// Index into Enemy::animations: left, then right, of each pair.
enum EnemyAnimSlot : int {
    AnimStandLeft = 0, AnimStandRight, AnimMoveLeft, AnimMoveRight, AnimAttackLeft, AnimAttackRight,
    AnimHurtLeft, AnimHurtRight, AnimDeathLeft, AnimDeathRight,
};

// The status effect whose time left means stunned.
constexpr int kStunEffect = 1;
constexpr int kNoDropItem = 10;

// What one kind plugs into the generic idle-chase-attack AI.
struct GenericAI {
    int attackSkill = 6;
    float attackEntryFactor = 0.1f;
    float attackLeaveFactor = 0.2f;
    int pathClearance = 1;
    float pathFactor = 2.0f;
    bool hurtPauses = true;  // false: the previous state's step runs while hurt
};

// (hit point factor Y, damage factor X) for the player-count scaling.
struct EnemyScaling {
    float hp = 1.0f;
    float damage = 1.0f;
};
// The factors for a count of used slots with scaling on; (1, 1) otherwise.
EnemyScaling enemyScalingFor(int usedSlots, bool scalingOn);

// c + e·(cos − sin, cos + sin) of a random angle, e a random share of r.
Vec2 randomPointNear(float radius, Vec2 centre);

class Enemy : public LivingThings {
public:
    int networkId = 0;
    bool syncEnabled = false;
    int hostState = EnemySpawning;
    bool alternateAnimation = false;
    bool facingLeft = false;
    float bodyTargetScale = 1.0f, auraTargetScale = 1.0f;
    float auraOffset = 20.0f;
    PooledSprite aura, glow;
    float hurtDuration = 0.15f;
    float repathBase = 0.5f;
    float wanderTimer = 0.0f;
    float kindTimer = 0.0f;
    float abilityTimer = 0.0f;
    int kind = 0;
    int affinity = AffinityNeutral;
    float attackTimer = 0.0f;
    float hurtTimer = 0.0f;
    int state = EnemySpawning;
    int previousState = EnemySpawning;
    int bossPhase = 0;
    bool grown = false;
    bool present = true;
    bool moving = false;
    Vec2 moveTarget;
    Vec2 dashTarget;
    Vec2 spawnPosition;
    std::array<int, 10> animations{};
    float repathTimer = 0.0f;
    std::vector<int> trapIds;
    Vec2 attackPoint;
    std::vector<Vec2> path;
    int dropItem = kNoDropItem;
    bool attacking = false;
    float fifthStat = 0.0f;  // kept with the statistics, read by nothing
    // The two values a boss's attack projectile reports back in its first
    // frame (the giant slime: the attack being animated and its step), so
    // that every peer animates the attack the host cast.
    int animatedAttack = 0;
    int attackStep = 0;
    // The Keeper: eruptions still to come in the line being cast; each
    // eruption counts it down on the host before casting the next.
    int eruptionsLeft = 0;

    Enemy(int networkId, float x, float y, int kind, int affinity);
    ~Enemy() override;

    // Grow-in, aura and glow sizes, colour, spawn point. Called once by
    // createEnemy after the kind's constructor.
    void finishSetup();

    void update(float dt) override;
    int getAffinity() const override { return affinity; }
    int getEnemyKind() const override { return kind; }

    void setAffinity(int value);
    // Entry step, then (host) EnemySync with the state being left, then the
    // change. Nothing when s is the current state.
    void setState(int s);
    void sendSync(Vec2 point);
    // Hit points 0 and, with sync, EnemyKilled {id, 0} 0.2 s later.
    void kill();
    void markRemoved();

    // The nearest eligible hero inside the screen rectangle times f; writes
    // its position to out and remembers it as the target. Null when none.
    Human* findTarget(Vec2& out, float factor);
    // The target found by the last findTarget, when it is still a hero.
    Human* targetHero() const;
    // The giant slime's searches, over the same rectangle and candidates as
    // findTarget: the nearest or farthest hero, the one with the fewest or
    // most hit points, or the nearest of a class (world heroes only when the
    // controlled hero is not of it). Each writes the chosen hero's position
    // to out and, when given, its slot (the controlled hero counts as
    // localSlot); null when none.
    Human* findTargetRanked(Vec2& out, bool nearest, float factor, int* slot = nullptr);
    Human* findTargetByHealth(Vec2& out, bool lowest, float factor, int* slot = nullptr);
    Human* findTargetOfClass(Vec2& out, int heroClass, float factor, int* slot = nullptr);
    void requestPath(Vec2 point, int clearance, float factor);
    void wander(float radius, Vec2 centre);
    void wanderTick(float dt);
    void setAnimation(int animationId, bool loop);
    void setPosition(Vec2 point);

    // The generic AI.
    void updateGenericEnemy(float dt, const GenericAI& ai);
    void idleAI(float dt);
    void chaseAI(float dt, const GenericAI& ai);
    void attackAI(const GenericAI& ai);
    void steer(float dt);
    void updateAnimation(float dt);

    bool isStunned() const { return effectActive(kStunEffect); }
    static bool isHost();

protected:
    // The kind's step 2 of update. Plain Enemy only animates.
    virtual void updateKind(float dt);
    // The state-entry step for s; the default is commonStateEntry.
    virtual void enterState(int s);
    // 28: a hurt sound (5 or 6) and the hurt timer; 30: no velocity.
    void commonStateEntry(int s);

    // Kind set-up helpers.
    void setBody(int texture, int frameWidth, int frameHeight, int frame, float scale);
    void setAnimations(const std::array<int, 10>& ids) { animations = ids; }
    int animationFor(int leftSlot) const { return animations[static_cast<size_t>(leftSlot + (facingLeft ? 0 : 1))]; }
    // Host only: castSkill of skillId at the enemy with the current damage
    // multiplier as power, aimed along direction.
    void castFromSelf(int skillId, Vec2 direction);
    // Body alpha falls by rate a second; at 0.1 or less it is 0 and the enemy
    // is marked removed.
    void fadeOut(float dt, float rate);

private:
    void applyKindStats();
    void growIn(float dt);
    void placeSprites();
    int targetSlot_ = -1;  // 0..3 a world hero's slot, 4 the controlled hero
    float bodyAspect_ = 1.0f;  // vertical over horizontal body scale
};
