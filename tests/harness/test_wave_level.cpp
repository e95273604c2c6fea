// The defence level in a running game with a peer in slot 1: the host's
// waves, their countdown texts and potions, stalls, the victory and the
// defeat; a client runs none of the waves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/Item.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "levels/LevelEvents.h"
#include "levels/WaveLevel.h"
#include "net/GameMessages.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

constexpr float kFrame = 1.0f / 60.0f;

GameSetup twoPlayers(int localSlot) {
    GameSetup s;
    s.players = 2;
    s.localSlot = localSlot;
    s.classes = {Knight, Healer, Gunner, Mage};
    return s;
}

bool kindBuilt(int kind) { return enemyManager().factories[static_cast<size_t>(kind)] != nullptr; }

struct Sent {
    int frame;
    AnnouncementMsg text;
};

// A two-player wave game whose events are built afresh at frame 0, so the
// test knows when the level started; frames are counted from there.
class WaveGame : public ::testing::Test {
protected:
    void start(int localSlot) {
        ASSERT_TRUE(h.enterLevel(kWaveLevelId, twoPlayers(localSlot)));
        ASSERT_EQ(waveLevelState().waveNumber, 0) << "the start took longer than the first countdown";
        clearLevelEvents();
        clearEnemies();
        initEnemies();
        buildWaveLevel();
        h.clearSent();
        gameWorld().wavesStarted = false;
        gameWorld().survivalTime = 0.0f;
    }
    void frame() {
        h.play(1);
        ++frames;
        for (const GamePacket& p : h.sentOfType(PacketType::Announcement))
            if (auto m = decodeAnnouncement(p)) texts.push_back({frames, *m});
        for (const GamePacket& p : h.sentOfType(PacketType::EnemySpawn))
            if (auto m = decodeEnemySpawn(p)) spawns.push_back(*m);
        for (const GamePacket& p : h.sentOfType(PacketType::ItemSpawn))
            if (auto m = decodeItemSpawn(p)) items.insert({m->netId, *m});
        for (const GamePacket& p : h.sentOfType(PacketType::Chat))
            if (auto m = decodeChat(p)) chat.push_back(*m);
        h.clearSent();
    }
    template <typename P>
    bool frameUntil(P done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    // Kills the field and plays until the events see it empty.
    void clearField() {
        for (auto& e : enemyList()) e->kill();
        ASSERT_TRUE(frameUntil([] { return enemyList().empty(); }, 600));
    }
    std::vector<ItemSpawnMsg> potionsSince(const std::set<int>& before) const {
        std::vector<ItemSpawnMsg> out;
        for (const auto& [id, m] : items)
            if (!before.count(id) && m.kind == POTION) out.push_back(m);
        return out;
    }
    std::set<int> itemIds() const {
        std::set<int> ids;
        for (const auto& entry : items) ids.insert(entry.first);
        return ids;
    }

    GameHarness h;
    int frames = 0;
    std::vector<Sent> texts;
    std::vector<EnemySpawnMsg> spawns;
    std::map<int, ItemSpawnMsg> items;
    std::vector<ChatMsg> chat;
};

// Seconds between two frame counts.
float secondsBetween(int a, int b) { return static_cast<float>(b - a) * kFrame; }

TEST_F(WaveGame, TheHostRunsFifteenWavesWithTheirCountdownsAndPotionsToVictory) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    int countdownFrom = 0;  // the frame the countdown began: the start, then the field emptied
    int firstWaveAt = 0;
    for (int wave = 1; wave <= kWaveCount; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        texts.clear();
        spawns.clear();
        const std::set<int> itemsBefore = itemIds();
        const float survivedBefore = gameWorld().survivalTime;
        ASSERT_TRUE(frameUntil([&] { return waveLevelState().waveNumber == wave; }, 700));
        const int spawnedAt = frames;
        if (wave == 1) firstWaveAt = spawnedAt;
        EXPECT_NEAR(secondsBetween(countdownFrom, spawnedAt), wave == 1 ? 5.0f : 10.0f, 2.5f * kFrame);
        if (wave == 1) {
            EXPECT_EQ(survivedBefore, 0.0f);  // the clock starts with the first wave
        }

        // The countdown: the wave's title and "5..." at 5 s left, then one a second.
        struct Expected {
            std::string text;
            float life, y, at;  // seconds before the spawn
        };
        const std::vector<Expected> expected = {{"Incoming WAVE " + std::to_string(wave) + " !!!", 4.8f, 300, 5},
                                                {"5...", 1, 150, 5}, {"4...", 1, 150, 4}, {"3...", 1, 150, 3},
                                                {"2...", 1, 150, 2}, {"1...", 1, 150, 1}, {"FIGHT!", 0.8f, 150, 0}};
        ASSERT_TRUE(frameUntil([&] { return texts.size() >= expected.size(); }, 30));
        ASSERT_EQ(texts.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(texts[i].text.text, expected[i].text);
            EXPECT_FLOAT_EQ(texts[i].text.life, expected[i].life);
            EXPECT_FLOAT_EQ(texts[i].text.y, expected[i].y);
            EXPECT_FLOAT_EQ(texts[i].text.x, 0.0f);
            EXPECT_NEAR(secondsBetween(texts[i].frame, spawnedAt), expected[i].at, 2.5f * kFrame) << expected[i].text;
        }
        // No potion before the first wave.
        if (wave == 1) {
            EXPECT_TRUE(potionsSince(itemsBefore).empty());
        }

        // Spawns and their messages follow the table, in order, for every
        // kind this build has.
        std::vector<WaveEnemy> table;
        for (const WaveEnemy& e : waveEnemies(wave))
            if (kindBuilt(e.kind)) table.push_back(e);
        const auto& list = enemyList();
        ASSERT_EQ(list.size(), table.size());
        ASSERT_EQ(spawns.size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            const Enemy& e = *list[i];
            EXPECT_EQ(e.kind, table[i].kind);
            EXPECT_EQ(e.affinity, table[i].affinity);
            EXPECT_EQ(e.spawnPosition, Vec2(table[i].x, table[i].y));
            if (table[i].drop) {
                EXPECT_GE(e.dropItem, 0);
                EXPECT_LE(e.dropItem, 5);
            } else {
                EXPECT_EQ(e.dropItem, kNoDropItem);
            }
            EXPECT_EQ(spawns[i].enemyId, e.networkId);
            EXPECT_EQ(spawns[i].kind, table[i].kind);
            EXPECT_EQ(spawns[i].affinity, table[i].affinity);
            EXPECT_FLOAT_EQ(spawns[i].x, table[i].x);
            EXPECT_FLOAT_EQ(spawns[i].y, table[i].y);
        }
        // The enemies' own drops are not the potions of the wave.
        for (auto& e : enemyList()) e->dropItem = kNoDropItem;
        frame();
        EXPECT_GT(gameWorld().survivalTime, survivedBefore);

        const std::set<int> beforeClear = itemIds();
        ASSERT_NO_FATAL_FAILURE(clearField());
        countdownFrom = frames;
        if (wave == kWaveCount) {
            // The victory ends every projectile in its frame.
            projectileState().reset();
            spawnProjectile(1, 0, 0, 0, 1, 0, 1, 0);
            frame();
            EXPECT_TRUE(projectileList().empty());
            // The host's survival time ran from the first wave to the end.
            EXPECT_NEAR(gameWorld().survivalTime, secondsBetween(firstWaveAt, frames), 2.5f * kFrame);
            break;
        }
        frame();  // the events see the empty field
        const std::vector<ItemSpawnMsg> potions = potionsSince(beforeClear);
        const std::span<const PotionArea> areas = potionAreas(wave);
        ASSERT_EQ(potions.size(), static_cast<size_t>(wave <= 4 ? 1 : wave <= 9 ? 2 : 3));
        ASSERT_EQ(areas.size(), potions.size());
        for (size_t i = 0; i < potions.size(); ++i) {
            const PotionArea& a = areas[i];
            EXPECT_GE(potions[i].x, a.x0);
            EXPECT_LE(potions[i].x, a.x0 + a.width);
            EXPECT_GE(potions[i].y, a.y0);
            EXPECT_LE(potions[i].y, a.y0 + a.height);
        }
    }
    // Wave 15 cleared: no potions, the victory.
    const std::set<int> before = itemIds();
    frame();
    EXPECT_TRUE(potionsSince(before).empty());
    EXPECT_EQ(gameWorld().gameEndState, GameWon);
    ASSERT_NE(hudState().endPanel, nullptr);
    EXPECT_TRUE(hudState().endPanel->active);
    EXPECT_EQ(hudState().endPanel->frame, 1);
    // Once the panel shows, nothing of the level runs any more.
    const float countdown = waveLevelState().waveCountdown;
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(waveLevelState().waveCountdown, countdown);
    EXPECT_EQ(waveLevelState().waveNumber, kWaveCount);
}

TEST_F(WaveGame, AFrameOfNoTimeDropsTheWavesPotionsOnce) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    ASSERT_TRUE(frameUntil([] { return waveLevelState().waveNumber == 1; }, 400));
    const std::set<int> before = itemIds();
    // A stall: the loop passes 0 from the frame after the one it measured,
    // and the field is empty from that frame on.
    h.setFrameSeconds(0.0);
    frame();
    clearEnemies();
    initEnemies();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(waveLevelState().waveCountdown, 10.0f);
    h.setFrameSeconds(1.0 / 60.0);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(potionsSince(before).size(), 1u);
    EXPECT_LT(waveLevelState().waveCountdown, 10.0f);
}

TEST_F(WaveGame, AnEnemyThatNeverDiesStallsTheWaves) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    ASSERT_TRUE(frameUntil([] { return waveLevelState().waveNumber == 1; }, 400));
    for (auto& e : enemyList()) e->kill();
    spawnEnemy(EnemyTargetBoard, AffinityBlack, 1200, 1200);  // far off, harmless, never hit
    for (int i = 0; i < 15 * 60; ++i) frame();
    EXPECT_EQ(waveLevelState().waveNumber, 1);
    EXPECT_EQ(waveLevelState().waveCountdown, 10.0f);
    EXPECT_TRUE(potionsSince({}).empty());
    EXPECT_EQ(gameWorld().gameEndState, GamePlaying);
}

TEST_F(WaveGame, ThePartyDownIsADefeatAtOnceWithTheHostsLine) {
    ASSERT_NO_FATAL_FAILURE(start(0));
    ASSERT_TRUE(frameUntil([] { return waveLevelState().waveNumber == 1; }, 400));
    ASSERT_NO_FATAL_FAILURE(clearField());
    ASSERT_TRUE(frameUntil([] { return waveLevelState().waveNumber == 2; }, 700));
    Human* peer = worldHero(1);
    ASSERT_NE(peer, nullptr);
    h.game()->localHero->cripple();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(gameWorld().gameEndState, GamePlaying);  // the peer still stands

    peer->crippled = 1;
    frame();
    EXPECT_EQ(gameWorld().gameEndState, GameLost);
    ASSERT_NE(hudState().endPanel, nullptr);
    EXPECT_EQ(hudState().endPanel->frame, 2);
    if (hudState().sceneFade) {
        EXPECT_EQ(hudState().sceneFade->alpha, 0.0f);  // no fade on this level
    }
    const auto line =
        std::find_if(chat.begin(), chat.end(), [](const ChatMsg& m) { return m.text.starts_with("Defeat"); });
    ASSERT_NE(line, chat.end());
    EXPECT_EQ(line->text, "Defeat at Wave 2...");
    EXPECT_EQ(line->sender, 4);
    EXPECT_EQ(line->colour, 0xFFFF0000u);
}

TEST_F(WaveGame, AClientRunsNoneOfTheWavesButLosesWithTheParty) {
    ASSERT_NO_FATAL_FAILURE(start(1));
    EXPECT_EQ(levelEvents().levelTriggers.size(), 2u);  // the victory and the defeat
    for (int i = 0; i < 12 * 60; ++i) frame();
    EXPECT_TRUE(spawns.empty());
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(waveLevelState().waveNumber, 0);
    EXPECT_EQ(gameWorld().survivalTime, 0.0f);

    h.game()->localHero->cripple();
    worldHero(0)->crippled = 1;
    frame();
    EXPECT_EQ(gameWorld().gameEndState, GameLost);
    EXPECT_TRUE(chat.empty());  // the line is the host's
}

}  // namespace
