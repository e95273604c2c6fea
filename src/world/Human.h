#pragma once
// A player's hero: class sprite and animations, the state machine, walking
// along grid paths, skill cast times, and the down-and-revive cycle.

#include <array>
#include <cstdint>
#include <vector>

#include "net/GameMessages.h"
#include "net/GamePacket.h"
#include "world/LivingThings.h"

class Props;

enum HeroClass : int { Knight = 0, Healer = 1, Gunner = 2, Mage = 3 };

enum HumanState : int {
    HumanIdle = 0,
    HumanWalking = 1,
    HumanAttacking = 3,
    HumanCasting = 4,
    HumanReviving = 5,
    HumanCrippled = 6,
};

// Base stats of a class from the talent attribute table; entries of an
// unloaded table fall back to playable defaults.
struct HeroStatsHooks {
    std::function<bool(int entry, float& value)> talentAttribute;
    // The downed heroes linked to this reviver by a revive projectile.
    std::function<std::vector<Human*>(const Human* reviver)> revivedBy;
    void reset() { *this = HeroStatsHooks{}; }
};
HeroStatsHooks& heroStatsHooks();

class Human : public LivingThings {
public:
    bool isLocal = false;
    int castAnimLeft = 5, castAnimRight = 6;
    int walkAnimLeft = 3, walkAnimRight = 4;
    int idleAnimLeft = 1, idleAnimRight = 2;
    int attackAnimLeft = 10, attackAnimRight = 11;
    int crippledAnim = 2;
    uint8_t crippled = 0;
    bool syncFlag = true;
    uint8_t timesRevived = 0;
    bool facingLeft = true;
    std::array<bool, 4> skillEnabled{true, true, true, true};
    std::array<bool, 4> skillLocked{};
    std::vector<Vec2> path;
    int state = HumanIdle, previousState = HumanIdle;
    float attackRange = 500.0f;
    bool busy = false;
    bool reviveWalk = false;
    float faceHoldTimer = 0.0f;
    Vec2 moveTarget;
    int heroClass = Knight;
    float castTimer = 0.0f;
    float animHoldTimer = 0.0f;
    PooledSprite reviveBarFill;
    PooledSprite reviveBarFrame;
    Props* tombstone = nullptr;  // owned by the Environment; checked before use
    int reviveTarget = -1;       // player slot of the ally walked to, -1 none
    bool crippleSent = false;    // the cripple cast of this fall went out
    float syncDelay = -1.0f;     // a delayed HeroState is due when it runs out

    Human(bool isLocal, int heroClass);
    ~Human() override;

    void update(float dt) override;
    void setState(int s);
    void startCast(int skillId);
    void walk(float dt);
    void moveTo(Vec2 target, float viewX, float viewY);
    void stop();
    void stopAndSendState();
    void setHPAndSync(float value);
    void playAnimation(int animationId, bool loop, float frameTime);
    void updateAnimation();
    void applyTalentBonus(float hpRaise, float reduction);
    void advanceRevive(float dt);
    void showReviveBar(bool show);
    void pushBackRevive(float amount);
    void cripple();
    void completeRevive();
    void faceTowards(Vec2 point);
    float getHP() const { return crippled ? 0.0f : hp; }

    HeroStateMsg heroState(Vec2 target) const;
    // A received state of this (world) hero's player.
    void applyHeroState(const HeroStateMsg& m);

private:
    void changeState(int s);
    Props* liveTombstone() const;
    void sendState(Vec2 target);
};

GamePacket makeHeroStatePacket(const HeroStateMsg& payload);
// A received HeroState is used only for another player's slot, with finite values.
bool heroStateAcceptable(const HeroStateMsg& m, int localSlot);
