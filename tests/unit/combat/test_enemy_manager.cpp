// The enemy manager: ids and announcements, the host's messages on a client,
// kill announcements, removal with holds and drops, and the last-survivor aid.

#include "test_enemy_fixture.h"

#include <limits>

namespace {

using EnemyManagerTest = EnemyTest;

// The ids run on through failures: 10040 goes to the first slime, 10041 is used up by the wolf
// that cannot be made, 10042 goes to the reliable spawn and 10043 to the hook's slime.
TEST_F(EnemyManagerTest, HostSpawnsTakeFreshIdsAndAnnounceWhatWasMade) {
    enemyManager().nextEnemyId = 10040;
    Enemy* a = spawnEnemy(EnemySlime, AffinityBlack, 1, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->networkId, 10040);
    ASSERT_EQ(spawns().size(), 1u);
    EXPECT_EQ(spawns()[0], (EnemySpawnMsg{10040, EnemySlime, 1, 2, AffinityBlack}));

    // A kind not built makes nothing and says nothing, but uses its id.
    registerEnemyKind(EnemyWolf, nullptr);
    // The failed spawn prints a message. Capturing it keeps the test log quiet and lets the next
    // check confirm that something was said.
    testing::internal::CaptureStdout();
    EXPECT_EQ(spawnEnemy(EnemyWolf, AffinityBlack, 0, 0), nullptr);
    EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    EXPECT_EQ(spawns().size(), 1u);
    EXPECT_EQ(enemyManager().nextEnemyId, 10042);

    // Reliable: once to each of slots 1-3, nothing broadcast.
    Enemy* b = spawnEnemyReliable(EnemySlime, AffinityWhite, 3, 4);
    ASSERT_NE(b, nullptr);
    // Still one: the reliable spawn goes through the pending sends and adds nothing to the
    // broadcasts.
    EXPECT_EQ(spawns().size(), 1u);
    std::vector<int> targets;
    // The pending list can hold other packets too, so only those that decode as a spawn are
    // counted.
    for (const PendingSend& s : transport().pendingSends)
        if (auto m = decodeEnemySpawn(s.packet)) {
            EXPECT_TRUE(s.targeted);
            EXPECT_EQ(m->enemyId, 10042);
            targets.push_back(s.targetSlot);
        }
    EXPECT_EQ(targets, (std::vector<int>{1, 2, 3}));

    // The world's spawner slot answers with the id, or -1.
    EXPECT_EQ(worldHooks().spawnEnemy(EnemySlime, {0, 0}, AffinityBlack), 10043);
    EXPECT_EQ(worldHooks().spawnEnemy(EnemyWolf, {0, 0}, AffinityBlack), -1);
}

// With the sprite pool empty the spawn must fail as a whole: nothing in the list and nothing
// announced, or clients would make an enemy the host does not have.
TEST_F(EnemyManagerTest, NoEnemyIsMadeWithoutABodySprite) {
    // Take every free pool sprite.
    std::vector<AnimatedSprite*> taken;
    while (AnimatedSprite* s = acquireSprite(1, 8, 8, 0, 0, 0, 1)) taken.push_back(s);
    testing::internal::CaptureStdout();
    EXPECT_EQ(spawnEnemy(EnemySlime, AffinityBlack, 0, 0), nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(enemyList().empty());
    EXPECT_TRUE(spawns().empty());
    // The sprites go back to the pool so that later tests can still draw from it.
    for (AnimatedSprite* s : taken) releaseSprite(s);
}

// A client remembers the ids it has made, even after removal. Without that, a retry arriving late
// would bring a dead enemy back.
TEST_F(EnemyManagerTest, AClientMakesEachSpawnOfTheHostOnceAndNeverARemovedOneAgain) {
    beClient();
    queueSpawn(10500, EnemySlime, {100, 0}, AffinityBlack);
    // Both copies are read in the same frame, so the repeat must be caught while the first enemy
    // is alive.
    queueSpawn(10500, EnemySlime, {100, 0}, AffinityBlack);  // a reliable retry
    frames(1);
    ASSERT_EQ(enemyList().size(), 1u);
    EXPECT_EQ(enemyList()[0]->networkId, 10500);
    EXPECT_TRUE(sent.empty());  // a client announces nothing

    findEnemy(10500)->markRemoved();
    testing::internal::CaptureStdout();
    frames(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(findEnemy(10500), nullptr);
    queueSpawn(10500, EnemySlime, {100, 0}, AffinityBlack);  // late retry
    frames(1);
    EXPECT_TRUE(enemyList().empty());

    // A new game starts a new set.
    initEnemies();
    registerEnemyKind(EnemySlime, &PlainSlime::make);
    queueSpawn(10500, EnemySlime, {100, 0}, AffinityBlack);
    frames(1);
    EXPECT_EQ(enemyList().size(), 1u);
}

// Each message has one thing wrong: id, sender, room, kind, position or affinity. They are handled
// together in one frame, and the list must still be empty after it.
TEST_F(EnemyManagerTest, SpawnsThatAreNotTheHostsMakeNothing) {
    struct Row {
        const char* what;
        int id, kind;
        const char* from;
        int32_t room;
    };
    const Row rows[] = {
        {"id below the first", 5, EnemySlime, kHost, kRoom},
        {"another address", 10600, EnemySlime, kStranger, kRoom},
        {"a client's address", 10601, EnemySlime, kClient, kRoom},
        {"another room", 10602, EnemySlime, kHost, kRoom + 1},
        {"unknown kind", 10603, 99, kHost, kRoom},
    };
    beClient();
    for (const Row& r : rows)
        queue(PacketType::EnemySpawn, makeGamePacket(r.room, EnemySpawnMsg{r.id, r.kind, 0, 0, 1}), r.from);
    // A position that is not a number would spread through all later movement and distance sums,
    // so the spawn is refused.
    EnemySpawnMsg nan{10604, EnemySlime, std::numeric_limits<float>::quiet_NaN(), 0, 1};
    queue(PacketType::EnemySpawn, makeGamePacket(kRoom, nan), kHost);
    // The 7 in the last place is an affinity outside the accepted ones; the rest of the message is
    // valid.
    queue(PacketType::EnemySpawn, makeGamePacket(kRoom, EnemySpawnMsg{10605, EnemySlime, 0, 0, 7}), kHost);
    frames(1);
    EXPECT_TRUE(enemyList().empty());

    // The host drops spawns even from a known address.
    local = 0;
    // The test's own slot and the room's local slot both have to change for this peer to act as
    // host.
    roomState().localSlot = 0;
    queueSpawn(10606, EnemySlime, {0, 0}, AffinityBlack, kClient);
    frames(1);
    EXPECT_TRUE(enemyList().empty());
}

// The first row is 1.5 units off and leaves the enemy where it is, the second is 3 units off and
// moves it. The target and the host's state are taken over in both.
TEST_F(EnemyManagerTest, ASyncSnapsBeyondTwoUnitsAndAlwaysMovesTheTarget) {
    beClient();
    queueSpawn(10500, EnemySlime, {100, 0}, AffinityBlack);
    frames(1);
    Enemy* e = findEnemy(10500);
    ASSERT_NE(e, nullptr);
    struct Row {
        float dx;
        bool snaps;
    };
    // The row that does not snap comes first. After a snap the enemy would already hold the
    // knock-back of (9, 10), and the check that it stays unchanged could not tell the difference.
    for (const Row r : {Row{1.5f, false}, Row{3.0f, true}}) {
        const Vec2 at = e->getPosition();
        EnemySyncMsg m{at.x + r.dx, at.y, 7, 8, 9, 10, 500, 600, 1, 10500, EnemyChase};
        queue(PacketType::EnemySync, makeGamePacket(kRoom, m), kHost);
        // The stranger's message is queued after the host's, so if it were accepted its target of
        // (-1, -1) would replace (500, 600).
        queue(PacketType::EnemySync, makeGamePacket(kRoom, EnemySyncMsg{0, 0, 0, 0, 0, 0, -1, -1, 1, 10500, 0}),
              kStranger);
        // A step of zero seconds handles the messages without letting the enemy walk, so a change
        // of position can only come from the sync.
        updateEnemies(0.0f);
        EXPECT_EQ(e->moveTarget, (Vec2{500, 600})) << r.dx;
        EXPECT_EQ(e->hostState, EnemyChase);
        EXPECT_FLOAT_EQ(e->getX(), r.snaps ? at.x + r.dx : at.x) << r.dx;
        EXPECT_EQ(e->knockBack == (Vec2{9, 10}), r.snaps) << r.dx;
        EXPECT_FLOAT_EQ(e->hp, 800.0f);  // hit points are each peer's own
    }
}

// A received value replaces the hit points only if it is lower: 700 and 900 leave 300 alone, and
// -5 ends at 0 instead of going negative. The 0 from an unknown address would kill, but is
// ignored.
TEST_F(EnemyManagerTest, AReceivedKillOnlyLowersHitPointsAndAnnouncesNothing) {
    beClient();
    occupySlot(2, "192.0.2.12");
    queueSpawn(10500, EnemySlime, {100, 0}, AffinityBlack);
    frames(1);
    Enemy* e = findEnemy(10500);
    ASSERT_NE(e, nullptr);
    e->hp = 300.0f;
    struct Row {
        float value;
        const char* from;
        float after;
    };
    const Row rows[] = {{700, "192.0.2.12", 300}, {900, kHost, 300}, {0, kStranger, 300}, {-5, "192.0.2.12", 0}};
    // The rows act on one enemy in turn, so the deadly one has to be last.
    for (const Row& r : rows) {
        queue(PacketType::EnemyKilled, makeGamePacket(kRoom, EnemyKilledMsg{10500, r.value}), r.from);
        updateEnemies(0.0f);
        EXPECT_FLOAT_EQ(e->hp, r.after) << r.value << " from " << r.from;
    }
    // Only now does time pass, and the enemy goes from 0 points to dead. That death came from a
    // message, so it must not be announced again.
    frames(2);
    EXPECT_EQ(e->state, EnemyDead);
    EXPECT_TRUE(pendingKills().empty());
    EXPECT_TRUE(sent.empty());
}

// With syncing off the messages are still taken out of their queues. Left there, they would pile
// up and be applied as old news once syncing is on.
TEST_F(EnemyManagerTest, ThePreviewDrainsTheEnemyQueuesAndAppliesNothing) {
    beClient();
    enemyManager().enemySync = false;
    queueSpawn(10500, EnemySlime, {100, 0}, AffinityBlack);
    queue(PacketType::EnemyKilled, makeGamePacket(kRoom, EnemyKilledMsg{10500, 0}), kHost);
    frames(1);
    EXPECT_TRUE(enemyList().empty());
    EXPECT_EQ(packetQueueSize(static_cast<int>(PacketType::EnemySpawn)), 0u);
    EXPECT_EQ(packetQueueSize(static_cast<int>(PacketType::EnemyKilled)), 0u);
}

// Appends one slime on its first update, as a summoner does.
class Summoner : public PlainSlime {
public:
    using PlainSlime::PlainSlime;
    // Counts the updates so that the summons happens in the first one only; without it a new slime
    // would appear every frame.
    int updates = 0;

protected:
    void updateKind(float dt) override {
        // This adds to the enemy list while the manager is still going through it, which is the
        // case under test.
        if (updates++ == 0) spawnEnemy(EnemySlime, affinity, getX() + 50, getY());
        // The base update still has to run, so the summoner otherwise behaves like a plain slime.
        PlainSlime::updateKind(dt);
    }
};

TEST_F(EnemyManagerTest, EnemiesAppendedDuringTheUpdateRunThatFrame) {
    registerEnemyKind(EnemyBigSlime, [](int id, float x, float y, int a) -> std::unique_ptr<Enemy> {
        return std::make_unique<Summoner>(id, x, y, a);
    });
    createEnemy(EnemyBigSlime, 10001, 0, 0, AffinityBlack);
    updateEnemies(0.1f);
    ASSERT_EQ(enemyList().size(), 2u);
    // A new enemy starts at scale zero, so a positive scale shows that it was updated in the very
    // frame it was added.
    EXPECT_GT(enemyList()[1]->sprite->scaleX, 0.0f);  // its grow-in began
}

// A hold delays the removal, not the death: the enemy stays findable by id, but is hidden, cannot
// be hit and counts as dead. The drop waits for the actual removal, so it appears once, at the
// enemy's place, when the hold ends.
TEST_F(EnemyManagerTest, AHeldEnemyStaysHiddenUntilReleasedThenDropsOnTheHost) {
    std::vector<std::pair<Vec2, int>> drops;
    enemyManager().spawnItem = [&drops](Vec2 p, int kind) { drops.push_back({p, kind}); };
    Enemy* e = createEnemy(EnemySlime, 10001, 40, 50, AffinityBlack);
    e->dropItem = 3;
    e->holdCount = 1;
    e->hp = 0.0f;
    e->markRemoved();
    frames(3);
    // The same pointer must come back, as whatever holds the enemy may still be using it.
    ASSERT_EQ(findEnemy(10001), e);
    EXPECT_FALSE(e->sprite->active);
    EXPECT_EQ(e->collisionFlags, 0);
    EXPECT_FALSE(e->alive);
    EXPECT_TRUE(drops.empty());
    EXPECT_FALSE(worldHooks().enemyAlive(10001));

    e->holdCount = 0;
    frames(1);
    EXPECT_EQ(findEnemy(10001), nullptr);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].second, 3);
    EXPECT_EQ(drops[0].first, (Vec2{40, 50}));

    // A random drop is one of kinds 0-5; clients drop nothing.
    for (int i = 0; i < 20; ++i) {
        Enemy* r = createEnemy(EnemySlime, 10100 + i, 0, 0, AffinityBlack);
        // The value 9 asks for a random kind, unlike the 3 above, which is dropped as it is.
        r->dropItem = 9;
        r->hp = 0.0f;
        r->markRemoved();
    }
    frames(1);
    // One drop from the held enemy and twenty random ones.
    ASSERT_EQ(drops.size(), 21u);
    for (size_t i = 1; i < drops.size(); ++i) EXPECT_TRUE(drops[i].second >= 0 && drops[i].second <= 5);
    // Slot 1 makes this peer a client, so the removal below must leave the count at 21.
    local = 1;
    Enemy* c = createEnemy(EnemySlime, 10200, 0, 0, AffinityBlack);
    c->dropItem = 2;
    c->hp = 0.0f;
    c->markRemoved();
    frames(1);
    EXPECT_EQ(drops.size(), 21u);
}

TEST_F(EnemyManagerTest, TheLastSurvivorAidGrowsPerEnemyUpdatedUpToTen) {
    int living = 1;
    enemyManager().countLivingPlayers = [&living] { return living; };
    used = 3;
    for (int i = 0; i < 4; ++i) createEnemy(EnemySlime, 10001 + i, 1000.0f * i, 0, AffinityBlack);
    updateEnemies(0.1f);
    EXPECT_NEAR(enemyManager().lastSurvivorAid, 0.4f, 1e-5);
    // The fourth enemy is updated last and so sees the full sum: 0.4 * 0.025 = 0.01.
    EXPECT_NEAR(enemyList()[3]->effects[49].magnitude, 0.4f * 0.025f, 1e-6);
    // Without the limit, forty more rounds would bring the aid to 0.4 + 40 * 0.4 = 16.4.
    for (int i = 0; i < 40; ++i) updateEnemies(0.1f);
    EXPECT_NEAR(enemyManager().lastSurvivorAid, 10.0f, 0.11f);
    // The bound allows the aid a slight overshoot of the limit: 10.11 * 0.025 is just under
    // 0.2528.
    EXPECT_LE(enemyList()[0]->effects[49].magnitude, 0.2528f);

    // A one-player room gets no aid; no used slot at all still does.
    used = 1;
    updateEnemies(0.1f);
    // The aid falls to zero at once instead of fading, so the next check starts again at 0.4.
    EXPECT_EQ(enemyManager().lastSurvivorAid, 0.0f);
    used = 0;
    updateEnemies(0.1f);
    EXPECT_NEAR(enemyManager().lastSurvivorAid, 0.4f, 1e-5);
    // A second living player ends the aid in the same way.
    living = 2;
    updateEnemies(0.1f);
    EXPECT_EQ(enemyManager().lastSurvivorAid, 0.0f);
}

// The hooks are tried first, to show that they were set and that clearing is what empties them.
TEST_F(EnemyManagerTest, ClearingEmptiesTheListAndTheWorldsSlots) {
    createEnemy(EnemySlime, 10001, 0, 0, AffinityBlack);
    ASSERT_NE(worldHooks().findEnemy(10001), nullptr);
    EXPECT_TRUE(worldHooks().enemyAlive(10001));
    EXPECT_FALSE(worldHooks().enemyAlive(10002));
    clearEnemies();
    EXPECT_TRUE(enemyList().empty());
    // An emptied hook converts to false, so the world has to test it before calling.
    EXPECT_FALSE(worldHooks().spawnEnemy);
    EXPECT_FALSE(worldHooks().enemyAlive);
    EXPECT_FALSE(worldHooks().findEnemy);
}

}  // namespace
