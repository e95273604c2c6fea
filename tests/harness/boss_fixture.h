#pragma once
// A two-player game hosted here with the boss fights' readers: the game
// clock, the casts and trail traps this peer sent frame by frame, and
// heroes that never fall. The other player's hero stands on the local one
// (or `otherOffset` from it), so every search finds the local hero first.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "combat/Bosses.h"
#include "combat/EnemyManager.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "world/Environment.h"
#include "world/Human.h"

namespace bossgame {

struct TimedCast {
    float time;
    CastRecord cast;
};

class BossGame {
public:
    harness::GameHarness h;
    float clock = 0.0f;
    std::vector<TimedCast> casts;
    std::vector<float> trapTimes;
    bool immortal = true;
    Vec2 otherOffset{0.0f, 0.0f};
    // Reads what a frame sent before it is cleared.
    std::function<void()> onSent;

    bool enter(int localSlot = 0) {
        harness::GameSetup s;
        s.players = 2;
        s.localSlot = localSlot;
        s.levelByte = 1;
        s.classes = {Knight, Healer, Gunner, Mage};
        if (!h.enterGame(s)) return false;
        h.clearSent();
        return true;
    }

    Human& hero() { return *h.game()->localHero; }
    Human& otherHero() { return *h.game()->heroes[static_cast<size_t>(1 - h.setup.localSlot)]; }
    Environment& environment() { return *h.game()->environment; }

    Enemy* spawnAt(int kind, Vec2 offset, int affinity) {
        const Vec2 p = hero().getPosition() + offset;
        return spawnEnemy(kind, affinity, p.x, p.y);
    }

    // As a client: the host's spawn, state and casts arrive from slot 0.
    Enemy* hostSpawns(int id, int kind, Vec2 offset, int affinity) {
        const Vec2 p = hero().getPosition() + offset;
        h.injectFrom(0, makeGamePacket(h.setup.roomId, EnemySpawnMsg{id, kind, p.x, p.y, affinity}));
        frame();
        return findEnemy(id);
    }
    void hostSyncs(const Enemy& e, int state, float health) {
        const Vec2 p = e.getPosition();
        h.injectFrom(0, makeGamePacket(h.setup.roomId,
                                       EnemySyncMsg{p.x, p.y, 0, 0, 0, 0, p.x, p.y, health, e.networkId, state}));
    }
    void hostCasts(int skillId, const Enemy& e, Vec2 aim = {}, float power = 0.0f) {
        CastRecord c;
        c.skillId = skillId;
        c.casterId = c.targetId = e.networkId;
        c.x = e.getX();
        c.y = e.getY();
        c.dx = aim.x;
        c.dy = aim.y;
        c.power = power;
        h.injectFrom(0, makeGamePacket(h.setup.roomId, c));
    }

    void frame() {
        if (immortal) hero().hp = hero().maxHP;
        otherHero().hp = otherHero().maxHP;
        otherHero().sprite->x = hero().getX() + otherOffset.x;
        otherHero().sprite->y = hero().getY() + otherOffset.y;
        h.play(1);
        clock += 1.0f / 60.0f;
        for (const GamePacket& p : h.sentOfType(PacketType::SkillCast))
            if (auto c = decodeSkillCast(p)) casts.push_back({clock, *c});
        // The level's own traps are sent again until acknowledged.
        for (const GamePacket& p : h.sentOfType(PacketType::TrapCreate))
            if (auto t = decodeTrapCreate(p); t && t->kind == 5) trapTimes.push_back(clock);
        if (onSent) onSent();
        h.clearSent();
    }
    void run(float seconds) {
        const float end = clock + seconds;
        while (clock < end - 1e-4f) frame();
    }
    // Frames until the condition holds or the limit passes; the seconds taken.
    template <typename Condition>
    float until(Condition done, float limit) {
        const float start = clock;
        while (!done() && clock - start < limit) frame();
        return clock - start;
    }

    std::vector<TimedCast> castsOf(int skillId, float since = -1.0f) const {
        std::vector<TimedCast> out;
        for (const TimedCast& c : casts)
            if (c.cast.skillId == skillId && c.time > since) out.push_back(c);
        return out;
    }
    // The skills of the casts in order, skipping those not in `wanted`.
    std::vector<int> sequence(const std::vector<int>& wanted) const {
        std::vector<int> out;
        for (const TimedCast& c : casts)
            for (int w : wanted)
                if (c.cast.skillId == w) out.push_back(w);
        return out;
    }
};

inline int countKind(int kind, int affinity = -1) {
    int n = 0;
    for (const auto& e : enemyList()) n += e->kind == kind && (affinity < 0 || e->affinity == affinity);
    return n;
}

}  // namespace bossgame
