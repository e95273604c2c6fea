// The desert chase in a running game on the generated level file: the Snake
// waits hidden until a zone brings it up, flees through the next gate at its
// first threshold and burrows with its hit points set back, the arena closes
// only with the whole party inside, and its death wins 5 s later.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "combat/Bosses.h"
#include "combat/EnemyManager.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "levels/DesertChase.h"
#include "levels/LevelEvents.h"
#include "levels/LevelFile.h"
#include "net/GameMessages.h"
#include "world/Environment.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

void moveHero(Human& hero, float x, float y) {
    hero.stop();
    hero.sprite->x = x;
    hero.sprite->y = y;
}

class DesertChase : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(levelFileName(kDesertChaseLevelId))) GTEST_SKIP() << "level 4 not generated";
        GameSetup s;
        s.players = 2;  // a peer, so that the chat lines and casts go out
        ASSERT_TRUE(h.enterLevel(kDesertChaseLevelId, s));
        hero = h.game()->localHero.get();
        env = gameWorld().environment;
        for (Human* x : party()) x->maxHP = x->hp = 1e7f;
        // The script afresh from game time 0, with one Snake.
        clearLevelEvents();
        clearEnemies();
        initEnemies();
        for (const auto& z : env->triggerObjects) {
            z->triggered = false;
            registerSpawnZone(z.get());
        }
        gameWorld().gameTime = 0.0f;
        h.clearSent();
        testing::internal::CaptureStdout();
        buildLevelEvents(kDesertChaseLevelId);
        h.play(1);
        out = testing::internal::GetCapturedStdout();
        collect();
    }
    std::vector<Human*> party() const {
        std::vector<Human*> all{hero};
        for (auto& other : *gameWorld().heroes)
            if (other) all.push_back(other.get());
        return all;
    }
    void partyTo(float x, float y) {
        for (Human* x_ : party()) moveHero(*x_, x, y);
    }
    void collect() {
        for (const GamePacket& p : h.sentOfType(PacketType::Chat))
            if (auto m = decodeChat(p)) chat.push_back(m->text);
        for (const GamePacket& p : h.sentOfType(PacketType::SkillCast))
            if (auto m = decodeSkillCast(p)) casts.push_back(m->skillId);
        for (const GamePacket& p : h.sentOfType(PacketType::ItemSpawn))
            if (auto m = decodeItemSpawn(p)) items[m->netId] = *m;
        h.clearSent();
    }
    template <typename P>
    bool playUntil(P done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            h.play(1);
            collect();
        }
        return done();
    }
    bool sent(const std::string& line) const {
        for (const std::string& c : chat)
            if (c == line) return true;
        return false;
    }
    Enemy* snake() const { return findEnemy(desertChaseState().snakeEnemy); }
    bool gateOpen(float x1, float x2, float y1, float y2) const {
        int inside = 0;
        for (const auto& o : env->obstacles) {
            const Vec2 p = o->getPosition();
            if (p.x < x1 || p.x > x2 || p.y < y1 || p.y > y2) continue;
            ++inside;
            if (o->collisionFlags != 0 || o->dyingKind != 2) return false;
        }
        return inside > 0;
    }
    bool wallAt(float x, float y) const {
        for (const auto& o : env->obstacles)
            if (o->getPosition() == Vec2(x, y) && o->collisionFlags != 0 && o->dyingKind == 0) return true;
        return false;
    }

    GameHarness h;
    Human* hero = nullptr;
    Environment* env = nullptr;
    std::string out;
    std::vector<std::string> chat;
    std::vector<int> casts;
    std::map<int, ItemSpawnMsg> items;
};

TEST_F(DesertChase, TheSnakeWaitsHiddenSurfacesAtItsZoneAndFleesThroughTheFirstGate) {
    Enemy* s = snake();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPosition(), Vec2(1344, -192));
    EXPECT_EQ(s->affinity, AffinityBlack);
    EXPECT_EQ(s->state, EnemySpawning);
    EXPECT_EQ(s->collisionFlags, 0);
    EXPECT_FALSE(s->sprite->active);
    EXPECT_NE(out.find("Snake Boss has INIT!\n"), std::string::npos);
    EXPECT_TRUE(sent("Wandering into the dusty desert, "));

    ASSERT_TRUE(playUntil([] { return gameWorld().gameTime > 2.4f; }, 600));
    EXPECT_FALSE(gateOpen(-1472, -1280, -256, 0));
    ASSERT_TRUE(playUntil([] { return gameWorld().gameTime > 2.55f; }, 30));
    EXPECT_TRUE(gateOpen(-1472, -1280, -256, 0));

    partyTo(896, 0);  // zone 2, by the Snake
    ASSERT_TRUE(playUntil([&] { return s->collisionFlags == 7; }, 10));
    EXPECT_TRUE(s->sprite->active);
    EXPECT_TRUE(sent("A huge Snake appears!"));
    partyTo(-600, 0);

    EXPECT_FALSE(gateOpen(1344, 1600, -736, -640));
    s->hp = 0.75f * s->maxHP;
    ASSERT_TRUE(playUntil([&] { return gateOpen(1344, 1600, -736, -640); }, 10));
    EXPECT_TRUE(sent("The Snake slithers away to safety for now."));
    EXPECT_EQ(std::count(casts.begin(), casts.end(), 31), 1);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_EQ(s->dashTarget, Vec2(1632, -1024));
    // The flight ends at its target, the Snake burrows and comes up at the
    // first hole with 80 % of its hit points.
    ASSERT_TRUE(playUntil([&] { return s->getPosition() == Vec2(3712, 0); }, 60 * 20))
        << "at " << s->getX() << ", " << s->getY() << " in state " << s->state;
    EXPECT_FLOAT_EQ(s->hp, 0.8f * s->maxHP);
    EXPECT_EQ(std::count(casts.begin(), casts.end(), 32), 1);
}

TEST_F(DesertChase, TheArenaClosesOnlyWithTheWholePartyInsideAndTheKillWinsFiveSecondsLater) {
    ASSERT_NE(snake(), nullptr);
    // The arena's condition on its own, before the chain gets there.
    moveHero(*hero, 10500, 1000);
    Human& other = *(*gameWorld().heroes)[1];
    other.sprite->active = true;
    moveHero(other, 10500, 200);
    h.play(30);
    EXPECT_FALSE(snakeArenaClosed(0.0f));
    EXPECT_FALSE(wallAt(10624, 384));
    moveHero(other, 10500, 1000);
    EXPECT_TRUE(snakeArenaClosed(0.0f));
    for (float x : {10528.0f, 10624.0f, 10720.0f, 10816.0f}) EXPECT_TRUE(wallAt(x, 384));

    snake()->hp = 0.0f;
    ASSERT_TRUE(playUntil([] { return gameWorld().gameEndState == GameWon; }, 5));
    EXPECT_FALSE(hudState().endPanel->active);
    ASSERT_TRUE(playUntil([] { return hudState().endPanel->active; }, 60 * 6));
    EXPECT_EQ(hudState().endPanel->frame, 1);
}

}  // namespace
