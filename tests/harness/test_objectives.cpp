// The objectives panel in a running headless game: the button among the HUD
// sprites, activations a client sends and peers receive, and what the panel
// draws over the HUD.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/lib/GameHarness.h"
#include "levels/LevelEvents.h"
#include "levels/Objectives.h"
#include "net/GameMessages.h"
#include "net/PlayerSlots.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

// A forest-crystals game (its list has ids 1 to 5) of two players.
GameSetup crystals(int localSlot) {
    GameSetup s;
    s.players = 2;
    s.localSlot = localSlot;
    s.levelByte = 2;
    return s;
}

const plat::RecordedText* drawnText(const GameHarness& h, const std::string& s) {
    for (const plat::RecordedText& t : h.graphics.texts)
        if (t.text == s) return &t;
    return nullptr;
}

bool drewButton(const GameHarness& h) {
    for (const harness::DrawnSprite& s : h.draw.sprites)
        if (s.texture == 49 && s.layer == 128 && s.frameWidth == 64 && s.frameHeight == 96) return true;
    return false;
}

TEST(ObjectivesGame, HostShowsWhatAClientActivated) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(crystals(0)));
    // The level's script shows its first objective at the start: begin from
    // an empty panel.
    clearLevelEvents();
    for (auto& [id, objective] : objectivesState().objectives) objective.active = false;
    objectivesState().activeCount = 0;
    objectivesState().panelTimer = 0.0f;
    h.play(1);
    EXPECT_TRUE(drewButton(h));
    EXPECT_EQ(drawnText(h, "OBJECTIVES"), nullptr);

    // Another room's message and an unknown id open nothing.
    h.clearSent();
    h.injectFrom(1, makeGamePacket(roomState().roomId + 1, ObjectiveMsg{2}));
    h.injectFrom(1, makeGamePacket(roomState().roomId, ObjectiveMsg{77}));
    h.play(2);
    EXPECT_EQ(drawnText(h, "OBJECTIVES"), nullptr);
    EXPECT_EQ(objectivesState().activeCount, 0);

    h.injectFrom(1, makeGamePacket(roomState().roomId, ObjectiveMsg{2}));
    h.play(2);
    const plat::RecordedText* title = drawnText(h, "OBJECTIVES");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 792);
    EXPECT_EQ(title->y, 489);
    const plat::RecordedText* line = drawnText(h, "First shard found");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->font, 2);
    EXPECT_EQ(line->y, 529);
    // The host neither answers nor passes it on.
    EXPECT_TRUE(h.sentOfType(PacketType::ObjectiveActivated).empty());

    // The panel closes five seconds later, the mouse being elsewhere.
    h.play(5 * 60);
    EXPECT_EQ(drawnText(h, "OBJECTIVES"), nullptr);
    EXPECT_TRUE(drewButton(h));
}

TEST(ObjectivesGame, ClientSendsItsActivationsToTheRoom) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(crystals(1)));
    h.clearSent();
    activateObjective(5);
    activateObjective(42);  // not listed here: sent all the same
    h.play(1);
    EXPECT_NE(drawnText(h, "Summon the Keeper"), nullptr);
    const std::vector<GamePacket> sent = h.sentOfType(PacketType::ObjectiveActivated);
    ASSERT_EQ(sent.size(), 2u);  // to the one other player
    std::vector<int> ids;
    for (const GamePacket& p : sent) {
        EXPECT_EQ(p.roomId, roomState().roomId);
        std::optional<ObjectiveMsg> m = decodeObjective(p);
        ASSERT_TRUE(m);
        ids.push_back(m->objectiveId);
    }
    EXPECT_EQ(ids, (std::vector<int>{5, 42}));
    // Leaving the game takes the panel and the button's HUD sprite down once.
    ASSERT_TRUE(h.switchTo(ScreenIdLobby));
    EXPECT_EQ(objectivesState().objectivesButton, nullptr);
    EXPECT_EQ(objectivesState().panelSprite, nullptr);
}

}  // namespace
