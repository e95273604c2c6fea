/*
 * Enemy code reaches the rest of the game through global state and the world hooks, so the fixture
 * resets those globals before each test and points the hooks at its own members. A test sets the
 * members, creates enemies and runs them with frames or by updating one directly. What the enemies
 * send lands in a list that the typed getters decode, while delayed kills are read from the
 * transport. Incoming messages are placed straight into the transport's queues. Teardown removes
 * the enemies before the heroes and hooks.
 */
#pragma once
// A small room around the enemy manager: the controlled hero and four world
// heroes by slot, the local slot, the used slots, the peers' sends, and the
// host's address for received messages.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/VisualEffects.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "world/Hooks.h"
#include "world/Human.h"

// The generic slime, for tests that must not depend on a kind's own file.
class PlainSlime : public Enemy {
public:
    // The generic AI tests count on these numbers: skill 6, attack inside factor 0.1, chase again
    // beyond 0.2, one attack a second, give up beyond 2. Changing one means reworking their
    // distances and frame counts.
    static constexpr GenericAI kAI{6, 0.1f, 0.2f, 1, 2.0f, false};
    PlainSlime(int id, float x, float y, int affinity) : Enemy(id, x, y, EnemySlime, affinity) {
        setBody(11, 192, 192, 0, 1.0f);
        boxWidth = boxHeight = 64.0f;
        radius = 32.0f;
        setAnimations({24, 25, 26, 27, 28, 29, 30, 31, 32, 33});
        // Assigned directly and not through setState, so building a slime sends no sync message.
        state = previousState = EnemyIdle;
    }
    static std::unique_ptr<Enemy> make(int id, float x, float y, int affinity) {
        return std::make_unique<PlainSlime>(id, x, y, affinity);
    }

protected:
    void updateKind(float dt) override { updateGenericEnemy(dt, kAI); }
};

class EnemyTest : public ::testing::Test {
protected:
    static constexpr int32_t kRoom = 31;
    // These addresses come from a range reserved for documentation. beClient gives the first two a
    // slot; kStranger gets none here and can stand for an unknown sender.
    static constexpr const char* kHost = "192.0.2.10";
    static constexpr const char* kClient = "192.0.2.11";
    static constexpr const char* kStranger = "192.0.2.99";
    static constexpr float kFrame = 1.0f / 60.0f;

    // The hooks read these members at each call, so a test may change them midway and the next
    // call sees the new value.
    int local = 0;
    int used = 4;
    bool tutorial = false;
    std::vector<GamePacket> sent;
    std::unique_ptr<Human> controlled;
    std::vector<std::unique_ptr<Human>> world;  // index = slot

    void SetUp() override {
        // The pool must be ready before the heroes are built, since their sprites are used right
        // away.
        initSpritePool();
        buildAnimationTable();
        initEffectPools();
        resetCamera();
        worldHooks().reset();
        roomState().reset();
        transport().reset();
        projectileState().reset();
        resetCasting();
        enemyManager().reset();
        difficultyScaling() = true;
        // A fixed seed makes each test draw the same random numbers on every run.
        srand15(11);
        roomState().roomId = kRoom;

        auto& h = worldHooks();
        h.localSlot = [this] { return local; };
        h.usedSlotCount = [this] { return used; };
        h.tutorialActive = [this] { return tutorial; };
        h.sendToPeers = [this](const GamePacket& p) { sent.push_back(p); };
        h.controlledHero = [this] { return controlled.get(); };
        h.worldHeroes = [this] {
            std::vector<Human*> heroes;
            for (auto& hero : world) heroes.push_back(hero.get());
            return heroes;
        };
        controlled = std::make_unique<Human>(true, Knight);
        // Far outside the widest search of the generic slime, 1024 by 768 at factor 2, so an enemy
        // stays idle until a test moves a hero closer.
        placeHero(*controlled, {5000.0f, 5000.0f});
        for (int slot = 0; slot < 4; ++slot) {
            world.push_back(std::make_unique<Human>(false, Knight));
            placeHero(*world.back(), {5000.0f, 5000.0f});
            world.back()->sprite->active = false;
        }
        initEnemies();
        // Replaces the kind's own maker, so createEnemy builds a PlainSlime for EnemySlime.
        registerEnemyKind(EnemySlime, &PlainSlime::make);
    }

    void TearDown() override {
        // Enemies can hold a pointer to their target hero, so they go while the heroes still
        // exist. The hooks capture this fixture and must be reset before it is destroyed.
        clearEnemies();
        enemyManager().reset();
        controlled.reset();
        world.clear();
        transport().reset();
        roomState().reset();
        worldHooks().reset();
        projectileState().reset();
        resetCasting();
        freeEffectPools();
    }

    static void placeHero(Human& hero, Vec2 p) {
        hero.sprite->x = p.x;
        hero.sprite->y = p.y;
    }

    // This peer is slot 1 of a room whose host is at kHost.
    void beClient() {
        occupySlot(0, kHost);
        occupySlot(1, kClient);
        // The local slot is kept in two places, the hook's member and the room state, and both
        // must agree.
        local = 1;
        roomState().localSlot = 1;
    }

    static void queue(PacketType type, const GamePacket& packet, const std::string& from) {
        TransportState& t = transport();
        std::lock_guard<std::mutex> lock(t.queueMutex);
        // There is one queue per packet type, chosen by the enum's value, and the sender's address
        // travels with the packet.
        t.queues[static_cast<size_t>(type)].push_back({packet, from});
    }
    static void queueSpawn(int id, int kind, Vec2 p, int affinity, const std::string& from = kHost) {
        queue(PacketType::EnemySpawn, makeGamePacket(kRoom, EnemySpawnMsg{id, kind, p.x, p.y, affinity}), from);
    }

    // Whole frames of the manager, with the sprite animation the screen runs.
    static void frames(int n) {
        // Tests that call update on an enemy skip this loop, so their sprite animations do not
        // advance.
        for (int i = 0; i < n; ++i) {
            updateEnemies(kFrame);
            animateSprites(kFrame);
        }
    }

    template <typename Msg, typename Decode>
    std::vector<Msg> sentOf(Decode decode) const {
        std::vector<Msg> out;
        // A packet of another type decodes to nothing and is passed over; the rest keep the order
        // in which they were sent.
        for (const GamePacket& p : sent)
            if (auto m = decode(p)) out.push_back(*m);
        return out;
    }
    std::vector<EnemySyncMsg> syncs() const { return sentOf<EnemySyncMsg>(decodeEnemySync); }
    std::vector<EnemySpawnMsg> spawns() const { return sentOf<EnemySpawnMsg>(decodeEnemySpawn); }
    std::vector<CastRecord> casts() const { return sentOf<CastRecord>(decodeSkillCast); }

    // Delayed EnemyKilled messages waiting in the transport, with their delays.
    static std::vector<std::pair<float, EnemyKilledMsg>> pendingKills() {
        std::vector<std::pair<float, EnemyKilledMsg>> out;
        for (const PendingSend& s : transport().pendingSends)
            if (auto m = decodeEnemyKilled(s.packet)) out.push_back({s.timer, *m});
        return out;
    }
};
