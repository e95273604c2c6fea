// Hits on heroes: the common hit, the kinds that leave heroes alone, and the
// hero half of the combat pass.

#include <functional>

#include "EnemyShotsFixture.h"

namespace {

using Hits = KindsTest;

// One row of the common hit on a hero who starts with 1000 hit points and a revive bar at 0.5. The
// last two fields are the values expected after a single hit.
struct HeroHitCase {
    const char* name;
    bool local, crippled, pushback;
    float damage;
    float hpAfter;
    float reviveBarAfter;  // of the downed hero the reviver stands over (or of this hero)
};

// With defence 0 the damage passes through unchanged, so 64 leaves 936, while 0.3 is raised to 1
// and leaves 999. A crippled hero counts from 0 and ends there. With pushback its revive bar also
// loses damage / 1500: 0.5 - 64 / 1500 is about 0.457.
TEST_F(Hits, TheCommonHeroHitGoesThroughTheFormulaAndOnlyTheLocalHeroSyncs) {
    const HeroHitCase cases[] = {
        {"local", true, false, true, 64, 936, 0.5f},
        {"another player's", false, false, true, 64, 936, 0.5f},
        {"the minimum of 1", false, false, true, 0.3f, 999, 0.5f},
        {"crippled: from 0", false, true, true, 64, 0, 0.5f - 64 / 1500.0f},
        {"crippled, without pushback", false, true, false, 64, 0, 0.5f},
    };
    for (const auto& c : cases) {
        // New heroes and an empty popup list for each row: a crippled state or a running sync
        // delay left from the row before would change the result, and the test expects exactly one
        // popup per hit.
        makeHeroes(Knight);
        clearDamagePopups();
        initDamagePopups();
        Human& hero = c.local ? *controlled : worldHero(2);
        hero.maxHP = hero.hp = 1000;
        hero.defence = 0;
        if (c.crippled) {
            // Down and being revived: a hit pushes its revive bar back.
            hero.crippled = 7;
            hero.state = HumanReviving;
        }
        hero.reviveBarFill->scaleX = 0.5f;
        Projectile* p = spawnProjectile(5, 4, 0, 0, 0, 0, 0, 0);
        p->damage = c.damage;
        standardHeroHit(hero, *p, c.local, c.pushback);
        EXPECT_FLOAT_EQ(hero.hp, c.hpAfter) << c.name;
        // The local hero's own peer reports its hit points, so a hit on it starts the sync delay.
        // A hit on another player's hero changes the copy here and must leave the delay alone.
        EXPECT_EQ(hero.syncDelay > 0.0f, c.local) << c.name;
        EXPECT_FLOAT_EQ(hero.reviveBarFill->scaleX, c.reviveBarAfter) << c.name;
        ASSERT_EQ(popupList().size(), 1u) << c.name;
        EXPECT_EQ(popupList()[0]->kind, PopupDamageTaken) << c.name;
    }
}

TEST_F(Hits, KindsWithNothingForHeroesLeaveThemAloneButAnotherHeroShowsItsBar) {
    const int kinds[] = {0, 1, 2, 3, 4, 14, 15, 17, 18, 21, 22, 24, 25, 26, 29, 30, 31, 33, 34, 35, 36, 37,
                         38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49, 50, 51, 52, 53, 54, 62, 65, 67, 70, 71,
                         73, 75};
    for (int kind : kinds) {
        makeHeroes(Knight);
        Human& other = worldHero(2);
        // Half of the maximum leaves room both ways, so an unwanted heal would show as well as
        // unwanted damage. At full hit points a heal could go unnoticed.
        for (Human* h : {controlled.get(), &other}) h->hp = h->maxHP * 0.5f;
        // Far from the heroes: the beams strike what lies in their strip as they appear.
        Projectile* p = spawnProjectile(kind, 0, 0, 5000, 1, 0, 1.0f, 2);
        p->damage = 50.0f;
        // Many kinds act in one phase and not in others, so each is tried in three. extra names
        // slot 2 in the first two phases and the local slot in the last, which covers kinds that
        // look at whose slot it holds.
        for (int8_t phase : {0, 1, 2}) {
            p->phase = phase;
            p->extra = phase == 2 ? local : 2;
            hitLocalHero(*controlled, *p);
            hitOtherHero(other, *p);
        }
        for (Human* h : {controlled.get(), &other}) {
            EXPECT_EQ(h->hp, h->maxHP * 0.5f) << kind;
            EXPECT_EQ(h->holdCount, 0) << kind;
            for (int id = 1; id < kStatusEffectCount; ++id) EXPECT_FALSE(h->effectActive(id)) << kind << " " << id;
        }
        // The other hero's bar appears although nothing was dealt to it, for at least 0.4 on its
        // timer, while the controlled hero's bar stays hidden. Leaving a hero alone therefore does
        // not mean that hitOtherHero has no visible result.
        EXPECT_TRUE(other.hpBarBack->active) << kind;
        EXPECT_GE(other.hpBarTimer, 0.4f) << kind;
        EXPECT_FALSE(controlled->hpBarBack->active) << kind;
    }
}

// One way of changing the projectile or the heroes before the pass, and which of the three heroes
// in reach should then receive the area's effect.
struct PassCase {
    const char* name;
    std::function<void(Projectile&)> change;
    bool controlledHit, slot1Hit, slot2Hit;
};

TEST_F(Hits, ThePassHandsProjectilesToVisibleLivingHeroesItMayHit) {
    // A regeneration area at the controlled hero (slot 0) reaching slots 1 and 2.
    const PassCase cases[] = {
        {"all in reach", [](Projectile&) {}, true, true, true},
        {"not for the local hero, still for the others", [](Projectile& p) { p.hitsHeroes = false; },
         false, true, true},
        {"crippled heroes", [this](Projectile&) { controlled->crippled = worldHero(1).crippled = 7; },
         false, false, true},
        {"heroes projectiles cannot hit",
         [this](Projectile&) { controlled->collisionFlags = worldHero(2).collisionFlags = 5; },
         false, true, false},
        {"a hidden hero", [this](Projectile&) { worldHero(2).sprite->active = false; }, true, true, false},
        {"an ended projectile", [](Projectile& p) { p.life = -0.5f; }, false, false, false},
        {"a projectile that touches nothing", [](Projectile& p) { p.collisionFlags = 4; },
         false, false, false},
    };
    for (const auto& c : cases) {
        // The changes look up their heroes when they are called, not when the table is built, so
        // they reach the ones made here for the row.
        makeHeroes(Knight);
        Projectile* area = spawnProjectile(76, 0, 0, 0, 0, 0, 1.0f, 0);
        updateProjectiles(0.01f);  // its second pass is the one that gives
        // The change comes after the update and directly before the pass. The pass itself must
        // therefore turn away the projectile whose life was set to -0.5; it cannot count on an
        // update having removed it.
        c.change(*area);
        checkCombatCollisions();
        EXPECT_EQ(controlled->effectActive(53), c.controlledHit) << c.name;
        EXPECT_EQ(worldHero(1).effectActive(53), c.slot1Hit) << c.name;
        EXPECT_EQ(worldHero(2).effectActive(53), c.slot2Hit) << c.name;
        EXPECT_FALSE(worldHero(0).effectActive(53)) << c.name;  // the local slot's hidden copy
        EXPECT_FALSE(worldHero(3).effectActive(53)) << c.name;  // 300 away: out of reach
    }
}

// --- Hits on enemies ----------------------------------------------------------------

using EnemyHits = EnemyShotsTest;

// A basic-attack shot of the given damage 10 units left of the enemy.
Projectile* shotAt(const Enemy& e, float damage, int kind = 1, int owner = 0) {
    // The shot flies to the right, so a push away from it has a positive x. Its damage is set
    // after spawning, which replaces whatever the kind and the power gave it.
    Projectile* p = spawnProjectile(kind, owner, e.getX() - 10, e.getY(), 1, 0, 1.0f, 0);
    p->damage = damage;
    return p;
}

// The immune popup is a single picture instead of digits. The size is tested first so that
// digits[0] exists, then its sprite before it is read; the sheet's width tells the picture from an
// ordinary one-digit number with the same frame.
bool showsImmune(const PopupDmg& popup) {
    return popup.digits.size() == 1 && popup.digits[0]->sprite && popup.digits[0]->sprite->frame == 5 &&
           popup.digits[0]->sprite->frameWidth == 256;
}

// Black is hurt below 50, white above it, neither at exactly 50, and neutral at any value. The
// side is judged before the hit moves the bar: at 49.5 a white enemy is immune even though the
// same hit lifts the bar to 50.5. Hits on black lower the bar by 1, hits on white or neutral raise
// it by 1.
TEST_F(EnemyHits, OnlyHitsOnTheBarsSideHurtAColouredEnemyAndEveryBasicHitMovesTheHostsBar) {
    const struct {
        float bar;
        int affinity;
        bool hurt;
        float barAfter;
    } cases[] = {
        {49.5f, AffinityBlack, true, 48.5f},  {49.5f, AffinityWhite, false, 50.5f},
        {49.5f, AffinityNeutral, true, 50.5f}, {50.0f, AffinityBlack, false, 49.0f},
        {50.0f, AffinityWhite, false, 51.0f},  {50.0f, AffinityNeutral, true, 51.0f},
        {50.5f, AffinityBlack, false, 49.5f},  {50.5f, AffinityWhite, true, 51.5f},
        {50.5f, AffinityNeutral, true, 51.5f},
    };
    for (const auto& c : cases) {
        projectileState().reset();
        enemyManager().enemies.clear();
        clearDamagePopups();
        initDamagePopups();
        balance = c.bar;
        balanceSyncs = 0;
        Enemy& e = enemy(100, 0, c.affinity);
        Projectile* p = shotAt(e, 100.0f);
        hitEnemy(e, *p);
        const std::string name = std::to_string(c.bar) + " affinity " + std::to_string(c.affinity);
        EXPECT_FLOAT_EQ(e.hp, c.hurt ? 900.0f : 1000.0f) << name;
        ASSERT_EQ(popupList().size(), 1u) << name;
        EXPECT_EQ(showsImmune(*popupList()[0]), !c.hurt) << name;
        EXPECT_FLOAT_EQ(balance, c.barAfter) << name;
        EXPECT_EQ(balanceSyncs, 1) << name;
        EXPECT_EQ(e.knockBack, Vec2(20, 0)) << name;  // pushed either way
        EXPECT_EQ(e.state, EnemyHurt) << name;
        // An immune enemy still uses up the shot, so it does not fly on to whoever stands behind.
        EXPECT_LE(p->life, 0.0f) << name;
    }
}

TEST_F(EnemyHits, ClientsAndTheTutorialLeaveTheBarWhereItIs) {
    for (bool tutorial : {false, true}) {
        // The first round is a client, slot 1, outside the tutorial; the second is the host, slot
        // 0, inside it. The bar must stay at 50 in both, but for different reasons, which the sync
        // count tells apart.
        local = tutorial ? 0 : 1;
        worldHooks().tutorialActive = [tutorial] { return tutorial; };
        int counted = 0;
        worldHooks().tutorialHit = [&] { ++counted; };
        balance = 50.0f;
        balanceSyncs = 0;
        Enemy& e = enemy(100, 0);
        // Two hits with different kinds land, and the tutorial counts one: kind 0 counts, kind 2
        // does not. On the client neither is counted.
        hitEnemy(e, *shotAt(e, 10.0f, 0));  // the Knight's swing
        hitEnemy(e, *shotAt(e, 10.0f, 2));
        EXPECT_FLOAT_EQ(balance, 50.0f) << tutorial;
        EXPECT_EQ(balanceSyncs > 0, tutorial) << tutorial;  // the host still sends its value
        EXPECT_EQ(counted, tutorial ? 1 : 0) << tutorial;   // the Knight's hits only
    }
}

TEST_F(EnemyHits, TheTailShowsTheBarAndKillsAtZeroButTimedObjectsIgnoreEverything) {
    transport().pendingSends.clear();
    Enemy& slime = enemy(100, 0);
    // 80 damage against 50 hit points must stop at 0 and not at -30, and the bar's fill shrinks to
    // 0 with it.
    slime.hp = 50;
    hitEnemy(slime, *shotAt(slime, 80.0f));
    EXPECT_TRUE(slime.hpBarBack->active);
    EXPECT_TRUE(slime.hpBarFill->active);
    EXPECT_GE(slime.hpBarTimer, 0.4f);
    EXPECT_FLOAT_EQ(slime.hpBarFill->scaleX, 0.0f);
    EXPECT_EQ(slime.hp, 0.0f);
    // The death is queued with a delay of 0.2 and not sent at once, so the test decodes it from
    // the queue. The queue is shared, which is why it is emptied before and after this test.
    ASSERT_EQ(transport().pendingSends.size(), 1u);
    auto killed = decodeEnemyKilled(transport().pendingSends.front().packet);
    ASSERT_TRUE(killed);
    EXPECT_EQ(killed->enemyId, slime.networkId);
    EXPECT_FLOAT_EQ(transport().pendingSends.front().timer, 0.2f);

    for (int kind : {EnemyLargeTimedObject, EnemySmallTimedObject}) {
        Enemy& object = enemy(300, 0, AffinityNeutral, kind);
        // With a single hit point left, any damage that got through would kill the object and add
        // a second packet to the queue. The count is checked again after the loop for that reason.
        object.hp = 1;
        for (int k : {0, 1, 24, 35, 38}) {
            Projectile* p = shotAt(object, 500.0f, k);
            // Some of these kinds, such as 24, hurt nothing in phase 0. Phase 1 makes sure that
            // the object ignores a hit and not that the projectile had none to give.
            p->phase = 1;
            hitEnemy(object, *p);
        }
        EXPECT_EQ(object.hp, 1.0f) << kind;
        EXPECT_FALSE(object.hpBarBack->active) << kind;
    }
    EXPECT_EQ(transport().pendingSends.size(), 1u);
    transport().pendingSends.clear();
}

// The heal equals the damage really dealt: 100 on a neutral enemy takes the hero from 500 to 600,
// while an immune black one gives nothing. The owner number decides who is healed, and those past
// the hero slots, 4 and 10000, belong to nobody who could be.
TEST_F(EnemyHits, TheVampiricHealGivesAPlayersHeroWhatItsBasicHitsDeal) {
    const struct {
        const char* name;
        int owner;
        int affinity;
        float healed;
    } cases[] = {
        {"the local hero", 0, AffinityNeutral, 100},
        {"another player's hero", 2, AffinityNeutral, 100},
        {"nothing dealt, nothing healed", 0, AffinityBlack, 0},  // the bar stands at 50
        {"a trap's shot heals nobody", 4, AffinityNeutral, 0},
        {"an enemy's shot heals nobody", 10000, AffinityNeutral, 0},
    };
    for (const auto& c : cases) {
        makeHeroes(Knight);
        for (Human* h : {controlled.get(), &worldHero(2)}) {
            h->maxHP = 1000;
            h->hp = 500;
            // Both heroes carry the effect in every row, so a missing heal cannot be put down to a
            // missing effect.
            h->applyStatusEffect(54, 5.0f, 1.0f);
        }
        Enemy& e = enemy(100, 0, c.affinity);
        hitEnemy(e, *shotAt(e, 100.0f, 1, c.owner));
        Human& hero = c.owner == 2 ? worldHero(2) : *controlled;
        EXPECT_FLOAT_EQ(hero.hp, 500 + c.healed) << c.name;
    }
}

// The push runs from the blast's centre to the enemy with a fixed strength: 20 units to the right
// gives (1, 0) x 1000. At distance 0 there is no direction to scale, so the push must stay zero,
// while damage and stun still apply.
TEST_F(EnemyHits, ABlastThrowsEnemiesFromItsCentreAndNoneRightOnIt) {
    const struct { float distance; Vec2 knockBack; } cases[] = {{20, {1000, 0}}, {0, {0, 0}}};
    for (const auto& c : cases) {
        Enemy& e = enemy(100, 0);
        Projectile* blast = spawnProjectile(35, 0, 100 - c.distance, 0, 0, 0, 1.0f, 0);
        blast->damage = 10;
        blast->life = 1;
        hitEnemy(e, *blast);
        EXPECT_EQ(e.knockBack, c.knockBack) << c.distance;
        EXPECT_EQ(blast->phase, 2) << c.distance;
        EXPECT_TRUE(e.isStunned()) << c.distance;
        EXPECT_FLOAT_EQ(e.hp, 990.0f) << c.distance;
    }
}

TEST_F(EnemyHits, AChainNovaHopsToTheNearestLivingEnemyWithinReach) {
    Enemy& first = enemy(0, 0);
    Enemy& far = enemy(300, 0);
    // The farther enemy is made first, so taking the first match would pick 300 instead of 200.
    // The dead one at 100 would win on distance alone, which shows that dead enemies are left out
    // before distances are compared.
    Enemy& nearer = enemy(200, 0);
    Enemy& dead = enemy(100, 0);
    dead.state = EnemyDead;
    enemy(351, 0);  // out of reach
    Projectile* nova = spawnProjectile(42, 0, 0, 0, 1, 0, 1.0f, 2);
    nova->life = 1;
    nova->damage = 40;
    hitEnemy(first, *nova);
    EXPECT_FLOAT_EQ(first.hp, 960.0f);
    EXPECT_LE(nova->life, 0.0f);
    ASSERT_EQ(kinds(), (std::vector<int>{42, 43, 42}));  // the burst, then the hop
    Projectile* hop = nth(2);
    EXPECT_EQ(hop->target, ObjectRef::enemy(nearer.networkId));
    // The count of hops left goes down by one with each hop, from 2 to 1 here. This is what brings
    // the chain to an end, as the last part of the test shows with a count of 0.
    EXPECT_EQ(hop->extra, 1);
    EXPECT_EQ(hop->owner, 0);

    // A hop acts on its own target only.
    hop->life = 1;
    hop->damage = 40;
    hitEnemy(far, *hop);
    EXPECT_FLOAT_EQ(far.hp, 1000.0f);
    EXPECT_GT(hop->life, 0.0f);

    // Without hops left it only bursts.
    Projectile* last = spawnProjectile(42, 0, 0, 0, 1, 0, 1.0f, 0);
    last->life = 1;
    last->extra = 0;
    hitEnemy(first, *last);
    EXPECT_EQ(kinds(), (std::vector<int>{42, 43, 42, 42, 43}));
}

// The chain is remembered in the hop's attached list, which already holds the enemy just hit. The
// next target is about 424 away, farther than the 351 that was out of reach for the nova, and the
// nearer timed object is passed over.
TEST_F(EnemyHits, FlamesHopOnceAlongAChainThatNeverReturns) {
    Enemy& a = enemy(0, 0);
    Enemy& b = enemy(300, 300);
    enemy(100, 0, AffinityNeutral, EnemyLargeTimedObject);  // never a hop's target
    Projectile* flame = spawnProjectile(49, 0, 0, 0, 1, 0, 1.0f, 3);
    flame->life = 1;
    flame->talentLevel = 2;
    hitEnemy(a, *flame);
    ASSERT_EQ(kinds(), (std::vector<int>{49, 49}));
    Projectile* hop = nth(1);
    EXPECT_EQ(hop->direction, b.getPosition() - a.getPosition());
    EXPECT_EQ(hop->extra, 2);
    EXPECT_EQ(hop->attached, std::vector<ObjectRef>{ObjectRef::enemy(a.networkId)});
    hop->life = 1;
    float before = a.hp;
    hitEnemy(a, *hop);  // an enemy of the chain is passed through
    EXPECT_EQ(a.hp, before);
    // The hop must outlive its touch with an enemy of its chain. If that touch used it up, it
    // would end on the enemy it starts from and not reach the next.
    EXPECT_GT(hop->life, 0.0f);
}

TEST_F(EnemyHits, HeroSkillRowsActOnceOrPerPhaseAsTheirKindSays) {
    const struct {
        int kind;
        int8_t phase;
        int level;
        // 2 means that every touch hurts, 1 that the kind hurts an enemy once, and 0 that it deals
        // no damage in that phase. Kind 41 changes from the first to the second at level 2, where
        // it also stops ending on its first hit.
        int hurtTimes;   // of two touches
        int effect;      // an effect it leaves, 0 none
        bool ends;
    } cases[] = {
        {24, 0, 0, 0, 0, false}, {24, 1, 0, 2, 1, false},
        {25, 0, 0, 0, 23, false},
        {28, 1, 0, 0, 5, false},
        {31, 0, 0, 0, 0, false}, {31, 1, 0, 2, 0, false}, {34, 1, 0, 2, 0, false},
        {36, 0, 0, 0, 4, false},
        {37, 0, 0, 1, 0, false}, {37, 0, 2, 1, 18, false},
        {38, 0, 0, 2, 0, true}, {38, 0, 2, 2, 26, true},
        {41, 0, 0, 2, 1, true}, {41, 0, 2, 1, 1, false},
        {43, 0, 0, 0, 0, false}, {43, 1, 0, 2, 25, false},
        {44, 0, 0, 0, 25, false},
        {46, 0, 0, 0, 3, false},
        {49, 0, 0, 2, 0, true},
        {61, 1, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        projectileState().reset();
        enemyManager().enemies.clear();
        Enemy& e = enemy(100, 0);
        Projectile* p = spawnProjectile(c.kind, 0, 90, 0, 1, 0, 1.0f, 0);
        p->life = 2;
        p->phase = c.phase;
        p->talentLevel = c.level;
        p->damage = 10;
        hitEnemy(e, *p);
        if (!c.ends) hitEnemy(e, *p);  // an ended one takes part in no further pass
        const std::string name = "kind " + std::to_string(c.kind) + " phase " + std::to_string(c.phase) +
                                 " level " + std::to_string(c.level);
        // A kind that ends is given one touch, so its two possible hits count as one: kind 38
        // leaves 990 and kind 34, which stays, leaves 980.
        EXPECT_FLOAT_EQ(e.hp, 1000.0f - 10.0f * (c.ends ? std::min(c.hurtTimes, 1) : c.hurtTimes)) << name;
        // Rows with effect 0 are not checked for effects at all, so they do not prove that none
        // was left.
        if (c.effect) {
            EXPECT_TRUE(e.effectActive(c.effect)) << name;
        }
        EXPECT_EQ(p->life <= 0.0f, c.ends) << name;
        EXPECT_TRUE(e.hpBarBack->active) << name;
        if (c.kind == 61) {
            EXPECT_EQ(p->target, ObjectRef::enemy(e.networkId));
        }
    }
}

TEST_F(EnemyHits, HookAndRushSeizeWhatTheyHitAndLetGoWhenTheyEnd) {
    Enemy& a = enemy(100, 0);
    Enemy& b = enemy(110, 0);
    Projectile* hook = spawnProjectile(23, 0, 100, 0, 1, 0, 1.0f, 0);
    hook->phase = 1;
    hitEnemy(a, *hook);
    hitEnemy(b, *hook);  // below the top level one catch is all
    EXPECT_EQ(a.holdCount, 1);
    // A seized enemy also loses its collision flags while it is held. Whoever lets it go must put
    // back both the flags and the hold count, or it could be left stuck or out of reach of hits.
    EXPECT_EQ(a.collisionFlags, 0);
    EXPECT_EQ(b.holdCount, 0);
    EXPECT_EQ(b.hp, 1000.0f);

    Projectile* rush = spawnProjectile(26, 0, 110, 0, 1, 0, 1.0f, 0);
    rush->damage = 10;
    hitEnemy(b, *rush);
    hitEnemy(b, *rush);
    EXPECT_FLOAT_EQ(b.hp, 990.0f);  // once per enemy
    EXPECT_EQ(b.holdCount, 1);
    EXPECT_TRUE(b.isStunned());

    // The remaining life of 0.005 is shorter than the step of 0.01, so both projectiles end within
    // this one update. The release has to happen there, since no further hit follows that could do
    // it.
    hook->life = rush->life = 0.005f;
    updateProjectiles(0.01f);
    for (Enemy* e : {&a, &b}) {
        EXPECT_EQ(e->holdCount, 0);
        EXPECT_EQ(e->collisionFlags, 7);
    }
}

}  // namespace
