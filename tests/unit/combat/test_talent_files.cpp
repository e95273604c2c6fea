/*
 * Feeds hand-made text to the talent loaders and parsers and checks how they treat odd, short,
 * missing and malformed input. Attribute and profile files alternate a label line with a value
 * line; tooltip files are cut into blocks, and each block is then built for a level. The loaders
 * fill one shared talent state, so the fixture resets it before and after each test and gives the
 * test a folder of its own. What a loader cannot use it reports on standard output, which the
 * tests capture and compare, while values it cannot fill keep their earlier contents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
#include "combat/TalentTooltips.h"
#include "engine/Random.h"

namespace {

namespace fs = std::filesystem;

class TalentFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetTalentState();
        // The test's name is part of the path, so tests of this fixture do not share a folder.
        dir_ = fs::temp_directory_path() /
               ("ts_talents_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        resetTalentState();
        fs::remove_all(dir_);
    }
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // Binary mode keeps line ends exactly as given on every platform. The temporary stream
        // closes at the end of the statement, so the file is complete before a loader opens it.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // "label\nvalue\n" pairs, then a last label.
    static std::string labelled(const std::vector<std::string>& values) {
        std::string s;
        for (size_t i = 0; i < values.size(); ++i) s += "label " + std::to_string(i) + "\n" + values[i] + "\n";
        return s + "end\n";
    }
    fs::path dir_;
};

// Captures cannot be nested, so f must not start one itself. A failed ASSERT inside f leaves only
// f, and the capture is still ended.
std::string captureStdout(const std::function<void()>& f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// Held as std::string so that + can join them to the literals in the expected texts.
const std::string H = kTooltipHighlight;
const std::string E = kTooltipHighlightEnd;

}  // namespace

TEST(TalentParsers, TakeTheLeadingNumberWithStreamRules) {
    struct F {
        const char* text;
        std::optional<float> value;
    };
    // Text after the number is ignored, but text before it is not. 1e99 is beyond the range of a
    // float and gives nothing rather than infinity.
    for (const F& c : std::initializer_list<F>{{"  12.5 word", 12.5f},
                                              {"7", 7.0f},
                                              {"-0.25", -0.25f},
                                              {"1e3", 1000.0f},
                                              {"\t3.5\r", 3.5f},
                                              {"word 12", std::nullopt},
                                              {"", std::nullopt},
                                              {"nan", std::nullopt},
                                              {"1e99", std::nullopt}}) {
        EXPECT_EQ(parseFloat(c.text), c.value) << '"' << c.text << '"';
    }
    struct I {
        const char* text;
        std::optional<int32_t> value;
    };
    // Reading stops at the first character that cannot belong to an integer, so 2.9 gives 2 and is
    // not rounded. 99999999999 does not fit 32 bits and is refused, not cut down.
    for (const I& c : std::initializer_list<I>{{" 3", 3},
                                              {"-2x", -2},
                                              {"2.9", 2},
                                              {"+1", 1},
                                              {"x", std::nullopt},
                                              {"99999999999", std::nullopt}}) {
        EXPECT_EQ(parseInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST_F(TalentFilesTest, AttributeFileFillsOddLinesInOrderAndIgnoresExtraValues) {
    std::vector<std::string> values;
    // Value k is k + 0.5, so a shift by even one place would show. The 220 values are four more
    // than the table holds, and neither they nor the trailing words may cause a message.
    for (int k = 0; k < 220; ++k) values.push_back(std::to_string(k) + ".5 trailing words");
    values[7] = "  12.5 word";
    std::string path = write("attrs.txt", labelled(values));
    std::string out = captureStdout([&] { EXPECT_TRUE(loadTalentAttributes(path)); });
    EXPECT_EQ(out, "");
    const TalentAttributes& t = talentAttributes();
    for (int k = 0; k < kTalentAttributeCount; ++k) {
        if (k == 7) continue;
        ASSERT_FLOAT_EQ(t.at(k), k + 0.5f) << k;
    }
    EXPECT_FLOAT_EQ(t.at(7), 12.5f);
    // The file does hold a value for index 216, 216.5, so 0 shows that it was not stored and that
    // reading past the end is harmless.
    EXPECT_EQ(t.at(216), 0.0f);  // outside the table
    EXPECT_EQ(t.at(-1), 0.0f);
}

// The start-up check: anything short of 216 numbers is named, with the folder.
TEST_F(TalentFilesTest, AnAttributeFileThatCannotFillTheTableIsNamed) {
    std::vector<std::string> full(216, "1.5");
    std::vector<std::string> withWord = full;
    // The position counts from 0, as does the "value 40" in the expected message.
    withWord[40] = "ten";
    // Expected at the very end of each problem text; the folder is the current directory, not the
    // one the test writes to.
    const std::string folder = "\n(looked in " + fs::current_path().string() + ")";
    // No text means that the file is never written. No problem means that the check must accept
    // it.
    struct Case { std::string name; std::optional<std::string> text; std::optional<std::string> problem; };
    const Case cases[] = {
        {"full.txt", labelled(full), std::nullopt},
        {"none.txt", std::nullopt, " is missing"},
        {"empty.txt", "", " holds 0 of the 216 values"},
        {"short.txt", labelled(std::vector<std::string>(215, "2")), " holds 215 of the 216 values"},
        {"word.txt", labelled(withWord), "value 40 of "},
    };
    for (const Case& c : cases) {
        std::string path = c.text ? write(c.name, *c.text) : (dir_ / c.name).string();
        std::optional<std::string> problem;
        // The problem is returned to the caller and nothing may be printed, unlike with the
        // loader.
        EXPECT_EQ(captureStdout([&] { problem = talentAttributesProblem(path); }), "") << c.name;
        if (!c.problem) {
            EXPECT_FALSE(problem) << *problem;
            continue;
        }
        ASSERT_TRUE(problem) << c.name;
        EXPECT_NE(problem->find(path), std::string::npos) << *problem;
        EXPECT_NE(problem->find(*c.problem), std::string::npos) << *problem;
        // The length is compared first: with a shorter text the unsigned subtraction would wrap
        // and substr would throw.
        EXPECT_TRUE(problem->size() > folder.size() && problem->substr(problem->size() - folder.size()) == folder)
            << *problem;
    }
    // full.txt starts with 1.5, so a check that stored what it read would leave that here.
    EXPECT_EQ(talentAttributes().at(0), 0.0f) << "the check fills nothing";
    EXPECT_FALSE(talentAttributesProblem(kTalentAttributesFile)) << "the game's own file is complete";
}

TEST_F(TalentFilesTest, AttributeFileWithoutItsFirstLabelShiftsByOne) {
    // Values only, no labels: line n holds n, so every other value is taken as a label.
    std::string text;
    // 432 lines are exactly 216 pairs, so the table is filled although each value comes from the
    // wrong kind of line.
    for (int n = 0; n < 432; ++n) text += std::to_string(n) + "\n";
    std::string path = write("shifted.txt", text);
    captureStdout([&] { loadTalentAttributes(path); });
    EXPECT_EQ(talentAttributes().at(0), 1.0f);
    EXPECT_EQ(talentAttributes().at(215), 431.0f);
}

TEST_F(TalentFilesTest, ShortMissingOrBadAttributeFilesKeepWhatTheyCannotFill) {
    // A marker that is not in the file: wherever 9 remains, the loader left the entry alone.
    talentAttributes().values.fill(9.0f);
    std::string path = write("short.txt", labelled({"1", "oops", "3"}));
    std::string out = captureStdout([&] { EXPECT_TRUE(loadTalentAttributes(path)); });
    EXPECT_EQ(talentAttributes().at(0), 1.0f);
    EXPECT_EQ(talentAttributes().at(1), 9.0f);  // not a number: kept
    EXPECT_EQ(talentAttributes().at(2), 3.0f);
    EXPECT_EQ(talentAttributes().at(3), 9.0f);  // no value: kept
    EXPECT_NE(out.find("1 values are not numbers (first is value 1)"), std::string::npos) << out;
    // The bad value is included in the 3, since this message counts the values present, not those
    // that were usable.
    EXPECT_NE(out.find("holds 3 of 216 values"), std::string::npos) << out;
    // One line for the bad value and one for the shortfall, however many entries are affected.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);

    TalentAttributes before = talentAttributes();
    out = captureStdout([&] { EXPECT_FALSE(loadTalentAttributes((dir_ / "none.txt").string())); });
    EXPECT_EQ(talentAttributes().values, before.values);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
}

TEST_F(TalentFilesTest, AttributeHelpersClampLevelsAndClasses) {
    TalentAttributes t;
    // Each entry holds its own index, so the expected numbers below are positions in the table.
    // The reach row starts at 3, so level 3 reads entry 5.
    for (int k = 0; k < kTalentAttributeCount; ++k) t.values[k] = static_cast<float>(k);
    EXPECT_EQ(t.row(TalentAttr::HookReach, 1), 3.0f);
    EXPECT_EQ(t.row(TalentAttr::HookReach, 3), 5.0f);
    // Levels outside 1 to 3 take the nearest end of the row: 0 reads as level 1 and 7 as level 3.
    EXPECT_EQ(t.row(TalentAttr::HookReach, 0), 3.0f);
    EXPECT_EQ(t.row(TalentAttr::HookReach, 7), 5.0f);
    EXPECT_EQ(t.heroMaxHP(2), 194.0f);
    // Class 9 is treated as the last class, whose damage is the table's last entry.
    EXPECT_EQ(t.basicDamage(9), 215.0f);
    EXPECT_EQ(t.counterHpBonus(0), 0.0f);
    EXPECT_EQ(t.counterHpBonus(1), 186.0f);
    EXPECT_EQ(t.counterReduction(2), 190.0f);
    // Counter levels are not clamped as rows are: 0 and 3 both give no bonus at all, while 1 and 2
    // read the table.
    EXPECT_EQ(t.counterReduction(3), 0.0f);
    t.values[TalentAttr::ClassReduction] = 0.75f;
    EXPECT_FLOAT_EQ(t.heroDefence(0), 2.0f);
    // Full reduction would mean infinite defence, so the helper has to bound its result.
    t.values[TalentAttr::ClassReduction] = 1.0f;
    EXPECT_TRUE(std::isfinite(t.heroDefence(0)));
}

TEST_F(TalentFilesTest, TutorialProfileMapsCodeOrderAndClampsItsValues) {
    // Knight Hook, Rush, Stomp, Protect; the others stay 1; points; counters.
    std::vector<std::string> v = {"3", "2", "1", "9", "1", "1", "1", "1", "1", "1",
                                  "1", "1", "0", "1", "1", "1", "0", "6", "-4", "6",
                                  "1", "0", "5", "0", "ignored"};
    // Values 0 to 15 are talent levels, 16 to 19 points and 20 to 23 counters; the 25th is left
    // unread. So -4, at 18, belongs to points[2], and 5, at 22, to counters[2].
    std::string path = write("tut.txt", labelled(v));
    captureStdout([&] { EXPECT_TRUE(loadTutorialTalentProfile(path)); });
    const TalentProfile& p = *getLiveTalentProfile();
    EXPECT_EQ(p.levels[TalentHook], 3);
    // The file lists Rush before Stomp. The different values 2 and 1 would expose a loader that
    // copied them in the wrong order.
    EXPECT_EQ(p.levels[TalentRush], 2);
    EXPECT_EQ(p.levels[TalentStomp], 1);
    EXPECT_EQ(p.levels[TalentProtect], 3);  // 9 clamped
    EXPECT_EQ(p.levels[TalentShield], 1);   // 0 clamped
    EXPECT_EQ(p.points[0], 0);
    EXPECT_EQ(p.points[2], 0);              // -4 clamped
    EXPECT_EQ(p.counters[0], 1);
    EXPECT_EQ(p.counters[2], 2);            // 5 clamped

    resetTalentState();
    std::string out = captureStdout([&] { EXPECT_TRUE(loadTutorialTalentProfile(write("t2.txt", labelled({"2"})))); });
    EXPECT_EQ(getLiveTalentProfile()->levels[TalentHook], 2);
    // The file ended after one value, so the points keep what the reset gave them.
    EXPECT_EQ(getLiveTalentProfile()->points[0], 6);
    EXPECT_NE(out.find("holds 1 of 24"), std::string::npos);
    EXPECT_FALSE(loadTutorialTalentProfile((dir_ / "none.txt").string()));
}

// --- Tooltips ---------------------------------------------------------------------

TEST(TooltipBlocks, OnlyClosedBlocksCountAndTheirTagLinesAreLeftOut) {
    auto blocks = readTooltipBlocks(
        "stray text\n<Skill 1>\nTitle\r\nLine <custom> a / b / c\n</Skill>\nbetween\n"
        "  <Skill2>\n\n</Skill>\n<Skill 3>\nnever closed\n");
    // The text outside the tags is dropped, and so is the third block, which has no closing tag.
    // Opening tags match with or without a space before the number, and when indented.
    ASSERT_EQ(blocks.size(), 2u);
    // The carriage return after Title is removed, leaving a plain line feed.
    EXPECT_EQ(blocks[0], "Title\nLine <custom> a / b / c\n");
    EXPECT_EQ(blocks[1], "\n");
}

TEST(TooltipBuild, ColoursTheOptionOfTheLevel) {
    struct Case {
        std::string raw;
        int level;
        std::string built;
    };
    // Only the tag is removed, so the blanks on both sides of it remain and "Deals" is followed by
    // two. Levels 0 and 4 colour nothing, yet the tag still goes.
    const Case cases[] = {
        {"Deals <custom> 10 / 20 / 30 damage\n", 1, "Deals  " + H + "10" + E + " / 20 / 30 damage\n"},
        {"Deals <custom> 10 / 20 / 30 damage\n", 2, "Deals  10 / " + H + "20" + E + " / 30 damage\n"},
        {"Deals <custom> 10 / 20 / 30 damage\n", 3, "Deals  10 / 20 / " + H + "30" + E + " damage\n"},
        {"Deals <custom> 10 / 20 / 30 damage\n", 0, "Deals  10 / 20 / 30 damage\n"},
        {"Deals <custom> 10 / 20 / 30 damage\n", 4, "Deals  10 / 20 / 30 damage\n"},
        // Words end at spaces only.
        {"<custom>10/20/30\n", 2, H + "10/20" + E + "/30\n"},
        {"<custom>10/20/30\n", 3, "10/20/" + H + "30" + E + "\n"},
        // Missing separators or words colour the whole options text.
        {"<custom> 50%\n", 1, H + " 50%" + E + "\n"},
        {"<custom> 1 / 2\n", 2, H + " 1 / 2" + E + "\n"},
        {"<custom>/ 2 / 3\n", 1, H + "/ 2 / 3" + E + "\n"},
        {"<custom> 1 / 2 /   \n", 3, H + " 1 / 2 /   " + E + "\n"},
        // Two tags on two lines, and text after them.
        {"A <custom> 1 / 2 / 3 x\nB <custom> 4 / 5 / 6 y\nC\n", 2,
         "A  1 / " + H + "2" + E + " / 3 x\nB  4 / " + H + "5" + E + " / 6 y\nC\n"},
        // Level-3 passage runs to the last line break of the block.
        {"T\nBase.<custom1> At 3 more.\nAnd this.\n", 2, "T\nBase. At 3 more.\nAnd this.\n"},
        {"T\nBase.<custom1> At 3 more.\nAnd this.\n", 3, "T\nBase." + H + " At 3 more.\nAnd this." + E + "\n"},
        // Tags cut short at the end of the text.
        {"x <custom", 1, "x " + H + E},
        {"x <custom1", 3, "x " + H + E},
        {"x <custom>", 2, "x " + H + E},
        {"no tags\n", 3, "no tags\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(buildSkillTooltip(c.raw, c.level), c.built) << c.raw << " @" << c.level;
}

TEST(TooltipBuild, ArbitraryTextNeverReadsOutsideAndEnds) {
    const char* pieces[] = {"<custom", ">", "1", "/", " ", "\n", "a", "<custom1>", "/ /", "<Skill", "@"};
    // A fixed seed gives the same 3000 texts in each run, so a failure can be repeated.
    srand15(4242);
    for (int n = 0; n < 3000; ++n) {
        std::string raw;
        int len = rand15() % 24;
        // The 11 is the number of pieces and has to change with the array.
        for (int i = 0; i < len; ++i) raw += pieces[rand15() % 11];
        // Levels 0 and 4 lie outside the valid range on purpose.
        for (int level = 0; level <= 4; ++level) {
            std::string out = buildSkillTooltip(raw, level);
            // Markup is only ever added and tags only removed, so the text stays bounded.
            ASSERT_LE(out.size(), raw.size() + 15 * (raw.size() + 1)) << raw;
        }
    }
}

TEST_F(TalentFilesTest, LoadingBuildsSixteenTextsFromEditedLevelsWhateverTheFileHolds) {
    std::string text;
    for (int i = 0; i < 18; ++i) text += "<Skill>\nSkill " + std::to_string(i) + "\n<custom> a / b / c\n</Skill>\n";
    // Has to come before the load, because the texts are built during it from the edited levels.
    // Only text 13 then highlights its third option.
    getEditedTalentProfile()->levels[TalentFlames] = 3;
    EXPECT_TRUE(loadSkillTooltips(write("tips.txt", text)));
    // A reference into the shared state, so the checks after the later loads see the new texts
    // without fetching them again.
    const auto& tips = talentState().SkillTooltips;
    ASSERT_EQ(tips.size(), 16u);
    EXPECT_EQ(tips[0], "Skill 0\n " + H + "a" + E + " / b / c\n");
    EXPECT_EQ(tips[13], "Skill 13\n a / b / " + H + "c" + E + "\n");
    // The raw list keeps all 18 blocks; only the built list is limited to 16.
    EXPECT_EQ(talentState().rawSkillTooltips.size(), 18u);

    // A later file with fewer blocks replaces the raw list and still gives 16 texts.
    std::string out = captureStdout(
        [&] { EXPECT_TRUE(loadSkillTooltips(write("few.txt", "<Skill>\nOnly\n</Skill>\n<Skill>\nopen\n"))); });
    ASSERT_EQ(tips.size(), 16u);
    EXPECT_EQ(tips[0], "Only\n");
    // Texts without a block are empty, not left over from the earlier file, which had a Skill 1
    // here.
    EXPECT_EQ(tips[1], "");
    EXPECT_EQ(skillTooltip(15), "");
    // An index past the 16 texts gives an empty string too.
    EXPECT_EQ(skillTooltip(16), "");
    EXPECT_NE(out.find("holds 1 of 16 blocks"), std::string::npos);

    EXPECT_FALSE(loadSkillTooltips((dir_ / "none.txt").string()));
    // A missing file fails before anything is replaced, so the earlier texts stay.
    EXPECT_EQ(tips[0], "Only\n");
}
