/*
 * Walks the shared projectile list frame by frame and checks what becomes of entries that are
 * built, held, ended, appended or cleared. Scripted entries let a test choose what an update does,
 * while spawnProjectile covers the real construction. Each updateProjectiles call lowers life,
 * drops what has run out and updates the rest, so an entry ended by its own update lasts until the
 * next call. The list owns its entries: references to them die on removal, and from then on the
 * tests look only at the list, the sprite pool or the objects that were held.
 */
#include <functional>

#include "CastingFixture.h"

namespace {

using ProjectileTest = CastingTest;

constexpr int kUnusedKind = 19;  // no kind is ever built under this number

// A projectile whose per-frame behaviour the test chooses.
class Scripted : public Projectile {
public:
    int updates = 0;
    std::function<void(Scripted&)> onUpdate;
    explicit Scripted(float lifeLeft, bool heroSide = false)
        : Projectile(kUnusedKind, 0, 0, 0, 1, 0, 1, 0) {
        // Must follow the base constructor, which leaves this kind with no life. Without it the
        // first walk would drop the object before any update.
        life = lifeLeft;
        hitsEnemies = heroSide;
    }
    void update(float) override {
        // Counted before the callback runs, so the callback sees 1 on its first call. The test
        // that appends during the walk relies on this.
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
};

// Bypasses spawnProjectile. The returned reference survives growth of the list, since the list
// holds pointers, but not the removal of the entry.
Scripted& add(float life, bool heroSide = false) {
    projectileList().push_back(std::make_unique<Scripted>(life, heroSide));
    return static_cast<Scripted&>(*projectileList().back());
}

// Compare the result with a count taken earlier in the same test; sprites held by other objects
// are counted too.
int spritesInUse() {
    int n = 0;
    for (const auto& s : spritePool()) n += s.inUse;
    return n;
}

TEST_F(ProjectileTest, TheCommonConstruction) {
    Projectile* p = spawnProjectile(kUnusedKind, 3, 12, -7, 3, 4, 2.5f, 99);
    ASSERT_EQ(projectileList().size(), 1u);
    EXPECT_EQ(projectileList().front().get(), p);
    EXPECT_EQ(p->kind, kUnusedKind);
    EXPECT_EQ(p->owner, 3);
    EXPECT_EQ(p->extra, 99);
    EXPECT_EQ(p->power, 2.5f);
    EXPECT_EQ(p->direction, Vec2(3, 4));
    EXPECT_EQ(p->getVelocity(), Vec2(3, 4));  // as spawned, not normalised
    // (3, 4) has length 5, so the heading is (3/5, 4/5).
    EXPECT_FLOAT_EQ(p->heading.x, 0.6f);
    EXPECT_FLOAT_EQ(p->heading.y, 0.8f);
    EXPECT_EQ(p->getPosition(), Vec2(12, -7));
    EXPECT_GE(p->hitList.capacity(), 16u);
    EXPECT_TRUE(p->attached.empty());
    EXPECT_FALSE(p->target);
    EXPECT_FALSE(p->anchor);
    EXPECT_FALSE(p->hitsEnemies);
    EXPECT_FALSE(p->hitsHeroes);
    EXPECT_EQ(p->phase, 0);
    EXPECT_EQ(p->talentLevel, 0);
    EXPECT_EQ(p->isLiving(), false);
    // A kind with nothing built: never seen, never touching, gone next frame.
    EXPECT_FALSE(p->sprite->active);
    EXPECT_EQ(p->collisionFlags, 0);
    EXPECT_LE(p->life, 0.0f);
    EXPECT_EQ(Projectile(kUnusedKind, 0, 0, 0, 0, 0, 0, 0).heading, Vec2(0, 0));  // no direction, no heading
    updateProjectiles(0.02f);
    EXPECT_TRUE(projectileList().empty());
}

TEST_F(ProjectileTest, LifeRunsOutAndTheProjectileGoesWithItsSprite) {
    const int before = spritesInUse();
    Scripted& p = add(0.05f);
    EXPECT_EQ(spritesInUse(), before + 1);
    updateProjectiles(0.02f);
    updateProjectiles(0.02f);
    // Read while p still exists: 0.05 - 0.04 leaves 0.01, and the next step destroys it.
    EXPECT_EQ(p.updates, 2);
    updateProjectiles(0.02f);  // 0.05 - 0.06: gone in this frame
    EXPECT_TRUE(projectileList().empty());
    EXPECT_EQ(spritesInUse(), before);
}

TEST_F(ProjectileTest, AProjectileEndedByItsUpdateIsRemovedNextFrame) {
    Scripted& p = add(5.0f);
    p.onUpdate = [](Scripted& self) { self.end(); };
    updateProjectiles(0.02f);
    ASSERT_EQ(projectileList().size(), 1u);  // still there for this frame's collisions
    EXPECT_LE(p.life, 0.0f);
    updateProjectiles(0.02f);
    EXPECT_TRUE(projectileList().empty());
}

TEST_F(ProjectileTest, AHeldProjectileStaysHiddenAndInertUntilLetGo) {
    // Shorter than a single step, so surviving three steps of 0.02 below proves that life does not
    // run while held. Once let go, one step is enough to remove it.
    Scripted& p = add(0.01f);
    p.sprite->active = true;
    p.collisionFlags = 7;
    p.emitter = spawnEffect(7, {0, 0}, {1, 0}, 0);
    ASSERT_TRUE(p.emitter.valid());
    p.holdCount = 1;
    for (int i = 0; i < 3; ++i) updateProjectiles(0.02f);
    ASSERT_EQ(projectileList().size(), 1u);
    EXPECT_EQ(p.updates, 0);
    EXPECT_FALSE(p.sprite->active);
    EXPECT_EQ(p.collisionFlags, 0);
    EXPECT_FALSE(p.alive);
    // Holding also ends the emitter, which shows as a negative remaining life.
    EXPECT_LT(p.emitter.life(), 0.0f);
    p.holdCount = 0;
    updateProjectiles(0.02f);
    EXPECT_TRUE(projectileList().empty());
}

TEST_F(ProjectileTest, EntriesAppendedDuringTheWalkAreVisitedInTheSameFrame) {
    Scripted& spawner = add(1.0f);
    Scripted* child = nullptr;
    spawner.onUpdate = [&child](Scripted& self) {
        // The check on updates limits this to one child; without it each later frame would add
        // another.
        if (self.updates == 1) child = &add(1.0f);
    };
    updateProjectiles(0.02f);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->updates, 1);
    // The child loses a full step of 0.02 in the frame of its birth. A walk that fixed its length
    // at the start would miss it.
    EXPECT_FLOAT_EQ(child->life, 0.98f);
    // Through the real spawn as well: a kind that ends at once is visited and gone.
    spawner.onUpdate = [](Scripted&) { spawnProjectile(kUnusedKind, 0, 0, 0, 0, 0, 1, 0); };
    updateProjectiles(0.02f);
    // The spawner and its first child. The spawned entry has already been dropped by the walk that
    // met it.
    EXPECT_EQ(projectileList().size(), 2u);
}

TEST_F(ProjectileTest, HeroProjectileAliveFollowsLiveHeroSideProjectiles) {
    Scripted& enemySide = add(1.0f, false);
    updateProjectiles(0.02f);
    EXPECT_FALSE(projectileState().heroProjectileAlive);
    // 0.03 lasts through one step of 0.02 and runs out in the second, so the flag must rise and
    // then fall again.
    add(0.03f, true);
    updateProjectiles(0.02f);
    EXPECT_TRUE(projectileState().heroProjectileAlive);
    updateProjectiles(0.02f);  // the hero-side one runs out
    EXPECT_FALSE(projectileState().heroProjectileAlive);
    EXPECT_EQ(projectileList().size(), 1u);  // only the enemy-side one is left
    EXPECT_EQ(enemySide.updates, 3);
}

TEST_F(ProjectileTest, LinksFindHeroesBySlotAndEnemiesByNetworkId) {
    // Set before makeHeroes, so that the controlled hero is the one in slot 2.
    local = 2;
    makeHeroes(Healer);
    enemies.push_back(std::make_unique<TestEnemy>(10001, 5, 5));
    EXPECT_EQ(ObjectRef::hero(2).get(), controlled.get());  // the local slot is the controlled hero
    EXPECT_EQ(ObjectRef::hero(1).getHero(), &worldHero(1));
    EXPECT_EQ(ObjectRef::hero(4).get(), nullptr);
    EXPECT_EQ(ObjectRef::hero(-1).get(), nullptr);
    EXPECT_EQ(ObjectRef::enemy(10001).get(), enemies[0].get());
    // getHero gives null for an enemy even though get finds it.
    EXPECT_EQ(ObjectRef::enemy(10001).getHero(), nullptr);
    EXPECT_EQ(ObjectRef::enemy(10002).get(), nullptr);  // missing means dead
    EXPECT_EQ(ObjectRef::none().get(), nullptr);
}

TEST_F(ProjectileTest, HoldingCountsOnTheHeldAndEndsWithTheProjectile) {
    enemies.push_back(std::make_unique<TestEnemy>(10001, 5, 5));
    TestEnemy& enemy = *enemies[0];
    Scripted& hook = add(0.05f);
    hook.hold(ObjectRef::enemy(10001));
    hook.hold(ObjectRef::enemy(10001));  // once only
    hook.hold(ObjectRef::hero(1));
    hook.hold(ObjectRef::enemy(10009));  // gone already: not held
    enemy.collisionFlags = 0;  // seized things stop colliding while held
    worldHero(1).collisionFlags = 0;
    // Pushed straight into the list, not through hold, so hero 3's count stays 0. Releasing it
    // must not take the count to -1.
    hook.attached.push_back(ObjectRef::hero(3));  // carried, not counted
    EXPECT_EQ(enemy.holdCount, 1);
    EXPECT_EQ(worldHero(1).holdCount, 1);
    // The enemy, hero 1 and hero 3. The repeated hold and the one on a missing enemy add no entry.
    EXPECT_EQ(hook.attached.size(), 3u);
    hook.release(ObjectRef::hero(1));
    EXPECT_EQ(worldHero(1).holdCount, 0);
    // Release gives back the collision flags that were set to 0 above, not just the count.
    EXPECT_EQ(worldHero(1).collisionFlags, 7);
    hook.release(ObjectRef::hero(3));  // never held: nothing to lower
    EXPECT_EQ(worldHero(3).holdCount, 0);
    EXPECT_EQ(hook.attached, (std::vector<ObjectRef>{ObjectRef::enemy(10001), ObjectRef::hero(3)}));

    // Running out lets go of the seized enemy, so its list may remove it.
    for (int i = 0; i < 3; ++i) updateProjectiles(0.02f);
    EXPECT_TRUE(projectileList().empty());
    EXPECT_EQ(enemy.holdCount, 0);
    EXPECT_EQ(enemy.collisionFlags, 7);
    EXPECT_EQ(worldHero(3).holdCount, 0);
}

TEST_F(ProjectileTest, AnEnemyAttackFollowsItsEnemyAndClientsTurnItToFace) {
    enemies.push_back(std::make_unique<TestEnemy>(10001, 100, 50));
    std::vector<std::pair<int, Vec2>> aims;
    worldHooks().setEnemyAttackPoint = [&aims](int id, Vec2 point) { aims.push_back({id, point}); };
    Projectile* host = spawnProjectile(55, 10001, 0, 0, 3, 4, 1, 0);
    EXPECT_EQ(host->anchor, ObjectRef::enemy(10001));
    EXPECT_TRUE(aims.empty());  // the host's enemy aims by itself
    // From here on this peer is a client, whose enemies have to be turned to face the attack.
    local = 1;
    Projectile* client = spawnProjectile(62, 10001, 0, 0, 3, 4, 1, 0);
    EXPECT_EQ(client->anchor, ObjectRef::enemy(10001));
    ASSERT_EQ(aims.size(), 1u);
    // The enemy stands at (100, 50) and the attack's direction is (3, 4). The aim point is their
    // sum; the spawn position (0, 0) plays no part.
    EXPECT_EQ(aims[0].second, Vec2(103, 54));
    EXPECT_FALSE(spawnProjectile(55, 10002, 0, 0, 3, 4, 1, 0)->anchor);  // no such enemy
    EXPECT_FALSE(spawnProjectile(kUnusedKind, 10001, 0, 0, 3, 4, 1, 0)->anchor);  // not an enemy attack
    // Still one: neither the missing enemy nor the unused kind may send an aim.
    EXPECT_EQ(aims.size(), 1u);
}

TEST_F(ProjectileTest, TheEndOfFlamesGivesItsHeroBack) {
    Human& mage = *controlled;
    // Sets up a hero in the middle of a cast, busy and in an animation that does not loop, so that
    // each part of the reset can be seen.
    mage.busy = true;
    mage.playAnimation(22, false, 0.1f);
    Projectile* flames = spawnProjectile(48, 0, 0, 0, 0, 0, 1, 0);
    flames->anchor = ObjectRef::hero(0);
    flames->end();
    updateProjectiles(0.02f);
    EXPECT_TRUE(projectileList().empty());
    EXPECT_FALSE(mage.busy);
    EXPECT_EQ(mage.sprite->animation, mage.facingLeft ? mage.idleAnimLeft : mage.idleAnimRight);
    EXPECT_TRUE(mage.sprite->loop);
}

TEST_F(ProjectileTest, ClearProjectilesEmptiesTheList) {
    const int before = spritesInUse();
    add(1.0f);
    // A held entry outlasts updateProjectiles, but clearing must remove it as well and return its
    // sprite.
    add(1.0f).holdCount = 3;
    spawnProjectile(kUnusedKind, 0, 0, 0, 0, 0, 0, 0);
    clearProjectiles();
    EXPECT_TRUE(projectileList().empty());
    EXPECT_EQ(spritesInUse(), before);
}

}  // namespace
