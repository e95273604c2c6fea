/*
 * Casts skills by number and checks what each leaves behind: the projectiles in spawn order, the
 * essence bar, hero states, sounds and packets. A test builds a record with castOf, passes it
 * through run, then reads the projectile list with kinds() and nth(). The list, the bar, the local
 * slot and the recorded sounds are shared state that builds up over several casts, so loops reset
 * what they compare. The enemy and turret tests at the end use another fixture and hand
 * executeSkill separate arguments instead of a record.
 */
#include <cmath>

#include "CastingFixture.h"
#include "EnemyShotsFixture.h"
#include "combat/SkillExecutor.h"
#include "engine/Helpers.h"

namespace {

using ExecutorTest = CastingTest;

// Hands back what the executor returns. Where a skill spawns several projectiles, the tests below
// expect the first of them, and null where it has no entry, so a test that wants the later ones
// has to take them from the list with nth().
Projectile* run(const CastRecord& r) { return executeSkill(r); }

// The expected kinds stand in spawn order, with the bar marker (52 or 53) last where there is one.
// Skill 39 shows how the target changes the branch: on hero 0 itself it gives 29 and 53, while on
// hero 2 the pieces 30 and 31 come between them.
TEST_F(ExecutorTest, EachBranchSpawnsItsKindsInOrder) {
    const struct {
        int skill, caster, target;
        std::vector<int> kinds;
    } cases[] = {
        {0, 0, 0, {0, 0}},
        {1, 0, 0, {1}},
        {2, 0, 0, {2}},
        {3, 0, 0, {3}},
        {4, 0, 0, {4}},
        {34, 0, 0, {23, 53}},
        {35, 0, 0, {24, 53}},
        {36, 0, 0, {26, 52}},
        {38, 0, 0, {28, 52}},
        {39, 0, 0, {29, 53}},          // on the healer itself
        {39, 0, 2, {29, 30, 31, 53}},  // on an ally: the healer heals itself too
        {40, 0, 2, {30}},
        {41, 0, 0, {31}},
        {42, 0, 2, {32, 52}},
        {43, 0, 2, {33, 53}},
        {44, 0, 0, {34}},
        {45, 0, 0, {35, 53}},
        {46, 0, 0, {36}},
        {47, 0, 0, {37, 53}},
        {48, 0, 0, {38, 52}},
        {49, 0, 0, {39, 52}},
        {50, 0, 0, {40, 52}},
        {51, 0, 0, {}},  // no Shield to release
        {52, 0, 0, {42, 52}},
        {53, 0, 0, {43}},
        {54, 0, 0, {45, 53}},
        {55, 0, 0, {46}},
        {56, 0, 0, {47}},
        {57, 0, 2, {48, 53}},  // on the hero of targetId
        {57, 0, 7, {}},        // none there: only the bar moves
        {58, 0, 0, {49}},
        {83, 3, 0, {75}},
        {88, 0, 0, {76}},
        {43, 0, 7, {53}},  // no hero outside 0..3: only the bar and its marker
        {88, 9, 9, {}},
    };
    for (const auto& c : cases) {
        // Without the reset, kinds() would also list what earlier rows spawned. Row 51 depends on
        // it most: it expects an empty list straight after row 50 has spawned two projectiles.
        // Hero states and the bar carry over from row to row, so no row may rely on them.
        projectileState().reset();
        run(castOf(c.skill, c.caster, c.target, {10, 20}, {30, 40}));
        EXPECT_EQ(kinds(), c.kinds) << "skill " << c.skill << " target " << c.target;
    }
}

TEST_F(ExecutorTest, SkillsWithoutAnEntryDoNothing) {
    // The numbers lie outside the table on both sides and in its gaps: 59, 64, 84 and 90 each
    // follow directly on a skill that does have an entry. Nothing is reset between them, because
    // one that spawned or moved anything would fail its own checks at once.
    for (int skill : {-1, 18, 19, 20, 21, 22, 59, 64, 84, 90, 1000}) {
        Projectile* p = run(castOf(skill, 0, 0, {10, 20}, {30, 40}));
        EXPECT_EQ(p, nullptr) << skill;
        EXPECT_TRUE(projectileList().empty()) << skill;
        EXPECT_EQ(balance, 50.0f) << skill;
        EXPECT_EQ(controlled->state, HumanIdle) << skill;
    }
    EXPECT_TRUE(audio->plays.empty());
}

// The sign of the move picks the marker: a skill that lowers the bar raises 53, one that lifts it
// raises 52. Skill 34 takes the bar from 50 to 34 under marker 53, and skill 36 takes it to 66
// under marker 52.
TEST_F(ExecutorTest, HeroSkillsMoveTheBarAndRaiseTheirMarkerOverTheCaster) {
    const struct {
        int skill;
        float essence;
        int marker;
    } cases[] = {{34, -16, 53}, {35, -20, 53}, {36, 16, 52}, {37, 20, 52},
                 {38, 18, 52},  {39, -16, 53}, {42, 18, 52}, {43, -20, 53}};
    // Slot 0 is the controlled hero and slot 2 a world hero, so a marker that was hung on the
    // controlled hero whoever cast would fail in the second round. Caster and target are the same,
    // which keeps skill 39 in its shorter branch.
    for (int caster : {0, 2}) {
        for (const auto& c : cases) {
            projectileState().reset();
            // Resetting the projectiles is not enough here: the executor adds to the bar, so
            // without a fresh 50 the moves of earlier rows would pile up and no row would match
            // its own value.
            balance = 50;
            run(castOf(c.skill, caster, caster, {10, 20}, {30, 40}));
            EXPECT_EQ(balance, 50 + c.essence) << c.skill;
            EXPECT_EQ(skillEssence(c.skill), c.essence);
            ASSERT_FALSE(projectileList().empty());
            const Projectile& marker = *projectileList().back();
            EXPECT_EQ(marker.kind, c.marker) << c.skill;
            EXPECT_EQ(marker.anchor, ObjectRef::hero(caster)) << c.skill;
            EXPECT_EQ(marker.power, 0.0f);
        }
    }
    // Skills outside the table answer 0 rather than fail. 40 and 41 spawn the same kinds, 30 and
    // 31, that skill 39 adds for an ally, and cost nothing by themselves.
    for (int skill : {0, 40, 41, 44, 60, 83, 85}) EXPECT_EQ(skillEssence(skill), 0.0f) << skill;
}

TEST_F(ExecutorTest, TheHostSendsItsBarMoveAndAClientOnlyMovesItsCopy) {
    balance = 10;
    run(castOf(34, 0, 0));
    EXPECT_EQ(balanceSyncs, 1);
    // The slot is changed before the heroes are made again, so that the controlled hero stands for
    // slot 2 and this peer is no longer the host. The sync count then has to stay at 1, although
    // the local bar goes from -6 to -22.
    local = 2;
    makeHeroes(Knight);
    run(castOf(34, 2, 2));
    EXPECT_EQ(balanceSyncs, 1);
    EXPECT_EQ(balance, 10 - 32);  // the bar clamps; the executor only adds
}

// An aim to the right turns the hero right; a negative or zero x turns it left, as the row with dx
// 0 shows. Skills 2 and 3 share one sound, so plays are compared with the count before the cast
// and not with 1.
TEST_F(ExecutorTest, BasicAttacksSwingTheTargetHeroAndFaceTheAim) {
    const struct {
        int skill;
        float dx;
        bool left;
        SoundId sound;
    } cases[] = {{0, 5, false, SoundId::KnightBasicAttack},  {1, 0, true, SoundId::HealerBasicAttack},
                 {2, -3, true, SoundId::GunnerBasicAttack},  {3, 1, false, SoundId::GunnerBasicAttack},
                 {4, -1, true, SoundId::MageBasicAttack}};
    for (const auto& c : cases) {
        Human& hero = worldHero(1);
        hero.setState(HumanIdle);
        // The hero starts out facing the wrong way and idle, so both the turn and the attacking
        // state must come from this cast and not from the row before.
        hero.facingLeft = !c.left;
        int before = plays(c.sound);
        run(castOf(c.skill, 1, 1, {100, 0}, {c.dx, 1}));
        EXPECT_EQ(hero.state, HumanAttacking) << c.skill;
        EXPECT_EQ(hero.facingLeft, c.left) << c.skill;
        EXPECT_EQ(plays(c.sound), before + 1) << c.skill;
    }
}

TEST_F(ExecutorTest, TheKnightsSwingIsOneHiddenHitAndOneShownPicture) {
    Projectile* hit = run(castOf(0, 0, 0, {100, 50}, {0, -4}));
    ASSERT_EQ(projectileList().size(), 2u);
    Projectile* shown = nth(1);
    EXPECT_EQ(hit, nth(0));
    EXPECT_FALSE(hit->sprite->active);
    // The picture has no collision flags, so one swing cannot strike twice: the hidden projectile
    // does the hitting and the shown one the drawing.
    EXPECT_EQ(shown->collisionFlags, 0);
    // 15 units along the aim from the hero, at its drawn centre.
    EXPECT_EQ(hit->getPosition(), Vec2(100, 50 - 15 + 28));
    EXPECT_EQ(shown->getPosition(), hit->getPosition());
    // The offset uses the unit vector of the aim while the direction keeps its full length. For an
    // aim of (0, -4) the hero's y of 50 becomes 50 - 15 + 28 = 63, and the direction stays (0,
    // -4).
    EXPECT_EQ(hit->direction, Vec2(0, -4));
}

// Damage is the cast's power times the factor of the target hero's class: 2 x 3 = 6 for the Gunner
// and 2 x 7 = 14 for the Healer. The caster is 0 both times, so the difference can come from the
// target alone.
TEST_F(ExecutorTest, TheGunnersShotTakesTheDamageFactorOfItsHerosClass) {
    talentAttributes().values[TalentAttr::ClassBasicDamage + Gunner] = 3.0f;
    talentAttributes().values[TalentAttr::ClassBasicDamage + Healer] = 7.0f;
    Projectile* shot = run(castOf(2, 0, 2, {0, 0}, {1, 0}, 2.0f));  // world hero 2 is a Gunner
    EXPECT_EQ(shot->damage, 6.0f);
    shot = run(castOf(2, 0, 1, {0, 0}, {1, 0}, 2.0f));  // and hero 1 a Healer
    EXPECT_EQ(shot->damage, 14.0f);
    // The talent attributes are shared by all tests and must be put back. The checks above are
    // EXPECTs, which let the test run on after a failure, so this line is still reached.
    talentAttributes() = TalentAttributes{};
}

TEST_F(ExecutorTest, KnightSkillsLinkTheirCaster) {
    Projectile* hook = run(castOf(34, 2, 2, {200, 0}, {-1, 0}, 1.5f));
    EXPECT_EQ(hook->anchor, ObjectRef::hero(2));
    EXPECT_EQ(hook->owner, 2);
    EXPECT_EQ(hook->extra, 2);
    EXPECT_EQ(hook->power, 1.5f);
    EXPECT_EQ(hook->direction, Vec2(-1, 0));
    EXPECT_EQ(plays(SoundId::KnightHook), 1);
    Projectile* rush = run(castOf(36, 0, 0, {0, 0}, {1, 0}));
    EXPECT_EQ(rush->anchor, ObjectRef::hero(0));
    // A reference to the local slot has to resolve to the controlled hero itself and not to the
    // hero kept in the world for that slot.
    EXPECT_EQ(rush->anchor.get(), controlled.get());
    EXPECT_EQ(plays(SoundId::KnightDash), 1);
}

TEST_F(ExecutorTest, ProtectGivesEveryShownLivingHeroOneAura) {
    local = 1;
    makeHeroes(Knight);
    worldHero(3).cripple();
    run(castOf(37, 2, 2, {200, 0}, {0, 0}));
    std::vector<int> slots;
    // Each aura names two heroes: the anchor is the caster, slot 2 throughout, while extra is the
    // slot of the hero it covers and stands on. The order of the auras is compared as well, so the
    // controlled hero in slot 1 must come before slot 0.
    for (auto& p : projectileList())
        if (p->kind == 27) {
            slots.push_back(p->extra);
            EXPECT_EQ(p->anchor, ObjectRef::hero(2));
            EXPECT_EQ(p->getPosition(), heroOfSlot(p->extra)->getPosition());
        }
    // The controlled hero first, then the shown world heroes (1 is hidden, 3 down).
    EXPECT_EQ(slots, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(plays(SoundId::KnightProtect), 1);
}

TEST_F(ExecutorTest, ChainHealOnAnAllyHealsTheHealerThroughABeamAndABurst) {
    // The healer is moved off the cast point (0, 0), so that a burst placed at the cast point
    // instead of at the healer would be noticed.
    controlled->sprite->x = 30;
    controlled->sprite->y = 40;
    Projectile* chain = run(castOf(39, 0, 2, {0, 0}, {0, 0}, 2.0f));
    ASSERT_EQ(kinds(), (std::vector<int>{29, 30, 31, 53}));
    EXPECT_EQ(chain, nth(0));
    EXPECT_EQ(chain->getPosition(), worldHero(2).getPosition());
    EXPECT_EQ(chain->anchor, ObjectRef::hero(0));
    EXPECT_EQ(chain->extra, 2);
    Projectile* beam = nth(1);
    EXPECT_EQ(beam->target, ObjectRef::hero(0));
    EXPECT_EQ(beam->power, 2.0f);
    EXPECT_EQ(nth(2)->getPosition(), Vec2(30, 40));  // the burst at the healer
    EXPECT_EQ(plays(SoundId::HealerShadowWaveHeal), 1);
    // A beam alone returns itself, for the chain to link it.
    Projectile* alone = run(castOf(40, 0, 3));
    EXPECT_EQ(alone->kind, 30);
    EXPECT_EQ(alone->target.get(), &worldHero(3));
}

TEST_F(ExecutorTest, HealerSkillsOnAnAlly) {
    Projectile* blast = run(castOf(42, 0, 3, {5, 5}, {0, 0}));
    EXPECT_EQ(blast->getPosition(), worldHero(3).getPosition());
    EXPECT_EQ(plays(SoundId::HealerHealingBurst), 1);
    Projectile* reverse = run(castOf(43, 0, 3));
    EXPECT_EQ(reverse->target, ObjectRef::hero(3));
    EXPECT_EQ(reverse->getPosition(), worldHero(3).getPosition());
    EXPECT_EQ(plays(SoundId::HealerReverseDamage), 1);
    Projectile* innoculate = run(castOf(38, 0, 0, {70, 80}, {1, 1}));
    EXPECT_EQ(innoculate->direction, Vec2(70, 80));  // the cast point, not the aim
    // Cast point and aim are both (70, 80), yet the direction must come out as zero: this skill
    // takes neither, unlike the one before it, which stores the cast point. The power is passed on
    // unchanged.
    Projectile* reflect = run(castOf(44, 0, 0, {70, 80}, {70, 80}, 33.0f));
    EXPECT_EQ(reflect->direction, Vec2(0, 0));
    EXPECT_EQ(reflect->power, 33.0f);
}

TEST_F(ExecutorTest, ReviveStartStopsAndSendsOnlyTheControlledReviver) {
    local = 1;
    makeHeroes(Knight);
    Human& downed = worldHero(2);
    downed.cripple();
    controlled->sprite->x = 50;
    // A queued path would keep the reviver walking away from the downed hero, so starting a revive
    // must empty it. The same is checked further down for a hero of another peer.
    controlled->path.push_back({900, 900});
    testing::internal::CaptureStdout();
    Projectile* bar = run(castOf(60, 1, 2, {200, 0}, {200, 0}));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Revive is casted once!\n"), std::string::npos);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->kind, 51);
    EXPECT_EQ(bar->anchor, ObjectRef::hero(1));
    EXPECT_EQ(bar->target, ObjectRef::hero(2));
    EXPECT_EQ(bar->direction, downed.getPosition() - controlled->getPosition());
    EXPECT_EQ(controlled->state, HumanReviving);
    EXPECT_EQ(downed.state, HumanReviving);
    EXPECT_TRUE(controlled->path.empty());
    EXPECT_TRUE(downed.reviveBarFrame->active);
    ASSERT_EQ(sent.size(), 1u);  // the controlled reviver's stop goes out
    EXPECT_EQ(sent[0].type, static_cast<int>(PacketType::HeroState));
    int loop = 0;
    EXPECT_EQ(plays(SoundId::ReviveLoop, &loop), 1);
    // The loop argument is -1 and not a number of repeats, so the sound needs an explicit stop;
    // the next test checks that skill 61 asks for one.
    EXPECT_EQ(loop, -1);

    // Another peer's reviver only stops here.
    Human& other = worldHero(3);
    other.path.push_back({900, 900});
    testing::internal::CaptureStdout();
    run(castOf(60, 3, 2, {200, 0}, {200, 0}));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(other.path.empty());
    EXPECT_EQ(other.state, HumanReviving);
    EXPECT_EQ(sent.size(), 1u);
}

// Walks through the revive skills in order. 60 puts both heroes into the reviving state, 61 breaks
// it off and leaves the target down, and 62 brings the target back with full hit points. 61 must
// not touch the crippled value, or breaking off would already revive.
TEST_F(ExecutorTest, ReviveStopAndDone) {
    Human& downed = worldHero(2);
    downed.cripple();
    testing::internal::CaptureStdout();
    run(castOf(60, 0, 2));
    run(castOf(61, 0, 2));
    EXPECT_EQ(controlled->state, HumanIdle);
    EXPECT_EQ(downed.state, HumanIdle);
    EXPECT_FALSE(downed.reviveBarFrame->active);
    EXPECT_EQ(downed.crippled, 7);  // still down
    EXPECT_FALSE(audio->stops.empty());

    run(castOf(62, 2, 2));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(downed.crippled, 0);
    EXPECT_EQ(downed.hp, downed.maxHP);
    EXPECT_EQ(plays(SoundId::Revive), 1);
    EXPECT_EQ(plays(SoundId::ReviveActivate), 1);

    // 61 leaves a reviver that is no longer reviving as it is.
    controlled->setState(HumanWalking);
    run(castOf(61, 0, 2));
    EXPECT_EQ(controlled->state, HumanWalking);
}

TEST_F(ExecutorTest, CrippleFellsTheCastersHero) {
    run(castOf(63, 3, 3));
    EXPECT_EQ(worldHero(3).crippled, 7);
    EXPECT_EQ(controlled->crippled, 0);
    EXPECT_EQ(plays(SoundId::Dead), 1);
    run(castOf(63, 6, 6));  // no hero there: only the sound
    EXPECT_EQ(plays(SoundId::Dead), 2);
}

// In the table each effect number is the skill number less 35, as 85 gives 50. Skill 88 stands
// apart because it puts no effect on the hero directly: it spawns an area, kind 76, whose later
// hits give effect 53. That area is placed at the caster, and the far cast point (999, 999) is
// ignored.
TEST_F(ExecutorTest, ItemEffectsOnTheCastersHero) {
    const struct {
        int skill, effect;
        float seconds, magnitude;
    } cases[] = {{85, 50, 4, reductionToDefence(0.99f)}, {86, 51, 4, 1}, {87, 52, 5, 0.5f}, {89, 54, 5, 1}};
    for (const auto& c : cases) {
        run(castOf(c.skill, 2, 2));
        EXPECT_EQ(worldHero(2).effects[c.effect].remaining, c.seconds) << c.skill;
        EXPECT_EQ(worldHero(2).effects[c.effect].magnitude, c.magnitude) << c.skill;
        EXPECT_EQ(controlled->effects[c.effect].remaining, 0.0f) << c.skill;
    }
    Projectile* regen = run(castOf(88, 0, 0, {999, 999}, {0, 0}, 1.0f));
    EXPECT_EQ(regen->getPosition(), controlled->getPosition());
}

// --- Enemy and turret attacks ---------------------------------------------------------

using EnemyExecutor = EnemyShotsTest;

TEST_F(EnemyExecutor, EnemyAttacksSpawnTheirKindWithTheirSoundAndLinks) {
    // Five sounds with consecutive numbers serve the slime attacks, and a cast may play any one of
    // them. The rows therefore list all five, and the check asks for exactly one play whose path
    // belongs to the list.
    const int slime = static_cast<int>(SoundId::SlimeAtt);
    const struct {
        int skill, kind;
        std::vector<int> sounds;  // any of these, once
        bool anchored, aimed, targetsHero;
    } cases[] = {
        {5, 5, {slime, slime + 1, slime + 2, slime + 3, slime + 4}, false, true, true},
        {6, 10, {slime, slime + 1, slime + 2, slime + 3, slime + 4}, false, true, false},
        {7, 11, {slime, slime + 1, slime + 2, slime + 3, slime + 4}, false, true, false},
        {8, 12, {slime, slime + 1, slime + 2, slime + 3, slime + 4}, false, true, false},
        {9, 13, {slime, slime + 1, slime + 2, slime + 3, slime + 4}, false, true, false},
        {10, 14, {static_cast<int>(SoundId::Roar)}, false, false, false},
        {11, 15, {slime, slime + 1, slime + 2, slime + 3, slime + 4}, false, false, false},
        {12, 16, {static_cast<int>(SoundId::ExplodeSlime)}, false, true, false},
        {13, 17, {}, false, false, false},
        {14, 21, {static_cast<int>(SoundId::LifeDrain)}, true, true, true},
        {15, 22, {}, true, true, false},
    };
    for (const auto& c : cases) {
        projectileState().reset();
        enemyManager().enemies.clear();
        audio->plays.clear();
        Enemy& caster = enemy(10, 20);
        // The arguments are the skill, the target slot 2, the caster's network id, the power, the
        // cast point (10, 20) and the aim (30, 40). Rows that are not aimed must drop the aim and
        // leave a zero direction.
        Projectile* p = executeSkill(c.skill, 2, caster.networkId, 1.0f, 10, 20, 30, 40, 0);
        ASSERT_EQ(kinds(), std::vector<int>{c.kind}) << c.skill;
        EXPECT_EQ(p, nth(0)) << c.skill;
        EXPECT_EQ(p->owner, caster.networkId) << c.skill;
        EXPECT_EQ(p->direction, c.aimed ? Vec2(30, 40) : Vec2(0, 0)) << c.skill;
        EXPECT_EQ(p->anchor, c.anchored ? ObjectRef::enemy(caster.networkId) : ObjectRef::none()) << c.skill;
        EXPECT_EQ(p->target, c.targetsHero ? ObjectRef::hero(2) : ObjectRef::none()) << c.skill;
        ASSERT_EQ(audio->plays.size(), c.sounds.size() ? 1u : 0u) << c.skill;
        if (c.sounds.empty()) continue;
        bool known = false;
        for (int id : c.sounds) known = known || audio->plays[0].path == soundPath(id);
        EXPECT_TRUE(known) << c.skill;
    }
}

TEST_F(EnemyExecutor, EnemyVoicesAreLoud) {
    executeSkill(6, 0, 10000, 1.0f, 0, 0, 1, 0, 0);
    executeSkill(23, 0, 4, 1.0f, 0, 0, 1, 0, 0);
    ASSERT_EQ(audio->plays.size(), 2u);
    EXPECT_FLOAT_EQ(audio->plays[0].volume, 2.0f);
    EXPECT_FLOAT_EQ(audio->plays[1].volume, 0.15f);  // the turret's flame
}

// The new colour alone decides the look: turning white gives aura 86 and glow 5, turning black
// gives 87 and 6, whatever the enemy was before. Neutral is not restored by a second cast: it goes
// to black, then white.
TEST_F(EnemyExecutor, TheAffinitySwapTurnsAnyColourButBlackToBlack) {
    const struct { int from, to, auraAnimation, glowFrame; } cases[] = {
        {AffinityBlack, AffinityWhite, 86, 5},
        {AffinityWhite, AffinityBlack, 87, 6},
        {AffinityNeutral, AffinityBlack, 87, 6},
    };
    for (const auto& c : cases) {
        Enemy& e = enemy(0, 0, c.from);
        e.affinity = c.from;
        // The enemy to turn is passed as the target, not as the caster. No projectile comes of it,
        // so the result is null both here and for the unknown id 4321 below.
        EXPECT_EQ(executeSkill(28, e.networkId, 10000, 1.0f, 0, 0, 0, 0, 0), nullptr);
        EXPECT_EQ(e.affinity, c.to) << c.from;
        EXPECT_EQ(e.aura->animation, c.auraAnimation) << c.from;
        EXPECT_EQ(e.glow->frame, c.glowFrame) << c.from;
    }
    EXPECT_EQ(executeSkill(28, 4321, 10000, 1.0f, 0, 0, 0, 0, 0), nullptr);  // nobody to turn
    EXPECT_TRUE(projectileList().empty());
}

}  // namespace
