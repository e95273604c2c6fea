/*
 * Checks the inventory's text parsing, its two item slots and the screen areas it covers. The
 * description tests feed small strings to the parser and then hold the game's own file to the size
 * of the tooltip panel, using two local helpers that split lines and count visible characters. The
 * slot tests set the global inventory state directly, call the add or room functions and compare
 * the slots. Because that state outlives a test, they reset it before they start and again when
 * they finish.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Inventory.h"
#include "game/Item.h"

namespace {

namespace inv = Self::Inventory;

// "###" opens the title and "---" closes it, after which further words go back to the name. The
// line break mark replaces the space before it, while the space after it stays, which gives "
// Heals\n you". The carriage return must not end up in the name.
TEST(ItemDescriptions, ReadsNameTitleAndTrailingNameWords) {
    const auto m = inv::parseItemDescriptions("POTION ### Heals \\newline\\ you --- now\r\n");
    ASSERT_EQ(m.count(0), 1u);
    EXPECT_EQ(m.at(0).name, "POTION now");
    EXPECT_EQ(m.at(0).title, " Heals\n you");
}

TEST(ItemDescriptions, KeysByLineAndSkipsShortLinesAndRepeats) {
    const auto m = inv::parseItemDescriptions("\nsolo\nA ### t\nB x\\newline\\\nC y\\newline\\zz\n");
    EXPECT_EQ(m.count(0), 0u);
    EXPECT_EQ(m.count(1), 0u);
    EXPECT_EQ(m.at(2).title, " t");
    // The marker alone reads nothing past the word; the rest starts one
    // character after it.
    EXPECT_EQ(m.at(3).name, "B\n");
    // The text before the mark in the same word is dropped and one character after it is skipped,
    // so "y\newline\zz" adds a line break and a single "z".
    EXPECT_EQ(m.at(4).name, "C\nz");
}

TEST(ItemDescriptions, MissingFileLeavesEveryTooltipMissing) {
    std::map<int, inv::ItemDesc> m;
    EXPECT_FALSE(inv::loadItemDescriptions("./data/levels/ItemsData/NoSuchFile.txt", m));
    EXPECT_TRUE(m.empty());
    inv::inventoryState().reset();
    // A title left from an earlier tooltip must be cleared, or it would appear under the
    // missing-item name.
    inv::inventoryState().tooltipTitle = "stale";
    inv::itemTooltipText(ScrollOfRegen);
    EXPECT_EQ(inv::inventoryState().tooltipName, "Missing Item Tag");
    EXPECT_EQ(inv::inventoryState().tooltipTitle, "");
}

// Visible characters of a line, the colour marks left out; false on an
// unclosed or stray mark.
bool visibleLength(const std::string& line, size_t& length) {
    length = 0;
    bool open = false;
    for (size_t i = 0; i < line.size();) {
        // An opening mark is 12 characters long: "@0x", eight more, and a closing "@" at offset
        // 11. The length test comes before line[i + 11] is read. A second opening inside an open
        // mark falls through to the stray "@" case.
        if (line.compare(i, 3, "@0x") == 0 && i + 12 <= line.size() && line[i + 11] == '@' && !open) {
            open = true;
            i += 12;
        } else if (line.compare(i, 3, "@/@") == 0 && open) {
            open = false;
            i += 3;
        } else if (line[i] == '@') {
            return false;
        } else {
            ++length;
            ++i;
        }
    }
    // A colour has to be closed on the line where it was opened.
    return !open;
}

std::vector<std::string> linesOf(const std::string& s) {
    // Starts with one empty line so that back() is valid from the first character. An empty text
    // therefore counts as one line.
    std::vector<std::string> out{""};
    for (char c : s) c == '\n' ? out.push_back("") : out.back().push_back(c);
    return out;
}

TEST(ItemDescriptions, GameFileFitsThePanelForEveryInventoryKind) {
    std::map<int, inv::ItemDesc> m;
    ASSERT_TRUE(inv::loadItemDescriptions(inv::kItemsDescPath, m));
    // Relies on the item kinds being consecutive numbers, which must also match the line numbers
    // in the file.
    for (int kind = POTION; kind <= SpawnerShard_THREE; ++kind) {
        ASSERT_EQ(m.count(kind), 1u) << kind;
        const inv::ItemDesc& d = m.at(kind);
        EXPECT_EQ(d.name.find('\n'), std::string::npos) << kind;
        EXPECT_LE(d.name.size(), 20u) << d.name;
        EXPECT_NE(d.name, "Missing Item Tag");
        const auto lines = linesOf(d.title);
        EXPECT_LE(lines.size(), 6u) << kind;
        for (const std::string& line : lines) {
            size_t n = 0;
            EXPECT_TRUE(visibleLength(line, n)) << line;
            EXPECT_LE(n, 26u) << line;
        }
    }
    EXPECT_EQ(m.at(POTION).name, "Healing Potion");
}

// The result is the slot used, or -1 when nothing fits. A shard ONE first looks for a shard to
// raise by one step, and a held ONE is preferred to a TWO: with TWO and ONE held, slot 1 becomes
// TWO and slot 0 is left alone. A free slot is the second choice.
TEST(InventorySlots, AddCombinesShardsThenFillsTheFirstFreeSlot) {
    struct Case {
        ItemKind a, b, added;
        ItemKind wantA, wantB;
        int result;
    } cases[] = {
        {SpawnerShard_ONE, POTION, SpawnerShard_ONE, SpawnerShard_TWO, POTION, 0},
        {POTION, SpawnerShard_ONE, SpawnerShard_ONE, POTION, SpawnerShard_TWO, 1},
        {SpawnerShard_TWO, POTION, SpawnerShard_ONE, SpawnerShard_THREE, POTION, 0},
        {POTION, SpawnerShard_TWO, SpawnerShard_ONE, POTION, SpawnerShard_THREE, 1},
        {SpawnerShard_TWO, SpawnerShard_ONE, SpawnerShard_ONE, SpawnerShard_TWO, SpawnerShard_TWO, 1},
        {NONE, POTION, ScrollOfRegen, ScrollOfRegen, POTION, 0},
        {POTION, NONE, SpawnerShard_ONE, POTION, SpawnerShard_ONE, 1},
        {POTION, POTION, SpawnerShard_ONE, POTION, POTION, -1},
        {POTION, ScrollOfRegen, POTION, POTION, ScrollOfRegen, -1},
    };
    for (const Case& c : cases) {
        inv::inventoryState().reset();
        inv::inventoryState().slots[0] = c.a;
        inv::inventoryState().slots[1] = c.b;
        EXPECT_EQ(inv::addToInventory(c.added), c.result);
        EXPECT_EQ(inv::inventoryState().slots[0], c.wantA);
        EXPECT_EQ(inv::inventoryState().slots[1], c.wantB);
    }
    inv::inventoryState().reset();
}

TEST(InventorySlots, RoomFollowsFreeSlotsShardsAndUnansweredClaims) {
    inv::inventoryState().reset();
    itemState().reset();
    auto& slots = inv::inventoryState().slots;
    slots[0] = POTION;
    slots[1] = NONE;
    EXPECT_TRUE(inventoryHasRoomFor(POTION));
    // Both slots are taken now, so a potion is refused, but a shard ONE still fits because it
    // would merge into the TWO.
    slots[1] = SpawnerShard_TWO;
    EXPECT_FALSE(inventoryHasRoomFor(POTION));
    EXPECT_TRUE(inventoryHasRoomFor(SpawnerShard_ONE));
    slots[1] = POTION;
    EXPECT_FALSE(inventoryHasRoomFor(SpawnerShard_ONE));
    // A claim the host has not answered holds the one free slot.
    slots[1] = NONE;
    // The claim refers to an item by its id, so an item with id 777 has to exist before the claim
    // is entered.
    ASSERT_NE(createItem(ScrollOfRegen, {0, 0}, 777, true, true), nullptr);
    itemState().pendingClaims.insert(777);
    EXPECT_FALSE(inventoryHasRoomFor(POTION));
    itemState().pendingClaims.clear();
    EXPECT_TRUE(inventoryHasRoomFor(POTION));
    itemState().reset();
    inv::inventoryState().reset();
}

// Points on an edge count as outside: x = -315.1 is over the rectangle while x = -315.0 is not.
TEST(HudRects, StrictInsideOfAnyRect) {
    inv::resetHudRects();
    struct Case {
        Vec2 p;
        bool over;
    } cases[] = {{{-413.5f, -278.5f}, true}, {{-315.0f, -278.5f}, false}, {{-315.1f, -278.5f}, true},
                 {{103.5f, -384.0f}, false}, {{35.0f, -240.0f}, true},  {{0.0f, 0.0f}, false}};
    for (const Case& c : cases) EXPECT_EQ(inv::isOverHudRect(c.p), c.over) << c.p.x << "," << c.p.y;
    // Destroying the inventory must remove its areas too, or a point that is no longer covered
    // would still be reported as over the HUD.
    inv::destroyInventory();
    EXPECT_FALSE(inv::isOverHudRect({-413.5f, -278.5f}));
}

}  // namespace
