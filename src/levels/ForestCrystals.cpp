/*
 * Plays one level as a script in which zone callbacks wake spawners and polled conditions watch
 * for what follows. A destroyed spawner pays out its drops and opens a gate; shards resting on the
 * altar fade and add to a running total, and a total of three starts the chain of summoning,
 * closing the arena and winning. The steps do not call each other: they meet in gState, which
 * startKeeperForest resets before a trigger is added. A condition returns false while it waits,
 * and those that hand something out rely on not being polled again after true.
 */
#include "levels/ForestCrystals.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "combat/Bosses.h"
#include "combat/Collision.h"
#include "combat/EnemyManager.h"
#include "game/GameEnd.h"
#include "game/GameWorld.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "levels/BossVictory.h"
#include "levels/LevelEvents.h"
#include "levels/Objectives.h"
#include "levels/ScriptKit.h"
#include "net/PlayerSlots.h"
#include "world/Environment.h"
#include "world/Human.h"
#include "world/Obstacle.h"
#include "world/Props.h"

namespace {

ForestCrystalsState gState;

constexpr int kKeeperKind = 11;
constexpr float kVictoryDelay = 3.5f;
constexpr float kArenaLine = -32.0f;  // every hero south of it closes the arena

bool isHost() { return roomState().localSlot == 0; }

Environment* environment() { return gameWorld().environment; }

struct SpawnerSite {
    float x, y;
    int kind;
};
constexpr SpawnerSite kSpawnerSites[3] = {{2816, 1408, 0}, {5504, 768, 2}, {9248, 480, 4}};

// Does nothing for a spawner already woken, so a repeated call adds no second obstacle. The slot
// is filled last: if the obstacle cannot be made, woken stays false and the spawner does not count
// as destroyed. The position is read back from the obstacle because crystalSpawner compares
// against it.
void wakeSpawner(int index) {
    CrystalSpawner& slot = gState.keeperSpawners[static_cast<size_t>(index)];
    Environment* env = environment();
    if (!env || slot.woken) return;
    const SpawnerSite& site = kSpawnerSites[index];
    Obstacle* o = env->addObstacle(19, 64, 64, 3, 128.0f, 128.0f, site.x, site.y, 0.0f, 0.0f, 2.0f, 1, 6.5f, site.kind);
    if (!o) return;
    o->held = false;  // no longer dormant: it spawns at once
    o->collisionFlags = 7;
    slot = {o, o->getPosition(), true};
}

// Any kind that is not a shard is worth 0, which keeperAltarFilled uses to pass over other items
// lying on the altar.
int shardValue(ItemKind kind) {
    switch (kind) {
    case SpawnerShard_ONE: return 1;
    case SpawnerShard_TWO: return 2;
    case SpawnerShard_THREE: return 3;
    default: return 0;
    }
}

// A spawner woken and then destroyed: at 0 hit points, or gone from the list.
bool spawnerDestroyed(int index) {
    const CrystalSpawner& slot = gState.keeperSpawners[static_cast<size_t>(index)];
    // Must come before the lookup: crystalSpawner returns null for an unwoken spawner too, and
    // null counts as destroyed below.
    if (!slot.woken) return false;
    const Obstacle* o = crystalSpawner(index);
    return !o || o->hp <= 0.0f;
}

struct ShardStep {
    int spawner;
    bool potion;
    const char* lines[2];
    float gate[4];  // x1, x2, y1, y2
};
constexpr ShardStep kShardSteps[3] = {
    {0,
     true,
     {"A piece of a magical crystal drops.", "You require it to summon the Forest Keeper later."},
     {2912, 3104, 1664, 1856}},
    {1,
     true,
     {"You find another piece of shard.", "Now, there is only one final piece left."},
     {5984, 6080, 640, 896}},
    {2,
     false,
     {"The last magical shard falls!.", "Combine the pieces to complete the summoning crystal!"},
     {9280, 9536, -96, 0}},
};

// The drops, chat lines and gate of a destroyed spawner (objectives apart).
bool shardStep(int step) {
    const ShardStep& s = kShardSteps[step];
    if (!spawnerDestroyed(s.spawner)) return false;
    // The remembered position is used because the obstacle itself may already be deleted.
    const Vec2 at = gState.keeperSpawners[static_cast<size_t>(s.spawner)].position;
    if (isHost()) {
        if (s.potion) {
            // Shard and potion fall on opposite corners so that they do not overlap: a spawner at
            // (2816, 1408) leaves the shard at (2866, 1458) and the potion at (2766, 1358).
            spawnItem(at + Vec2(50.0f, 50.0f), SpawnerShard_ONE, true);
            spawnItem(at - Vec2(50.0f, 50.0f), POTION, true);
        } else {
            spawnItem(at, SpawnerShard_ONE, true);
        }
    }
    postHostChatLine(s.lines[0]);
    postHostChatLine(s.lines[1]);
    openPassage(s.gate[0], s.gate[1], s.gate[2], s.gate[3]);
    // Nothing records that the payout took place. Polled again after this, the step would drop its
    // items and post its lines once more.
    return true;
}

// Null has two meanings, an id not yet known or an enemy no longer listed; callers tell them apart
// by testing keeperEnemy.
Enemy* keeper() { return gState.keeperEnemy ? findEnemy(gState.keeperEnemy) : nullptr; }

// A client learns the Keeper from the host's spawn.
void findKeeperIfUnknown() {
    if (gState.keeperEnemy) return;
    for (const auto& e : enemyList())
        if (e && e->kind == kKeeperKind) {
            gState.keeperEnemy = e->networkId;
            return;
        }
}

bool keeperFadedOut(Enemy* e) {
    const Keeper* k = asKeeper(e);
    return k && k->fadedOut;
}

// Being inside means a y of at most -32. The local hero must exist and be inside; of the others,
// inactive ones are ignored, so an empty seat does not hold the arena open.
bool everyHeroInArena() {
    const GameWorld& world = gameWorld();
    if (!world.localHero || world.localHero->getY() > kArenaLine) return false;
    if (world.heroes)
        for (const auto& hero : *world.heroes)
            if (hero && hero->isActive() && hero->getY() > kArenaLine) return false;
    return true;
}

}  // namespace

ForestCrystalsState& forestCrystalsState() { return gState; }

// The stored pointer is compared but not dereferenced until a listed obstacle matches it, since it
// may dangle. The position must match exactly, so a spawner has to stay where it was woken or it
// counts as destroyed.
Obstacle* crystalSpawner(int index) {
    if (index < 0 || index >= 3) return nullptr;
    const CrystalSpawner& slot = gState.keeperSpawners[static_cast<size_t>(index)];
    Environment* env = environment();
    if (!slot.woken || !slot.obstacle || !env) return nullptr;
    // Another obstacle may since have taken the address of a deleted one.
    for (const auto& o : env->obstacles)
        if (o.get() == slot.obstacle && o->isSpawner && o->getPosition() == slot.position) return o.get();
    return nullptr;
}

void startKeeperForest() {
    // The reset comes first because it also clears the altar pointer and the spawner slots left by
    // an earlier game.
    gState.reset();
    if (Environment* env = environment())
        for (const auto& p : env->props) {
            if (!p || !p->sprite || p->sprite->frame != kAltarFrame) continue;
            // Exact comparison works because both coordinates are whole numbers that a float holds
            // without rounding; an altar moved in the level file needs the constants moved with
            // it.
            if (p->getX() != kAltarX || p->getY() != kAltarY) continue;
            AnimatedSprite& s = *p->sprite;
            p->boxWidth = s.scaleX * static_cast<float>(s.frameWidth);
            p->boxHeight = s.scaleY * static_cast<float>(s.frameHeight);
            // The box follows the drawn size and the circle is slightly smaller than half the
            // width: a drawn width of 210 gives a radius of 100, and a hero then gives up shards
            // within 60 of the centre.
            p->radius = s.scaleX * static_cast<float>(s.frameWidth) / 2.1f;
            gState.keeperAltar = p.get();
            break;
        }
    postHostChatLine("Continuing further into the forest,");
    postHostChatLine("a sense of dread permeates the cold air...");
    activateObjective(1);
}

void keeperWakeFirstSpawner() { wakeSpawner(0); }
void keeperWakeSecondSpawner() { wakeSpawner(1); }
void keeperWakeThirdSpawner() { wakeSpawner(2); }

bool keeperOpenStartGate(float) {
    if (gameWorld().gameTime <= 2.5f) return false;
    openPassage(-160.0f, 32.0f, 384.0f, 576.0f);
    return true;
}

bool keeperFirstShard(float) {
    // The objectives wait behind this test, so a poll before the spawner falls changes nothing.
    if (!shardStep(0)) return false;
    activateObjective(2);
    completeObjective(2);
    return true;
}

bool keeperSecondShard(float) {
    if (!shardStep(1)) return false;
    activateObjective(3);
    completeObjective(3);
    return true;
}

bool keeperLastShard(float) {
    if (!shardStep(2)) return false;
    completeObjective(1);
    activateObjective(4);
    completeObjective(4);
    // Stays open until keeperSummon completes it.
    activateObjective(5);
    return true;
}

bool keeperAltarPulse(float dt) {
    // Once summoned the altar stays hidden.
    if (gState.keeperSummoned) return true;
    if (!gState.keeperAltar) return false;
    AnimatedSprite& s = *gState.keeperAltar->sprite;
    constexpr float pi = std::numbers::pi_v<float>;
    float factor = 1.0f;
    // The spin slows as shards arrive: a full turn takes 16 s with none, 32 s with one and 48 s
    // with two, and it stops at three. The factor grows meanwhile, so the glow pulses faster.
    switch (gState.keeperShardValue) {
    case 0: s.angle += dt * pi / 8.0f, factor = 0.3f; break;
    case 1: s.angle += dt * pi / 16.0f, factor = 0.5f; break;
    case 2: s.angle += dt * pi / 24.0f, factor = 0.7f; break;
    default: break;
    }
    // Alpha swings between about 0.25 and 0.75, falling at half the speed it rises. With no shards
    // the rise takes about 1.7 s and the fall about 3.3 s. The flag turns on the poll after a
    // limit is passed, so alpha may overshoot by one step.
    if (gState.pulseRising) {
        if (s.alpha < 0.75f) s.alpha += factor * dt;
        else gState.pulseRising = false;
    } else {
        if (s.alpha >= 0.25f) s.alpha -= factor * 0.5f * dt;
        else gState.pulseRising = true;
    }
    return false;
}

bool keeperAltarFilled(float dt) {
    Props* altar = gState.keeperAltar;
    // Without an altar this stays false, and the summoning chained behind it does not start.
    if (!altar) return false;
    const Human* hero = gameWorld().localHero;
    if (hero && (hero->getPosition() - altar->getPosition()).length() < 0.6f * altar->radius) Self::Inventory::dropInventoryShard();
    // Index loop: a pick-up marks the item taken and leaves the list as it is.
    auto& items = itemState().items;
    for (size_t i = 0; i < items.size(); ++i) {
        Item& item = *items[i];
        const int value = shardValue(item.kind);
        // A shard lying wholly inside the altar's box touches none of its
        // edges: it is on the altar all the same, else one dropped there is lost.
        const bool onAltar = boxOverlapsCircle(item, *altar) || pointInObjectBox(item.getPosition(), *altar);
        if (value == 0 || item.taken || !onAltar) continue;
        item.sprite->shader = 3;
        // A shard at full alpha needs two seconds on the altar. It adds its value only once
        // invisible, and being marked taken keeps it from counting twice.
        item.sprite->alpha -= 0.5f * dt;
        if (item.sprite->alpha > 0.0f) continue;
        applyItemPickUp(item.netId, 4);  // taken by nobody
        gState.keeperShardValue += value;
    }
    return gState.keeperShardValue >= 3;
}

bool keeperSummon(float) {
    // This block runs once, while the checks below repeat on each poll until the party has
    // gathered. Setting the flag also ends keeperAltarPulse, which would otherwise raise the
    // altar's alpha again.
    if (!gState.keeperSummoned) {
        completeObjective(5);
        if (isHost())
            if (Enemy* e = spawnEnemy(kKeeperKind, randomColour(), kAltarX, kAltarY)) gState.keeperEnemy = e->networkId;
        gState.keeperSummoned = true;
        if (gState.keeperAltar) gState.keeperAltar->sprite->alpha = 0.0f;
        postHostChatLine("The Keeper of the Forest has been summoned!");
    }
    if (everyHeroInArena()) {
        // The three walls stand across the passage that the last shard opened, x 9280 to 9536.
        for (float x : {9312.0f, 9408.0f, 9504.0f}) addScriptWall(x, 0.0f);
        return true;
    }
    findKeeperIfUnknown();
    // A Keeper that fades out before everyone has arrived ends the wait as well, so the victory
    // step can follow without walls.
    return gState.keeperEnemy != 0 && keeperFadedOut(keeper());
}

bool keeperVictory(float dt) {
    findKeeperIfUnknown();
    // Two phases share this condition. Until the game counts as won it looks for the Keeper's
    // death; later polls run down the delay and then show the end. The countdown starts on the
    // poll after the death is seen.
    if (gameWorld().gameEndState != GameWon) {
        Enemy* k = keeper();
        // A Keeper once known and no longer listed has died and faded away.
        const bool dead = gState.keeperEnemy != 0 && (!k || k->hp <= 0.0f || keeperFadedOut(k));
        if (!dead) return false;
        winAheadOfPanel();
        gState.victoryDelay = kVictoryDelay;
        return false;
    }
    gState.victoryDelay -= dt;
    if (gState.victoryDelay > 0.0f) return false;
    endGame(GameWon);
    return true;
}

void buildForestCrystals() {
    // Must precede the triggers, which read the state it resets. The zones have to be loaded by
    // now too, as setSpawnZoneCallback sets nothing for a missing index.
    startKeeperForest();
    setSpawnZoneCallback(3, keeperWakeFirstSpawner);
    setSpawnZoneCallback(7, keeperWakeSecondSpawner);
    setSpawnZoneCallback(10, keeperWakeThirdSpawner);
    for (TriggerCondition c : {keeperOpenStartGate, keeperFirstShard, keeperSecondShard, keeperLastShard,
                               keeperAltarPulse})
        addLevelTrigger(std::make_unique<Trigger>(nullptr, c, 0));
    auto head = std::make_unique<ChainTrigger>(nullptr, keeperAltarFilled);
    auto summon = std::make_unique<ChainTrigger>(nullptr, keeperSummon);
    // The chain is built from its tail: summon receives its successor before it is moved into
    // head, because the local pointer is null afterwards.
    summon->next = std::make_unique<Trigger>(nullptr, keeperVictory, 0);
    head->next = std::move(summon);
    addLevelTrigger(std::move(head));
}
