// The giant slime in the running game: its phases by hit points, the
// patterns it draws in each, the volley, the homing attack at every hero,
// and a client that animates what the host's casts report.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "combat/BossGiantSlime.h"
#include "combat/EnemyManager.h"
#include "combat/SkillExecutor.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

// Three players; this peer is `localSlot`. Every hero stands where it
// started and never falls.
class SlimeGame {
public:
    GameHarness h;

    // Slot 0 makes this peer the host that runs the slime, any other slot a client that follows
    // it. Packets sent while entering are dropped, so the first takeCasts() sees only what the
    // test caused.
    bool enter(int localSlot = 0) {
        GameSetup s;
        s.players = 3;
        s.localSlot = localSlot;
        s.levelByte = 1;
        s.classes = {Knight, Healer, Gunner, Mage};
        if (!h.enterGame(s)) return false;
        h.clearSent();
        return true;
    }
    Human& hero() { return *h.game()->localHero; }
    // The controlled hero comes first. Callers use the pointers unchecked, so each hero slot must
    // be filled.
    std::vector<Human*> allHeroes() {
        std::vector<Human*> out{h.game()->localHero.get()};
        for (auto& w : h.game()->heroes) out.push_back(w.get());
        return out;
    }
    GiantSlime* spawnBeside(Vec2 offset) {
        const Vec2 p = hero().getPosition() + offset;
        return asGiantSlime(spawnEnemy(EnemyGiantSlime, AffinityNeutral, p.x, p.y));
    }
    // Hit points are refilled before the frame, not after, so damage never adds up from one frame
    // to the next.
    void frame() {
        for (Human* hero : allHeroes()) hero->hp = hero->maxHP;
        h.play(1);
    }
    // The casts this peer made since the last call, oldest first (each
    // went to every other player: one copy is kept).
    std::vector<CastRecord> takeCasts() {
        std::vector<CastRecord> out;
        // Only the last kept record is compared, so the copies of one cast must lie side by side.
        // Two equal casts in a row would merge too, which is why tests that count casts call this
        // every frame.
        for (const auto& p : h.sentOfType(PacketType::SkillCast))
            if (auto c = decodeSkillCast(p); c && (out.empty() || !(out.back() == *c))) out.push_back(*c);
        h.clearSent();
        return out;
    }
    // A slime in the given phase, standing beside the heroes.
    GiantSlime* slimeInPhase(int phase) {
        GiantSlime* slime = spawnBeside({450, 0});
        if (!slime) return nullptr;
        keepPhase(*slime, phase);
        // The phase is worked out during a frame, so one has to pass before it can be relied on.
        // The slime may already have drawn a pattern in it.
        frame();
        return slime;
    }
    static void keepPhase(GiantSlime& slime, int phase) {
        // Each share lies well inside its phase's range (above 0.7, between 0.7 and 0.4, below
        // 0.4), so a little damage or rounding can't tip it over.
        slime.hp = slime.maxHP * (phase == 0 ? 0.9f : phase == 1 ? 0.6f : 0.2f);
    }
};

TEST(BossGiantSlime, ItsPhaseFollowsItsHitPointsWithSeventyAndFortyPercentInTheLowerPhase) {
    SlimeGame g;
    ASSERT_TRUE(g.enter());
    GiantSlime* slime = g.spawnBeside({500, 0});
    ASSERT_NE(slime, nullptr);
    const struct { float share; int phase; } cases[] = {
        {1.0f, 0}, {0.7001f, 0}, {0.7f, 1}, {0.4001f, 1}, {0.4f, 2}, {0.1f, 2},
    };
    for (const auto& c : cases) {
        slime->hp = slime->maxHP * c.share;
        g.frame();
        EXPECT_EQ(slime->phase, c.phase) << c.share;
    }
}

TEST(BossGiantSlime, EachPhaseDrawsFromItsOwnPatterns) {
    using Draw = std::pair<int, int>;  // pattern, attacks in it
    const std::set<Draw> expected[3] = {
        {{0, 4}, {1, 1}},
        {{0, 4}, {1, 1}, {2, 2}},
        {{0, 4}, {1, 1}, {2, 3}, {3, 3}, {4, 1}},
    };
    for (int phase : {0, 1, 2}) {
        SCOPED_TRACE(phase);
        SlimeGame g;
        ASSERT_TRUE(g.enter());
        GiantSlime* slime = g.slimeInPhase(phase);
        ASSERT_NE(slime, nullptr);
        std::set<Draw> drawn;
        // The draw is random and the sets must match exactly, so every pattern has to turn up.
        // With five equally likely patterns, one would be missed in 200 draws with a chance of
        // about 0.8^200, or 4e-20.
        for (int i = 0; i < 200; ++i) {
            // Idle with no pattern: a fresh draw every frame.
            slime->patternActive = false;
            slime->attackStep = GiantSlime::Idle;
            slime->attack = 0;
            g.frame();
            // Without a fresh draw, pattern and count would be leftovers from the frame before.
            ASSERT_TRUE(slime->patternActive);
            drawn.insert({slime->pattern, slime->count});
        }
        EXPECT_EQ(drawn, expected[phase]);
    }
}

TEST(BossGiantSlime, EachPatternRunsItsAttacksInOrderAndOnlyTheLowerPhasesChase) {
    using Attacks = std::vector<int>;
    const struct {
        int phase, pattern, count;
        Attacks attacks;
    } cases[] = {
        {0, 0, 4, {4, 2, 2, 2}}, {0, 1, 1, {3}},
        {1, 0, 4, {4, 2, 2, 2}}, {1, 1, 1, {3}}, {1, 2, 2, {5, 6}},
        {2, 0, 4, {4, 2, 2, 2}}, {2, 1, 1, {3}}, {2, 2, 3, {5, 8, 6}}, {2, 3, 3, {5, 8, 9}}, {2, 4, 1, {7}},
        {2, 2, 2, {8, 6}},  // drawn in phase 1, carried on by the rules of phase 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " pattern " << c.pattern);
        SlimeGame g;
        ASSERT_TRUE(g.enter());
        GiantSlime* slime = g.slimeInPhase(c.phase);
        ASSERT_NE(slime, nullptr);
        const int id = slime->networkId;
        // Overwrites whatever the slime drew during its first frame, so the row's pattern runs
        // from its first attack.
        slime->patternActive = true;
        slime->pattern = c.pattern;
        slime->count = c.count;
        Attacks seen;
        std::vector<int> casts;
        bool chased = false;
        int last = 0;
        // Thirty seconds at 60 frames a second at most. A pattern that never ends is caught by the
        // check on patternActive below.
        for (int i = 0; i < 60 * 30 && slime->patternActive; ++i) {
            // Set again every frame, so the phase holds through the whole pattern.
            SlimeGame::keepPhase(*slime, c.phase);
            g.frame();
            // The slime must still be the listed enemy before its pointer is read again.
            ASSERT_EQ(slime, asGiantSlime(findEnemy(id)));
            // An attack counts when the value changes to something other than 0. The volley's
            // equal strikes are told apart by the 0 between them: 4, 4, 0, 2, 2, 0, 2 is seen as
            // 4, 2, 2.
            if (slime->attack != 0 && slime->attack != last) seen.push_back(slime->attack);
            last = slime->attack;
            chased = chased || slime->moveMode == GiantSlime::Chase;
            for (const CastRecord& r : g.takeCasts())
                if (r.casterId == id) casts.push_back(r.skillId);
        }
        EXPECT_FALSE(slime->patternActive);
        EXPECT_EQ(seen, c.attacks);
        EXPECT_EQ(chased, c.phase != 0);
        // Each attack is one cast of its own skill (the phase 1 and 2 volley
        // sends its first to each of the three heroes).
        const int skillOf[10] = {0, 0, 65, 66, 68, 67, 69, 72, 71, 70};
        std::vector<int> expected;
        // For the volley {4, 2, 2, 2}, phase 0 expects 68, 65, 65, 65 and the lower phases 68, 68,
        // 68, 65, 65, 65.
        for (int a : c.attacks)
            for (int k = 0; k < (a == 4 && c.phase != 0 ? 3 : 1); ++k) expected.push_back(skillOf[a]);
        EXPECT_EQ(casts, expected);
    }
}

TEST(BossGiantSlime, TheVolleysHomingAttackGoesToTheFarthestHeroFirstThenToEveryLivingHero) {
    for (int phase : {0, 1, 2}) {
        SCOPED_TRACE(phase);
        SlimeGame g;
        ASSERT_TRUE(g.enter());
        Human& near = g.hero();
        Human& far = *g.h.game()->heroes[2];
        Human& fallen = *g.h.game()->heroes[1];
        GiantSlime* slime = g.spawnBeside({400, 0});
        ASSERT_NE(slime, nullptr);
        // With the slime at 400, the near hero is 400 away, this one 800 and the fallen one 300,
        // so the farthest is never in doubt.
        far.sprite->x = near.getX() + 1200.0f;
        far.sprite->y = near.getY();
        fallen.sprite->x = near.getX() + 100.0f;
        fallen.sprite->y = near.getY();
        slime->hp = slime->maxHP * (phase == 0 ? 0.9f : phase == 1 ? 0.6f : 0.3f);
        g.frame();
        ASSERT_EQ(slime->phase, phase);
        // The first attack of a volley, due now.
        slime->patternActive = true;
        slime->pattern = 0;
        slime->count = 4;
        slime->attackStep = GiantSlime::Idle;
        slime->attack = 0;
        // Being crippled is what rules this hero out as a target; its hit points are full again
        // every frame.
        fallen.crippled = 1;
        // Discards casts from the setup frame, leaving only those of the volley's first attack.
        g.takeCasts();
        g.frame();
        EXPECT_EQ(slime->attack, 4);
        std::vector<int> targets;
        for (const CastRecord& c : g.takeCasts())
            if (c.skillId == 68 && c.casterId == slime->networkId) targets.push_back(c.targetId);
        if (phase == 0)
            EXPECT_EQ(targets, std::vector<int>{2});
        else
            EXPECT_EQ(targets, (std::vector<int>{0, 2}));  // not the crippled one
        fallen.crippled = 0;
    }
}

TEST(BossGiantSlime, AClientsSlimeAnimatesAndRecoversFromTheAttackTheHostCastAndDecidesNothing) {
    SlimeGame g;
    ASSERT_TRUE(g.enter(1));
    const int id = 19000;
    const Vec2 at = g.hero().getPosition() + Vec2{400, 0};
    g.h.injectFrom(0, makeGamePacket(g.h.setup.roomId, EnemySpawnMsg{id, EnemyGiantSlime, at.x, at.y, 0}));
    g.frame();
    GiantSlime* slime = asGiantSlime(findEnemy(id));
    ASSERT_NE(slime, nullptr);
    // Two seconds without an attack. A host's idle slime would have drawn a pattern within a
    // single frame.
    for (int i = 0; i < 120; ++i) g.frame();
    EXPECT_EQ(slime->attackStep, GiantSlime::Idle);
    EXPECT_EQ(slime->attack, 0);
    EXPECT_TRUE(g.takeCasts().empty());

    // The host's strike: its projectile tells the slime which attack it is.
    CastRecord strike = makeCastRecord(65, 0, id, 1.0f, at.x, at.y, -300, 0, 0);
    // Skill 65 is attack 2, and the caster id ties the cast to this slime.
    g.h.injectFrom(0, makeGamePacket(g.h.setup.roomId, strike));
    g.frame();
    EXPECT_EQ(slime->attackStep, GiantSlime::Animating);
    EXPECT_EQ(slime->animatedAttack, 2);
    g.frame();
    EXPECT_TRUE(slime->sprite->animation == 28 || slime->sprite->animation == 29);
    int frames = 0;
    while (slime->attackStep == GiantSlime::Animating && frames++ < 300) g.frame();
    EXPECT_EQ(slime->attackStep, GiantSlime::Recovering);
    frames = 0;
    while (slime->attackStep == GiantSlime::Recovering && frames++ < 300) g.frame();
    // 0.4 s is 24 frames, so 22 to 26 pass.
    EXPECT_NEAR(frames, 0.4f * 60.0f, 2.0f);  // the strike's recovery
    EXPECT_EQ(slime->attackStep, GiantSlime::Idle);
    // Nothing has been taken since the check before the strike, so this covers the animation and
    // the recovery as well.
    EXPECT_TRUE(g.takeCasts().empty());
}

TEST(BossGiantSlime, AHitMakesItFlinchATenthOfASecondAndAtNoHitPointsItFadesAway) {
    SlimeGame g;
    ASSERT_TRUE(g.enter());
    GiantSlime* slime = g.spawnBeside({450, 0});
    ASSERT_NE(slime, nullptr);
    const int id = slime->networkId;
    for (int i = 0; i < 30; ++i) g.frame();
    slime->setState(EnemyHurt);
    EXPECT_NEAR(slime->flinchTimer, 0.1f, 1e-6f);
    int frames = 0;
    while (slime->state == EnemyHurt && frames++ < 60) g.frame();
    // 0.1 s is 6 frames, give or take one.
    EXPECT_NEAR(frames, 6, 1);
    EXPECT_EQ(slime->state, EnemySpawning);

    slime->kill();
    // From here the slime is looked up by id, since its pointer may not outlive its removal.
    frames = 0;
    while (findEnemy(id) && frames++ < 60 * 10) g.frame();
    EXPECT_EQ(findEnemy(id), nullptr);
    // A slime that never went away would pass this check too; the one above catches that.
    EXPECT_GT(frames, 30);  // the death animation and the fade take their time
}

}  // namespace
