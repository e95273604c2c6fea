/*
 * Exercises the talent profile rules against the global talent state: what a legal profile is, how
 * keys raise and lower talents and counters, how tooltips follow, and how one class's choices
 * travel in a packed code. Each class has four talents at levels 1 to 3, a counter from 0 to 2 and
 * a pool that starts at 6 points. Step costs drive most expected numbers: 1 to 2 costs 1 and 2 to
 * 3 costs 2, so a talent at 3 holds 3 points. Tests work either on a local profile or on the
 * shared live, edited and per-slot ones, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
#include "combat/TalentTooltips.h"
#include "engine/Random.h"

namespace {

class TalentProfileTest : public ::testing::Test {
protected:
    // The talent state is global, so it is reset on both sides of a test: before, to start from
    // defaults, and after, so that nothing leaks into later tests.
    void SetUp() override { resetTalentState(); }
    void TearDown() override { resetTalentState(); }
    TalentProfile& live() { return *getLiveTalentProfile(); }
    TalentProfile& edited() { return *getEditedTalentProfile(); }
};

// Turns a profile index into the key code that upgradeTalent and downgradeTalent take;
// canRaiseTalent, raiseTalent and their counterparts take the key index without the base.
int key(int profileIndex) { return keyIndexOfTalent(profileIndex) + kTalentKeyBase; }

// Writes the four levels and the pool of one class as given, without checking that they add up, so
// it can build illegal profiles too. Levels lie in blocks of four per class: class 2 fills indices
// 8 to 11. The counter is left as it was.
void setClass(TalentProfile& p, int cls, std::array<int, 4> levels, int points) {
    for (int k = 0; k < 4; ++k) p.levels[cls * 4 + k] = levels[k];
    p.points[cls] = points;
}

}  // namespace

TEST_F(TalentProfileTest, ValidationKeepsLegalProfilesAndResetsIllegalOnesWhole) {
    struct Case {
        std::array<int, 4> levels;
        int points;
        int counter;
        bool legal;
    };
    // A row is legal when the points left plus the cost of the levels make exactly 6, the counter
    // not being part of the sum. {3, 2, 2, 1} costs 3 + 1 + 1 = 5, so it needs 1 point left and
    // fails with 0.
    const Case cases[] = {
        {{1, 1, 1, 1}, 6, 0, true},   // fresh
        {{3, 3, 1, 1}, 0, 0, true},   // 3 + 3
        {{3, 2, 2, 1}, 1, 0, true},   // 3 + 1 + 1 + 1 point
        {{3, 2, 2, 1}, 0, 0, false},
        {{1, 1, 1, 1}, 5, 1, false},  // a counter bought with a point is not counted
        {{0, 1, 1, 1}, 6, 0, true},   // a level outside 1..3 costs nothing
        {{4, 1, 1, 1}, 6, 0, true},
        {{1, 1, 1, 1}, 7, 0, false},
    };
    for (int cls = 0; cls < 4; ++cls) {
        for (const Case& c : cases) {
            resetTalentState();
            // Something to lose in another class, so a reset shows.
            int other = (cls + 1) % 4;
            setClass(live(), other, {3, 3, 1, 1}, 0);
            setClass(live(), cls, c.levels, c.points);
            live().counters[cls] = c.counter;
            // Copied after both classes are set, so a legal case must leave the whole profile
            // alone, not just the class under test.
            TalentProfile before = live();
            testing::internal::CaptureStdout();
            bool legal = validateTalentProfile();
            std::string out = testing::internal::GetCapturedStdout();
            SCOPED_TRACE(testing::Message() << "class " << cls << " points " << c.points);
            EXPECT_EQ(legal, c.legal);
            if (c.legal) {
                EXPECT_EQ(live(), before);
                EXPECT_EQ(out, "");
            } else {
                // One bad class costs all of them: the other class's legal 3, 3, 1, 1 goes back to
                // defaults as well.
                EXPECT_EQ(live(), TalentProfile());
                EXPECT_EQ(out, "Illegal profile detected, reseting to default...\n");
            }
        }
    }
}

TEST_F(TalentProfileTest, KeyAndProfileIndicesConvertBothWays) {
    std::set<int> keys;
    for (int t = 0; t < kTalentCount; ++t) {
        int k = keyIndexOfTalent(t);
        ASSERT_GE(k, 0);
        EXPECT_EQ(talentOfKeyIndex(k), t);
        keys.insert(k);
    }
    // The set drops duplicates, so 16 entries prove that no two talents share a key index.
    EXPECT_EQ(keys.size(), 16u);
    // Spot checks by name against the key table.
    EXPECT_EQ(talentOfKeyIndex(0x27 - kTalentKeyBase), TalentChainHeal);
    EXPECT_EQ(talentOfKeyIndex(0x26 - kTalentKeyBase), TalentInnoculate);
    EXPECT_EQ(talentOfKeyIndex(0x2B - kTalentKeyBase), TalentReverse);
    EXPECT_EQ(talentOfKeyIndex(0x2F - kTalentKeyBase), TalentPierce);
    EXPECT_EQ(talentOfKeyIndex(0x32 - kTalentKeyBase), TalentShield);
    EXPECT_EQ(talentOfKeyIndex(0x36 - kTalentKeyBase), TalentVortex);
    EXPECT_EQ(talentOfKeyIndex(0x39 - kTalentKeyBase), TalentFlames);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(counterClassOfKeyIndex(56 + c), c);
    // Indices that belong to neither a talent nor a counter, with 55 and 60 sitting on either side
    // of the counter range 56 to 59. The can functions must answer false for them rather than
    // index a profile with -1.
    for (int i : {-1, 6, 7, 10, 12, 17, 19, 21, 22, 24, 55, 60, 1000}) {
        EXPECT_EQ(talentOfKeyIndex(i), -1) << i;
        EXPECT_EQ(counterClassOfKeyIndex(i), -1) << i;
        EXPECT_FALSE(canRaiseTalent(i)) << i;
        EXPECT_FALSE(canLowerTalent(i)) << i;
    }
    EXPECT_EQ(keyIndexOfTalent(-1), -1);
    EXPECT_EQ(keyIndexOfTalent(16), -1);
}

TEST_F(TalentProfileTest, RaiseAndLowerAtTheEdgesOfPointsAndLevels) {
    // Every talent: 1 -> 2 -> 3 costs 3 and 3 -> 1 refunds all 3.
    for (int t = 0; t < kTalentCount; ++t) {
        resetTalentState();
        int cls = t / 4;
        EXPECT_FALSE(canLowerTalent(key(t) - kTalentKeyBase));
        upgradeTalent(key(t));
        upgradeTalent(key(t));
        EXPECT_EQ(edited().levels[t], 3);
        // 6 - 1 - 2 = 3 points left after the two raises.
        EXPECT_EQ(edited().points[cls], 3);
        EXPECT_FALSE(canRaiseTalent(key(t) - kTalentKeyBase));
        upgradeTalent(key(t));  // refused at 3
        EXPECT_EQ(edited().points[cls], 3);
        downgradeTalent(key(t));
        // Stepping down refunds what the step up cost: 3 to 2 gives back 2, so 3 becomes 5, and 2
        // to 1 gives the last point.
        EXPECT_EQ(edited().points[cls], 5);
        downgradeTalent(key(t));
        downgradeTalent(key(t));  // refused at 1
        EXPECT_EQ(edited(), TalentProfile()) << t;
    }
    // A level-2 talent with exactly 2 points rises; with 1 it does not.
    TalentProfile p;
    int blast = keyIndexOfTalent(TalentBlast);
    // Spent 3 + 1 = 4 with 2 left, which is just the price of the step from 2 to 3.
    setClass(p, 2, {3, 2, 1, 1}, 2);  // Pierce 3, Blast 2
    EXPECT_TRUE(raiseTalent(p, blast));
    EXPECT_EQ(p.levels[TalentBlast], 3);
    EXPECT_EQ(p.points[2], 0);
    EXPECT_TRUE(isProfileLegal(p));
    // Spent 3 + 1 + 1 = 5 with 1 left, one short of the price; a refusal must change neither level
    // nor pool.
    setClass(p, 2, {3, 2, 2, 1}, 1);
    EXPECT_FALSE(raiseTalent(p, blast));
    EXPECT_EQ(p.levels[TalentBlast], 2);
    EXPECT_EQ(p.points[2], 1);
    // Stray values are never stepped: a negative pool, levels 0 and 4.
    TalentProfile q;
    q.points[0] = -5;
    EXPECT_FALSE(raiseTalent(q, 0));
    q.reset();
    q.levels[TalentHook] = 0;
    EXPECT_FALSE(raiseTalent(q, 0));
    EXPECT_FALSE(lowerTalent(q, 0));
    q.levels[TalentHook] = 4;
    EXPECT_FALSE(lowerTalent(q, 0));
}

TEST_F(TalentProfileTest, CountersStepWithinZeroToTwoForOnePoint) {
    TalentProfile p;
    // Counter keys start at index 56 in class order, so 57 is class 1.
    const int healer = 57;
    EXPECT_FALSE(lowerTalent(p, healer));
    EXPECT_TRUE(raiseTalent(p, healer));
    EXPECT_TRUE(raiseTalent(p, healer));
    EXPECT_FALSE(raiseTalent(p, healer));
    EXPECT_EQ(p.counters[1], 2);
    EXPECT_EQ(p.points[1], 4);
    EXPECT_TRUE(lowerTalent(p, healer));
    EXPECT_EQ(p.counters[1], 1);
    EXPECT_EQ(p.points[1], 5);
    // The counter is at 1 here, below its cap, so only the empty pool can be the reason for the
    // refusal.
    p.points[1] = 0;
    EXPECT_FALSE(raiseTalent(p, healer));
    // Only the Healer moved.
    for (int c : {0, 2, 3}) {
        EXPECT_EQ(p.counters[c], 0);
        EXPECT_EQ(p.points[c], 6);
    }
}

TEST_F(TalentProfileTest, RandomRaisesAndLowersKeepEveryClassLegal) {
    srand15(99);
    TalentProfile p;
    for (int step = 0; step < 20000; ++step) {
        // Only talents are drawn, not counters: a bought counter takes a point that the legality
        // sum does not see, and the check below would fail.
        int t = rand15() % kTalentCount;
        int k = keyIndexOfTalent(t);
        if (rand15() % 2) raiseTalent(p, k);
        else lowerTalent(p, k);
        ASSERT_TRUE(isProfileLegal(p)) << step;
        ASSERT_GE(p.levels[t], 1);
        ASSERT_LE(p.levels[t], 3);
        ASSERT_GE(p.points[t / 4], 0);
    }
}

TEST_F(TalentProfileTest, UpgradeRebuildsTooltipsEvenWhenNothingChanges) {
    talentState().rawSkillTooltips.assign(16, "Hit <custom> 1 / 2 / 3\n");
    buildSkillTooltips();
    EXPECT_EQ(skillTooltip(TalentHook), "Hit  @0xFFFFC028@1@/@ / 2 / 3\n");
    // Writing the level directly leaves the built text stale; the next upgradeTalent call must
    // refresh it even though its key raises nothing.
    edited().levels[TalentHook] = 3;  // changed behind the builder's back
    upgradeTalent(0x21);              // names nothing
    EXPECT_EQ(skillTooltip(TalentHook), "Hit  1 / 2 / @0xFFFFC028@3@/@\n");
    upgradeTalent(key(TalentStomp));
    EXPECT_EQ(skillTooltip(TalentStomp), "Hit  1 / @0xFFFFC028@2@/@ / 3\n");
}

TEST_F(TalentProfileTest, TalentProfileOfPicksLiveOnlyForTheLocalSlotWhenAsked) {
    // The arguments are the slot, whether the live profile may stand in, and the local slot. Live
    // is returned only when the slot is the local one and the flag is set.
    EXPECT_EQ(talentProfileOf(2, true, 2), getLiveTalentProfile());
    EXPECT_EQ(talentProfileOf(2, false, 2), &talentState().slotTalentProfiles[2]);
    EXPECT_EQ(talentProfileOf(1, true, 2), &talentState().slotTalentProfiles[1]);
    EXPECT_EQ(talentProfileOf(4, false, 0), nullptr);
    EXPECT_EQ(talentProfileOf(-1, true, 0), nullptr);
    talentState().slotTalentProfiles[3].levels[0] = 3;
    resetSlotTalentProfiles();
    EXPECT_EQ(talentState().slotTalentProfiles[3], TalentProfile());
}

// --- Codes ------------------------------------------------------------------------

TEST_F(TalentProfileTest, CodesPackTheDocumentedFields) {
    TalentProfile p;
    // Four levels of 1 in three-bit fields, lowest first: 1 + 8 + 64 + 512 = 0x249. The counter
    // field above them, bits 12 to 14, is 0.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(packTalentCode(0, p, c), 0x249u) << c;
    p.levels[TalentHook] = 3;
    EXPECT_EQ(packTalentCode(0, p, 0), 0x24Bu);
    p.levels[TalentStomp] = 2;
    // Stomp is the third field, so going from 1 to 2 adds 0x40 to 0x24B.
    EXPECT_EQ(packTalentCode(0, p, 0), 0x28Bu);
    // Bits 15..31 of the word are kept, 0..14 overwritten.
    EXPECT_EQ(packTalentCode(0xFFFFFFFFu, p, 0), 0xFFFF828Bu);
    // Field order of the other classes: the first field of each.
    TalentProfile q;
    q.levels[TalentInnoculate] = 2;
    q.levels[TalentPierce] = 2;
    q.levels[TalentShield] = 2;
    q.counters[3] = 2;
    EXPECT_EQ(packTalentCode(0, q, 1), 0x24Au);
    EXPECT_EQ(packTalentCode(0, q, 2), 0x24Au);
    // Counter 2 at bit 12 adds 0x2000 to the 0x24A of the levels.
    EXPECT_EQ(packTalentCode(0, q, 3), 0x224Au);
    EXPECT_EQ(packTalentCode(0, q, 7), 0x224Au);  // above the Mage packs as the Mage
}

TEST_F(TalentProfileTest, EveryLegalClassRoundTripsThroughItsCode) {
    int checked = 0;
    for (int cls = 0; cls < 4; ++cls) {
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b)
                for (int c = 1; c <= 3; ++c)
                    for (int d = 1; d <= 3; ++d)
                        for (int counter = 0; counter <= 2; ++counter) {
                            int cost = talentCost(a) + talentCost(b) + talentCost(c) + talentCost(d);
                            if (cost > 6) continue;
                            TalentProfile p;
                            setClass(p, cls, {a, b, c, d}, 6 - cost);
                            p.counters[cls] = counter;
                            uint32_t code = packTalentCode(0xABCD0000u, p, cls);
                            EXPECT_EQ(code >> 15, 0xABCD0000u >> 15);
                            TalentProfile back;
                            // The code carries no points, so they are copied over before the whole
                            // profiles are compared.
                            back.points = p.points;
                            ASSERT_TRUE(unpackTalentCode(back, code, cls));
                            ASSERT_EQ(back, p) << cls << " " << a << b << c << d << " " << counter;
                            ++checked;
                        }
    }
    // Guards against a loop that skips nearly everything. 54 of the 81 level combinations cost at
    // most 6, which with 3 counters and 4 classes gives 648 round trips, well over 360.
    EXPECT_GT(checked, 4 * 3 * 30);
}

TEST_F(TalentProfileTest, UnpackClampsFieldsTouchesOnlyItsClassAndRefusesBadClasses) {
    TalentProfile p;
    setClass(p, 0, {3, 3, 1, 1}, 0);
    p.counters[0] = 1;
    TalentProfile before = p;
    // Healer fields 0, 4, 7, 2 and counter 7.
    uint32_t code = 0u | 4u << 3 | 7u << 6 | 2u << 9 | 7u << 12 | 0xFFFF8000u;
    ASSERT_TRUE(unpackTalentCode(p, code, 1));
    // Levels are clamped to 1..3 and the counter to 0..2: 0 becomes 1, 4 and 7 become 3, and
    // counter 7 becomes 2. The set bits from 15 up have no effect.
    EXPECT_EQ(p.levels[TalentInnoculate], 1);
    EXPECT_EQ(p.levels[TalentHealBlast], 3);
    EXPECT_EQ(p.levels[TalentChainHeal], 3);
    EXPECT_EQ(p.levels[TalentReverse], 2);
    EXPECT_EQ(p.counters[1], 2);
    for (int i = 0; i < 16; ++i) {
        if (i / 4 == 1) continue;
        EXPECT_EQ(p.levels[i], before.levels[i]) << i;
    }
    EXPECT_EQ(p.points, before.points);
    EXPECT_EQ(p.counters[0], 1);
    TalentProfile untouched = p;
    // Unlike packing, which treats class 7 as the Mage, unpacking refuses a class outside 0..3 and
    // writes nothing.
    for (int bad : {-1, 4, 255}) {
        EXPECT_FALSE(unpackTalentCode(p, 0x249, bad));
        EXPECT_EQ(p, untouched);
    }
}

TEST_F(TalentProfileTest, SlotPackingUsesLiveForTheLocalSlotAndReceivedOtherwise) {
    live().levels[TalentPierce] = 3;
    talentState().slotTalentProfiles[1].levels[TalentVortex] = 2;
    EXPECT_EQ(packLocalTalentCode(0, 2), 0x24Bu);
    // The class argument 3 is ignored for the local slot; the local class 2 decides, or Pierce
    // would not show up in the code.
    EXPECT_EQ(packTalentCode(0, 0, 3, 0, 2), 0x24Bu);   // local slot: live profile, local class
    EXPECT_EQ(packTalentCode(0, 1, 3, 0, 2), 0x289u);  // Vortex is the Mage's third field
    EXPECT_EQ(packTalentCode(0x1234u, 9, 3, 0, 2), 0x1234u);  // no such slot: unchanged
}
