/*
 * Checks the objectives of a level from parsed list to drawn panel. Tests without the fixture
 * parse text or load the real lists. The fixture tests fill the shared objectives state through
 * list(), change it with activateObjective, completeObjective or a queued packet, and then step
 * time with updateObjectives, which reads the queue, runs the panel's open time and fades
 * completed lines. Results are read from that state, from the packets caught by the send hook and
 * from the texts a recording draw service collects. Since the state is process-wide, it is reset
 * around each fixture test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "engine/InputState.h"
#include "engine/Services.h"
#include "engine/Sprite.h"
#include "engine/UIButton.h"
#include "game/GameScreenDraw.h"
#include "game/Hud.h"
#include "levels/Objectives.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "unit/engine/TextLog.h"
#include "world/Hooks.h"

namespace {

using testdraw::Text;
using testdraw::TextLog;

constexpr int32_t kRoom = 77;
constexpr float kFrame = 1.0f / 60.0f;

// Owns the recorder and the packet list that global hooks point into while a test runs, so those
// hooks must be gone before the fixture is destroyed.
class ObjectivesTest : public ::testing::Test {
protected:
    TextLog log;
    std::vector<GamePacket> sent;

    void SetUp() override {
        // The pool and the animation table come first because the panel and its button take
        // sprites. The panel is made last, since its button's sprite is entered in the HUD state
        // that is reset here too.
        initSpritePool();
        buildAnimationTable();
        objectivesState().reset();
        hudState().reset();
        roomState().reset();
        worldHooks().reset();
        inputState().reset();
        transport().reset();
        roomState().roomId = kRoom;
        // The lambda captures this fixture. TearDown's worldHooks().reset() drops it before the
        // sent vector dies.
        worldHooks().sendToPeers = [this](const GamePacket& p) { sent.push_back(p); };
        setGameDrawService(&log);
        createObjectivesPanel();
    }
    void TearDown() override {
        destroyObjectivesPanel();
        destroyHud();
        // The draw service is a plain pointer to the log member, so it must not outlive the test.
        setGameDrawService(nullptr);
        objectivesState().reset();
        worldHooks().reset();
        roomState().reset();
        transport().reset();
    }

    static void list(const char* text) { objectivesState().objectives = parseObjectiveList(text); }
    // Steps whole frames of 1/60 s. The 1e-4 tolerance keeps rounding in the summed t from adding
    // a frame: run(1.0f) makes 60 updates, even if t ends just below 1.
    static void run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) updateObjectives(kFrame);
    }
    // Clears the log first, so the result holds the texts of a single draw: the title, then one
    // entry per shown line, or nothing while the panel is closed.
    std::vector<Text> drawn() {
        log.texts.clear();
        drawObjectives();
        return log.texts;
    }
    // Puts a packet straight into the receive queue of its type, under the queue's mutex, as if it
    // had come from the address given. It has no effect until the next updateObjectives.
    static void queue(int32_t room, int32_t id, const std::string& from) {
        std::lock_guard lock(transport().queueMutex);
        transport().queues[static_cast<size_t>(PacketType::ObjectiveActivated)].push_back(
            {makeGamePacket(room, ObjectiveMsg{id}), from});
    }
};

TEST(ObjectiveList, ParsingTable) {
    struct Case {
        const char* name;
        const char* text;
        std::map<int, std::string> want;
    };
    // A line counts only if its first word is wholly a number that fits an int and some text
    // follows. So "12abc" and 99999999999 drop their lines, and "7" alone gives no entry. Runs of
    // spaces shrink to one, and the first of two equal ids wins.
    const Case cases[] = {
        {"id alone", "7\n", {}},
        {"empty lines", "\n\n1 Go on\n\n", {{1, "Go on"}}},
        {"double spaces", "3  Find  the   crystal\n", {{3, "Find the crystal"}}},
        {"leading spaces", "   9 Indented", {{9, "Indented"}}},
        {"repeated id", "2 First\n2 Second\n", {{2, "First"}}},
        {"not a number", "x1 Skip\n12abc Skip\n99999999999 Skip\n4 Kept\n", {{4, "Kept"}}},
        {"negative id", "-3 Below zero\n", {{-3, "Below zero"}}},
        {"CR line ends", "5 Keep going\r\n6 Last\r", {{5, "Keep going"}, {6, "Last"}}},
        {"CR alone", "8\r\n", {}},
        {"no last line feed", "1 A\n2 B", {{1, "A"}, {2, "B"}}},
    };
    for (const Case& c : cases) {
        const ObjectiveMap got = parseObjectiveList(c.text);
        std::map<int, std::string> texts;
        for (const auto& [id, o] : got) {
            texts[id] = o.text;
            // A parsed objective starts neither active nor completed, with its full fade time of 4
            // seconds.
            EXPECT_FALSE(o.active || o.completed) << c.name;
            EXPECT_FLOAT_EQ(o.fade, 4.0f) << c.name;
        }
        EXPECT_EQ(texts, c.want) << c.name;
    }
}

TEST(ObjectiveList, ShippedListsLoadThroughTheGame) {
    struct Case {
        int levelId;
        std::vector<int> ids;
    };
    // The ids are compared in the map's own iteration order, so this also demands ascending order,
    // which the panel's line order relies on.
    const Case cases[] = {{2, {1}}, {3, {1, 2, 3, 4, 5}}, {4, {1}}};
    for (const Case& c : cases) {
        ASSERT_TRUE(loadObjectives(c.levelId)) << c.levelId;
        std::vector<int> ids;
        for (const auto& [id, o] : objectivesState().objectives) {
            ids.push_back(id);
            EXPECT_FALSE(o.text.empty());
            EXPECT_LE(o.text.size(), 24u) << o.text;  // one panel line in the list font
        }
        EXPECT_EQ(ids, c.ids) << c.levelId;
    }
    // Level 1 is held only to having entries that fit the panel; its ids are not fixed here.
    ASSERT_TRUE(loadObjectives(1));
    EXPECT_FALSE(objectivesState().objectives.empty());
    for (const auto& [id, o] : objectivesState().objectives) EXPECT_LE(o.text.size(), 24u) << o.text;
    // Other numbers have no list: the map is emptied all the same.
    EXPECT_FALSE(loadObjectives(31));
    EXPECT_TRUE(objectivesState().objectives.empty());
    EXPECT_EQ(objectiveListPath(0), "");
    // There is no fixture here to clean up, so the test empties the shared state itself.
    objectivesState().reset();
}

TEST_F(ObjectivesTest, PanelStaysOpenAfterEachChange) {
    list("1 First\n2 Second\n");
    struct Case {
        bool complete;
        float open;
    };
    // Activation holds the panel open for 5 s, completion for 4.2 s. Objective 1 is completed
    // without having been activated, which opens the panel all the same.
    for (const Case c : {Case{false, 5.0f}, Case{true, 4.2f}}) {
        // Six seconds outlast the longest open time, so neither case inherits time from the one
        // before.
        run(6.0f);
        ASSERT_FALSE(objectivesState().panelShown);
        if (c.complete)
            completeObjective(1);
        else
            activateObjective(2);
        // The two checks bracket the closing moment by 0.05 s: for activation the panel is open at
        // 4.95 s and closed at 5.05 s.
        run(c.open - 0.05f);
        EXPECT_TRUE(objectivesState().panelShown) << c.open;
        run(0.1f);
        EXPECT_FALSE(objectivesState().panelShown) << c.open;
    }
    // Unknown ids open nothing.
    completeObjective(9);
    activateObjective(9);
    updateObjectives(kFrame);
    EXPECT_FALSE(objectivesState().panelShown);
}

TEST_F(ObjectivesTest, PanelFollowsTheMouseOverItsButton) {
    list("1 First\n");
    activateObjective(1);
    // Lets the 5 s from the activation run out, so that what opens the panel next can only be the
    // mouse.
    run(5.1f);
    ASSERT_FALSE(objectivesState().panelShown);
    inputState().mouseScreenPos = {456.0f, -330.0f};
    updateObjectives(kFrame);
    EXPECT_TRUE(objectivesState().panelShown);
    EXPECT_EQ(drawn().size(), 2u);
    // Hovering leaves no open time behind: the panel closes on the first update after the mouse
    // has gone. The button stays visible, as it is the way to open the panel again.
    inputState().mouseScreenPos = {0.0f, 0.0f};
    updateObjectives(kFrame);
    EXPECT_FALSE(objectivesState().panelShown);
    EXPECT_TRUE(drawn().empty());
    EXPECT_FALSE(objectivesState().panelSprite->active);
    EXPECT_TRUE(objectivesState().objectivesButton->sprite->active);
}

TEST_F(ObjectivesTest, LayoutOfTitleAndLines) {
    list("1 One\n2 Two\n3 Three\n4 Four\n5 Five\n6 Hidden\n");
    activateObjective(2);
    updateObjectives(kFrame);
    const AnimatedSprite* panel = objectivesState().panelSprite;
    EXPECT_FLOAT_EQ(panel->scaleX, 340.0f / 512.0f);
    EXPECT_FLOAT_EQ(panel->scaleY, 180.0f / 256.0f);  // the minimum height
    std::vector<Text> t = drawn();
    EXPECT_TRUE(panel->active);
    ASSERT_EQ(t.size(), 2u);
    // Upper left corner (190, -60): title at (280, -105), first line at (235, -145).
    EXPECT_EQ(t[0].text, "OBJECTIVES");
    EXPECT_EQ(t[0].font, 0);
    EXPECT_EQ(t[0].colour, 0xFF00FF00u);
    // Positions are relative to the screen centre with y up, while text is drawn in pixels from
    // the top left. The offsets are 512 and 384: x is 280 + 512 = 792, y is 384 + 105 = 489.
    EXPECT_EQ(t[0].x, 792);
    EXPECT_EQ(t[0].y, 489);
    EXPECT_EQ(t[1].text, "Two");
    EXPECT_EQ(t[1].font, 2);
    EXPECT_EQ(t[1].colour, 0xFFFFFFFFu);
    EXPECT_EQ(t[1].x, 747);
    EXPECT_EQ(t[1].y, 529);

    // Five lines grow the panel to 225 units: the corner moves up to -37.5.
    for (int id : {5, 1, 4, 3}) activateObjective(id);
    updateObjectives(kFrame);
    EXPECT_FLOAT_EQ(panel->scaleY, 225.0f / 256.0f);
    t = drawn();
    ASSERT_EQ(t.size(), 6u);
    // The panel grows around its centre at y -150, so its top and the texts rise by 22.5. The
    // title's 489 becomes 466.5 and is cut to 466; the first line's 529 becomes 506.
    EXPECT_EQ(t[0].y, 466);
    // Lines follow the ids, not the order of activation, which was 2, 5, 1, 4, 3. Objective 6 was
    // never activated and stays out.
    const char* order[] = {"One", "Two", "Three", "Four", "Five"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t[1 + i].text, order[i]);
        EXPECT_EQ(t[1 + i].x, 747);
        EXPECT_EQ(t[1 + i].y, 506 + 20 * i);
    }
}

TEST_F(ObjectivesTest, CompletedLineFadesAndGoes) {
    list("1 Done soon\n2 Stays\n");
    activateObjective(1);
    activateObjective(2);
    completeObjective(1);
    run(1.0f);
    std::vector<Text> t = drawn();
    ASSERT_EQ(t.size(), 3u);
    // Fade falls by one per second from 4, and both alpha and green scale with it: 255 * 3 / 4 =
    // 191 = 0xBF.
    EXPECT_EQ(t[1].colour, 0xBF00BF00u);  // fade 3 s: a = 191
    EXPECT_EQ(t[2].colour, 0xFFFFFFFFu);
    run(1.35f);
    // The entry is erased well before its fade reaches zero: still there after 2.35 s, gone after
    // 2.45 s, which puts the limit near a fade of 1.6.
    EXPECT_EQ(objectivesState().objectives.count(1), 1u);
    run(0.1f);
    EXPECT_EQ(objectivesState().objectives.count(1), 0u);
    EXPECT_EQ(objectivesState().activeCount, 1);
    // A completed objective that was never shown fades and goes the same way.
    list("3 Never shown\n");
    completeObjective(3);
    run(2.45f);
    EXPECT_TRUE(objectivesState().objectives.empty());
}

TEST_F(ObjectivesTest, ClientTellsTheRoomHostDoesNot) {
    list("1 Listed\n");
    struct Case {
        int localSlot;
        int id;
        bool sends;
    };
    // Slot 0 is the host and sends nothing. A client reports the activation even for id 2, which
    // its own list lacks, so sending does not depend on finding the objective.
    for (const Case c : {Case{1, 1, true}, Case{3, 2, true}, Case{0, 1, false}, Case{0, 2, false}}) {
        sent.clear();
        roomState().localSlot = c.localSlot;
        activateObjective(c.id);
        ASSERT_EQ(sent.size(), c.sends ? 1u : 0u) << c.localSlot << " " << c.id;
        if (!c.sends) continue;
        EXPECT_EQ(sent[0].type, static_cast<int32_t>(PacketType::ObjectiveActivated));
        EXPECT_EQ(sent[0].roomId, kRoom);
        std::optional<ObjectiveMsg> m = decodeObjective(sent[0]);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->objectiveId, c.id);
    }
}

TEST_F(ObjectivesTest, ReceivedActivationsOfThisRoomOnly) {
    list("1 One\n2 Two\n");
    ASSERT_TRUE(occupySlot(0, "10.0.0.1"));
    ASSERT_TRUE(occupySlot(1, "10.0.0.2"));
    queue(kRoom + 1, 1, "10.0.0.2");  // another room
    queue(kRoom, 5, "10.0.0.2");      // unknown id
    queue(kRoom, 2, "10.0.0.9");      // nobody of the room
    updateObjectives(kFrame);
    EXPECT_EQ(objectivesState().activeCount, 0);
    EXPECT_FALSE(objectivesState().panelShown);
    // Looking up the unknown id 5 must not insert an empty objective into the map.
    EXPECT_EQ(objectivesState().objectives.size(), 2u);
    queue(kRoom, 2, "10.0.0.2");
    updateObjectives(kFrame);
    EXPECT_TRUE(objectivesState().objectives.at(2).active);
    EXPECT_FALSE(objectivesState().objectives.at(1).active);
    EXPECT_TRUE(objectivesState().panelShown);
    // Handled packets leave the queue, so an activation is not applied again on the next update.
    EXPECT_EQ(packetQueueSize(static_cast<int>(PacketType::ObjectiveActivated)), 0u);
    EXPECT_TRUE(sent.empty());  // nothing is passed on
}

TEST_F(ObjectivesTest, ButtonSpriteBelongsToTheHud) {
    AnimatedSprite* s = objectivesState().objectivesButton->sprite;
    ASSERT_TRUE(isHudSprite(s));
    EXPECT_EQ(s->texture, 49);
    EXPECT_EQ(s->layer, 128);
    // The HUD's build keeps it; its teardown deletes it, and the button then
    // goes on without one.
    buildHud();
    ASSERT_TRUE(isHudSprite(s));
    // Building the HUD must not enter the sprite a second time, or teardown would meet it twice.
    EXPECT_EQ(std::count(hudState().hudSprites.begin(), hudState().hudSprites.end(), s), 1);
    destroyHud();
    EXPECT_FALSE(isHudSprite(s));
    list("1 One\n");
    // The button still holds the pointer to the deleted sprite at this point. The update and draw
    // must notice that the HUD no longer knows it and clear it instead of using it.
    activateObjective(1);
    updateObjectives(kFrame);
    drawn();
    EXPECT_EQ(objectivesState().objectivesButton->sprite, nullptr);
}

}  // namespace
