#pragma once
// A story level's script run afresh in a running game on its generated level
// file, with what this peer sends recorded frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "combat/EnemyManager.h"
#include "game/GameWorld.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "levels/LevelEvents.h"
#include "net/GameMessages.h"
#include "world/Environment.h"
#include "world/Human.h"

namespace harness {

inline void moveHero(Human& hero, float x, float y) {
    hero.stop();
    hero.sprite->x = x;
    hero.sprite->y = y;
}

class ScriptGame : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Into the level, the heroes made to stand whatever comes, then the
    // script built again at game time 0 on the level's own zones (with a
    // fresh enemy list when `freshEnemies`).
    void enterScript(int levelId, int players, int localSlot, bool freshEnemies) {
        GameSetup s;
        s.players = players;
        s.localSlot = localSlot;
        ASSERT_TRUE(h.enterLevel(levelId, s));
        hero = h.game()->localHero.get();
        env = gameWorld().environment;
        for (Human* x : party()) x->maxHP = x->hp = 1e7f;
        clearLevelEvents();
        if (freshEnemies) {
            clearEnemies();
            initEnemies();
        }
        for (const auto& z : env->triggerObjects) {
            z->triggered = false;
            registerSpawnZone(z.get());
        }
        gameWorld().gameTime = 0.0f;
        h.clearSent();
        buildLevelEvents(levelId);
        collect();
    }
    // The controlled hero and every world hero, shown or not.
    std::vector<Human*> party() const {
        std::vector<Human*> all{hero};
        for (auto& other : *gameWorld().heroes)
            if (other) all.push_back(other.get());
        return all;
    }
    void partyTo(float x, float y) {
        for (Human* member : party()) moveHero(*member, x, y);
    }
    void collect() {
        for (const GamePacket& p : h.sentOfType(PacketType::Chat))
            if (auto m = decodeChat(p)) chat.push_back(m->text);
        for (const GamePacket& p : h.sentOfType(PacketType::SkillCast))
            if (auto m = decodeSkillCast(p)) casts.push_back(m->skillId);
        for (const GamePacket& p : h.sentOfType(PacketType::ItemSpawn))
            if (auto m = decodeItemSpawn(p)) items[m->netId] = *m;  // reliable repeats too
        for (const GamePacket& p : h.sentOfType(PacketType::EnemySpawn))
            if (auto m = decodeEnemySpawn(p)) spawnKinds.push_back(m->kind);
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
    void play(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            h.play(1);
            collect();
        }
    }
    bool sent(const std::string& line) const {
        for (const std::string& c : chat)
            if (c == line) return true;
        return false;
    }
    // Every obstacle of the rectangle fades out, none collides any more.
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
    // A standing solid obstacle exactly there.
    bool wallAt(float x, float y) const {
        for (const auto& o : env->obstacles)
            if (o->getPosition() == Vec2(x, y) && o->collisionFlags != 0 && o->dyingKind == 0) return true;
        return false;
    }

    GameHarness h;
    Human* hero = nullptr;
    Environment* env = nullptr;
    std::vector<std::string> chat;
    std::vector<int> casts;
    std::map<int, ItemSpawnMsg> items;
    std::vector<int> spawnKinds;
};

}  // namespace harness
