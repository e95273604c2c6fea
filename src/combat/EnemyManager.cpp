/*
 * Keeps the game's enemies in one owned list inside a single static state object, and mirrors that
 * list between peers. initEnemies fills the factory table that creation relies on, so it comes
 * before the first spawn. The host's spawns pass through createEnemy and are then announced;
 * clients feed the same createEnemy from queued packets at the start of updateEnemies. That call
 * then steps the enemies and erases those no longer present.
 */
#include "combat/EnemyManager.h"

#include <algorithm>
#include <cstdio>

#include "combat/Projectile.h"
#include "engine/Random.h"
#include "net/GameMessages.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "net/SenderCheck.h"
#include "world/Hooks.h"

namespace {

constexpr int kLastSurvivorEffect = 49;
constexpr float kMaxSurvivorAid = 10.0f;
constexpr float kSnapDistanceSquared = 4.0f;

// Throws queued messages away, so that none are left to be applied once syncing is turned on.
void drain(PacketType type) {
    while (packetQueueSize(static_cast<int>(type)) > 0) popPacket(static_cast<int>(type));
}

// A client takes spawns and syncs from the host's address alone.
bool fromHost(const QueuedPacket& q) {
    // Slot 0 is the host, which therefore takes none of these messages; its queues still empty
    // because callers pop before they ask.
    return q.packet.roomId == enemyRoomId() && hookLocalSlot() != 0 && isFromSlotAddress(q, 0);
}

bool fromUsedSlot(const QueuedPacket& q) {
    for (int slot = 0; slot < 4; ++slot)
        if (isFromSlotAddress(q, slot)) return true;
    return false;
}

void receiveSpawns() {
    constexpr int kType = static_cast<int>(PacketType::EnemySpawn);
    EnemyManagerState& st = enemyManager();
    while (packetQueueSize(kType) > 0) {
        const QueuedPacket q = popPacket(kType);
        if (!fromHost(q)) continue;
        const auto m = decodeEnemySpawn(q.packet);
        // An id is recorded only when creation succeeds, so a repeated spawn message can still
        // make an enemy that failed the first time.
        if (!m || m->enemyId < kFirstEnemyId || st.createdIds.count(m->enemyId)) continue;
        createEnemy(m->kind, m->enemyId, m->x, m->y, m->affinity);
    }
}

void receiveSyncs() {
    constexpr int kType = static_cast<int>(PacketType::EnemySync);
    while (packetQueueSize(kType) > 0) {
        const QueuedPacket q = popPacket(kType);
        if (!fromHost(q)) continue;
        const auto m = decodeEnemySync(q.packet);
        if (!m) continue;
        Enemy* e = findEnemy(m->enemyId);
        // The sync may name an enemy already removed here or not yet made.
        if (!e) continue;
        // The Keeper's hit points follow the host while no hero shot is out.
        if (e->kind == EnemyKeeper && e->hp > 0.0f && !projectileState().heroProjectileAlive)
            e->hp = std::clamp(m->health, 0.0f, e->maxHP);
        e->hostState = m->state;
        const Vec2 there{m->x, m->y};
        const Vec2 d = there - e->getPosition();
        // The limit is squared, so it means 2 units: an offset of (1.5, 1) gives 3.25 and is left
        // alone, while (2, 1) gives 5 and takes over position, velocity and push together.
        if (d.x * d.x + d.y * d.y > kSnapDistanceSquared) {
            e->setPosition(there);
            e->velocity = {m->velocityX, m->velocityY};
            e->knockBack = {m->pushX, m->pushY};
        }
        e->moveTarget = {m->moveTargetX, m->moveTargetY};
    }
}

// Lowers hit points only; removal waits until the enemy stops being present. With 30 left here, an
// announced 50 changes nothing and an announced -5 is clamped to 0.
void receiveKills() {
    constexpr int kType = static_cast<int>(PacketType::EnemyKilled);
    while (packetQueueSize(kType) > 0) {
        const QueuedPacket q = popPacket(kType);
        if (q.packet.roomId != enemyRoomId() || !fromUsedSlot(q)) continue;
        const auto m = decodeEnemyKilled(q.packet);
        if (!m) continue;
        Enemy* e = findEnemy(m->enemyId);
        // An announcement can only take life away.
        if (e) e->hp = std::min(e->hp, std::clamp(m->health, 0.0f, e->maxHP));
    }
}

void aidLastSurvivor(Enemy& e, int living, float dt) {
    EnemyManagerState& st = enemyManager();
    // A game with one used slot gets no aid, although its living count is also 1.
    if (living == 1 && hookUsedSlotCount() != 1) {
        // Tested before adding, so the total can pass 10 by less than one dt, and the strength
        // levels off at about 10 * 0.025 = 0.25.
        if (st.lastSurvivorAid < kMaxSurvivorAid) st.lastSurvivorAid += dt;
        e.applyStatusEffect(kLastSurvivorEffect, 0.15f, st.lastSurvivorAid * 0.025f);
    } else {
        st.lastSurvivorAid = 0.0f;
    }
}

// Deletes a removed enemy unless a projectile still holds it; the host
// drops its item first.
bool retire(Enemy& e) {
    e.sprite->shader = 3;
    // A held enemy stays listed but hidden, without collisions or updates. Since it is still not
    // present, updateEnemies asks again each frame, and the drop waits until the last hold is
    // released.
    if (e.holdCount > 0) {
        e.sprite->active = false;
        e.collisionFlags = 0;
        e.alive = false;
        return false;
    }
    EnemyManagerState& st = enemyManager();
    if (hookLocalSlot() == 0 && e.dropItem != kNoDropItem && st.spawnItem) {
        // A 9 asks for a random item from 0 to 5; other values are dropped as they are.
        const int item = e.dropItem == 9 ? rand15() % 6 : e.dropItem;
        st.spawnItem(e.getPosition(), item);
    }
    return true;
}

// Reads the fields from the finished enemy, not from the request, so clients get the values it
// really ended up with.
Enemy* announce(Enemy* e, bool reliable) {
    if (!e || !enemyManager().enemySync) return e;
    const GamePacket packet = makeGamePacket(
        enemyRoomId(), EnemySpawnMsg{e->networkId, e->kind, e->getX(), e->getY(), e->affinity});
    if (reliable) {
        for (int slot = 1; slot <= 3; ++slot) sendReliable(slot, packet);
    } else {
        hookSendToPeers(packet);
    }
    return e;
}

}  // namespace

int32_t enemyRoomId() {
    auto& h = worldHooks();
    return h.roomId ? h.roomId() : roomState().roomId.load();
}

// Also clears the factories, both callbacks and the id counter, which initEnemies leaves running.
void EnemyManagerState::reset() { *this = EnemyManagerState{}; }

EnemyManagerState& enemyManager() {
    static EnemyManagerState state;
    return state;
}

std::vector<std::unique_ptr<Enemy>>& enemyList() { return enemyManager().enemies; }

void registerEnemyKind(int kind, EnemyFactory factory) {
    if (kind >= 0 && kind < kEnemyKindCount) enemyManager().factories[static_cast<size_t>(kind)] = factory;
}

void initEnemies() {
    EnemyManagerState& st = enemyManager();
    st.enemies.clear();
    st.createdIds.clear();
    // A caller that wants an unsynced preview must turn this off after initEnemies, not before.
    st.enemySync = true;
    st.lastSurvivorAid = 0.0f;
    installEnemyKinds();

    WorldHooks& h = worldHooks();
    h.spawnEnemy = [](int kind, Vec2 p, int affinity) {
        Enemy* e = spawnEnemy(kind, affinity, p.x, p.y);
        return e ? e->networkId : -1;
    };
    h.enemyAlive = [](int id) {
        const Enemy* e = findEnemy(id);
        // A removed enemy that is still held can be found by id, so being listed is not enough.
        return e && e->present && e->hp > 0.0f;
    };
    h.findEnemy = [](int id) -> LivingThings* { return findEnemy(id); };
    h.setEnemyAttackPoint = [](int id, Vec2 point) {
        if (Enemy* e = findEnemy(id)) {
            e->attackPoint = point;
            e->facingLeft = e->getX() > point.x;
        }
    };
}

// Pointers handed out earlier by findEnemy or the spawn functions dangle after this.
void clearEnemies() {
    enemyManager().enemies.clear();
    WorldHooks& h = worldHooks();
    h.spawnEnemy = nullptr;
    h.enemyAlive = nullptr;
    h.findEnemy = nullptr;
    h.setEnemyAttackPoint = nullptr;
}

Enemy* createEnemy(int kind, int networkId, float x, float y, int affinity) {
    EnemyManagerState& st = enemyManager();
    const EnemyFactory make = kind >= 0 && kind < kEnemyKindCount ? st.factories[static_cast<size_t>(kind)] : nullptr;
    if (!make) {
        std::printf("Enemy kind %d is not available; enemy %d not created\n", kind, networkId);
        return nullptr;
    }
    std::unique_ptr<Enemy> e = make(networkId, x, y, affinity);
    // A body without a pool sprite would be an invisible enemy that still fights.
    if (!e || !e->sprite || e->sprite.isFallback()) {
        std::printf("No sprite left for enemy %d; not created\n", networkId);
        return nullptr;
    }
    e->finishSetup();
    st.createdIds.insert(networkId);
    // The list owns pointers, so the returned address survives the vector's growth and stays valid
    // until the enemy is erased.
    st.enemies.push_back(std::move(e));
    return st.enemies.back().get();
}

Enemy* spawnEnemy(int kind, int affinity, float x, float y) {
    // The id is used up even if creation fails, which leaves a gap instead of a reused number.
    const int id = enemyManager().nextEnemyId++;
    return announce(createEnemy(kind, id, x, y, affinity), false);
}

Enemy* spawnEnemyReliable(int kind, int affinity, float x, float y) {
    const int id = enemyManager().nextEnemyId++;
    return announce(createEnemy(kind, id, x, y, affinity), true);
}

Enemy* findEnemy(int networkId) {
    for (auto& e : enemyManager().enemies)
        if (e->networkId == networkId) return e.get();
    return nullptr;
}

void updateEnemies(float dt) {
    EnemyManagerState& st = enemyManager();
    if (st.enemySync) {
        // Spawns go first so that a sync or kill arriving in the same frame finds its enemy.
        receiveSpawns();
        receiveSyncs();
        receiveKills();
    } else {
        // The lobby's preview is no game: nothing from the network applies.
        drain(PacketType::EnemySpawn);
        drain(PacketType::EnemySync);
        drain(PacketType::EnemyKilled);
    }

    const int living = st.countLivingPlayers ? st.countLivingPlayers() : 0;
    // By index: an update may append (summons), and those run this frame too.
    for (size_t i = 0; i < st.enemies.size();) {
        Enemy* e = st.enemies[i].get();
        if (e->sprite->inUse && e->alive) {
            aidLastSurvivor(*e, living, dt);
            e->update(dt);
        }
        if (!e->present && retire(*e)) {
            // Erasing moves the next enemy into index i, so i must not advance.
            st.enemies.erase(st.enemies.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}
