/*
 * Checks triggers, which pair a condition with an action, by polling them with chosen frame times.
 * pollTriggers walks a list of owned triggers, fires those whose condition holds, removes the
 * spent ones and appends what a fired chain hands on. Actions write letters into a shared log, so
 * firing order can be read as a string; the fixture clears that log and the hooks before each
 * test. Time triggers are updated directly, and the last test covers the spawn entries and editor
 * sprites of TriggerObject.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Sprite.h"
#include "levels/Trigger.h"

namespace {

// Trigger functions are plain function pointers: their state lives here.
std::string g_log;
// Result of the gate condition, switched by tests to hold a trigger back or let it go.
bool g_gate = true;
int g_destroyed = 0;

bool always(float) { return true; }
bool gate(float) { return g_gate; }
void actA() { g_log += "A"; }
void actB() { g_log += "B"; }
void actC() { g_log += "C"; }

// Counts destructions, to show that ownership reaches the end of a chain.
class Counted : public Trigger {
public:
    using Trigger::Trigger;
    ~Counted() override { ++g_destroyed; }
};

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        initSpritePool();
        triggerHooks().reset();
        g_log.clear();
        g_gate = true;
        g_destroyed = 0;
    }
};

// Builds a link that owns its successor. The successor is not polled until this link has fired and
// passed it to the list.
std::unique_ptr<ChainTrigger> chain(TriggerAction a, TriggerCondition c, std::unique_ptr<Trigger> next) {
    auto t = std::make_unique<ChainTrigger>(a, c);
    t->next = std::move(next);
    return t;
}

TEST_F(TriggerTest, ChainsFireInOrderOnce) {
    std::vector<std::unique_ptr<Trigger>> list;
    // A and C are always ready and B waits for the gate. The first poll fires A, removes it and
    // appends B, which is the one entry left.
    list.push_back(chain(actA, always, chain(actB, gate, std::make_unique<Trigger>(actC, always))));
    g_gate = false;
    pollTriggers(list, 0.016f);
    EXPECT_EQ(g_log, "A");
    ASSERT_EQ(list.size(), 1u);  // B waits for its condition
    pollTriggers(list, 0.016f);
    EXPECT_EQ(g_log, "A");
    g_gate = true;
    pollTriggers(list, 0.016f);
    EXPECT_EQ(g_log, "ABC");  // C was appended and polled in the same walk
    EXPECT_TRUE(list.empty());
    pollTriggers(list, 0.016f);
    EXPECT_EQ(g_log, "ABC");
}

TEST_F(TriggerTest, RepeatsAndConditionlessTriggers) {
    std::vector<std::unique_ptr<Trigger>> list;
    // The 2 counts repeats after the first firing, so A fires three times in five polls and is
    // then removed.
    list.push_back(std::make_unique<Trigger>(actA, always, 2));
    list.push_back(std::make_unique<Trigger>(actB, nullptr));  // never fires on its own
    for (int i = 0; i < 5; ++i) pollTriggers(list, 0.016f);
    EXPECT_EQ(g_log, "AAA");
    ASSERT_EQ(list.size(), 1u);
    // The remaining entry is recognised by its action: a trigger without a condition is kept, not
    // dropped.
    EXPECT_EQ(list[0]->action, &actB);
    // The stop test runs before every trigger.
    list.push_back(std::make_unique<Trigger>(actC, always));
    // C is ready to fire, so the unchanged log shows that the stop test held it back.
    pollTriggers(list, 0.016f, [] { return true; });
    EXPECT_EQ(g_log, "AAA");
}

TEST_F(TriggerTest, TimeTriggerCountsFromThePollAfterItsStart) {
    TimeTrigger zero(actA, 0);
    zero.update(0.5f);  // starting poll: no time counted
    EXPECT_FALSE(zero.fired);
    zero.update(0.001f);
    EXPECT_TRUE(zero.fired);

    TimeTrigger exact(actA, 0.5f);
    // The first update only starts the timer. The next two take 0.5 to exactly 0, as both values
    // are exact in binary, and firing needs less than 0. The fourth update reaches -0.25.
    exact.update(0.25f);
    exact.update(0.25f);
    exact.update(0.25f);  // remaining exactly 0: not yet
    EXPECT_FALSE(exact.fired);
    exact.update(0.25f);
    EXPECT_TRUE(exact.fired);
    exact.reset();
    EXPECT_FALSE(exact.started);
    EXPECT_FLOAT_EQ(exact.remaining, 0.5f);
    EXPECT_EQ(exact.repeats, -1);

    // While the hook returns false the timer does not even start. Without it, two updates would be
    // enough to fire a zero-length timer.
    triggerHooks().waveCountdown = gate;  // waits for the wave countdown
    g_gate = false;
    TimeTrigger waiting(actA, 0);
    waiting.update(1);
    waiting.update(1);
    EXPECT_FALSE(waiting.started);
}

TEST_F(TriggerTest, DeletingAnUnfiredChainDeletesTheRest) {
    // Only the last link is counted, so one destruction proves that deleting the head went through
    // both owned successors.
    auto head = chain(actA, always, chain(actB, always, std::make_unique<Counted>(actC, always)));
    EXPECT_EQ(g_destroyed, 0);
    head.reset();
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(TriggerTest, SpawnEntriesAndEditorVisuals) {
    // The final false means no editor, so there are no handles to hit, even at the exact start
    // point.
    TriggerObject plain({0, 0}, {100, 0}, {50, 50}, false);
    plain.addSpawn({10, 20}, 9, false, 1.5f, 0, 10);
    ASSERT_EQ(plain.spawns.size(), 1u);
    EXPECT_FLOAT_EQ(plain.spawns[0].remaining, 1.5f);
    EXPECT_EQ(plain.handleAt({0, 0}), nullptr);

    TriggerObject editor({0, 0}, {0, -100}, {50, 50}, true);
    // No picture for this kind: the entry stays, unseen, so a save keeps it.
    editor.addSpawn({10, 20}, 9, true, 1, 0, 10);
    ASSERT_EQ(editor.spawns.size(), 1u);
    EXPECT_EQ(editor.spawns[0].kindSprite, nullptr);
    EXPECT_EQ(editor.spawns[0].markerSprite, nullptr);
    EXPECT_FLOAT_EQ(editor.spawns[0].x, 10.0f);
    EXPECT_EQ(editor.spawns[0].kind, 9);
    // Removes the entry without a picture, which sits at the same spot, so that the hits below can
    // only come from the new one.
    editor.spawns.clear();
    editor.addSpawn({10, 20}, 2, true, 1, 0, 10);
    ASSERT_EQ(editor.spawns.size(), 1u);
    ASSERT_NE(editor.spawns[0].kindSprite, nullptr);
    EXPECT_EQ(editor.spawns[0].kindSprite->texture, 12);
    EXPECT_EQ(editor.spawns[0].kindSprite->frame, 7);
    EXPECT_EQ(editor.spawns[0].kindSprite->layer, 25);
    EXPECT_EQ(editor.handleAt({55, 50}), editor.spawnHandle);
    EXPECT_EQ(editor.handleAt({1, -99}), editor.endHandle);
    EXPECT_EQ(editor.spawnAt({10 + 67, 20}), &editor.spawns[0]);  // 0.35 x 192 = 67.2
    EXPECT_EQ(editor.spawnAt({10 + 68, 20}), nullptr);

    const Sprite& line = *editor.lineSprite;
    // The line runs from (0, 0) to (0, -100): it points straight down, is centred on the midpoint
    // (0, -50), and is stretched to 1.1 times the length of 100 over a 256-wide texture.
    EXPECT_NEAR(line.angle, -M_PI / 2, 1e-5);
    EXPECT_NEAR(line.scaleX, 100 * 1.1f / 256, 1e-6);
    EXPECT_EQ(Vec2(line.x, line.y), Vec2(0, -50));

    // In the editor the handles lead: update() takes the start point from the handle's sprite.
    editor.startHandle->x = 200;  // dragged in the editor
    editor.update();
    EXPECT_EQ(editor.getStart(), Vec2(200, 0));
    // Kept before clear() so the pool entry itself can be checked for having been given back.
    AnimatedSprite* handle = editor.startHandle;
    editor.clear();
    EXPECT_FALSE(handle->inUse);
    EXPECT_TRUE(editor.spawns.empty());
}

}  // namespace
