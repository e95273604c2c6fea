#pragma once
// A small game around casting: the controlled hero, four world heroes by slot
// (the local slot's one hidden), the bar, the peers' sends and the sounds,
// all through the hooks the in-game screen fills.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/Casting.h"
#include "combat/Projectile.h"
#include "combat/SkillExecutor.h"
#include "combat/TalentState.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/SoundTable.h"
#include "engine/Sprite.h"
#include "engine/VisualEffects.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "unit/engine/NullSoundTable.h"
#include "world/Hooks.h"
#include "world/Human.h"

// A stand-in enemy: enemies reach projectiles only by network id.
class TestEnemy : public LivingThings {
public:
    int networkId;
    TestEnemy(int id, float x, float y) : networkId(id) {
        isEnemy = 1;
        sprite.acquire(11, 64, 64, 0, x, y, 1.0f);
    }
    void update(float) override {}
};

class CastingTest : public ::testing::Test {
protected:
    int local = 0;
    int room = 42;
    float balance = 50.0f;
    int balanceSyncs = 0;
    std::vector<GamePacket> sent;
    std::vector<int> iconSweeps;
    std::unique_ptr<Human> controlled;
    std::vector<std::unique_ptr<Human>> world;  // index = slot
    std::vector<std::unique_ptr<TestEnemy>> enemies;
    std::unique_ptr<NullSoundTable> soundTable;
    plat::NullAudio* audio = nullptr;

    void SetUp() override {
        initSpritePool();
        initEffectPools();
        resetCamera();
        worldHooks().reset();
        heroStatsHooks().reset();
        roomState().reset();
        resetTalentState();
        clearPacketQueues();
        projectileState().reset();
        resetCasting();
        srand15(7);
        soundTable = std::make_unique<NullSoundTable>();
        audio = soundTable->audio;

        auto& h = worldHooks();
        h.localSlot = [this] { return local; };
        h.roomId = [this] { return room; };
        h.balanceValue = [this] { return balance; };
        h.setBalance = [this](float v) { balance = v; };
        h.setBalanceAndSync = [this](float v) {
            balance = v;
            ++balanceSyncs;
        };
        h.sendToPeers = [this](const GamePacket& p) { sent.push_back(p); };
        h.controlledHero = [this] { return controlled.get(); };
        h.worldHeroes = [this] {
            std::vector<Human*> heroes;
            for (auto& hero : world) heroes.push_back(hero.get());
            return heroes;
        };
        h.findEnemy = [this](int id) -> LivingThings* {
            for (auto& e : enemies)
                if (e->networkId == id) return e.get();
            return nullptr;
        };
        h.startSkillIconCooldown = [this](int slot) { iconSweeps.push_back(slot); };
        makeHeroes(Knight);
    }

    void TearDown() override {
        projectileState().reset();
        resetCasting();
        clearPacketQueues();
        worldHooks().reset();
        roomState().reset();
        soundTable.reset();
        freeEffectPools();
    }

    // Heroes at (100 * slot, 0); the controlled one stands where its slot's world hero would.
    void makeHeroes(int localClass) {
        projectileState().reset();
        controlled = std::make_unique<Human>(true, localClass);
        world.clear();
        for (int slot = 0; slot < 4; ++slot) {
            world.push_back(std::make_unique<Human>(false, slot));
            world.back()->sprite->x = 100.0f * slot;
        }
        controlled->sprite->x = 100.0f * local;
        world[static_cast<size_t>(local)]->sprite->active = false;  // hidden: the controlled one stands for it
    }

    Human& worldHero(int slot) { return *world[static_cast<size_t>(slot)]; }

    // The kinds in the list, in order.
    static std::vector<int> kinds() {
        std::vector<int> out;
        for (auto& p : projectileList()) out.push_back(p->kind);
        return out;
    }
    static Projectile* nth(size_t i) {
        auto it = projectileList().begin();
        for (size_t k = 0; k < i && it != projectileList().end(); ++k) ++it;
        return it == projectileList().end() ? nullptr : it->get();
    }

    // How often a sound was played, and the loop count of its last play.
    int plays(SoundId id, int* loopCount = nullptr) const {
        int n = 0;
        for (const auto& p : audio->plays)
            if (p.path == soundPath(static_cast<int>(id))) {
                ++n;
                if (loopCount) *loopCount = p.loopCount;
            }
        return n;
    }

    // A SkillCast as the receive thread files it.
    void receive(const CastRecord& record, const std::string& from, int fromRoom) {
        transport().queues[static_cast<size_t>(PacketType::SkillCast)].push_back(
            {makeGamePacket(fromRoom, record), from});
    }
};

inline CastRecord castOf(int skillId, int caster, int target, Vec2 at = {0, 0}, Vec2 aim = {1, 0},
                         float power = 1.0f) {
    return makeCastRecord(skillId, target, caster, power, at.x, at.y, aim.x, aim.y, 0);
}
