// The trigger list of a level in the running game: a builder by LevelId,
// chains, repeats, the stop at the end panel, the clean-up at the end, and
// the story levels' shared defeat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "game/GameEnd.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/InGameMenu.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "harness/lib/LevelFixture.h"
#include "levels/LevelEvents.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

// Trigger functions are plain function pointers: what they see lives here.
struct Log {
    int frame = 0;           // frames the level events polled
    std::string text;        // what the actions did, in order
    std::vector<int> at;     // the frame of each action
    bool gate = false;
    int destroyed = 0;
    void reset() { *this = Log{}; }
} g;

bool always(float) { return true; }
bool gated(float) { return g.gate; }
void countFrame() { ++g.frame; }
void note(char c) {
    g.text += c;
    g.at.push_back(g.frame);
}
void actA() { note('A'); }
void actB() { note('B'); }
void actC() { note('C'); }
void actR() { note('R'); }
void actX() { note('X'); }
void win() {
    note('W');
    endGame(GameWon);
}

class Counted : public Trigger {
public:
    using Trigger::Trigger;
    ~Counted() override { ++g.destroyed; }
};

std::unique_ptr<ChainTrigger> chain(TriggerAction a, TriggerCondition c, std::unique_ptr<Trigger> next) {
    auto t = std::make_unique<ChainTrigger>(a, c);
    t->next = std::move(next);
    return t;
}

// A fixture level of its own per case, with one zone far from the start;
// no script of the game builds events for these numbers.
class LevelEventsTriggers : public ::testing::Test {
protected:
    void SetUp() override { g.reset(); }
    bool enter(int levelId, LevelEventsBuilder builder) {
        level = std::make_unique<harness::FixtureLevel>(levelId, std::vector{harness::zoneLineAt(600.0f)});
        registerLevelEvents(levelId, builder);
        return h.enterLevel(levelId);
    }
    std::unique_ptr<harness::FixtureLevel> level;
    GameHarness h;
};

void buildChainsAndRepeats() {
    addLevelTrigger(std::make_unique<Trigger>(countFrame, always, -1));
    addLevelTrigger(chain(actA, always, chain(actB, always, std::make_unique<Trigger>(actC, always))));
    addLevelTrigger(std::make_unique<Trigger>(actR, always, 2));
}

TEST_F(LevelEventsTriggers, AChainThatHoldsEndsInOneFrameAndRepeatsTwoFiresThrice) {
    ASSERT_TRUE(enter(71, buildChainsAndRepeats));
    // A then R in the first frame; B and C, appended behind R, that frame too.
    ASSERT_GE(g.text.size(), 5u);
    EXPECT_EQ(g.text, "ARBCRR");
    EXPECT_EQ(g.at, (std::vector<int>{1, 1, 1, 1, 2, 3}));
    // The counter is all that is left.
    EXPECT_EQ(levelEvents().levelTriggers.size(), 1u);
}

void buildStopAtPanel() {
    addLevelTrigger(std::make_unique<Trigger>(countFrame, always, -1));
    addLevelTrigger(std::make_unique<Trigger>(win, gated));
    addLevelTrigger(std::make_unique<Trigger>(actX, always, -1));
}

TEST_F(LevelEventsTriggers, NothingRunsOnceTheEndPanelShowsNotEvenThatFrame) {
    ASSERT_TRUE(enter(72, buildStopAtPanel));
    ASSERT_EQ(levelEvents().spawnZones.size(), 1u);
    TriggerObject* zone = levelEvents().spawnZones[0];
    int zoneCalls = 0;
    zone->callback = [&zoneCalls] { ++zoneCalls; };
    zone->triggered = true;  // as if crossed: it runs on the next walk
    g.text.clear();
    g.gate = true;
    h.play(1);
    EXPECT_EQ(g.text, "W");
    EXPECT_EQ(zoneCalls, 0);
    EXPECT_TRUE(isEndPanelShown());
    const int frame = g.frame;
    h.play(30);
    EXPECT_EQ(g.text, "W");
    EXPECT_EQ(g.frame, frame);
    EXPECT_EQ(zoneCalls, 0);
}

void buildUnfiredTail() {
    auto tail = std::make_unique<Counted>(actC, always);
    auto middle = std::make_unique<ChainTrigger>(actB, gated);
    middle->next = std::move(tail);
    addLevelTrigger(chain(actA, always, std::move(middle)));
    addLevelTrigger(std::make_unique<Counted>(actX, gated));
}

TEST_F(LevelEventsTriggers, TheGamesEndDeletesUnfiredChainTails) {
    ASSERT_TRUE(enter(73, buildUnfiredTail));
    EXPECT_EQ(g.text, "A");
    EXPECT_EQ(g.destroyed, 0);
    ASSERT_TRUE(h.switchTo(ScreenIdLobby));
    EXPECT_EQ(g.destroyed, 2);  // the tail held by the waiting link, and the plain one
    EXPECT_TRUE(levelEvents().levelTriggers.empty());
    EXPECT_TRUE(levelEvents().spawnZones.empty());
}

// The shared defeat on a story level: played alone, the controlled hero and
// the four (hidden) world heroes make five down once the hero falls.
class SharedDefeat : public ::testing::Test {
protected:
    bool enter(int players = 1) {
        GameSetup s;
        s.players = players;
        return h.enterLevel(2, s) && hudState().sceneFade != nullptr;
    }
    Human& hero() { return *h.game()->localHero; }
    AnimatedSprite& fade() { return *hudState().sceneFade; }
    GameHarness h;
};

TEST_F(SharedDefeat, TwoSecondsDownFadeInThenTheDefeatPanel) {
    ASSERT_TRUE(enter());
    showInGameMenuPage(1);
    hero().cripple();
    h.play(60);
    EXPECT_NEAR(fade().alpha, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(fade().x, hero().getPosition().x);
    EXPECT_FLOAT_EQ(fade().y, hero().getPosition().y);
    EXPECT_EQ(gameWorld().gameEndState, GamePlaying);
    h.play(55);
    EXPECT_FALSE(isEndPanelShown());
    h.play(10);
    EXPECT_TRUE(isEndPanelShown());
    EXPECT_EQ(hudState().endPanel->frame, 2);
    EXPECT_EQ(gameWorld().gameEndState, GameLost);
    EXPECT_EQ(menuPage(), 0);
}

TEST_F(SharedDefeat, ARevivalDuringTheFadeStartsItAgain) {
    ASSERT_TRUE(enter());
    hero().cripple();
    h.play(90);
    ASSERT_GT(fade().alpha, 0.6f);
    hero().completeRevive();
    h.play(1);
    EXPECT_FLOAT_EQ(fade().alpha, 0.0f);
    h.play(120);
    EXPECT_EQ(gameWorld().gameEndState, GamePlaying);
    EXPECT_FALSE(isEndPanelShown());
}

TEST_F(SharedDefeat, NothingAfterAVictoryWhosePanelComesLater) {
    ASSERT_TRUE(enter());
    endGame(GameWon, false);
    hero().cripple();
    h.play(200);
    EXPECT_FLOAT_EQ(fade().alpha, 0.0f);
    EXPECT_EQ(gameWorld().gameEndState, GameWon);
    EXPECT_FALSE(isEndPanelShown());
}

TEST_F(SharedDefeat, WithoutAFadeSpriteTheDefeatStillComes) {
    ASSERT_TRUE(enter());
    AnimatedSprite* kept = hudState().sceneFade;  // the pool ran dry when the HUD was built
    hudState().sceneFade = nullptr;
    hero().cripple();
    h.play(125);
    hudState().sceneFade = kept;
    EXPECT_EQ(gameWorld().gameEndState, GameLost);
    EXPECT_TRUE(isEndPanelShown());
}

TEST_F(SharedDefeat, APartnerStillStandingHoldsItOff) {
    ASSERT_TRUE(enter(2));
    hero().cripple();
    h.play(200);
    EXPECT_FLOAT_EQ(fade().alpha, 0.0f);
    EXPECT_EQ(gameWorld().gameEndState, GamePlaying);
}

}  // namespace
