/*
 * Runs traps frame by frame on a simulated clock, with hooks in place of the rest of the game;
 * what the traps cast and send is recorded in vectors that the tests compare with expected values.
 * Packets from peers go straight into the transport's queues and take effect when the next run()
 * updates the traps. The hooks read the slot count, local slot and end state at call time, so a
 * test becomes host, client or end panel by assigning a member. Traps live in shared state, which
 * is why they are cleared both before and after a test.
 */
#include <cmath>
#include <mutex>

#include "WorldFixture.h"
#include "combat/SkillExecutor.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "world/Environment.h"
#include "world/Trap.h"

namespace {

// The roomId hook returns this, so a packet made with kRoom + 1 counts as coming from another
// room.
constexpr int32_t kRoom = 41;
constexpr const char* kHost = "192.0.2.10";
constexpr const char* kClient = "192.0.2.11";
constexpr float kFrame = 0.01f;

class TrapTest : public WorldTest {
protected:
    std::unique_ptr<Human> hero;
    std::vector<CastRequest> casts;
    std::vector<float> castTimes;
    std::vector<GamePacket> sent;
    // Slot 0 is the host's, so local = 1 turns this side into a client.
    int slots = 1, local = 0, endState = 0;
    // Sum of the frames run since the start of the test; cast times are stamps of it.
    float clock = 0;

    void SetUp() override {
        WorldTest::SetUp();
        clearTraps();
        hero = std::make_unique<Human>(true, Healer);
        // With no defence the spike test can read damage straight off hp: two hits of 350 take
        // 5000 to 4300.
        hero->defence = 0;
        hero->maxHP = hero->hp = 5000;
        place({0, 0});
        auto& h = worldHooks();
        h.usedSlotCount = [this] { return slots; };
        h.localSlot = [this] { return local; };
        h.gameEndState = [this] { return endState; };
        h.roomId = [] { return kRoom; };
        h.controlledHero = [this] { return hero.get(); };
        h.sendToPeers = [this](const GamePacket& p) { sent.push_back(p); };
        // The host's casts replay at once; the spike trigger runs through the executor.
        h.castSkill = [this](const CastRequest& c) {
            casts.push_back(c);
            // Kept in step with casts: entry i is the time of casts[i].
            castTimes.push_back(clock);
            // Turret casts are recorded and go no further, so no projectile work disturbs the
            // counts.
            if (c.skillId == kSpikeTriggerSkill)
                executeSkill(c.skillId, c.targetId, c.casterId, c.power, c.x, c.y, c.dx, c.dy, c.affinity);
        };
    }
    void TearDown() override {
        // The traps go before the hero, because the controlledHero hook returns null once the hero
        // is reset.
        clearTraps();
        hero.reset();
        transport().reset();
        roomState().reset();
        WorldTest::TearDown();
    }
    void place(Vec2 p) {
        hero->sprite->x = p.x;
        hero->sprite->y = p.y;
    }
    void run(float seconds) {
        // Rounding to whole frames keeps a quotient that lands just under an integer from losing a
        // frame. The clock moves before the update, so a cast in the first frame is stamped 0.01.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            clock += kFrame;
            updateTraps(kFrame);
        }
    }
    void beClient() {
        occupySlot(0, kHost);
        occupySlot(1, kClient);
        local = 1;
    }
    // The queues are indexed by the packet type's number and shared under queueMutex; the sender's
    // address travels beside the packet, since the tests need it to tell the host from another
    // peer.
    static void queue(PacketType type, const GamePacket& packet, const std::string& from) {
        TransportState& t = transport();
        std::lock_guard<std::mutex> lock(t.queueMutex);
        t.queues[static_cast<size_t>(type)].push_back({packet, from});
    }
};

TEST_F(TrapTest, DamageFollowsKindAndUsedSlots) {
    struct Row {
        int kind;
        float bySlots[4];
    };
    const Row rows[] = {{1, {350, 350, 500, 500}},
                        {2, {40, 60, 75, 80}},
                        {3, {40, 60, 75, 80}},
                        {4, {50, 74, 92, 100}},
                        {5, {40, 60, 75, 80}}};
    // The loop variable is the fixture's own member, which the usedSlotCount hook reads, so each
    // spawn sees the new count: kind 4 with three slots gives bySlots[2], 92.
    for (const Row& r : rows)
        for (slots = 1; slots <= 4; ++slots) {
            Trap* t = spawnTrap({0, 0}, r.kind, 1, 0, 0);
            ASSERT_NE(t, nullptr);
            EXPECT_FLOAT_EQ(t->damage, r.bySlots[slots - 1]) << "kind " << r.kind << ", slots " << slots;
        }
    // Kinds 0 and 6 lie just outside the valid range of 1 to 5.
    EXPECT_EQ(spawnTrap({0, 0}, 0, 1, 0, 0), nullptr);
    EXPECT_EQ(createTrap({0, 0}, 6, 0, 0), nullptr);
    EXPECT_TRUE(sent.empty());  // no id and no message for a kind that makes nothing
}

TEST_F(TrapTest, SpikesRiseOnTheHostsCastAndHitOncePerRise) {
    slots = 2;
    Trap* spikes = createTrap({0, 0}, TrapSpikes, 0.5f, 0);
    std::vector<float> toggles;
    bool up = false;
    // 600 frames make 6 s: past the second fall at 5.1 s, but short of a third rise at 7.7 s.
    // Running one frame at a time gives each change its own time.
    for (int i = 0; i < 600; ++i) {
        run(kFrame);
        if (spikes->triggered != up) toggles.push_back(clock);
        up = spikes->triggered;
    }
    // Up at 0.5 s for 1 s, then up again 2.6 s after going down.
    ASSERT_EQ(toggles.size(), 4u);
    const float want[] = {0.5f, 1.5f, 4.1f, 5.1f};
    // Each wait may end a frame late as the timer sums frames of 0.01 s.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(toggles[i], want[i], 0.05f) << i;
    ASSERT_EQ(casts.size(), 2u);
    EXPECT_EQ(casts[0].targetId, spikes->id);
    EXPECT_EQ(casts[0].casterId, kTrapCasterId);
    EXPECT_FLOAT_EQ(hero->hp, 5000 - 2 * 350);  // standing on it all along
}

TEST_F(TrapTest, OnlyTheHostRaisesSpikes) {
    local = 1;
    Trap* spikes = spawnTrap({0, 0}, TrapSpikes, 30000, 0.0f, 0);
    // Longer than the 2.6 s wait between rises, so a host would have cast by now.
    run(3.0f);
    EXPECT_TRUE(casts.empty());
    EXPECT_FALSE(spikes->triggered);
    runSpikeTrigger(30000);  // the host's cast, replayed here
    EXPECT_TRUE(spikes->triggered);
}

TEST_F(TrapTest, FieldsPoisonAndSlowWhoeverStandsInThem) {
    // Three slots set the field's damage to 75, which shows up as the magnitude of effect 6.
    slots = 3;
    createTrap({0, 0}, TrapField, 0, 0);
    run(kFrame);
    EXPECT_TRUE(hero->effectActive(6));
    EXPECT_FLOAT_EQ(hero->effects[6].magnitude, 75);
    EXPECT_FLOAT_EQ(hero->effects[7].magnitude, -0.3f);
    // Effects left from the first frame could otherwise still be active and hide whether the field
    // applied them again.
    hero->clearStatusEffects();
    place({200, 0});  // off the field
    run(kFrame);
    EXPECT_FALSE(hero->effectActive(6));
    EXPECT_FALSE(hero->effectActive(7));
}

TEST_F(TrapTest, TheFadingFieldFadesAfterEightSecondsAndEndsAtNine) {
    place({5000, 0});
    Trap* field = createTrap({0, 0}, TrapFieldFading, 0, 0);
    // Copied now because the trap is gone by the last check, where its pointer must not be read.
    const int id = field->id;
    run(8.5f);
    ASSERT_EQ(findTrap(id), field);
    // Half way through the fade from 8 s to 9 s; 0.02 allows two frames of drift.
    EXPECT_NEAR(field->sprite->alpha, 0.5f, 0.02f);
    for (const PooledSprite& p : field->particles) {
        EXPECT_GE(p->y, 0.0f);
        EXPECT_LE(p->y, 128.0f);  // particles rise and start again
    }
    run(0.52f);
    EXPECT_EQ(findTrap(id), nullptr);
}

TEST_F(TrapTest, TurretFiresEightSalvosAboutEveryFiveSecondsWhenAHeroIsNear) {
    place({1400, 300});  // within 1448
    createTrap({0, 0}, TrapTurret, 0, 5);
    run(8.0f);
    // Two volleys of eight salvos, with two casts per salvo for the two bits set in mask 5.
    ASSERT_EQ(casts.size(), 32u);
    for (size_t i = 0; i < casts.size(); ++i) {
        EXPECT_EQ(casts[i].skillId, i % 2 == 0 ? 26 : 23) << i;
        EXPECT_FLOAT_EQ(casts[i].power, 50);
        EXPECT_EQ(casts[i].casterId, kTrapCasterId);
    }
    EXPECT_EQ(Vec2(casts[0].dx, casts[0].dy), Vec2(10, 0));
    EXPECT_EQ(Vec2(casts[1].dx, casts[1].dy), Vec2(0, 10));
    // Steps of two compare the first cast of neighbouring salvos; casts[16] opens the second
    // volley.
    for (size_t i = 2; i < 16; i += 2) EXPECT_NEAR(castTimes[i] - castTimes[i - 2], 0.31f, 0.015f);
    EXPECT_NEAR(castTimes[16] - castTimes[0], 5.0f, 0.1f);
}

TEST_F(TrapTest, TurretWithNobodyNearRestartsAtHalfASecond) {
    // One unit beyond the range of 1448.
    place({1449, 0});
    Trap* turret = createTrap({0, 0}, TrapTurret, 0, 15);
    run(kFrame);
    EXPECT_FLOAT_EQ(turret->cycleTimer, 0.5f);
    EXPECT_FALSE(turret->firing);
    run(6.0f);
    EXPECT_TRUE(casts.empty());
}

TEST_F(TrapTest, NothingMovesUnderTheEndPanel) {
    endState = 1;
    Trap* spikes = createTrap({0, 0}, TrapSpikes, 0, 0);
    Trap* turret = createTrap({0, 0}, TrapTurret, 0, 15);
    Trap* field = createTrap({0, 0}, TrapField, 0, 0);
    const float particleY = field->particles[0]->y;
    // Long enough for spikes and turret to have acted several times, so unchanged timers show that
    // they stood still.
    run(12.0f);
    EXPECT_TRUE(casts.empty());
    EXPECT_FLOAT_EQ(spikes->cycleTimer, 2.6f);
    EXPECT_FLOAT_EQ(turret->cycleTimer, 10.0f);
    EXPECT_FLOAT_EQ(field->particles[0]->y, particleY);
    EXPECT_FALSE(hero->effectActive(6));
}

TEST_F(TrapTest, ClientsTakeTrapsFromTheHostOnlyAndNeverTwice) {
    beClient();
    const TrapCreateMsg create{100, 200, 0.5f, TrapTurret, 30007, 5};
    queue(PacketType::TrapCreate, makeGamePacket(kRoom, create), kClient);  // not the host
    queue(PacketType::TrapCreate, makeGamePacket(kRoom + 1, create), kHost);  // another room
    // Host and room are right here, but kind 9 does not exist.
    queue(PacketType::TrapCreate, makeGamePacket(kRoom, TrapCreateMsg{0, 0, 0, 9, 30008, 0}), kHost);
    run(kFrame);
    EXPECT_TRUE(trapState().traps.empty());

    queue(PacketType::TrapCreate, makeGamePacket(kRoom, create), kHost);
    // Both copies wait in the queue for the same update, so the second must be recognised by its
    // id.
    queue(PacketType::TrapCreate, makeGamePacket(kRoom, create), kHost);  // a retry
    run(kFrame);
    ASSERT_EQ(trapState().traps.size(), 1u);
    const Trap& t = *trapState().traps[0];
    EXPECT_EQ(t.getPosition(), Vec2(100, 200));
    EXPECT_EQ(t.id, 30007);
    EXPECT_EQ(t.directionMask, 5u);
    EXPECT_FLOAT_EQ(t.getPhase(), 0.5f);

    queue(PacketType::TrapRemove, makeGamePacket(kRoom, TrapRemoveMsg{30007}), kClient);
    queue(PacketType::TrapRemove, makeGamePacket(kRoom, TrapRemoveMsg{12345}), kHost);
    run(kFrame);
    ASSERT_EQ(trapState().traps.size(), 1u);
    queue(PacketType::TrapRemove, makeGamePacket(kRoom, TrapRemoveMsg{30007}), kHost);
    run(kFrame);
    EXPECT_TRUE(trapState().traps.empty());
    // A late retry does not bring it back; a new game takes the id again.
    queue(PacketType::TrapCreate, makeGamePacket(kRoom, create), kHost);
    run(kFrame);
    EXPECT_TRUE(trapState().traps.empty());
    // Clearing also forgets which ids were removed, so 30007 is accepted again.
    clearTraps();
    queue(PacketType::TrapCreate, makeGamePacket(kRoom, create), kHost);
    run(kFrame);
    EXPECT_EQ(trapState().traps.size(), 1u);
}

TEST_F(TrapTest, TheHostDiscardsCreationsAndRemovalsSendOnlyForLiveTraps) {
    occupySlot(0, kHost);
    occupySlot(1, kClient);
    queue(PacketType::TrapCreate, makeGamePacket(kRoom, TrapCreateMsg{0, 0, 0, 2, 30009, 0}), kClient);
    run(kFrame);
    EXPECT_TRUE(trapState().traps.empty());

    Trap* a = createTrap({0, 0}, TrapField, 0, 0);
    Trap* b = createTrap({0, 0}, TrapField, 0, 0);
    EXPECT_EQ(b->id, a->id + 1);
    ASSERT_EQ(sent.size(), 2u);
    const auto msg = decodeTrapCreate(sent[1]);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->trapId, b->id);
    EXPECT_EQ(sent[1].roomId, kRoom);
    sent.clear();
    removeTrap(99);  // no trap has it
    EXPECT_TRUE(sent.empty());
    const int id = a->id;
    removeTrap(id);
    // The trap stays until the next update, yet a second removal must not send a second message.
    removeTrap(id);  // already going
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(decodeTrapRemove(sent[0])->trapId, id);
    run(kFrame);
    EXPECT_EQ(findTrap(id), nullptr);
    EXPECT_EQ(findTrap(b->id), b);
}

TEST_F(TrapTest, TheEnvironmentFindsAndDeletesTrapsForTheEditor) {
    auto env = std::make_unique<Environment>(-1024, 2048, -768);
    Trap* hidden = env->addTrap({0, 0}, TrapField, 0, 0);
    hidden->sprite->active = false;
    Trap* first = env->addTrap({10, 0}, TrapSpikes, 0, 0);
    Trap* second = env->addTrap({20, 0}, TrapSpikes, 0, 0);
    EXPECT_EQ(env->findTrapAt(0, 0), first);     // hidden traps are skipped
    // The hit box reaches 64 each way from the centre: first covers x from -54 to 74, second from
    // -44 to 84, and the earlier trap wins where they overlap.
    EXPECT_EQ(env->findTrapAt(73.9f, 63.9f), first);  // strictly inside
    EXPECT_EQ(env->findTrapAt(74.0f, 0), second);
    EXPECT_EQ(env->findTrapAt(84.0f, 0), nullptr);
    EXPECT_EQ(env->findTrapAt(20, -64), nullptr);
    env->deleteTrap(first);
    EXPECT_EQ(env->findTrapAt(0, 0), second);
    EXPECT_EQ(env->getTrapList().size(), 2u);
    EXPECT_FALSE(isSavedTrap(*env->getTrapList()[0]));
    env.reset();  // the level's traps go with it
    EXPECT_TRUE(trapState().traps.empty());
}

}  // namespace
