// The two-slot inventory in running games: keys '1' and '2', drag and drop,
// the low-health pulse and the slot tooltip.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/GameWorld.h"
#include "game/Inventory.h"
#include "game/Item.h"
#include "harness/lib/GameHarness.h"
#include "net/GameMessages.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;
using harness::GameSetup;
namespace inv = Self::Inventory;

// Middle of the first slot in screen coordinates, with the origin in the centre and y upwards.
constexpr float kSlotX = -281.6f, kSlotY = -339.456f;

// Leaves localSlot and the classes at their defaults; the tests expect the local player to be the
// host.
GameSetup host(int n = 2) {
    GameSetup s;
    s.players = n;
    s.levelByte = 1;
    return s;
}

void press(GameHarness& h, int key) {
    h.keyDown(key);
    h.play(1);
    h.keyUp(key);
    h.play(1);
}

// Turns centred coordinates into mouse pixels: (300, 200) becomes (812, 184).
void mouseAt(GameHarness& h, Vec2 screen, unsigned buttons) { h.mouse(512.0f + screen.x, 384.0f - screen.y, buttons); }

// Casts are not filtered by caster, so clear the log right before the key press when comparing the
// whole list.
std::vector<int> castsSent(const GameHarness& h) {
    std::vector<int> out;
    for (const GamePacket& p : h.sentOfType(PacketType::SkillCast))
        if (auto r = decodeSkillCast(p)) out.push_back(r->skillId);
    return out;
}

TEST(Inventory, KeyOneDrinksThePotionAndSyncsTheHero) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(host()));
    Human& hero = *gameWorld().localHero;
    hero.hp = 500.0f;
    h.clearSent();
    press(h, '1');
    // The potion heals 400; the tolerance covers what changes during the two frames of the press.
    EXPECT_NEAR(hero.hp, 900.0f, 1.0f);
    EXPECT_EQ(inv::inventoryState().slots[0], NONE);
    h.play(3);
    EXPECT_FALSE(h.sentOfType(PacketType::HeroState).empty());
}

TEST(Inventory, EachPotionCastsItsSkillAndAShardStays) {
    struct Case {
        ItemKind kind;
        int skill;
    } cases[] = {{HyperspeedPotion, 87}, {InvincibilityPotion, 85}, {ScrollOfRegen, 88},
                 {DoubleDmgPotion, 86}, {VampiricPotion, 89}};
    GameHarness h;
    ASSERT_TRUE(h.enterGame(host()));
    for (const Case& c : cases) {
        inv::inventoryState().slots[1] = c.kind;
        h.clearSent();
        press(h, '2');
        // Compares the whole list, so a potion that cast twice would fail too.
        EXPECT_EQ(castsSent(h), std::vector<int>{c.skill}) << c.kind;
        EXPECT_EQ(inv::inventoryState().slots[1], NONE);
        h.play(400);  // the buff ends before the next one
    }
    inv::inventoryState().slots[1] = SpawnerShard_TWO;
    h.clearSent();
    press(h, '2');
    EXPECT_TRUE(castsSent(h).empty());
    // A shard is no drink: the key neither casts nor uses it up.
    EXPECT_EQ(inv::inventoryState().slots[1], SpawnerShard_TWO);
}

// Drags the first slot's icon to a screen point and lets go there.
void dragFirstIconTo(GameHarness& h, Vec2 to) {
    // Hover, press, move with the button still down, then release, with two frames each so that
    // every stage is seen. Letting go before the move would end the drag over the slot.
    const Vec2 from{kSlotX, kSlotY};
    mouseAt(h, from, 0);
    h.play(2);
    mouseAt(h, from, plat::MouseLeft);
    h.play(2);
    mouseAt(h, to, plat::MouseLeft);
    h.play(2);
    mouseAt(h, to, 0);
    h.play(2);
}

TEST(Inventory, DropOverTheBottomBarKeepsOverTheWorldDropsAtTheHero) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(host()));
    h.clearSent();
    // Screen y -330 lies near the lower edge at -384, over the bar, so the potion goes back to its
    // slot.
    dragFirstIconTo(h, {100.0f, -330.0f});
    EXPECT_EQ(inv::inventoryState().slots[0], POTION);
    EXPECT_TRUE(h.sentOfType(PacketType::ItemSpawn).empty());

    const Vec2 hero = gameWorld().localHero->getPosition();
    dragFirstIconTo(h, {200.0f, 150.0f});
    EXPECT_EQ(inv::inventoryState().slots[0], NONE);
    const auto sent = h.sentOfType(PacketType::ItemSpawn);
    ASSERT_FALSE(sent.empty());
    const auto m = decodeItemSpawn(sent[0]);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->kind, POTION);
    // The item appears at the hero, not where the mouse let go.
    EXPECT_NEAR(m->x, hero.x, 2.0f);
    EXPECT_NEAR(m->y, hero.y, 2.0f);
    const AnimatedSprite* icon = inv::inventoryState().icons[0]->sprite;
    // The icon returns to its slot even though the slot is now empty.
    EXPECT_FLOAT_EQ(icon->x, kSlotX);
    EXPECT_FLOAT_EQ(icon->y, kSlotY);
}

TEST(Inventory, CarriedPotionPulsesBelowFortyPercent) {
    for (float fraction : {0.39f, 0.40f}) {
        GameHarness h;
        ASSERT_TRUE(h.enterGame(host()));
        Human& hero = *gameWorld().localHero;
        // Keeps the mouse off the slot, so only the health can change the icon's size.
        mouseAt(h, {300.0f, 200.0f}, 0);
        float largest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            // Set again every frame, so regeneration cannot lift 0.39 across the limit. Exactly
            // 0.40 does not pulse.
            hero.hp = hero.maxHP * fraction;
            h.play(1);
            // The pulse swings, so the largest scale of the whole second is kept: 1.3 at its peak.
            largest = std::max(largest, inv::inventoryState().icons[0]->sprite->scaleX);
        }
        if (fraction < 0.4f) {
            EXPECT_NEAR(largest, 1.3f, 0.02f);
        } else {
            EXPECT_FLOAT_EQ(largest, 1.0f);
        }
    }
}

TEST(Inventory, HoveringTheFirstSlotShowsThePotionText) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(host()));
    mouseAt(h, {kSlotX, kSlotY}, 0);
    h.play(3);
    EXPECT_TRUE(h.drewText("Healing Potion"));
    mouseAt(h, {300.0f, 200.0f}, 0);
    h.play(2);
    // The text must be gone once the mouse has left, not merely have been drawn earlier.
    EXPECT_FALSE(h.drewText("Healing Potion"));
}

}  // namespace
