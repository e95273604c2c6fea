#pragma once
// The list of every enemy of the running game (or the lobby's preview): the
// host's spawns and their announcements, the client copies made from the
// host's messages, the per-frame update, the last-survivor aid, and removal.
//
// Registering a kind: its group file defines a factory per kind and a
// function that calls registerEnemyKind(kind, factory) for each; that
// function is called from installEnemyKinds (EnemyKindTable.cpp), one line
// per group. A kind with no factory creates nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "combat/Enemy.h"

using EnemyFactory = std::unique_ptr<Enemy> (*)(int networkId, float x, float y, int affinity);

constexpr int kFirstEnemyId = 10000;

struct EnemyManagerState {
    std::vector<std::unique_ptr<Enemy>> enemies;  // creation order; empty outside a game
    bool enemySync = false;
    int nextEnemyId = kFirstEnemyId;  // never reset between games
    float lastSurvivorAid = 0.0f;
    long pathSearches = 0;  // path searches so far, for measuring
    // Every id created in this game, so that a late reliable retry of an
    // EnemySpawn never brings back a removed enemy.
    std::unordered_set<int> createdIds;
    std::array<EnemyFactory, kEnemyKindCount> factories{};

    // Seams. The host's drop at removal (item kind 0..8, with the pick-up
    // flag 1): nothing when unset. The living heroes: 0 when unset (no aid).
    std::function<void(Vec2 position, int itemKind)> spawnItem;
    std::function<int()> countLivingPlayers;

    void reset();
};
EnemyManagerState& enemyManager();

void registerEnemyKind(int kind, EnemyFactory factory);
// Fills the factory table with every kind built so far.
void installEnemyKinds();

// enemySync on, an empty list and id set, the kinds installed, and the
// world's spawnEnemy / enemyAlive / findEnemy slots pointed here.
void initEnemies();
// Deletes every enemy; empties the world's enemy slots.
void clearEnemies();

// Host spawns: a fresh id; with enemySync, EnemySpawn goes out for what was
// made (broadcast, or reliably to slots 1-3). Null when nothing was made.
Enemy* spawnEnemy(int kind, int affinity, float x, float y);
Enemy* spawnEnemyReliable(int kind, int affinity, float x, float y);
// Constructs and lists an enemy, no message. Null for a kind with no
// factory or when the pool had no body sprite left.
Enemy* createEnemy(int kind, int networkId, float x, float y, int affinity);

// Once per frame: the host's messages, the kill announcements, then every
// enemy's update (also those appended meanwhile) and removal.
void updateEnemies(float dt);

// The room every enemy message names (the world's slot, else the room state).
int32_t enemyRoomId();

// The first listed enemy with that id, or null.
Enemy* findEnemy(int networkId);
std::vector<std::unique_ptr<Enemy>>& enemyList();
