/*
 * Checks the XML wrapper in both directions, through the one shared instance its callers use. For
 * reading, open() parses the file into named objects, find() selects a name, and a loop of
 * hasMore(), getValues() and next() walks its groups. For writing, open() sets the path,
 * beginObject() and addValue() collect pairs, and save() writes them out and empties the list. The
 * fixture resets the shared state and gives each test a folder of its own.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ZeltaXMLWrapper.h"

namespace {

using Strings = std::vector<std::string>;

class XmlWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        xmlWrapperState().reset();
        // The test's name is part of the folder, so tests do not find each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("ts_xml_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        xmlWrapperState().reset();
        std::filesystem::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    std::string slurp(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every group of that name, values in order, through the callers' loop.
    Strings readAll(const std::string& name) {
        Strings out;
        ZeltaXMLWrapper& x = ZeltaXMLWrapper::instance();
        if (!x.find(name)) return out;
        // Ends the loop after 99 groups if the cursor should fail to move on.
        int guard = 0;
        while (x.hasMore() && ++guard < 100) {
            for (auto& v : x.getValues()) out.push_back(v);
            out.push_back("|");
            x.next();
        }
        return out;
    }
    std::filesystem::path dir;
};

// Two groups share a name, and one of them has a key without text. That key adds no value, so the
// second TILES group reads as 4, 11, 21, and the element without content is not filed as an
// object.
const char* kTiles =
    "<?xml version=\"1.0\"?>\n"
    "<!-- a level -->\n"
    "<TILES>\n  <Texture>3</Texture>\n  <X>10</X>\n  <Y>-20</Y>\n</TILES>\n"
    "<EMPTY/>\n"
    "<TILES>\n  <Texture>4</Texture>\n  <X>11</X>\n  <Empty></Empty>\n  <Y>21</Y>\n</TILES>\n"
    "<PLAYER>\n  <X>1</X>\n  <Y>2</Y>\n</PLAYER>\n";

TEST_F(XmlWrapperTest, ReadsGroupsInDocumentOrderAndKeyCollections) {
    std::string path = write("tiles.xml", kTiles);
    ZeltaXMLWrapper& x = ZeltaXMLWrapper::instance();
    x.open(path, XmlRead);

    EXPECT_EQ(readAll("TILES"), (Strings{"3", "10", "-20", "|", "4", "11", "21", "|"}));
    EXPECT_EQ(x.lastKey(), "Y");
    EXPECT_EQ(readAll("PLAYER"), (Strings{"1", "2", "|"}));
    // Each key name also collects every value of that key, in document order.
    EXPECT_EQ(readAll("X"), (Strings{"10", "11", "1", "|"}));
    EXPECT_EQ(x.objects().count("EMPTY"), 0u);

    // getValues moves the cursor to the end; next past the last object stays there.
    ASSERT_TRUE(x.find("PLAYER"));
    EXPECT_TRUE(x.hasMore());
    // Reading uses the values up: the first call returns both and leaves the cursor at the end of
    // the group, so the second finds nothing.
    EXPECT_EQ(x.getValues().size(), 2u);
    EXPECT_TRUE(x.getValues().empty());
    x.next();
    EXPECT_FALSE(x.hasMore());

    // A failed find leaves nothing to read.
    ASSERT_TRUE(x.find("TILES"));
    EXPECT_FALSE(x.find("NOPE"));
    EXPECT_FALSE(x.hasMore());
    EXPECT_TRUE(x.getValues().empty());

    // Reading again gives the same objects, not twice as many.
    size_t before = x.objects().size();
    x.open(path, XmlRead);
    EXPECT_EQ(x.objects().size(), before);
    EXPECT_EQ(readAll("TILES"), (Strings{"3", "10", "-20", "|", "4", "11", "21", "|"}));
}

TEST_F(XmlWrapperTest, MissingOrBrokenFileThrowsAndFilesNothing) {
    std::string good = write("good.xml", kTiles);
    std::string broken = write("broken.xml", "<TILES><X>1</X>");
    for (const std::string& bad : {broken, (dir / "missing.xml").string()}) {
        ZeltaXMLWrapper& x = ZeltaXMLWrapper::instance();
        // Loads a good file first, so the empty object list afterwards proves that the failed open
        // threw the old contents away.
        x.open(good, XmlRead);
        try {
            x.open(bad, XmlRead);
            FAIL() << "no exception for " << bad;
        } catch (const Exceptions::InvalidXMLParameter& e) {
            // A file that is absent and one with an unclosed element give the same message, so
            // callers cannot tell them apart by its text.
            EXPECT_EQ(std::string(e.what()), "ERROR! CANNOT OPEN FILE : " + bad);
        }
        EXPECT_TRUE(x.objects().empty());
        EXPECT_FALSE(x.find("TILES"));
    }
}

TEST_F(XmlWrapperTest, WriteListGroupsPairsAndRoundTrips) {
    std::string path = (dir / "out.xml").string();
    ZeltaXMLWrapper& x = ZeltaXMLWrapper::instance();
    x.open(path, XmlWrite);
    x.beginObject("TILES");
    x.addValue("X", "5", "TILES");
    x.addValue("Y", "6 & <7>", "TILES");
    x.beginObject("TILES");
    // Goes to the TILES object begun last, not to the first of that name; the round trip below
    // shows 8 in a group of its own.
    x.addValue("X", "8", "TILES");
    x.addValue("Start", "1", "PLAYER");  // no such object yet: a new one
    x.beginObject("");                   // ignored
    // Two TILES objects and the PLAYER one that addValue created.
    ASSERT_EQ(x.writeList().size(), 3u);
    EXPECT_EQ(x.writeList()[0].pairs.size(), 2u);
    ASSERT_TRUE(x.save());
    EXPECT_TRUE(x.writeList().empty());

    std::string text = slurp(path);
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    EXPECT_EQ(text.find("OBJECT"), std::string::npos);

    x.open(path, XmlRead);
    // The ampersand and the angle brackets come back unchanged, so they are escaped on writing and
    // restored on reading.
    EXPECT_EQ(readAll("TILES"), (Strings{"5", "6 & <7>", "|", "8", "|"}));
    EXPECT_EQ(readAll("PLAYER"), (Strings{"1", "|"}));
}

TEST_F(XmlWrapperTest, UnnamedPairsGoToOneObjectElement) {
    std::string path = (dir / "unnamed.xml").string();
    ZeltaXMLWrapper& x = ZeltaXMLWrapper::instance();
    x.open(path, XmlWrite);
    x.addValue("A", "1", "");
    x.addValue("B", "2", "");
    x.beginObject("G");
    x.addValue("K", "v", "G");
    // Each pair without a group name is an entry of its own in the list, which with G makes three;
    // save() is what joins the two into one element.
    EXPECT_EQ(x.writeList().size(), 3u);
    ASSERT_TRUE(x.save());
    std::string text = slurp(path);
    // The group comes first, the OBJECT element after all groups.
    ASSERT_NE(text.find("<OBJECT>"), std::string::npos);
    EXPECT_LT(text.find("<G>"), text.find("<OBJECT>"));
    EXPECT_NE(text.find("<A>1</A>"), std::string::npos);

    x.open(path, XmlRead);
    EXPECT_EQ(readAll("G"), (Strings{"v", "|"}));
    // The line break before the keys is whitespace only, so the parser drops it
    // and the OBJECT element reads back as a group of its pairs.
    EXPECT_EQ(readAll("OBJECT"), (Strings{"1", "2", "|"}));
}

TEST_F(XmlWrapperTest, SaveReportsAnUnwritableFile) {
    ZeltaXMLWrapper& x = ZeltaXMLWrapper::instance();
    // The parent folders do not exist, so the file cannot be created. The failure shows only in
    // save(), not in open().
    x.open((dir / "no" / "such" / "dir.xml").string(), XmlWrite);
    x.beginObject("G");
    x.addValue("K", "v", "G");
    EXPECT_FALSE(x.save());
    // The pairs are dropped on failure too, so a caller that wants to try again has to add them
    // anew.
    EXPECT_TRUE(x.writeList().empty());
}

}  // namespace
