#pragma once
// The world's calls into parts of the game that are built elsewhere (casting,
// the game world, chat, enemies, spawn zones, the transport). Each slot is filled by the subsystem that provides it; an
// empty slot does the harmless default so the world runs headless in tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Vec2.h"

class AnimatedSprite;
class Environment;
class Human;
class LivingThings;
class TriggerObject;
struct GamePacket;

enum Affinity : int { AffinityNeutral = 0, AffinityBlack = 1, AffinityWhite = 2 };

// A trap as the level editor handles it: its sprite and the fields it edits.
struct EditorTrap {
    AnimatedSprite* sprite = nullptr;  // null: no trap
    float* phase = nullptr;
    unsigned* mask = nullptr;
};

struct CastRequest {
    int skillId = 0;
    int targetId = 0;
    float power = 0;
    float x = 0, y = 0;    // origin
    float dx = 0, dy = 0;  // aim point or direction
    int casterId = 0;
    int affinity = 0;
};

struct WorldHooks {
    std::function<void(const CastRequest&)> castSkill;
    std::function<float()> balanceValue;              // 50 when unset
    std::function<int()> localSlot;                   // 0 when unset
    std::function<int(const LivingThings*)> playerIndexOf;   // localSlot() when unset
    std::function<int()> gameEndState;                // 0 running
    std::function<int()> usedSlotCount;               // player slots in use; 4 when unset
    std::function<int32_t()> roomId;                  // 0 when unset
    std::function<std::string(int slot)> playerName;
    std::function<void(int slot)> addDeath;           // host's death count per slot
    std::function<void()> resetLocalCooldowns;        // cripple of the local hero
    std::function<void(const std::string& text, uint32_t colour)> addChatLineToAll;
    std::function<void(const GamePacket&)> sendToPeers;
    // Heroes: the one the local player controls, and the world list by slot.
    std::function<Human*()> controlledHero;
    std::function<std::vector<Human*>()> worldHeroes;
    std::function<Vec2()> mouseWorld;
    // Enemies (host side of spawners).
    std::function<int(int kind, Vec2 position, int affinity)> spawnEnemy;  // network id, <0 none
    std::function<bool(int networkId)> enemyAlive;
    // The level editor's reach into the trap list: a hidden preview of a kind
    // (never broadcast), a placed trap, the trap under a point, and deleting one.
    std::function<EditorTrap(int kind)> spawnTrapPreview;
    std::function<EditorTrap(Vec2 position, int kind, float phase, unsigned mask)> createEditorTrap;
    std::function<EditorTrap(Vec2 point)> findTrapAt;
    std::function<void(const EditorTrap& trap)> deleteTrap;
    // Spawn zones of the level events.
    std::function<void(TriggerObject*)> registerSpawnZone;
    std::function<void()> clearSpawnZones;
    // The Environment of the running game (navigation grid, tombstones).
    std::function<Environment*()> environment;
    // The Tessarandel bar and the running game, kept by the in-game screen.
    std::function<void(float value)> setBalance;          // this peer's copy only
    std::function<void(float value)> setBalanceAndSync;   // the host also sends BalanceSync
    std::function<int()> levelId;                         // -1 outside a game
    std::function<void(int cooldownSlot)> startSkillIconCooldown;  // the HUD's icon sweep
    // An enemy by network id; null when there is none (so far there are no enemies).
    std::function<LivingThings*(int networkId)> findEnemy;
    // A client's copy of an enemy turns to face its attack (its attack point).
    std::function<void(int networkId, Vec2 point)> setEnemyAttackPoint;

    // The running game is the tutorial (false when unset); the bar value
    // the HUD shows, which enemy markers follow (balanceValue when unset).
    std::function<bool()> tutorialActive;
    std::function<float()> displayedBalance;
    // The tutorial counts the Knight basic-attack hits on enemies; nothing when unset.
    std::function<void()> tutorialHit;

    void reset() { *this = WorldHooks{}; }
};

WorldHooks& worldHooks();

// Convenience wrappers with the defaults above.
void hookCastSkill(const CastRequest& request);
float hookBalanceValue();
int hookLocalSlot();
int hookPlayerIndexOf(const LivingThings* hero);
int hookGameEndState();
int hookUsedSlotCount();
int hookLevelByte();
void hookSetBalance(float value);
void hookSetBalanceAndSync(float value);
int hookLevelId();
void hookStartSkillIconCooldown(int cooldownSlot);
bool hookInTutorial();
float hookDisplayedBalance();
// The sendToPeers slot, or the transport's own send when it is unset.
void hookSendToPeers(const GamePacket& packet);
