/*
 * Checks the registry that ties a level number to its builder and holds the triggers and spawn
 * zones in use. Each test starts from the freshly reset global levelEvents(), registers builders
 * or zones, then builds or looks up by number and reads the lists directly. The builders leave
 * countable traces, a raised g_built or one added trigger, so a test can tell what ran.
 */
#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "levels/LevelEvents.h"

namespace {

// builderA adds 1 and builderB adds 10, so the total shows which ran and how often: 10 means
// builderB once, 11 would mean both.
int g_built = 0;
void builderA() { ++g_built; }
void builderB() { g_built += 10; }
bool never(float) { return false; }
void marker() { addLevelTrigger(std::make_unique<Trigger>(nullptr, never)); }

class LevelEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        initSpritePool();
        levelEvents().reset();
        g_built = 0;
    }
    void TearDown() override { levelEvents().reset(); }
};

// Which numbers get the shared defeat behind their own events.
TEST_F(LevelEventsTest, TheDefeatFollowsTheStoryLevelsOnly) {
    struct Case {
        int levelId;
        size_t triggers;  // the builder's marker, plus the defeat on 2..4
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 2}, Case{5, 1}, Case{31, 1}}) {
        SCOPED_TRACE(c.levelId);
        // Empties the lists for each number, so the expected counts don't depend on
        // buildLevelEvents dropping the previous round's triggers.
        levelEvents().reset();
        registerLevelEvents(c.levelId, marker);
        buildLevelEvents(c.levelId);
        auto& list = levelEvents().levelTriggers;
        ASSERT_EQ(list.size(), c.triggers);
        if (c.triggers == 2) {
            EXPECT_EQ(list[1]->condition, &allHeroesDownFaded);
            EXPECT_EQ(list[1]->action, &declareDefeat);
            EXPECT_EQ(list[1]->repeats, 0);
            EXPECT_EQ(list[1]->type, 0);
        }
    }
}

TEST_F(LevelEventsTest, OneBuilderPerNumberTheLastRegisteredWins) {
    registerLevelEvents(7, builderA);
    registerLevelEvents(8, builderB);
    registerLevelEvents(7, builderB);
    buildLevelEvents(7);
    EXPECT_EQ(g_built, 10);
    buildLevelEvents(9);  // no builder: nothing
    EXPECT_EQ(g_built, 10);
    EXPECT_TRUE(levelEvents().levelTriggers.empty());
}

TEST_F(LevelEventsTest, ZonesByFilePositionAndAMissingOneIsSkipped) {
    TriggerObject first({0, 0}, {1, 1}, {0, 0}, false), second({0, 0}, {1, 1}, {0, 0}, false);
    registerSpawnZone(&first);
    // The null takes up no position: second ends up at 1, not 2.
    registerSpawnZone(nullptr);
    registerSpawnZone(&second);
    EXPECT_EQ(spawnZoneAt(0), &first);
    EXPECT_EQ(spawnZoneAt(1), &second);
    EXPECT_EQ(spawnZoneAt(2), nullptr);
    EXPECT_TRUE(setSpawnZoneCallback(1, [] {}));
    EXPECT_TRUE(static_cast<bool>(second.callback));
    EXPECT_FALSE(setSpawnZoneCallback(2, [] {}));
    // Emptied, not deleted: the environment owns the zones (deleting these
    // stack objects would abort the sanitizer build).
    addLevelTrigger(std::make_unique<Trigger>(nullptr, never));
    clearLevelEvents();
    EXPECT_TRUE(levelEvents().spawnZones.empty());
    EXPECT_TRUE(levelEvents().levelTriggers.empty());
}

}  // namespace
