/*
 * Follows casts from castSkill or a received packet to the projectiles they make. castSkill sends
 * the cast to the peers at once, then runs it or leaves it in castQueue while the hero is casting.
 * processCasts counts down cooldowns, takes in received SkillCast packets and runs queued casts
 * once their hero is free. The fixture's hooks collect the sends, balance changes and icon sweeps,
 * and each test starts with a Knight in slot 0, room 42 and a balance of 50.
 */
#include <cstring>

#include "CastingFixture.h"

namespace {

// Frames of hero update and cast processing, as the in-game screen runs them.
void frames(Human& hero, int count, float dt = 0.02f) {
    // The hero goes first, so a cast whose time ends in this update is run by processCasts in the
    // same frame. The Hook test relies on that.
    for (int i = 0; i < count; ++i) {
        hero.update(dt);
        processCasts(dt);
    }
}

// Counts the whole list whoever cast, so projectiles left from earlier casts in a test are
// included.
int countKind(int kind) {
    int n = 0;
    for (auto& p : projectileList()) n += p->kind == kind;
    return n;
}

TEST_F(CastingTest, HookWaitsForItsCastTimeAndABasicAttackQueuesBehindIt) {
    Human& knight = *controlled;
    // The arguments begin with skill, target, power, position and aim; the eighth is the caster.
    // The broadcast test below follows them into the packet.
    castSkill(34, 0, 1.0f, 0, 0, 50, 10, 0, 0);
    EXPECT_EQ(knight.state, HumanCasting);
    EXPECT_EQ(knight.castAnimLeft, 12);
    EXPECT_EQ(knight.castAnimRight, 13);
    EXPECT_FALSE(knight.facingLeft);  // turned along the Hook
    castSkill(0, 0, 1.0f, 0, 0, 50, 10, 0, 0);  // made while still casting: waits too
    EXPECT_EQ(castingState().castQueue.size(), 2u);
    EXPECT_TRUE(projectileList().empty());
    EXPECT_EQ(sent.size(), 2u);  // both went out at once

    // 0.3 s of cast time: nothing runs while the hero casts.
    int frame = 0;
    // The limit of 100 frames turns a hero stuck in casting into a failed range check instead of
    // an endless loop.
    while (knight.state == HumanCasting && frame < 100) {
        EXPECT_TRUE(projectileList().empty()) << "frame " << frame;
        frames(knight, 1);
        ++frame;
    }
    EXPECT_GE(frame, 15);  // 0.3 s of frames of 0.02 s, give or take the rounding of the sum
    EXPECT_LE(frame, 16);
    // Both ran in that frame, in queue order: the Hook with its marker, then the swing.
    EXPECT_EQ(kinds(), (std::vector<int>{23, 53, 0, 0}));
    EXPECT_TRUE(castingState().castQueue.empty());
}

TEST_F(CastingTest, ABasicAttackOfAnIdleHeroRunsAtOnce) {
    castSkill(0, 0, 1.0f, 0, 0, -5, 0, 0, 0);
    EXPECT_TRUE(castingState().castQueue.empty());
    // One basic attack of this hero makes two projectiles of kind 0, which is why the Hook test
    // above ends in 0, 0.
    EXPECT_EQ(countKind(0), 2);
    EXPECT_EQ(controlled->state, HumanAttacking);
}

TEST_F(CastingTest, AHeroCrippledDuringItsCastLosesTheQueuedCast) {
    castSkill(34, 0, 1.0f, 0, 0, 50, 0, 0, 0);
    castSkill(0, 0, 1.0f, 0, 0, 50, 0, 0, 0);
    // 0.06 s, well inside the Hook's 0.3 s, so both casts are still waiting when the hero falls.
    frames(*controlled, 3);
    controlled->cripple();
    // 0.6 s, long enough for the Hook to have run if it had stayed in the queue.
    frames(*controlled, 30);
    EXPECT_TRUE(castingState().castQueue.empty());
    EXPECT_EQ(countKind(23), 0);
    EXPECT_EQ(countKind(0), 0);
}

TEST_F(CastingTest, CooldownsCountDownToExactlyZero) {
    const struct {
        float start, dt, after;
    } cases[] = {
        {0.0f, 0.02f, 0.0f}, {0.01f, 0.02f, 0.0f}, {0.02f, 0.02f, 0.0f}, {-0.5f, 0.02f, 0.0f}, {8.0f, 0.5f, 7.5f},
    };
    for (const auto& c : cases) {
        castingState().cooldownRemaining.fill(c.start);
        processCasts(c.dt);
        for (int slot = 0; slot < kCooldownSlots; ++slot) {
            // Exact equality is meant: 0.01 - 0.02 must be clamped to 0, and 8 - 0.5 = 7.5 has no
            // rounding in a float.
            EXPECT_EQ(castingState().cooldownRemaining[slot], c.after) << c.start << " slot " << slot;
            EXPECT_EQ(isCooldownReady(slot), c.after <= 0.0f) << c.start;
        }
    }
    // A slot number out of range reports not ready.
    EXPECT_FALSE(isCooldownReady(5));
    EXPECT_FALSE(isCooldownReady(-1));
}

TEST_F(CastingTest, TheBroadcastCarriesTheRecordAndNothingElse) {
    castSkill(34, 2, 1.5f, 10.0f, -20.0f, 30.0f, 40.0f, 0, 0);
    ASSERT_EQ(sent.size(), 1u);
    // Read at fixed offsets rather than through decodeSkillCast, so a field that moved in both
    // encoder and decoder still fails here.
    PacketBytes bytes = encodePacket(sent[0]);
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    auto f32 = [&](size_t at) {
        float v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    };
    EXPECT_EQ(i32(0), 1337);
    EXPECT_EQ(i32(4), 0);   // no acknowledgement wanted
    EXPECT_EQ(i32(8), 4);   // SkillCast
    EXPECT_EQ(i32(12), 42);
    const size_t p = kPayloadOffset;
    EXPECT_EQ(i32(p + 0), 0);    // caster
    EXPECT_EQ(i32(p + 4), 2);    // target
    EXPECT_EQ(i32(p + 8), 34);   // skill
    EXPECT_EQ(i32(p + 12), 0);   // affinity
    EXPECT_EQ(f32(p + 20), 10.0f);
    EXPECT_EQ(f32(p + 24), -20.0f);
    EXPECT_EQ(f32(p + 28), 30.0f);
    EXPECT_EQ(f32(p + 32), 40.0f);
    EXPECT_EQ(f32(p + 36), 1.5f);
    // The rest of the payload must be zero, so no leftover memory travels with a cast.
    for (size_t at = p + 40; at < p + kPayloadSize; ++at) EXPECT_EQ(bytes[at], 0) << at;
    EXPECT_EQ(i32(156), 3141);

    // Two casts draw two seeds; a trap's cast goes out the same way.
    castSkill(83, 0, 1.0f, 0, 0, 0, 0, 4, 0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(decodeSkillCast(sent[0])->seed, decodeSkillCast(sent[1])->seed);
    EXPECT_EQ(decodeSkillCast(sent[1])->casterId, 4);

    // Switches off only the sending; the cast below still has to run here.
    castingState().castBroadcastEnabled = false;
    castSkill(83, 0, 1.0f, 0, 0, 0, 0, 4, 0);
    EXPECT_EQ(sent.size(), 2u);
    // One from the earlier trap cast and one from this one, as the list was not cleared between
    // them.
    EXPECT_EQ(countKind(75), 2);  // still cast locally
}

TEST_F(CastingTest, ReceivedCastsActOnlyFromTheirSlotsPeerInThisRoom) {
    // Set before makeHeroes, which places the controlled hero and hides a world hero according to
    // the local slot.
    local = 1;
    makeHeroes(Knight);
    // The address given here is what a received cast is matched against: a hero slot's cast must
    // come from that slot's address, while enemies (10001) and traps (4) must come from slot 0's,
    // the host.
    ASSERT_TRUE(occupySlot(2, "192.0.2.12"));
    ASSERT_TRUE(occupySlot(1, "192.0.2.11"));
    ASSERT_TRUE(occupySlot(0, "192.0.2.10"));
    const struct {
        const char* what;
        int caster, fromRoom;
        const char* from;
        bool acts;
    } cases[] = {
        {"slot 2 from its address", 2, 42, "192.0.2.12", true},
        {"another room", 2, 43, "192.0.2.12", false},
        {"our own slot echoed", 1, 42, "192.0.2.11", false},
        {"slot 2 from another peer", 2, 42, "192.0.2.13", false},
        {"a free slot", 3, 42, "192.0.2.12", false},
        {"an enemy's cast from the host", 10001, 42, "192.0.2.10", true},
        {"an enemy's cast from a client", 10001, 42, "192.0.2.12", false},
        {"a trap's cast from the host", 4, 42, "192.0.2.10", true},
        {"a trap's cast from a client", 4, 42, "192.0.2.12", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count below shows this case's cast alone.
        projectileState().reset();
        receive(castOf(83, c.caster, 0, {5, 5}), c.from, c.fromRoom);
        processCasts(0.02f);
        EXPECT_EQ(countKind(75), c.acts ? 1 : 0) << c.what;
        // A refused cast is taken out of the queue as well, so it cannot come up again in a later
        // frame.
        EXPECT_EQ(packetQueueSize(static_cast<int>(PacketType::SkillCast)), 0u) << c.what;
    }
    EXPECT_TRUE(sent.empty());  // received casts are never sent on
}

TEST_F(CastingTest, AReceivedSkillStartsOnTheSendersWorldHeroAndWaitsForIt) {
    ASSERT_TRUE(occupySlot(2, "192.0.2.12"));
    Human& sender = worldHero(2);
    receive(castOf(35, 2, 2, {200, 0}, {0, 0}), "192.0.2.12", room);
    processCasts(0.02f);
    EXPECT_EQ(sender.state, HumanCasting);
    EXPECT_EQ(controlled->state, HumanIdle);  // the local hero is not the sender's
    EXPECT_EQ(sender.castAnimLeft, 14);       // Stomp's pair
    // Arrives while the sender is still casting, so it has to queue behind the first, as a local
    // cast would.
    receive(castOf(2, 2, 2, {200, 0}, {-1, 0}), "192.0.2.12", room);
    processCasts(0.02f);
    EXPECT_EQ(castingState().castQueue.size(), 2u);
    // Only the sender is updated, since its state is what holds the queue back. The loop gives up
    // after 20 frames, 0.4 s.
    for (int i = 0; i < 20 && !castingState().castQueue.empty(); ++i) {
        sender.update(0.02f);
        processCasts(0.02f);
    }
    EXPECT_EQ(kinds(), (std::vector<int>{24, 53, 2}));
    // The two casts together took 20 from the starting 50, so received casts act on the balance
    // here too.
    EXPECT_EQ(balance, 30.0f);
}

TEST_F(CastingTest, ACasterSlotActsOnTheControlledHeroLocallyWhateverItNames) {
    // Names caster 3 while the local slot is 0. A local cast still goes to the controlled hero,
    // unlike a received one, which starts on the world hero of its slot.
    castSkill(34, 3, 1.0f, 0, 0, 1, 0, 3, 0);
    EXPECT_EQ(controlled->state, HumanCasting);
    EXPECT_EQ(worldHero(3).state, HumanIdle);
}

TEST_F(CastingTest, CastAnimationsBySkill) {
    // Skill 39 has no pair of its own here and falls back to the class's attack pair. Coming last,
    // it would show 22, 23 if the previous pair were merely left standing.
    const struct {
        int skill, left, right;
    } cases[] = {{34, 12, 13}, {35, 14, 15}, {36, 16, 17}, {37, 18, 19}, {48, 20, 21}, {57, 22, 23}, {39, 5, 6}};
    Human& hero = *controlled;  // a Knight: its attack pair is 5, 6
    for (const auto& c : cases) {
        setCastAnimation(hero, castOf(c.skill, 0, 0, {0, 0}, {1, 0}));
        EXPECT_EQ(hero.castAnimLeft, c.left) << c.skill;
        EXPECT_EQ(hero.castAnimRight, c.right) << c.skill;
    }
    for (int skill : {34, 36}) {
        // Reset for each skill, so facing left afterwards can only come from setCastAnimation.
        hero.facingLeft = false;
        setCastAnimation(hero, castOf(skill, 0, 0, {0, 0}, {0, 1}));
        EXPECT_TRUE(hero.facingLeft) << skill;  // dx 0 faces left
    }
    hero.facingLeft = false;
    setCastAnimation(hero, castOf(35, 0, 0, {0, 0}, {-1, 0}));
    EXPECT_FALSE(hero.facingLeft);  // others keep their facing
}

TEST_F(CastingTest, RandomLivingHeroNearPicksOnlyLivingHeroesInReach) {
    // The slots must be taken for their heroes to count; the end of this test frees one to show
    // it.
    for (int slot = 1; slot <= 3; ++slot) ASSERT_TRUE(occupySlot(slot, "192.0.2." + std::to_string(10 + slot)));
    controlled->sprite->x = 5000.0f;  // out of reach
    worldHero(1).cripple();
    worldHero(2).sprite->x = 1499.0f;
    worldHero(3).sprite->x = 1500.0f;  // exactly 1500: not less
    // The choice is random, so it is drawn ten times; with slot 2 the only candidate, each draw
    // must give its position.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(randomLivingHeroNear(0, 0), Vec2(1499.0f, 0.0f));
    worldHero(2).setHP(0);
    // With nobody left the result is (0, 0), which here is also the point searched from.
    EXPECT_EQ(randomLivingHeroNear(0, 0), Vec2(0.0f, 0.0f));
    freeSlot(3);
    worldHero(3).sprite->x = 10.0f;  // near, but its slot is free
    EXPECT_EQ(randomLivingHeroNear(0, 0), Vec2(0.0f, 0.0f));
}

TEST_F(CastingTest, TheWorldsHooksReachCasting) {
    // The fixture's SetUp resets the hooks, so casting must be installed again before a hook call
    // can reach it.
    installCastingHooks();
    CastRequest ping;
    ping.skillId = 83;
    ping.x = 7;
    ping.y = 8;
    hookCastSkill(ping);
    EXPECT_EQ(countKind(75), 1);
    EXPECT_EQ(sent.size(), 1u);

    // Four skill slots and the basic attack. The fall below must cut the four to 0.1 and leave the
    // basic attack at 3.
    castingState().cooldownRemaining = {3, 3, 3, 3, 3};
    worldHero(2).cripple();  // any hero's fall
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(castingState().cooldownRemaining[slot], 0.1f);
        EXPECT_EQ(castingState().cooldownMaximum[slot], 0.1f);
    }
    EXPECT_EQ(castingState().cooldownRemaining[CooldownBasic], 3.0f);
    // The icon sweep starts once per skill slot, in slot order, and not for the basic attack.
    EXPECT_EQ(iconSweeps, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(CastingTest, ResetCastingStartsAfresh) {
    // The Hook stays queued for its cast time, so together with the lines below the reset finds
    // something to undo in each field checked.
    castSkill(34, 0, 1.0f, 0, 0, 1, 0, 0, 0);
    castingState().castBroadcastEnabled = false;
    castingState().cooldownStage[2] = 1;
    castingState().cooldownMaximum[0] = 8;
    resetCasting();
    EXPECT_TRUE(castingState().castBroadcastEnabled);
    EXPECT_TRUE(castingState().castQueue.empty());
    // Room for 16 casts is reserved up front, so the queue need not reallocate before it outgrows
    // that.
    EXPECT_GE(castingState().castQueue.capacity(), 16u);
    EXPECT_EQ(castingState().cooldownStage[2], 0);
    EXPECT_EQ(castingState().cooldownMaximum[0], 0.0f);
}

}  // namespace
