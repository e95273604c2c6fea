/*
 * Scripts a walk through gated woods that ends in an arena fight with the Wolf. Two gates wait for
 * a crossed spawn zone and for the enemies to be thinned out; after that one chain of triggers
 * runs the trap, three waves with a break before each, and the victory. Most conditions do the
 * work of their step themselves and return true when the next may begin, so their order in the
 * chain is the order of the fight. They share gState, where wolfPhase tells which batch is due.
 * The host spawns, while clients just move the phase along.
 */
#include "levels/WolfForest.h"

#include <memory>
#include <span>

#include "combat/Bosses.h"
#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "engine/SoundTable.h"
#include "game/GameWorld.h"
#include "levels/LevelEvents.h"
#include "levels/Objectives.h"
#include "levels/ScriptKit.h"
#include "net/PlayerSlots.h"
#include "world/Human.h"

namespace {

WolfForestState gState;

constexpr int kWolfKind = 5;
// Every active hero has to be past the entry, and at least one must have been past kArenaEndX,
// before the fight starts.
constexpr float kArenaEntryX = 11900.0f;
constexpr float kArenaEndX = 12512.0f;
constexpr float kWolfX = 13216.0f, kWolfY = -1568.0f;
constexpr int kWolfSkillReturn = 17;

// Holds no colour, because spawnBatch draws one at random for each enemy.
struct WaveSpawn {
    int kind;
    float x, y;
    bool drop;
};

constexpr WaveSpawn kFirstA[] = {
    {3, 12000, -1260, false}, {3, 12000, -2230, false}, {3, 12940, -1260, false}, {3, 12940, -2230, false}};
constexpr WaveSpawn kFirstB[] = {{0, 11968, -1248, false}, {4, 12960, -2240, true}, {4, 12960, -1248, false}};
constexpr WaveSpawn kSecondA[] = {{1, 12860, -2200, true}, {0, 11968, -2200, false}, {0, 12940, -1248, false}};
constexpr WaveSpawn kSecondB[] = {{2, 11968, -2240, true}, {2, 12960, -1248, false}};
constexpr WaveSpawn kLast[] = {{1, 12000, -2200, false}, {4, 12940, -2200, true}, {3, 12000, -1248, false}};

bool isHost() { return roomState().localSlot == 0; }

void spawnBatch(std::span<const WaveSpawn> batch) {
    for (const WaveSpawn& s : batch) {
        Enemy* e = spawnEnemy(s.kind, randomColour(), s.x, s.y);
        if (e && s.drop) e->dropItem = randomDrop();
    }
}

// Keeps the id and not a pointer, since the enemy may leave the list between two frames. An id of
// 0 means that no Wolf has been found yet.
Enemy* wolf() { return gState.wolfId ? findEnemy(gState.wolfId) : nullptr; }

// Looked up by id: one no longer listed has died.
bool wolfDead() {
    const Enemy* w = wolf();
    return gState.wolfId != 0 && (!w || w->hp <= 0.0f);
}

// Both gate conditions run the one timer down, each time either is polled.
bool gateMayOpen(float dt, int crossings) {
    if (gState.gateTimer > 0.0f) gState.gateTimer -= dt;
    if (gState.gateTimer > 0.0f || gState.wolfZonesCrossed != crossings) return false;
    // Compares with the count taken at the crossing: with 2 alive then and 7 now, the gate waits
    // until five have died.
    return livingEnemyCount() <= gState.wolfEnemiesAtCrossing;
}

// A wave's two batches, the second after the spawn timer; a client passes.
bool runWave(float dt, int phaseBefore, std::span<const WaveSpawn> first, std::span<const WaveSpawn> second) {
    if (!isHost()) {
        gState.wolfPhase = phaseBefore + 1;
        return true;
    }
    // The phase guard lets the first batch out once, although the condition is polled again and
    // again while the spawn timer runs.
    if (gState.wolfPhase == phaseBefore) {
        spawnBatch(first);
        gState.wolfPhase = phaseBefore + 1;
    }
    if (gState.spawnTimer > 0.0f) gState.spawnTimer -= dt;
    if (gState.spawnTimer > 0.0f) return false;
    spawnBatch(second);
    return true;
}

// Takes over the next link, so the chain is owned from its head and has to be put together from
// the end.
std::unique_ptr<ChainTrigger> link(TriggerAction action, TriggerCondition condition, std::unique_ptr<Trigger> next) {
    auto t = std::make_unique<ChainTrigger>(action, condition);
    t->next = std::move(next);
    return t;
}

}  // namespace

WolfForestState& wolfForestState() { return gState; }

void startWolfForest() {
    gState.reset();
    activateObjective(1);
    postHostChatLine("Upon entering the forest,");
    postHostChatLine("there are two simple target boards for your practice.");
}

// Does its work inside the condition and is registered without an action; the true result reports
// that the gate is open.
bool wolfOpenStartGate(float) {
    if (gameWorld().gameTime <= 3.0f) return false;
    openPassage(576, 768, -128, 64);
    return true;
}

// Serves both spawn zones. The running count tells the gates apart: after 1 the second gate may
// open, after 2 the third.
void wolfZoneCrossed() {
    gState.wolfEnemiesAtCrossing = livingEnemyCount();
    gState.wolfZonesCrossed += 1;
    gState.gateTimer = gState.gateDelay;
}

bool wolfOpenSecondGate(float dt) {
    if (!gateMayOpen(dt, 1)) return false;
    openPassage(6208, 6528, -448, -256);
    postHostChatLine("Careful! Dangerous fireflies ahead!");
    return true;
}

bool wolfOpenThirdGate(float dt) {
    if (!gateMayOpen(dt, 2)) return false;
    openPassage(9152, 9344, -1728, -1408);
    postHostChatLine("The big bad Wolf is not far from here now, onwards!");
    return true;
}

bool wolfArenaReached(float) {
    const GameWorld& world = gameWorld();
    const Human* local = world.localHero;
    if (!local || local->getPosition().x < kArenaEntryX) return false;
    // Once set, the flag stays set: if one hero reaches 12600 and walks back to 12000 while
    // another catches up, the fight still starts.
    if (local->getPosition().x > kArenaEndX) gState.pastArenaEnd = true;
    for (const Human* hero : worldHeroList()) {
        if (!hero || !hero->isActive()) continue;
        const float x = hero->getPosition().x;
        if (x < kArenaEntryX) return false;
        if (x > kArenaEndX) gState.pastArenaEnd = true;
    }
    if (!gState.pastArenaEnd) return false;

    Enemy* w = wolf();
    if (!w) {
        if (isHost()) {
            w = spawnEnemyReliable(kWolfKind, randomColour(), kWolfX, kWolfY);
        } else {
            // A client did not make the Wolf, so it looks for the first enemy of that kind and
            // takes over its id.
            for (const auto& e : enemyList())
                if (e && e->kind == kWolfKind) {
                    w = e.get();
                    break;
                }
        }
        if (!w) return false;  // a client waits for the host's Wolf
        gState.wolfId = w->networkId;
    }
    // Reached on the host and on clients alike, so each peer puts its own Wolf into the same
    // starting state.
    w->collisionFlags = 0;
    w->facingLeft = true;
    w->setState(EnemySpawning);
    return true;
}

void wolfTrapArena() {
    // Twelve walls in a grid of three by four, 96 units apart. They lie left of x 11900, behind
    // the heroes that wolfArenaReached has just found beyond it.
    for (float x : {11648.0f, 11744.0f, 11840.0f})
        for (float y : {-1632.0f, -1728.0f, -1824.0f, -1920.0f}) addScriptWall(x, y);
    killRemainingEnemies(wolf());
    // The first wave spawns only if it finds phase 1. From there the waves raise it to 2, 3 and 4.
    gState.wolfPhase = 1;
    postHostChatLine("The Wolf has trapped you!");
    postHostChatLine("Be prepared of the incoming enemies!");
}

// Used three times in the chain, so it has to leave the state as it found it. It first arms itself
// when a single enemy is left, which in this fight is the Wolf, then waits out waveBreak and
// disarms.
bool wolfWaveBreak(float dt) {
    if (gState.wolfPhase == 0) return false;
    // A client's stale enemies must not hold its victory back.
    if (!isHost() && wolfDead()) return true;
    if (!gState.breakArmed) {
        if (enemyList().size() == 1) {
            gState.breakArmed = true;
            gState.waveTimer = gState.waveBreak;
            gState.waveTimerPaused = false;
        }
        return false;
    }
    if (!gState.waveTimerPaused && gState.waveTimer > 0.0f) gState.waveTimer -= dt;
    if (gState.waveTimer > 0.0f) return false;
    gState.waveTimer = gState.waveBreak;
    // Sets the delay that runWave counts down between its two batches.
    gState.spawnTimer = gState.spawnInterval;
    gState.waveTimerPaused = true;
    gState.breakArmed = false;
    if (Wolf* w = asWolf(wolf())) w->introDone = false;  // it howls once more
    playSound(SoundId::Roar, 1, 1.0f);
    return true;
}

bool wolfFirstWave(float dt) { return runWave(dt, 1, kFirstA, kFirstB); }

bool wolfSecondWave(float dt) { return runWave(dt, 2, kSecondA, kSecondB); }

bool wolfLastWave(float) {
    openPassage(13088, 13088, -1680, -1488);
    if (!isHost()) {
        gState.wolfPhase = 4;
        return true;
    }
    // As in runWave, the guard keeps the batch from being spawned again while the lines below wait
    // for the Wolf.
    if (gState.wolfPhase == 3) {
        spawnBatch(kLast);
        gState.wolfPhase = 4;
    }
    Wolf* w = asWolf(wolf());
    if (!w) return true;  // gone: the victory follows at once
    // wolfWaveBreak cleared introDone just before this step, so the skill is held back until the
    // howl is over.
    if (!w->introDone) return false;
    castSkill(kWolfSkillReturn, w->networkId, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, w->networkId, 0);
    return true;
}

bool wolfDefeated(float) { return wolfDead(); }

void wolfVictory() { declareVictory(); }

void buildWolfForest() {
    startWolfForest();
    addLevelTrigger(std::make_unique<Trigger>(nullptr, wolfOpenStartGate, 0));
    // Zones 4 and 7 must be crossed in turn, since the gates go by the count and not by the zone.
    setSpawnZoneCallback(4, wolfZoneCrossed);
    setSpawnZoneCallback(7, wolfZoneCrossed);
    addLevelTrigger(std::make_unique<Trigger>(nullptr, wolfOpenSecondGate, 0));
    addLevelTrigger(std::make_unique<Trigger>(nullptr, wolfOpenThirdGate, 0));

    // Built from the end to the start: victory is made first and the arena trap last, so read
    // these lines upwards for the order of play. Each wave has its own wolfWaveBreak before it,
    // and only the head is handed to the level events.
    std::unique_ptr<Trigger> chain = std::make_unique<Trigger>(wolfVictory, wolfDefeated, 0);
    chain = link(nullptr, wolfLastWave, std::move(chain));
    chain = link(nullptr, wolfWaveBreak, std::move(chain));
    chain = link(nullptr, wolfSecondWave, std::move(chain));
    chain = link(nullptr, wolfWaveBreak, std::move(chain));
    chain = link(nullptr, wolfFirstWave, std::move(chain));
    chain = link(nullptr, wolfWaveBreak, std::move(chain));
    chain = link(wolfTrapArena, wolfArenaReached, std::move(chain));
    addLevelTrigger(std::move(chain));
}
