// The running game under the real screen manager, headless: the set-up from
// the room the lobby leaves, the periodic hero state, the other players'
// states, the waiting overlay, the host check and the names over the heroes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Camera.h"
#include "engine/ShellState.h"
#include "engine/SoundTable.h"
#include "game/GameScreenDraw.h"
#include "game/GameWorld.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenLobby.h"
#include "frontend/SkillPreview.h"
#include "world/Environment.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

// Slots take the classes in this order. The level byte is one less than the level's number: 1
// starts level 2.
GameSetup players(int n, int localSlot = 0, int levelByte = 1) {
    GameSetup s;
    s.players = n;
    s.localSlot = localSlot;
    s.levelByte = levelByte;
    s.classes = {Knight, Healer, Gunner, Mage};
    return s;
}

// The move target is the origin. The health of 50 lies below the heroes' maximum, so it passes
// unclamped unless a test gives another value.
HeroStateMsg stateAt(int slot, float x, float y, float health = 50.0f) {
    HeroStateMsg m;
    m.x = x;
    m.y = y;
    m.moveTargetX = 0;
    m.moveTargetY = 0;
    m.health = health;
    m.slot = slot;
    return m;
}

// Finds the first record with exactly this text. The pointer leads into the recorder's own list,
// so use it before the next frame is drawn.
const plat::RecordedText* textNamed(const GameHarness& h, const std::string& s) {
    for (const plat::RecordedText& t : h.graphics.texts)
        if (t.text == s) return &t;
    return nullptr;
}

TEST(InGame, TableBuiltHeroesCarryTheirClassNumbers) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(2)));
    const Human& knight = *h.game()->localHero;
    EXPECT_FLOAT_EQ(knight.maxHP, 1400.0f);
    EXPECT_FLOAT_EQ(knight.speed, 270.0f);
    EXPECT_FLOAT_EQ(knight.attackSpeed, 0.55f);
    // Defence is a base-2 logarithm: log2(1/0.7) is about 0.515, and 2 to the power of -0.515
    // gives back 0.7.
    EXPECT_NEAR(knight.defence, std::log2(1.0f / 0.7f), 1e-5f);
    // The Healer of slot 1 as its world hero.
    EXPECT_FLOAT_EQ(worldHero(1)->maxHP, 900.0f);
    EXPECT_EQ(gameWorld().levelId, 2);
    EXPECT_EQ(gameWorld().currentGameScreen, h.game());
}

// A world hero exists for each of the four slots, whether or not a player has it. Here slot 1 is
// the local one and slot 3 is empty, so both of these are inactive.
TEST(InGame, WorldHeroesStandAroundTheSpawnAndOnlyOthersShow) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(3, 1, 1)));  // level number 2
    const Vec2 spawn = gameWorld().environment->getPlayerSpawn();
    const Vec2 offsets[4] = {{-50, 50}, {50, 50}, {-50, -50}, {50, -50}};
    for (int slot = 0; slot < 4; ++slot) {
        const Human* hero = worldHero(slot);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->isActive(), slot == 0 || slot == 2) << slot;
    }
    // The controlled hero took the place of its slot's world hero (it has
    // not walked: no input was given).
    const Vec2 p = h.game()->localHero->getPosition();
    // Slot 1 has the offset (50, 50); the controlled hero must use its slot's place, not the first
    // one.
    EXPECT_FLOAT_EQ(p.x, spawn.x + offsets[1].x);
    EXPECT_FLOAT_EQ(p.y, spawn.y + offsets[1].y);
    // Living: the controlled hero and the shown world heroes, none crippled.
    EXPECT_EQ(countLivingPlayers(), 3);
    // The flag is set directly, so only the count is tested, without the other effects of
    // crippling a hero.
    worldHero(2)->crippled = 1;
    EXPECT_EQ(countLivingPlayers(), 2);
    h.game()->localHero->crippled = 1;
    EXPECT_EQ(countLivingPlayers(), 1);
}

TEST(InGame, HeroStateGoesOutEveryTwoSeconds) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(2)));
    // Frames at which a HeroState left for slot 1.
    std::vector<int> sends;
    // Seven seconds of 60 frames are 420 frames, room for at least three sends 120 frames apart.
    for (int frame = 0; frame < 60 * 7; ++frame) {
        // Emptied before each frame, so a packet found after it left in exactly that frame.
        h.clearSent();
        h.play(1);
        for (const GamePacket& p : h.sentOfType(PacketType::HeroState)) {
            std::optional<HeroStateMsg> m = decodeHeroState(p);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->slot, 0);
            // players() sets no room id; 4242 is the one the harness's setup starts with.
            EXPECT_EQ(p.roomId, 4242);
            sends.push_back(frame);
        }
    }
    ASSERT_GE(sends.size(), 3u);
    // Two seconds are 120 frames, with one frame allowed for rounding of the summed frame times.
    for (size_t i = 1; i < sends.size(); ++i) EXPECT_NEAR(sends[i] - sends[i - 1], 120, 1) << i;
}

TEST(InGame, ReceivedHeroStatesActOnlyFromTheirSlotsPeer) {
    struct Case {
        const char* what;
        int from;       // the sender's address by slot
        int slot;       // what the message claims
        int32_t room;
        float x;
        bool applies;
    };
    // The first row is the accepted message. Each other row changes one thing in it, so a wrong
    // result points to the check concerned.
    const Case cases[] = {
        {"its own peer", 1, 1, 4242, 300, true},
        {"another peer's address", 2, 1, 4242, 300, false},
        {"another room", 1, 1, 99, 300, false},
        {"the local slot", 1, 0, 4242, 300, false},
        {"a slot outside 0..3", 1, 7, 4242, 300, false},
        {"not finite", 1, 1, 4242, NAN, false},
    };
    for (const Case& c : cases) {
        // A new game for each case, so a position applied in one cannot hide a failure in the
        // next.
        GameHarness h;
        ASSERT_TRUE(h.enterGame(players(3))) << c.what;
        Human* hero = worldHero(1);
        Human* local = h.game()->localHero.get();
        const Vec2 before = hero->getPosition(), localBefore = local->getPosition();
        // An x of 300 must be well away from the hero's place, since a state close to it leaves
        // the position alone.
        h.injectFrom(c.from, makeGamePacket(c.room, stateAt(c.slot, c.x, 10)));
        h.play(1);
        // A NaN equals nothing, so for the last row this holds whatever happens. The comparison
        // with `before` does the work there, as it fails if the hero's x became NaN.
        EXPECT_EQ(hero->getX() == c.x, c.applies) << c.what;
        if (!c.applies) {
            EXPECT_FLOAT_EQ(hero->getX(), before.x) << c.what;
        }
        // The local hero must not move in any case, not even when the message names its slot.
        EXPECT_FLOAT_EQ(local->getX(), localBefore.x) << c.what;
    }
}

TEST(InGame, NearStateKeepsPositionAndHealthIsClamped) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(2)));
    Human* hero = worldHero(1);
    const Vec2 at = hero->getPosition();
    // An offset of (1.5, 1) is about 1.8 away, near enough for the hero to stay put. The health in
    // the same message still applies, cut to the maximum.
    h.injectFrom(1, makeGamePacket(4242, stateAt(1, at.x + 1.5f, at.y + 1.0f, 1e9f)));
    h.play(1);
    EXPECT_FLOAT_EQ(hero->getX(), at.x);
    EXPECT_FLOAT_EQ(hero->hp, hero->maxHP);
    // The lower end: -5 becomes 0.
    h.injectFrom(1, makeGamePacket(4242, stateAt(1, at.x, at.y, -5.0f)));
    h.play(1);
    EXPECT_FLOAT_EQ(hero->hp, 0.0f);
}

// What a peer sends between this client's GameStart and its set-up is kept.
TEST(InGame, StatesSentBeforeTheSetUpSurviveIt) {
    GameHarness h;
    // The local slot is 1 here, so the early state comes from slot 0. It is injected from the
    // GameStart callback, before the world heroes are set up.
    h.onGameStart = [](GameHarness& g) { g.injectFrom(0, makeGamePacket(4242, stateAt(0, 777, 55))); };
    ASSERT_TRUE(h.enterGame(players(2, 1)));
    EXPECT_FLOAT_EQ(worldHero(0)->getX(), 777.0f);
}

TEST(InGame, WaitingOverlayShowsForASilentPlayer) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(3)));
    ScreenMainGame* game = h.game();
    ASSERT_NE(game->waitingOverlay, nullptr);
    // Entering the game must not leave the overlay showing.
    EXPECT_FALSE(game->waitingOverlay->active);
    // Slot 2 goes quiet; slot 1 keeps beating.
    h.setup.players = 2;
    // play() sends heartbeats for the players in h.setup, which is why changing that number
    // silences a slot. 150 frames are 2.5 s, past the 2 s of silence allowed.
    h.play(150);
    ASSERT_TRUE(game->waitingOverlay->active);
    EXPECT_FLOAT_EQ(game->waitingOverlay->scaleX, 1.0f);
    EXPECT_EQ(game->waitingOverlay->frame, 0);
    EXPECT_EQ(game->waitingOverlay->texture, 36);
    EXPECT_EQ(game->waitingOverlay->layer, 103);
    // Back again.
    h.setup.players = 3;
    // One second of renewed heartbeats is enough to take the overlay away.
    h.play(60);
    EXPECT_FALSE(game->waitingOverlay->active);
}

TEST(InGame, ClientWhoseHostGoesReturnsToTheLobby) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(2, 1)));
    // Only the host would beat; stop it.
    h.setup.players = 0;
    // With no players left in the setup nothing beats. Eight seconds is an upper limit; the loop
    // ends as soon as the lobby is current.
    ASSERT_TRUE(h.stepUntil([&] { return h.currentScreenId() == ScreenIdLobby; }, 60 * 8));
    EXPECT_EQ(lobbyState().lobbyStatusText, "Disconnected from host");
    // The world's pointer to the game screen has to be cleared, since that screen is gone and the
    // pointer would dangle.
    EXPECT_EQ(gameWorld().currentGameScreen, nullptr);
    EXPECT_EQ(gameWorld().levelId, -1);
    // The lobby's skill preview holds the world now, not the finished game.
    auto* lobby = dynamic_cast<ScreenLobby*>(h.currentScreen());
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(gameWorld().localHero, lobby->preview->previewHeroes[0].get());
}

TEST(InGame, ClientOnTheEndPanelStaysWhenItsHostGoes) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(2, 1)));
    // Set directly instead of through endGame(), so no other part of ending a game plays into the
    // result.
    gameWorld().gameEndState = GameWon;
    h.setup.players = 0;
    h.play(60 * 6);
    EXPECT_EQ(h.currentScreenId(), ScreenIdMainGame);
    // The end timer counts seconds: 360 frames bring it to about 6, which shows that the game kept
    // updating without its host.
    EXPECT_GT(h.game()->gameOverTimer, 5.0f);
}

TEST(InGame, NamesStandOverTheHeroesInTheirSlotColours) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(3, 1)));
    h.play(1);
    // Red, blue, green and yellow as ARGB, by slot, with 01 where a pure colour would have 00.
    const uint32_t colours[4] = {0xFFFF0101u, 0xFF0101FFu, 0xFF01FF01u, 0xFFFFFF01u};
    for (int slot = 0; slot < 3; ++slot) {
        const plat::RecordedText* t = textNamed(h, "Player" + std::to_string(slot));
        ASSERT_NE(t, nullptr) << slot;
        // The local slot's world hero is hidden, so the name of slot 1 has to follow the
        // controlled hero.
        const Human* hero = slot == 1 ? h.game()->localHero.get() : worldHero(slot);
        NamePixel p = namePixel(hero->getX(), hero->getY());
        // The drawn position is cut to whole pixels, so the expected one is cut the same way.
        EXPECT_EQ(t->x, static_cast<int>(p.x)) << slot;
        EXPECT_EQ(t->y, static_cast<int>(p.y)) << slot;
        EXPECT_EQ(t->argb, colours[slot]) << slot;
    }
    // The formula itself, on a camera of its own.
    Camera& c = getCamera();
    // The camera is shared, so it is copied here and put back at the end of the test.
    const Camera saved = c;
    c.position = {100, 50};
    c.zoom = 0.5f;
    NamePixel p = namePixel(300, 250);
    // 200 right of the camera at zoom 0.5 is 100 pixels, added to the screen's middle at 512.
    EXPECT_FLOAT_EQ(p.x, 612.0f);
    // The sum in brackets is 163, halved to 81.5, so y is 302.5. World y grows upwards and pixel y
    // downwards, hence the subtraction from 384.
    EXPECT_FLOAT_EQ(p.y, 384.0f - 0.5f * (250 + 28 - 65 - 50));
    c = saved;
}

TEST(InGame, DebugTextsOnlyInDebugMode) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(1)));
    // Goes by position only, because the debug texts' content changes from frame to frame.
    auto drewAt = [&](int x, int y) {
        for (const plat::RecordedText& t : h.graphics.texts)
            if (t.x == x && t.y == y) return true;
        return false;
    };
    h.play(1);
    EXPECT_FALSE(drewAt(900, 600));
    EXPECT_FALSE(drewAt(750, 200));
    debugMode() = true;
    h.play(1);
    EXPECT_TRUE(drewAt(900, 600));
    EXPECT_TRUE(drewAt(750, 200));
    // A frame time of 0 gives no rate to show.
    shellState().frameTime = 0.0;
    // The old records would still hold the rate text. Calling draw() alone, without a step, leaves
    // no update between setting the zero and drawing.
    h.graphics.clearRecords();
    h.game()->draw();
    EXPECT_FALSE(drewAt(900, 600));
    // Only the rate depends on the frame time; the other debug text must remain.
    EXPECT_TRUE(drewAt(750, 200));
}

// How often the last frames played a sound, by its file.
int playsOf(const GameHarness& h, int soundId) {
    int n = 0;
    // A play counts if the sound's name occurs anywhere in its path, so folder and extension do
    // not matter.
    for (const plat::RecordedPlay& p : h.audio->plays)
        if (p.path.find(soundName(soundId)) != std::string::npos) ++n;
    return n;
}

TEST(InGame, LevelMusicAtTheStartEndMusicOnceTwoSecondsIntoALateEnding) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(players(2)));
    ASSERT_NE(h.audio, nullptr);
    // Entering the game starts the level music once.
    EXPECT_EQ(playsOf(h, 3), 1);
    gameWorld().gameEndState = GameLost;
    // 100 frames are about 1.7 s, just short of the 2 s delay.
    h.play(100);
    EXPECT_EQ(playsOf(h, 48), 0);  // not before 2 s
    h.play(60 * 3);
    // About 4.7 s after the end there is still one play, so the music is not started anew on each
    // frame past the delay.
    EXPECT_EQ(playsOf(h, 48), 1);
    // Sound 47 must stay silent after a lost game.
    EXPECT_EQ(playsOf(h, 47), 0);
}

}  // namespace
