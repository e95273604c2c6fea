// The Healer's kinds: healing allies, the chain of heals, the blast, Reverse
// and Innoculate's gifts.

#include "combat/SkillExecutor.h"
#include "engine/Helpers.h"
#include "test_kinds_fixture.h"

namespace {

using HealerKinds = KindsTest;

// Unlike a filter on life, this also returns projectiles that have ended but are still listed, so
// an empty result means they have really left the list.
std::vector<Projectile*> ofKind(int kind) {
    std::vector<Projectile*> out;
    for (auto& p : projectileList())
        if (p->kind == kind) out.push_back(p.get());
    return out;
}

// `targets` and `from` run in parallel: beam i goes from slot from[i] to slot targets[i]. The
// first beam starts at the healer, and each later one starts at the target before it.
struct ChainCase {
    const char* name;
    bool thirdCrippled, controlledCrippled;
    std::vector<int> targets;  // of the beams, in order
    std::vector<int> from;     // the slot each beam starts from
};

TEST_F(HealerKinds, ChainHealHopsToTheNearestLivingHeroEachOnce) {
    // Healer of slot 1 aims at slot 2 (200, 0); the controlled hero (slot 0)
    // stands 200 from it, slot 3 at 100: within the hop range of 300.
    const ChainCase cases[] = {
        {"nearest first, then nobody within reach", false, false, {2, 3}, {1, 2}},
        {"a crippled world hero is skipped", true, false, {2, 0}, {1, 2}},
        {"so is a crippled controlled hero", true, true, {2}, {1}},
    };
    // In the second case the hop leaves slot 2 at (200, 0) and reaches the controlled hero 200
    // away, although the healer at (100, 0) is nearer: the healer is not a target of its own
    // chain.
    for (const auto& c : cases) {
        makeHeroes(Knight);
        worldHero(3).crippled = c.thirdCrippled ? 7 : 0;
        controlled->crippled = c.controlledCrippled ? 7 : 0;
        Projectile* chain = spawnProjectile(29, 1, 200, 0, 0, 0, 1.0f, 2);
        // The chain is spawned directly instead of through a skill, so its healer is set by hand
        // before the update that lays the first beam.
        chain->anchor = ObjectRef::hero(1);
        // A single update makes all the hops, so every beam and burst is there to be checked at
        // once.
        updateProjectiles(0.01f);
        EXPECT_EQ(chain->life, -0.5f) << c.name;  // runs once
        std::vector<Projectile*> beams = ofKind(30);
        // The sizes are asserted, not just expected, because the loop below indexes the beams and
        // bursts by the same i.
        ASSERT_EQ(beams.size(), c.targets.size()) << c.name;
        std::vector<Projectile*> bursts = ofKind(31);
        ASSERT_EQ(bursts.size(), c.targets.size()) << c.name;
        for (size_t i = 0; i < beams.size(); ++i) {
            EXPECT_EQ(beams[i]->target, ObjectRef::hero(c.targets[i])) << c.name << " " << i;
            ASSERT_EQ(beams[i]->attached.size(), 1u) << c.name;
            EXPECT_EQ(beams[i]->attached[0], ObjectRef::hero(c.from[i])) << c.name << " " << i;
            Human* hero = heroOfSlot(c.targets[i]);
            EXPECT_EQ(bursts[i]->getPosition(), hero->getPosition()) << c.name << " " << i;
        }
    }
}

TEST_F(HealerKinds, AHealBeamHealsItsTargetOnceAndOnlyTheLocalHeroTellsThePeers) {
    for (int level : {1, 3}) {
        for (int target : {0, 2}) {  // the controlled hero, then a world hero
            makeHeroes(Healer);
            setTalent(0, TalentChainHeal, level);
            Human* hero = heroOfSlot(target);
            // Low health leaves room for the heal to show. The check below still caps the result
            // at maxHP in case the table's heal is larger than that room.
            hero->setHP(10.0f);
            size_t popups = popupList().size();
            Projectile* beam = executeSkill(40, target, 0, 2.0f, 0, 0, 0, 0, 0);
            ASSERT_NE(beam, nullptr);
            // Without a chain to spawn this beam, its starting hero has to be attached by hand
            // before the update that places the sprite.
            beam->attached.push_back(ObjectRef::hero(1));  // from the hero at (100, 0)
            const float heal = T(TalentAttr::ChainHealBeam + level - 1) * 2.0f;
            updateProjectiles(0.01f);
            EXPECT_FLOAT_EQ(hero->hp, std::min(hero->maxHP, 10.0f + heal));
            // A positive syncDelay is the sign that this peer has a change of health to tell. A
            // world hero is healed here too, but its delay must not be raised.
            EXPECT_EQ(hero->syncDelay > 0.0f, target == local);
            ASSERT_EQ(popupList().size(), popups + 1);
            EXPECT_EQ(popupList().back()->kind, PopupHealing);
            // The top level adds a regeneration, effect 15, whose strength is scaled by the cast's
            // power of 2 just like the heal.
            EXPECT_EQ(hero->effectActive(15), level == 3);
            if (level == 3) {
                EXPECT_FLOAT_EQ(hero->effects[15].magnitude, 2.0f * T(TalentAttr::ChainHealRegenFactor));
            }
            // Laid from the first attached hero to the target, raised by its drift.
            Vec2 mid = (heroOfSlot(1)->getPosition() + hero->getPosition()) * 0.5f;
            EXPECT_TRUE(beam->sprite->active);
            EXPECT_NEAR(beam->sprite->x, mid.x, 1e-3f);
            // 0.15 is the drift of the one 0.01 s step run so far.
            EXPECT_NEAR(beam->sprite->y, mid.y + 0.15f, 1e-3f);
            // Health is put back to 10 so that a second heal would show during the following
            // second, by the end of which the beam must be gone.
            hero->setHP(10.0f);
            for (int i = 0; i < 100; ++i) updateProjectiles(0.01f);
            EXPECT_FLOAT_EQ(hero->hp, 10.0f);  // once only
            EXPECT_TRUE(ofKind(30).empty());
        }
    }
}

TEST_F(HealerKinds, HealBlastHealsTheAimedAllyOnceThenSoothesEveryoneItTouches) {
    setTalent(0, TalentHealBlast, 3);
    Human& aimed = worldHero(2);
    Human& other = worldHero(3);
    aimed.setHP(10.0f);
    // The last argument aims the blast at slot 2, and the touches below are told apart by it.
    Projectile* blast = spawnProjectile(32, 0, 200, 0, 0, 0, 1.0f, 2);
    hitOtherHero(other, *blast);  // not the aimed slot: nothing yet
    EXPECT_EQ(blast->phase, 0);
    EXPECT_FALSE(other.effectActive(14));
    // The aimed hero's touch moves the blast from phase 0 to 1. That touch gives the direct heal
    // and effect 22, while the soothing of effect 14 waits for later touches.
    hitOtherHero(aimed, *blast);
    EXPECT_EQ(blast->phase, 1);
    EXPECT_FLOAT_EQ(aimed.hp, std::min(aimed.maxHP, 10.0f + blast->damage));
    EXPECT_TRUE(aimed.effectActive(22));
    EXPECT_FALSE(aimed.effectActive(14));
    float healed = aimed.hp;
    // In phase 1 the aimed hero is treated like anyone else: it gets the soothing but no second
    // heal.
    hitOtherHero(aimed, *blast);
    hitOtherHero(other, *blast);
    EXPECT_EQ(aimed.hp, healed);
    for (Human* h : {&aimed, &other}) {
        // At 0.2 s the soothing is short, so a hero has to be touched again for it to go on.
        EXPECT_FLOAT_EQ(h->getStatusEffectTime(14), 0.2f);
        EXPECT_FLOAT_EQ(h->effects[14].magnitude, T(TalentAttr::HealBlastHeal + 2));
    }
    // Once it has struck it swells to its full size and turns to its second frame.
    for (int i = 0; i < 100 && blast->sprite->frame == 9; ++i) updateProjectiles(0.01f);
    EXPECT_EQ(blast->sprite->frame, 10);
    // Scale is the radius over 50, so a radius of 100 would be drawn at scale 2.
    EXPECT_FLOAT_EQ(blast->sprite->scaleX, blast->radius / 50.0f);
}

TEST_F(HealerKinds, ReverseTurnsDamageIntoHealingOfALivingAllyOnly) {
    const struct { int level; bool crippled; bool turned, reflects; } cases[] = {
        {1, false, true, false}, {3, false, true, true}, {3, true, false, false},
    };
    for (const auto& c : cases) {
        makeHeroes(Healer);
        setTalent(0, TalentReverse, c.level);
        Human& ally = worldHero(2);
        ally.crippled = c.crippled ? 7 : 0;
        Projectile* reverse = spawnProjectile(33, 0, 200, 0, 0, 0, 1.0f, 2);
        // Spawned directly, Reverse needs its target set before the update, which is when it acts.
        reverse->target = ObjectRef::hero(2);
        updateProjectiles(0.01f);
        // It ends after one update whether or not the ally could be helped.
        EXPECT_EQ(reverse->life, -0.5f);
        EXPECT_EQ(ally.effectActive(42), c.turned) << c.level << c.crippled;
        EXPECT_EQ(ally.effectActive(41), c.reflects) << c.level << c.crippled;
        if (c.turned) {
            EXPECT_FLOAT_EQ(ally.effects[42].magnitude, T(TalentAttr::ReverseMagnitude + c.level - 1));
        }
    }
}

TEST_F(HealerKinds, InnoculateGivesItsGiftsOnFirstContactAndTheTopLevelCloudLingers) {
    // Levels 2 and 3 lie on either side of the lingering, which belongs to the top level.
    for (int level : {2, 3}) {
        makeHeroes(Healer);
        setTalent(0, TalentInnoculate, level);
        const int L = level - 1;
        // Start and aim are the same point, so the cloud has no way to go and one update takes it
        // out of phase 0.
        Projectile* cloud = spawnProjectile(28, 0, 200, 0, 200, 0, 1.0f, 0);
        EXPECT_TRUE(cloud->hitsEnemies && cloud->hitsHeroes);
        hitOtherHero(worldHero(2), *cloud);  // phase 0: nothing
        EXPECT_FALSE(worldHero(2).effectActive(21));
        updateProjectiles(0.01f);
        hitOtherHero(worldHero(2), *cloud);
        EXPECT_FLOAT_EQ(worldHero(2).getStatusEffectTime(21), T(TalentAttr::InnoculateSeconds + L));
        // The table holds a share of damage taken off, while the effect stores a defence value, so
        // the expected number goes through the same conversion.
        EXPECT_FLOAT_EQ(worldHero(2).effects[21].magnitude,
                        reductionToDefence(T(TalentAttr::InnoculateReduction + L)));
        EXPECT_FLOAT_EQ(worldHero(2).effects[32].magnitude, T(TalentAttr::InnoculateHaste + L));
        // The second update ends the first contact: from phase 2 on, the full gifts are no longer
        // handed out.
        updateProjectiles(0.01f);
        ASSERT_EQ(cloud->phase, 2);
        hitOtherHero(worldHero(3), *cloud);  // one who walks in later
        // Latecomers get one second of each gift at level 3. At level 2 they get nothing, which
        // reads as a time of 0.
        EXPECT_EQ(worldHero(3).getStatusEffectTime(21), level == 3 ? 1.0f : 0.0f);
        EXPECT_EQ(worldHero(3).getStatusEffectTime(32), level == 3 ? 1.0f : 0.0f);
        // It grows to its full size on the ground.
        for (int i = 0; i < 30; ++i) updateProjectiles(0.01f);
        EXPECT_FLOAT_EQ(cloud->sprite->scaleX, cloud->radius / 50.0f);
    }
}

}  // namespace
