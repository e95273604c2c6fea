/*
 * Runs timed enemy waves through triggers whose conditions do more than test: they also advance
 * the shared gState. While no enemy is left, waveCountdown runs down from 10; its first tick drops
 * potions, at 5 the announcers may start, and at 0 waveNumber rises and spawnWave reads it to fill
 * the field. While enemies live the countdown stands still, so the next round begins with the last
 * kill. buildWaveLevel must run first, as it resets the state and registers the triggers.
 */
#include "levels/WaveLevel.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "engine/Random.h"
#include "game/Announcements.h"
#include "game/GameEnd.h"
#include "game/GameWorld.h"
#include "game/Item.h"
#include "levels/LevelEvents.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "world/Human.h"

namespace {

WaveLevelState gState;

constexpr int B = AffinityBlack, W = AffinityWhite;
// Names the last field of a table row, so a row without it falls back to false.
constexpr bool Drop = true;

// Four spawn points: west-north (-512, 352), east-north (512, 352),
// west-south (-512, -416), east-south (512, -416); a few entries stand a
// little off them.
struct Wave {
    // Twelve is the size of the largest wave, the fourteenth. In shorter waves the remaining slots
    // hold default values, and count keeps them from being spawned; it must match the number of
    // rows listed.
    std::array<WaveEnemy, 12> enemies;
    int count;
};

constexpr Wave kWaves[kWaveCount] = {
    {{{{0, B, -512, 352}, {0, B, -512, 352}, {0, W, -512, 352}, {0, W, -512, 352}}}, 4},
    {{{{0, W, 512, 352}, {0, W, 512, 352}, {0, B, 512, 352}, {2, B, 562, 352}, {2, W, 512, 402, Drop}}}, 5},
    {{{{0, W, 512, -416},
       {0, W, 512, -416},
       {0, B, 512, -416},
       {2, W, 542, -416},
       {2, B, 542, -446},
       {3, B, -512, 352},
       {3, W, -512, -416}}},
     7},
    {{{{1, W, -512, -416}, {0, W, -512, -416}, {1, B, 512, 352}, {2, B, 512, 352}, {2, B, 512, 352}}}, 5},
    {{{{5, W, -512, 352, Drop}, {1, B, 512, -416}, {3, B, 512, 352}, {3, W, -512, -416}}}, 4},
    {{{{1, B, -512, 352},
       {4, W, -512, 352},
       {4, B, 512, 352},
       {4, W, -512, -416},
       {4, B, 512, -416},
       {2, W, 562, -466}}},
     6},
    {{{{4, W, 512, 352},
       {5, W, 512, 352},
       {4, W, 512, -416},
       {0, B, 512, -416},
       {2, W, -512, -416},
       {2, B, -512, -416},
       {2, B, -512, -416}}},
     7},
    {{{{5, W, 512, -416, Drop},
       {5, W, -512, 352},
       {4, B, -562, 352},
       {4, W, -512, 402},
       {3, B, 512, 352},
       {3, W, -512, -416}}},
     6},
    {{{{5, B, -512, 352},
       {3, B, -512, 352},
       {3, W, -512, 352},
       {5, B, 512, 352},
       {1, W, -512, -416},
       {2, B, -512, -416},
       {2, W, -512, -416},
       {1, B, 512, -416},
       {4, W, 512, -416}}},
     9},
    {{{{9, W, -512, -416, Drop},
       {1, W, 512, 352},
       {2, B, 512, 352},
       {2, B, 512, 352},
       {4, B, 512, -416},
       {4, W, 512, -416}}},
     6},
    {{{{4, B, -512, 352},
       {4, W, -512, 352},
       {5, B, 512, 352},
       {4, B, 512, 352},
       {4, W, -512, -416},
       {4, B, -512, -416},
       {1, W, 512, -416},
       {4, W, 512, -416}}},
     8},
    {{{{5, W, 512, 352}, {5, B, -512, -416}, {5, B, -512, -416}, {4, W, 512, -416}}}, 4},
    {{{{9, W, 512, -416, Drop},
       {5, B, -512, 352},
       {1, B, -512, -416},
       {2, B, -512, -416},
       {3, W, 512, 352},
       {4, W, 512, 352}}},
     6},
    {{{{4, B, -562, 352},
       {3, W, -512, 352},
       {3, W, -512, 352},
       {3, W, 462, 352},
       {4, B, 512, 352},
       {4, B, 512, 352},
       {4, B, 512, -466},
       {3, W, 512, -416},
       {3, W, 512, -416},
       {3, B, -512, -366},
       {4, W, -512, -416},
       {4, W, -512, -416}}},
     12},
    {{{{5, W, -512, 352},
       {9, W, 512, 352},
       {1, B, 512, 352},
       {1, W, 512, -416},
       {5, B, 512, -416},
       {9, B, -512, -416}}},
     6},
};

// One potion per area, by the cleared wave's tier.
constexpr PotionArea kOnePotion[] = {{-150, 300, -150, 300}};
// The order is start and width in x, then start and height in y: {50, 100, -150, 300} covers x
// from 50 to 150 and y from -150 to 150.
constexpr PotionArea kTwoPotions[] = {{-150, 100, -150, 300}, {50, 100, -150, 300}};
constexpr PotionArea kThreePotions[] = {{-150, 150, 0, 150}, {-150, 150, -150, 100}, {50, 100, -150, 300}};

constexpr uint32_t kDefeatColour = 0xFFFF0000u;
constexpr int kSystemSender = 4;

bool isHost() { return roomState().localSlot == 0; }

// u x width + offset, u a random share of the 15-bit range.
float randomIn(float offset, float width) { return static_cast<float>(rand15()) / 32767.0f * width + offset; }

}  // namespace

std::span<const WaveEnemy> waveEnemies(int wave) {
    // Waves count from 1 and the table from 0, so wave 1 is kWaves[0]. The span points into
    // constant data and stays valid after the call.
    if (wave < 1 || wave > kWaveCount) return {};
    const Wave& w = kWaves[wave - 1];
    return {w.enemies.data(), static_cast<size_t>(w.count)};
}

std::span<const PotionArea> potionAreas(int wave) {
    if (wave >= 1 && wave <= 4) return kOnePotion;
    if (wave >= 5 && wave <= 9) return kTwoPotions;
    if (wave >= 10 && wave <= 14) return kThreePotions;
    return {};
}

WaveLevelState& waveLevelState() { return gState; }

// Must be polled every frame, since the polling itself runs the clock. The first wave comes after
// the 5 s of the reset state, later ones after 10 s.
bool waveCountdownDone(float dt) {
    if (!enemyList().empty()) return false;
    gState.waveCountdown -= dt;
    if (gState.waveCountdown > 0.0f) return false;
    // Raised before spawnWave acts, because that reads the number of the wave to spawn. Clearing
    // countdownStarts lets the six announcers go again.
    gState.waveNumber += 1;
    gState.waveCountdown = 10.0f;
    gState.countdownStarts = 0;
    return true;
}

void spawnWave() {
    const int wave = gState.waveNumber;
    if (wave == 1) gameWorld().wavesStarted = true;
    for (const WaveEnemy& e : waveEnemies(wave)) {
        Enemy* enemy = spawnEnemy(e.kind, e.affinity, e.x, e.y);
        // The remainder picks one of the item kinds 0 to 5.
        if (enemy && e.drop) enemy->dropItem = rand15() % 6;
    }
}

// Each of the announcers asks here, and each yes is counted. After the sixth the answer is no
// until the next wave begins, which gives one round of announcements per wave.
bool countdownMayStart(float) {
    if (gState.countdownStarts >= 6 || gState.waveCountdown > 5.0f) return false;
    gState.countdownStarts += 1;
    return true;
}

bool waveJustCleared(float dt) {
    // Comparing a float for equality works because 10.0f is assigned as it stands and nothing is
    // subtracted while enemies live. Before the first wave the number is still 0, and after the
    // last one victory follows instead.
    if (!enemyList().empty() || gState.waveCountdown != 10.0f) return false;
    if (gState.waveNumber == 0 || gState.waveNumber == kWaveCount) return false;
    // A frame of 0 s (after a stall) leaves the countdown at 10: the potions
    // of one cleared wave still fall once.
    if (gState.potionsDroppedFor == gState.waveNumber) return false;
    gState.potionsDroppedFor = gState.waveNumber;
    // Takes the first bit off the countdown, so the test for exactly 10 fails from the next frame
    // on.
    gState.waveCountdown -= dt;
    return true;
}

void dropWavePotions() {
    for (const PotionArea& a : potionAreas(gState.waveNumber)) {
        const float x = randomIn(a.x0, a.width);
        const float y = randomIn(a.y0, a.height);
        spawnItem({x, y}, POTION, true);
    }
}

bool allWavesCleared(float) { return gState.waveNumber > 14 && enemyList().empty(); }

void waveVictory() {
    for (auto& p : projectileList()) p->life = -0.1f;  // hold counts stay as they are
    for (auto& e : enemyList()) e->hp = 0.0f;
    endGame(GameWon);
}

// The local hero is counted apart from the list, and empty places in the list count as down. With
// two players, three inactive heroes make 3, and the game is lost when both players are crippled,
// giving 5.
bool allHeroesDown(float) {
    const GameWorld& world = gameWorld();
    int down = 0;
    if (world.localHero && world.localHero->crippled) ++down;
    if (world.heroes)
        for (const auto& hero : *world.heroes)
            if (hero && (!hero->isActive() || hero->crippled)) ++down;
    return down == 5;
}

void waveDefeat() {
    endGame(GameLost);
    // Each peer ends its own game, but only the host writes the line, once to its own console and
    // once to the others, so it is not repeated by every peer.
    if (!isHost()) return;
    char line[48];
    std::snprintf(line, sizeof line, "Defeat at Wave %d...", gState.waveNumber);
    addChatLine(line, kSystemSender, kDefeatColour);
    sendChatLine(line, kSystemSender, kDefeatColour);
}

void announceWave() {
    char line[40];
    // waveNumber still names the last wave begun, so the coming one is one higher.
    std::snprintf(line, sizeof line, "Incoming WAVE %d !!!", gState.waveNumber + 1);
    announce(line, 4.8f, 300.0f);
    announce("5...", 1.0f, 150.0f);
}
void announceFour() { announce("4...", 1.0f, 150.0f); }
void announceThree() { announce("3...", 1.0f, 150.0f); }
void announceTwo() { announce("2...", 1.0f, 150.0f); }
void announceOne() { announce("1...", 1.0f, 150.0f); }
void announceFight() { announce("FIGHT!", 0.8f, 150.0f); }

void buildWaveLevel() {
    // The state is static and outlives a level, so a second visit would otherwise go on from the
    // old wave.
    gState.reset();
    if (isHost()) {
        // Comes before the wave trigger: waveCountdownDone also takes time off the countdown, and
        // waveJustCleared needs to see it untouched at 10.
        addLevelTrigger(std::make_unique<Trigger>(dropWavePotions, waveJustCleared, -1));
        addLevelTrigger(std::make_unique<Trigger>(spawnWave, waveCountdownDone, -1));
        // A TimeTrigger takes its start condition from this hook when made.
        triggerHooks().waveCountdown = countdownMayStart;
        // The delays count from the start at 5 s left: "4..." after 1 s has 4 s left, and "FIGHT!"
        // after 5 s falls together with the wave.
        const std::pair<TriggerAction, float> announcers[] = {{announceWave, 0.0f},  {announceFour, 1.0f},
                                                              {announceThree, 2.0f}, {announceTwo, 3.0f},
                                                              {announceOne, 4.0f},   {announceFight, 5.0f}};
        for (auto [action, delay] : announcers) addLevelTrigger(std::make_unique<TimeTrigger>(action, delay));
    }
    addLevelTrigger(std::make_unique<Trigger>(waveVictory, allWavesCleared, 0));
    addLevelTrigger(std::make_unique<Trigger>(waveDefeat, allHeroesDown, 0));
}
