// The Gunner's and the Mage's skills in the running game: what each peer
// spawns by itself, what only the owner's peer casts and sends, and what the
// skills do to their shooters and to the owner's keys.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/SkillExecutor.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentState.h"
#include "engine/SoundTable.h"
#include "game/ScreenMainGame.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;

// Classes go by slot: Gunners in 0 and 2, Mages in 1 and 3. Slots from `players` upwards stay
// without a player.
GameSetup room(int players, int localSlot) {
    GameSetup s;
    s.players = players;
    s.localSlot = localSlot;
    s.classes = {Gunner, Mage, Gunner, Mage};
    return s;
}

// Expected values come from the attribute table, so they follow a change to it. Entries for the
// levels lie side by side: base + level - 1 picks level 1, 2 or 3.
float T(int i) { return talentAttributes().at(i); }

// A projectile whose life has run out may still be in the list, so it is passed over. The list
// keeps ownership: the pointer must not be dereferenced once the projectile has been removed.
Projectile* firstOfKind(int kind) {
    for (auto& p : projectileList())
        if (p->kind == kind && p->life > 0.0f) return p.get();
    return nullptr;
}
size_t countOfKind(int kind) {
    size_t n = 0;
    for (auto& p : projectileList())
        if (p->kind == kind && p->life > 0.0f) ++n;
    return n;
}

// Counts datagrams, in the order sent since the last clearSent(), and skips those that do not
// decode. The tests using it have two players, so there is one peer to send to.
std::vector<CastRecord> castsSent(const GameHarness& h, int skillId) {
    std::vector<CastRecord> out;
    for (const auto& p : h.sentOfType(PacketType::SkillCast))
        if (auto r = decodeSkillCast(p); r && r->skillId == skillId) out.push_back(*r);
    return out;
}

// Compares the full path from the sound table. The log may hold earlier plays, so a caller wanting
// new ones takes the difference from a count made before.
int plays(const GameHarness& h, SoundId id) {
    int n = 0;
    for (const auto& p : h.audio->plays)
        if (p.path == soundPath(static_cast<int>(id))) ++n;
    return n;
}

// The local player's profile is kept apart from the received ones; a level written to the slot
// array for the local slot would not reach its skills.
TalentProfile& profileOf(GameHarness& h, int slot) {
    return slot == h.setup.localSlot ? talentState().liveTalentProfile
                                     : talentState().slotTalentProfiles[static_cast<size_t>(slot)];
}

// A cast of the player of `slot`: made here for the local slot, else received
// from that player's address.
void castAs(GameHarness& h, int slot, int skillId, int targetId, Vec2 at, Vec2 aim) {
    // A slot without a hero casts with power 1.
    Human* hero = heroOfSlot(slot);
    const float power = hero ? hero->damage : 1.0f;
    if (slot == h.setup.localSlot) {
        castSkill(skillId, targetId, power, at.x, at.y, aim.x, aim.y, slot, 0);
    } else {
        // Nothing happens until a later step handles the packet. It carries the room's own id and
        // comes from the caster's address.
        h.injectFrom(slot, makeGamePacket(h.setup.roomId,
                                          makeCastRecord(skillId, targetId, slot, power, at.x, at.y, aim.x, aim.y, 0)));
    }
}

TEST(GunMage, ABlastExplodesAtItsAimedPointOr450AwayAndTheLevelItsOwnersProfileGives) {
    // At 600 a second the 450 limit takes 0.75 s, or 45 frames, while an aim of 100 takes 1/6 s,
    // or 10 frames. Aiming at 1000 checks that the limit cuts the flight short.
    const struct { int caster; float aim; float seconds; int level; } cases[] = {
        {0, 1000, 0.75f, 1}, {0, 100, 1.0f / 6.0f, 2}, {2, 1000, 0.75f, 3},  // 2: a received profile
    };
    for (const auto& c : cases) {
        GameHarness h;
        ASSERT_TRUE(h.enterGame(room(3, 0)));
        // Set before the cast, so the Blast is made with this level.
        profileOf(h, c.caster).levels[TalentBlast] = c.level;
        Human* gunner = heroOfSlot(c.caster);
        const Vec2 at = gunner->getPosition();
        castAs(h, c.caster, 45, c.caster, at, at + Vec2{c.aim, 0});
        ASSERT_TRUE(h.stepUntil([] { return firstOfKind(35) != nullptr; }, 60));
        Projectile* blast = firstOfKind(35);
        int frames = 1;  // it flew in the frame that made it
        // Phase 0 is the flight. The cap of 120 frames ends the loop if the Blast never explodes,
        // and the checks below then fail.
        while (blast->phase == 0 && frames < 120) {
            h.step();
            ++frames;
        }
        EXPECT_NEAR(frames / 60.0f, c.seconds, 1.0f / 60.0f) << c.aim;
        // The shot starts 20 in front of its caster: after 45 frames it is at 20 + 450 = 470,
        // after 10 frames at 120.
        EXPECT_NEAR(blast->getX() - at.x, 20.0f + 600.0f * frames / 60.0f, 1.0f) << c.aim;
        // The projectile's radius is half the table's value.
        EXPECT_FLOAT_EQ(blast->radius, T(TalentAttr::BlastRadius + c.level - 1) / 2.0f) << c.level;
    }
}

TEST(GunMage, ATopLevelBlastsFollowUpAreaIsOneCastOfItsOwnerThatEveryPeerRunsOnce) {
    // The owner's peer: one SkillId-46 datagram and one area.
    {
        GameHarness h;
        ASSERT_TRUE(h.enterGame(room(2, 0)));
        profileOf(h, 0).levels[TalentBlast] = 3;
        // Drops what entering the game sent, so the counts below belong to this cast.
        h.clearSent();
        const Vec2 at = h.game()->localHero->getPosition();
        castAs(h, 0, 45, 0, at, at + Vec2{200, 0});
        // The flight of 200 takes about 20 frames; the remainder of the second would show a
        // follow-up cast a second time.
        h.play(60);
        EXPECT_EQ(castsSent(h, 45).size(), 1u);
        EXPECT_EQ(castsSent(h, 46).size(), 1u);
        EXPECT_EQ(countOfKind(36), 1u);
    }
    // Another peer gets both casts: its copy of the Blast makes no area of its
    // own, the received follow-up makes the one.
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(2, 1)));
    profileOf(h, 0).levels[TalentBlast] = 3;
    h.clearSent();
    const Vec2 at = heroOfSlot(0)->getPosition();
    castAs(h, 0, 45, 0, at, at + Vec2{200, 0});
    ASSERT_TRUE(h.stepUntil([] { return firstOfKind(35) && firstOfKind(35)->phase != 0; }, 120));
    h.play(2);
    // The Blast may be gone after the two frames; then its expected end is used, the 20 of the
    // start plus the aimed 200.
    const Vec2 boom = firstOfKind(35) ? firstOfKind(35)->getPosition() : at + Vec2{220, 0};
    // Checked before the follow-up is injected: this is what shows that the local copy of the
    // Blast made no area.
    EXPECT_EQ(countOfKind(36), 0u);
    castAs(h, 0, 46, 0, boom, {0, 0});
    h.play(2);
    EXPECT_EQ(countOfKind(36), 1u);
    // Running a received cast must not send it on again.
    EXPECT_TRUE(castsSent(h, 46).empty());
}

TEST(GunMage, JumpThrowsItsShooterBackAwayFromTheShot) {
    for (int level = 1; level <= 3; ++level) {
        GameHarness h;
        ASSERT_TRUE(h.enterGame(room(2, 0)));
        profileOf(h, 0).levels[TalentJump] = level;
        Human& gunner = *h.game()->localHero;
        const Vec2 at = gunner.getPosition();
        castAs(h, 0, 48, 0, at, at + Vec2{300, 400});
        // Stops on the frame the shot changes phase, so the knock-back is read before later frames
        // can alter it.
        ASSERT_TRUE(h.stepUntil([] { return firstOfKind(38) && firstOfKind(38)->phase == 1; }, 60));
        const float push = 2.2f * T(TalentAttr::JumpPush + level - 1) + 400.0f;
        // The aim (300, 400) is 500 long, which gives the direction (0.6, 0.8); the push on the
        // shooter has both signs turned.
        EXPECT_NEAR(gunner.knockBack.x, -0.6f * push, 0.5f) << level;
        EXPECT_NEAR(gunner.knockBack.y, -0.8f * push, 0.5f) << level;
    }
}

TEST(GunMage, AShieldThatRunsOutFiresItsChargesAllRoundAndSetsOnlyItsOwnersKey) {
    // Slot 0 is local and gets the 8 s cooldown. Slot 1 is another player, whose shield must leave
    // the local E key at 0.
    const struct { int caster; float cooldown; } cases[] = {{0, 8.0f}, {1, 0.0f}};
    for (const auto& c : cases) {
        GameHarness h;
        ASSERT_TRUE(h.enterGame(room(2, 0)));
        Human* mage = heroOfSlot(c.caster);
        castAs(h, c.caster, 50, c.caster, mage->getPosition(), mage->getPosition());
        ASSERT_TRUE(h.stepUntil([] { return firstOfKind(40) != nullptr; }, 60));
        Projectile* shield = firstOfKind(40);
        const int releases = plays(h, SoundId::MageShieldRelease);
        int charges = 0;
        // Up to five charges, one a second, until it runs out on its own.
        while (firstOfKind(40) == shield) {
            // Read before the step, because the step may remove the shield; after the loop this is
            // its last phase. The loop condition only compares the pointer.
            charges = shield->phase;
            h.step();
        }
        EXPECT_EQ(charges, 5) << c.caster;
        // One projectile of kind 41 for each charge held at the end.
        ASSERT_EQ(countOfKind(41), static_cast<size_t>(charges)) << c.caster;
        EXPECT_EQ(plays(h, SoundId::MageShieldRelease), releases + 1) << c.caster;
        EXPECT_NEAR(castingState().cooldownRemaining[CooldownE], c.cooldown, 0.05f) << c.caster;
        // The status effect on the caster has to end together with the shield.
        EXPECT_FALSE(mage->effectActive(46)) << c.caster;
    }
}

TEST(GunMage, FlamesCastAParticleAtTheNearestEnemyEachIntervalOnlyOnTheOwnersPeer) {
    const struct { int caster; bool emits; } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        GameHarness h;
        ASSERT_TRUE(h.enterGame(room(2, 0)));
        // With the list emptied, the enemy spawned below is the only one and so the nearest.
        enemyList().clear();
        Human* mage = heroOfSlot(c.caster);
        Enemy* target = spawnEnemy(EnemySlime, AffinityNeutral, mage->getX() + 300, mage->getY());
        ASSERT_NE(target, nullptr);
        // Enough hit points to outlast 90 frames of Flames; a dead target would end the particles
        // early.
        target->maxHP = target->hp = 1e7f;
        h.clearSent();
        castAs(h, c.caster, 57, c.caster, mage->getPosition(), mage->getPosition());
        std::vector<int> frames;  // the frames each particle cast went out
        size_t seen = 0;
        for (int f = 0; f < 90; ++f) {
            h.step();
            std::vector<CastRecord> particles = castsSent(h, 58);
            // castsSent() returns everything since clearSent(), so `seen` skips the casts already
            // logged and gives just the new ones this frame's number.
            for (; seen < particles.size(); ++seen) {
                EXPECT_NEAR(particles[seen].dx, target->getX(), 60.0f);
                frames.push_back(f);
            }
        }
        if (!c.emits) {
            EXPECT_TRUE(frames.empty()) << "another player's Flames emit nothing here";
            // The Flames themselves must be here, otherwise the lack of casts would prove only
            // that the packet was ignored.
            EXPECT_GT(countOfKind(48), 0u);
            continue;
        }
        // Half the table's rate is the number of casts a second: a rate of 8 would mean 4 a
        // second, 15 frames apart.
        const float interval = 60.0f / (0.5f * T(TalentAttr::FlamesRate));  // in frames
        ASSERT_GE(frames.size(), 4u);
        // Starts at 1 because gaps are compared, not times; when the first particle comes is left
        // open.
        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_NEAR(static_cast<float>(frames[i] - frames[i - 1]), interval, 1.0f) << i;
    }
}

}  // namespace
