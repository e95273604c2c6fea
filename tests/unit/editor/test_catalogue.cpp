// The editor's object catalogue: one entry's values, whole files good and bad,
// writing it back, and the safe save that keeps the old file on a failure.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/CatalogueFile.h"
#include "engine/ZeltaXMLWrapper.h"

namespace fs = std::filesystem;

namespace {

using Values = std::vector<std::string>;

// Values are taken by position, and a problem message counts them from 1, so "value 2" is the
// texture.
TEST(CatalogueEntry, ReadsTenValuesByPositionAndNamesTheBadOne) {
    auto good = parseCatalogueEntry({"0", "4", "128", "128", "23", "96", "96.5", "-2", "3", "0.75"});
    ASSERT_TRUE(good.entry);
    EXPECT_FALSE(good.entry->collidable);
    EXPECT_EQ(good.entry->TextureID, 4);
    EXPECT_EQ(good.entry->FrameNum, 23);
    EXPECT_FLOAT_EQ(good.entry->AABBHeight, 96.5f);
    EXPECT_FLOAT_EQ(good.entry->OffsetX, -2.0f);
    EXPECT_FLOAT_EQ(good.entry->Scale, 0.75f);
    // Leading white space is allowed and what follows a number is ignored.
    auto loose = parseCatalogueEntry({" 7", "1", "64px", "64", "27", "128", "128", "0", "0", "2.0 big", "extra"});
    ASSERT_TRUE(loose.entry);
    EXPECT_TRUE(loose.entry->collidable);
    EXPECT_EQ(loose.entry->FrameWidth, 64);

    struct Bad {
        Values values;
        const char* problem;
    };
    // Each row breaks one thing in an otherwise usable entry: the count, a non-number, a zero
    // frame width, a texture out of range, an integer that overflows, a negative box, a value that
    // is not finite, and a scale too large.
    const Bad bad[] = {
        {{"1", "1", "64", "64", "27", "128", "128", "0", "0"}, "has 9 values, not 10"},
        {{"1", "tex", "64", "64", "27", "128", "128", "0", "0", "1"}, "value 2 \"tex\" is not usable"},
        {{"1", "1", "0", "64", "27", "128", "128", "0", "0", "1"}, "value 3 \"0\" is not usable"},
        {{"1", "5000", "64", "64", "27", "128", "128", "0", "0", "1"}, "value 2 \"5000\" is not usable"},
        {{"99999999999", "1", "64", "64", "27", "128", "128", "0", "0", "1"}, "value 1 \"99999999999\" is not usable"},
        {{"1", "1", "64", "64", "27", "-1", "128", "0", "0", "1"}, "value 6 \"-1\" is not usable"},
        {{"1", "1", "64", "64", "27", "128", "128", "nan", "0", "1"}, "value 8 \"nan\" is not usable"},
        {{"1", "1", "64", "64", "27", "128", "128", "0", "0", "1e30"}, "value 10 \"1e30\" is not usable"},
    };
    for (const Bad& b : bad) {
        auto r = parseCatalogueEntry(b.values);
        EXPECT_FALSE(r.entry);
        EXPECT_EQ(r.problem, b.problem);
    }
}

// Gives each test an empty directory of its own and a fresh XML wrapper. The wrapper is a shared
// instance, so it is destroyed before and after each test to keep one document from reaching the
// next.
class CatalogueFileTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        ZeltaXMLWrapper::destroyInstance();
        // Process id and test name together keep parallel runs apart; the removal below clears
        // what an earlier run with the same id may have left.
        dir = fs::temp_directory_path() /
              ("ts-catalogue-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        ZeltaXMLWrapper::destroyInstance();
        fs::remove_all(dir);
    }
    std::string file(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anyone reads the file.
        std::ofstream(p) << text;
        return p.string();
    }
    // Gives an empty string for a file that can't be opened, so comparisons against expected text
    // fail instead of crashing.
    static std::string slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Reads a file and returns what it printed.
    std::string readPrinting(const std::string& path, CatalogueRead& out) {
        ::testing::internal::CaptureStdout();
        out = readCatalogue(path);
        return ::testing::internal::GetCapturedStdout();
    }
};

const char* const kEntry =
    "<OBJPROPERTIES><Collidable>1</Collidable><TextureID>4</TextureID><FrameWidth>128</FrameWidth>"
    "<FrameHeight>128</FrameHeight><FrameNum>23</FrameNum><AABBWidth>96</AABBWidth><AABBHeight>96</AABBHeight>"
    "<OffsetX>0</OffsetX><OffsetY>0</OffsetY><Scale>0.75</Scale></OBJPROPERTIES>\n";

TEST_F(CatalogueFileTest, BadFilesGiveTheirLinesAndKeepWhatIsValid) {
    struct Case {
        std::string name, text;
        size_t entries;
        bool clean;
        std::string printed;
    };
    // The same ten values as kEntry under other tag names, for showing that only their order
    // counts.
    const std::string renamed =
        "<OBJPROPERTIES><a>1</a><b>4</b><c>128</c><d>128</d><e>23</e><f>96</f><g>96</g><h>0</h><i>0</i>"
        "<j>0.75</j></OBJPROPERTIES>\n";
    const std::string shortEntry = "<OBJPROPERTIES><A>1</A><B>4</B></OBJPROPERTIES>\n";
    // Two kinds of failure differ here. An entry with too few values is skipped and its neighbours
    // stay, while a file that does not parse gives no entries: truncated.xml loses even its
    // complete first entry, because the second breaks off inside a closing tag. A file with no
    // matching elements is still clean.
    const Case cases[] = {
        {"empty.xml", "", 0, false, "could not be read"},
        {"notxml.xml", "this is <not xml", 0, false, "could not be read"},
        {"other.xml", "<PROPS><X>1</X></PROPS>\n", 0, true, ""},
        {"renamed.xml", renamed + kEntry, 2, true, ""},
        {"short.xml", std::string(kEntry) + shortEntry + kEntry, 2, false, "entry 2 skipped, it has 2 values"},
        {"truncated.xml", std::string(kEntry) + std::string(kEntry).substr(0, 60), 0, false, "could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogueRead r;
        std::string printed = readPrinting(file(c.name, c.text), r);
        EXPECT_EQ(r.entries.size(), c.entries);
        EXPECT_EQ(r.clean, c.clean);
        if (c.printed.empty()) EXPECT_EQ(printed, "");
        else EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        // Counts newlines, so a problem must print exactly one line and a clean read none.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), c.printed.empty() ? 0 : 1);
    }
    CatalogueRead missing;
    EXPECT_NE(readPrinting((dir / "missing.xml").string(), missing).find("could not be read"), std::string::npos);
    EXPECT_TRUE(missing.entries.empty());

    // Key names do not matter.
    CatalogueRead r;
    readPrinting(file("renamed2.xml", renamed + kEntry), r);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(catalogueEntryValues(r.entries[0]), catalogueEntryValues(r.entries[1]));
}

TEST_F(CatalogueFileTest, TheShippedCatalogueWritesBackTheSameValues) {
    CatalogueRead shipped;
    // Expects silence as well as success, so a skipped entry in the shipped file fails the test
    // here.
    EXPECT_EQ(readPrinting(TS_SOURCE_DIR "/data/levels/LevelEditor.xml", shipped), "");
    ASSERT_TRUE(shipped.clean);
    ASSERT_GE(shipped.entries.size(), 4u);
    std::string out = (dir / "out.xml").string();
    ASSERT_TRUE(writeCatalogue(shipped.entries, out));
    std::string text = slurp(out);
    EXPECT_NE(text.find("<Scale>2.000000</Scale>"), std::string::npos);  // six decimals
    CatalogueRead again;
    readPrinting(out, again);
    // Sizes are asserted first, since the loop indexes both lists with the same i.
    ASSERT_EQ(again.entries.size(), shipped.entries.size());
    for (size_t i = 0; i < shipped.entries.size(); ++i)
        EXPECT_EQ(catalogueEntryValues(again.entries[i]), catalogueEntryValues(shipped.entries[i])) << i;
}

TEST_F(CatalogueFileTest, AFailedSaveSaysSoAndKeepsTheOldFile) {
    std::string path = file("kept.xml", kEntry);
    // The temporary file's place is taken, so nothing can be written.
    fs::create_directories(path + ".saving");
    ::testing::internal::CaptureStdout();
    // Saving goes through a file named with ".saving" at the end; a directory holding that name
    // makes the write fail before the real file is touched.
    EXPECT_FALSE(writeCatalogue({}, path));
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Could not write " + path), std::string::npos) << printed;
    EXPECT_EQ(slurp(path), kEntry);
    // A save that works replaces the file and leaves nothing beside it.
    fs::remove(path + ".saving");
    // Works only because the blocking directory was removed first. An empty list is a valid
    // catalogue, and its text differs from kEntry, which shows that the file was replaced.
    EXPECT_TRUE(writeCatalogue({}, path));
    EXPECT_NE(slurp(path), kEntry);
    size_t files = 0;
    // Counts everything in the directory except kept.xml, so a leftover temporary file would make
    // it 1.
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename() == "kept.xml" ? 0 : 1;
    EXPECT_EQ(files, 0u);
}

}  // namespace
