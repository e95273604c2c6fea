/*
 * Runs the desert level's Snake fight as a chase in three legs. buildDesertChase chains triggers
 * that find the Snake and then, for each leg, wait until it is hurt, make it flee and move it to
 * the next hole once it has burrowed; spawn zone callbacks bring it back up. Triggers outside the
 * chain open the start gate and watch for the kill. kLegs holds the figures of each leg and gState
 * what the steps share, while isHost limits spawns, casts and sync messages to one peer.
 */
#include "levels/DesertChase.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "combat/Bosses.h"
#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "game/GameEnd.h"
#include "game/GameWorld.h"
#include "game/Item.h"
#include "levels/BossVictory.h"
#include "levels/LevelEvents.h"
#include "levels/Objectives.h"
#include "levels/ScriptKit.h"
#include "net/PlayerSlots.h"
#include "world/Environment.h"
#include "world/Human.h"
#include "world/Props.h"

namespace {

DesertChaseState gState;

constexpr int kSnakeKind = 12;
constexpr float kVictoryDelay = 5.0f;

bool isHost() { return roomState().localSlot == 0; }

struct Leg {
    float fleeAt;  // share of the maximum
    Vec2 fleeTarget;
    float gate[4];  // x1, x2, y1, y2
    Vec2 hole;
    float hpAfter;  // share of the maximum once burrowed
};
// Each hpAfter lies above the next fleeAt: the first leg leaves the Snake at 80 percent and the
// second flight starts at 55, so the heroes must hurt it again in between.
const Leg kLegs[3] = {
    {0.75f, {1632, -1024}, {1344, 1600, -736, -640}, {3712, 0}, 0.80f},
    {0.55f, {4960, -96}, {4608, 4800, -192, 64}, {7526, -96}, 0.60f},
    {0.35f, {8224, 320}, {7936, 8032, 256, 608}, {11072, 1376}, 0.40f},
};

// The Snake is remembered by network id, with 0 for not found yet, so a Snake that has left the
// list gives null and not a dangling pointer.
Enemy* snake() { return gState.snakeEnemy ? findEnemy(gState.snakeEnemy) : nullptr; }

// With a maximum of 1000 the first leg passes at 750 or less. The state test also lets a peer pass
// that already sees the Snake fleeing while its own hit points are still higher.
bool hurt(int leg) {
    Enemy* s = snake();
    return s && (s->hp <= kLegs[leg].fleeAt * s->maxHP || s->state == SnakeFleeing);
}

void flee(int leg) {
    Enemy* s = snake();
    if (!s) return;
    const Leg& l = kLegs[leg];
    if (isHost()) {
        s->moveTarget = s->dashTarget = l.fleeTarget;
        s->sendSync(l.fleeTarget);
        const Vec2 at = s->getPosition();
        // A quarter of the distance, at least 6, divided by the base speed: 400 units at a base
        // speed of 2 give 50, while 12 units are raised to 6 and give 3.
        const float power = std::max((l.fleeTarget - at).length() / 4.0f, 6.0f) / s->baseSpeed;
        castSkill(31, 0, power, at.x, at.y, 0.0f, 0.0f, s->networkId, 0);
        std::printf("Amount speed boost: %f\n", power);
        spawnItem(at, static_cast<ItemKind>(randomDrop()), true);
    }
    std::printf("Boss escape 1: ");
    // Outside the host's block, because each peer has to open the passage in its own level.
    const int opened = openPassage(l.gate[0], l.gate[1], l.gate[2], l.gate[3]);
    for (int i = 0; i < opened; ++i) std::printf("Remove obstacle!\n");
    std::fflush(stdout);
}

// Shrinks the Snake while it is in EnemySpawning and returns true once it has vanished and been
// moved to the leg's hole. Until then the trigger keeps asking.
bool burrow(int leg, float dt) {
    Enemy* s = snake();
    if (!s || s->state != EnemySpawning) return false;
    AnimatedSprite& body = *s->sprite;
    // From scale 1 this takes about 0.23 seconds.
    body.scaleX = body.scaleY = body.scaleX - dt * 4.333333f;
    if (body.scaleX > 0.0f) return false;
    if (isHost()) castSkill(32, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, s->networkId, 0);
    const Leg& l = kLegs[leg];
    body.x = l.hole.x;
    body.y = l.hole.y;
    s->moveTarget = l.hole;
    // Sets the share outright, so damage dealt during the flight is undone: 600 of 1000 becomes
    // 800 after the first leg.
    s->hp = std::clamp(l.hpAfter * s->maxHP, 0.0f, s->maxHP);
    return true;
}

bool everyHeroInArena() {
    auto inside = [](const Human& h) { return h.getY() >= 430.0f && h.getX() >= 10000.0f; };
    const GameWorld& world = gameWorld();
    // A missing local hero counts as outside, so the arena does not close too early.
    if (!world.localHero || !inside(*world.localHero)) return false;
    if (world.heroes)
        for (const auto& hero : *world.heroes)
            if (hero && hero->isActive() && !inside(*hero)) return false;
    return true;
}

}  // namespace

DesertChaseState& desertChaseState() { return gState; }

void startDesertChase() {
    gState.reset();
    // Only the host spawns the Snake; every peer then waits in snakeFound until it is listed.
    if (isHost()) spawnEnemyReliable(kSnakeKind, AffinityBlack, 1344.0f, -192.0f);
    if (Environment* env = gameWorld().environment) {
        Props* p = env->addProps(4, 128, 128, 21, 12275, -480, 12275, -480, 1.0f, 0, 0);
        if (p && p->sprite) {
            p->sprite->scaleX = p->sprite->scaleY = 3.0f;
            // The portal prop starts invisible. Its box and radius are set by hand to match the
            // tripled sprite: 384 a side and a radius of about 183.
            p->sprite->alpha = 0.0f;
            p->boxWidth = 3.0f * 128.0f;
            p->boxHeight = 3.0f * 128.0f;
            p->radius = 3.0f * 128.0f / 2.1f;
            gState.portal = p;
        }
    }
    activateObjective(1);
    postHostChatLine("Wandering into the dusty desert, ");
    postHostChatLine("it seems uninhabited and barren...");
}

// A condition that also does the setup: it stores the id and hides the Snake, without collision,
// until a spawn zone calls snakeSurfaces.
bool snakeFound(float) {
    for (const auto& e : enemyList()) {
        if (!e || e->kind != kSnakeKind) continue;
        gState.snakeEnemy = e->networkId;
        e->setState(EnemySpawning);
        e->sprite->scaleX = e->sprite->scaleY = 0.0f;
        e->collisionFlags = 0;
        e->sprite->active = false;
        std::printf("Snake Boss has INIT!\n");
        std::fflush(stdout);
        return true;
    }
    return false;
}

bool snakeOpenStartGate(float) {
    if (gameWorld().gameTime <= 2.5f) return false;
    openPassage(-1472.0f, -1280.0f, -256.0f, 0.0f);
    return true;
}

void snakeSurfaces() {
    Enemy* s = snake();
    if (!s) return;  // not known here yet
    if (s->state != SnakeSurfacing) {
        const int before = s->state;
        s->setState(SnakeSurfacing);
        // Written after setState, so it holds the state from before surfacing whatever setState
        // stores there.
        s->previousState = before;
    }
    // Starts at scale 0 again, with the aura, so the Snake does not pop up at full size.
    s->sprite->scaleX = s->sprite->scaleY = 0.0f;
    if (s->aura) s->aura->scaleX = s->aura->scaleY = 0.0f;
    s->collisionFlags = 7;
    s->sprite->active = true;
    // Four zones share this callback, but the chat line appears only the first time.
    if (gState.snakeFirstSurfacing) {
        gState.snakeFirstSurfacing = false;
        postHostChatLine("A huge Snake appears!");
    }
}

bool snakeHurtFirst(float) {
    if (!hurt(0)) return false;
    postHostChatLine("The Snake slithers away to safety for now.");
    return true;
}
bool snakeHurtSecond(float) { return hurt(1); }
bool snakeHurtThird(float) {
    if (!hurt(2)) return false;
    postHostChatLine("Getting very close to defeating it,");
    postHostChatLine("the slithery Snake slips out of danger again!,");
    return true;
}

// Triggers take plain functions, so these wrappers and the three below fix the leg number.
void snakeFleeFirst() { flee(0); }
void snakeFleeSecond() { flee(1); }
void snakeFleeThird() { flee(2); }

bool snakeBurrowFirst(float dt) { return burrow(0, dt); }
bool snakeBurrowSecond(float dt) { return burrow(1, dt); }
bool snakeBurrowThird(float dt) { return burrow(2, dt); }

bool snakeArenaClosed(float) {
    if (!everyHeroInArena()) return false;
    // The walls stand at y 384, below the 430 that every active hero has passed, so nobody is shut
    // out or caught inside one.
    for (float x : {10528.0f, 10624.0f, 10720.0f, 10816.0f}) addScriptWall(x, 384.0f);
    return true;
}

// Runs in two phases. The kill sets GameWon at once and starts the delay; later calls count it
// down and then show the end. The end comes sooner if the Snake has faded out or left the list.
bool snakeVictory(float dt) {
    Enemy* s = snake();
    if (gameWorld().gameEndState != GameWon) {
        // A Snake once found and no longer listed has died and faded away.
        const bool dead = gState.snakeEnemy != 0 && (!s || s->hp <= 0.0f);
        if (!dead) return false;
        winAheadOfPanel();
        gState.victoryDelay = kVictoryDelay;
        return false;
    }
    gState.victoryDelay -= dt;
    const Snake* body = asSnake(s);
    if (gState.victoryDelay > 0.0f && !(body && body->fadedOut) && s) return false;
    endGame(GameWon);
    return true;
}

void buildDesertChase() {
    startDesertChase();
    for (size_t zone : {2u, 6u, 9u, 13u}) setSpawnZoneCallback(zone, snakeSurfaces);
    addLevelTrigger(std::make_unique<Trigger>(nullptr, snakeOpenStartGate, 0));
    auto link = [](TriggerAction a, TriggerCondition c) { return std::make_unique<ChainTrigger>(a, c); };
    std::unique_ptr<ChainTrigger> links[] = {
        link(nullptr, snakeFound),         link(snakeFleeFirst, snakeHurtFirst),
        link(nullptr, snakeBurrowFirst),   link(snakeFleeSecond, snakeHurtSecond),
        link(nullptr, snakeBurrowSecond),  link(snakeFleeThird, snakeHurtThird),
        link(nullptr, snakeBurrowThird),
    };
    links[6]->next = std::make_unique<Trigger>(nullptr, snakeArenaClosed, 0);
    // Linked from the back, because each link must receive its own next before it is moved into
    // the one before it; going forwards would use an emptied pointer.
    for (int i = 5; i >= 0; --i) links[i]->next = std::move(links[i + 1]);
    addLevelTrigger(std::move(links[0]));
    // Kept outside the chain, so a kill wins the level whichever leg the chase has reached.
    addLevelTrigger(std::make_unique<Trigger>(nullptr, snakeVictory, 0));
}
