// The HUD in a running game, headless, read from the text log and the HUD's
// sprites: the player block, stat column, skill keys and names, the tooltip,
// the revive texts, the waiting and lag notices, the volumes, the game end,
// the essence particles of a Hook, and games left by the menu's quit page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "combat/Projectile.h"
#include "combat/TalentTooltips.h"
#include "engine/Camera.h"
#include "engine/GraphicsResources.h"
#include "engine/ShellState.h"
#include "engine/UIButton.h"
#include "engine/VisualEffects.h"
#include "game/GameEnd.h"
#include "game/GameWorld.h"
#include "game/Hud.h"
#include "game/InGameMenu.h"
#include "game/ScreenMainGame.h"
#include "game/TessarandelBar.h"
#include "harness/lib/GameHarness.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenMainMenu.h"
#include "platform/keys.h"
#include "world/Human.h"

namespace {

namespace vk = plat::vk;
using harness::GameHarness;
using harness::GameSetup;

GameSetup room(int players, int localSlot = 0, int levelByte = 1) {
    GameSetup s;
    s.players = players;
    s.localSlot = localSlot;
    s.levelByte = levelByte;
    s.classes = {Knight, Healer, Gunner, Mage};
    return s;
}

// Every record of the last frame with this text.
std::vector<plat::RecordedText> textsOf(const GameHarness& h, const std::string& s) {
    std::vector<plat::RecordedText> out;
    for (const plat::RecordedText& t : h.graphics.texts)
        if (t.text == s) out.push_back(t);
    return out;
}

const plat::RecordedText* textAt(const GameHarness& h, const std::string& s, int x, int y) {
    for (const plat::RecordedText& t : h.graphics.texts)
        if (t.text == s && t.x == x && t.y == y) return &t;
    return nullptr;
}

// A shadowed text: four black copies on the diagonals, then the text.
void expectShadowed(const GameHarness& h, const std::string& s, int x, int y, uint32_t colour, uint32_t shadow) {
    const plat::RecordedText* t = textAt(h, s, x, y);
    ASSERT_NE(t, nullptr) << s << " at " << x << "," << y;
    EXPECT_EQ(t->argb, colour) << s;
    for (int dx : {-1, 1})
        for (int dy : {-1, 1}) {
            const plat::RecordedText* c = textAt(h, s, x + dx, y + dy);
            ASSERT_NE(c, nullptr) << s << " shadow " << dx << "," << dy;
            EXPECT_EQ(c->argb, shadow);
        }
}

TEST(HudTexts, KnightsBlockStatsKeysAndNames) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(2)));
    Human& hero = *gameWorld().localHero;
    h.play(1);
    const plat::RecordedText* name = textAt(h, "Player0", 94, 562);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->font, fontHandle(2));
    EXPECT_EQ(name->argb, 0xFFFFFFFFu);
    ASSERT_NE(textAt(h, "HP: 1400/1400", 94, 588), nullptr);

    struct Stat {
        const char* text;
        int y;
    };
    for (const Stat& s : {Stat{"50", 636}, Stat{"270", 668}, Stat{"0.55", 700}, Stat{"51", 732}}) {
        const plat::RecordedText* t = textAt(h, s.text, 64, s.y);
        ASSERT_NE(t, nullptr) << s.text;
        EXPECT_EQ(t->argb, 0xFFCCCCCCu);
        EXPECT_EQ(t->align, static_cast<unsigned>(plat::AlignLeft | plat::AlignVCenter));
    }
    // A better and a worse stat, through status effects (the stats are
    // recomputed from them every frame).
    hero.applyStatusEffect(55, 10.0f, 0.2f);
    hero.applyStatusEffect(32, 10.0f, -0.1f);
    h.play(1);
    ASSERT_FLOAT_EQ(hero.damage, 1.2f);
    const plat::RecordedText* plus = textAt(h, " + 10", 86, 636);
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->argb, 0xFF22FF22u);
    const plat::RecordedText* slower = textAt(h, " - 27", 64 + 11 * 3, 668);
    ASSERT_NE(slower, nullptr);
    EXPECT_EQ(slower->argb, 0xFFFF2222u);

    const char* names[4] = {"Hook", "Stomp", "Rush", "Protect"};
    const char* keys[4] = {"Q", "W", "E", "R"};
    for (int k = 0; k < 4; ++k) {
        expectShadowed(h, keys[k], 378 + 96 * k, 683, 0xFFFFFFCCu, 0xFF000000u);
        expectShadowed(h, names[k], 399 + 96 * k, 749, 0xFFFFFFFFu, 0xFF000000u);
        EXPECT_EQ(textAt(h, keys[k], 378 + 96 * k, 683)->font, fontHandle(3));
    }
    // The other player's name over its row, in its slot's colour.
    const plat::RecordedText* other = textAt(h, "Player1", 52, 384 - (314 - 40 + 4));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->argb, 0xFF0101FFu);

    // Crippled: keys without names, 0 hit points.
    hero.cripple();
    h.play(1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NE(textAt(h, keys[k], 378 + 96 * k, 683), nullptr);
        EXPECT_TRUE(textsOf(h, names[k]).empty()) << names[k];
    }
    EXPECT_NE(textAt(h, "HP: 0/1400", 94, 588), nullptr);
}

TEST(HudTexts, AHoveredKeyShowsItsTooltipButNotWhileCrippled) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(1)));
    const std::string& tip = skillTooltip(Knight * 4 + 2);
    ASSERT_FALSE(tip.empty());
    const int breaks = static_cast<int>(std::count(tip.begin(), tip.end(), '\n'));
    // The E key sits at virtual (79, -320): pixel (591, 704).
    h.mouse(591, 704);
    h.play(2);
    const AnimatedSprite& panel = *hudState().tooltipPanel;
    ASSERT_TRUE(panel.active);
    const float s = 0.075f * static_cast<float>(breaks);
    EXPECT_FLOAT_EQ(panel.scaleY, s);
    EXPECT_FLOAT_EQ(panel.x, 179.0f);
    EXPECT_FLOAT_EQ(panel.y, -320.0f + 95.0f + 128.0f * s);
    // The text starts 43 left of the key, top-left aligned.
    bool drawn = false;
    for (const plat::RecordedText& t : h.graphics.texts)
        drawn |= t.x == 512 + 79 - 43 && !t.text.empty() && tip.find(t.text.substr(0, 4)) != std::string::npos;
    EXPECT_TRUE(drawn);

    h.mouse(543, 704);  // between W and E: none
    h.play(1);
    EXPECT_FALSE(panel.active);
    h.mouse(591, 704);
    gameWorld().localHero->cripple();
    h.play(1);
    EXPECT_FALSE(panel.active);
}

TEST(HudTexts, RevivingLabelAndTheReviveHintOverACrippledAlly) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(2)));
    Human& ally = *worldHero(1);
    ally.cripple();
    h.play(1);
    const Camera& cam = getCamera();
    Vec2 p = ally.getPosition();
    const float px = (p.x - cam.position.x) * cam.zoom + 512.0f, py = 384.0f - cam.zoom * (p.y - cam.position.y);
    h.mouse(px, py);
    h.play(2);
    p = ally.getPosition();  // a fall may settle the sprite
    const int hintX = static_cast<int>((p.x - cam.position.x) * cam.zoom + 512.0f);
    const int hintY = static_cast<int>(384.0f - cam.zoom * (p.y + 100.0f - cam.position.y));
    const plat::RecordedText* hint = textAt(h, "Click To Revive Ally", hintX, hintY);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->argb, 0xFF02C004u);

    ally.showReviveBar(true);
    h.play(1);
    // 70 below the hero, where the hint stands 100 above it (same frame).
    const std::vector<plat::RecordedText> hints = textsOf(h, "Click To Revive Ally");
    const std::vector<plat::RecordedText> labels = textsOf(h, "Reviving...");
    ASSERT_EQ(hints.size(), 1u);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].x, hints[0].x);
    EXPECT_NEAR(labels[0].y - hints[0].y, 170.0f * cam.zoom, 1.0f);
    EXPECT_EQ(labels[0].argb, 0xFF010502u);
    ally.state = HumanReviving;  // being revived: no hint
    h.play(1);
    EXPECT_TRUE(textsOf(h, "Click To Revive Ally").empty());
}

TEST(HudTexts, WaitingThenLagNoticeForTheFirstSilentSlotOnly) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(3)));
    h.step(130);  // no heartbeats: slots 1 and 2 are more than 2 s late
    ASSERT_TRUE(h.game()->waitingOverlay->active);
    const plat::RecordedText* lag = textAt(h, "Player1\nis lagging!", 512, 440);
    ASSERT_NE(lag, nullptr);
    EXPECT_EQ(lag->argb, 0xFF880000u);
    EXPECT_EQ(lag->font, fontHandle(1));
    EXPECT_EQ(textsOf(h, "Player1\nis lagging!").size(), 5u);  // with its shadows
    EXPECT_TRUE(textsOf(h, "Player2\nis lagging!").empty());
    EXPECT_NE(textAt(h, "Player0", 94, 562), nullptr);

    showInGameMenuPage(MenuMain);
    h.step(1);
    EXPECT_TRUE(textsOf(h, "Player1\nis lagging!").empty());
    showInGameMenuPage(MenuClosed);

    // During the start grace: the waiting text, and no player block.
    roomState().connectGrace = 5.0f;
    h.step(1);
    expectShadowed(h, "Waiting for all players to connect...", 512, 440, 0xFFFFFFBBu, 0xFF000000u);
    EXPECT_EQ(textAt(h, "Player0", 94, 562), nullptr);
    EXPECT_EQ(textAt(h, "HP: 1400/1400", 94, 588), nullptr);
    EXPECT_NE(textAt(h, "Q", 378, 683), nullptr);
}

TEST(HudTexts, OptionsPageShowsBothVolumes) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(1)));
    showInGameMenuPage(MenuOptions);
    h.play(1);
    const plat::RecordedText* effects = textAt(h, "50 %", 647, 287);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(effects->argb, 0xFFAAAAAAu);
    EXPECT_EQ(effects->font, fontHandle(0));
    ASSERT_NE(textAt(h, "30 %", 647, 343), nullptr);
    showInGameMenuPage(MenuMain);
    h.play(1);
    EXPECT_TRUE(textsOf(h, "50 %").empty());
}

TEST(HudGame, TheMenuButtonTogglesTheMenu) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(1)));
    // The button at virtual (372.4, -330.24): pixel (884, 714).
    h.clickAt(884, 714);
    EXPECT_EQ(menuPage(), MenuMain);
    showInGameMenuPage(MenuOptions);
    h.clickAt(884, 714);
    EXPECT_EQ(menuPage(), MenuClosed);
}

TEST(HudGame, TheEndPanelFadesInIgnoresEscapeAndItsButtonLeadsToTheLobby) {
    GameHarness h;
    ASSERT_TRUE(h.enterGame(room(2)));
    showInGameMenuPage(MenuMain);
    endGame(GameWon);
    EXPECT_EQ(menuPage(), MenuClosed);
    const HudState& hud = hudState();
    ASSERT_TRUE(isEndPanelShown());
    EXPECT_EQ(hud.endPanel->frame, 1);
    h.play(60);
    EXPECT_NEAR(hud.endPanel->alpha, 0.5f, 0.02f);
    h.keyDown(vk::Escape);
    h.play(1);
    h.keyUp(vk::Escape);
    h.play(1);
    EXPECT_EQ(menuPage(), MenuClosed);
    h.play(70);
    EXPECT_GE(hud.endPanel->alpha, 1.0f);
    // The button 100 below the panel: virtual (0, -50), pixel (512, 434).
    h.clickAt(512, 434);
    EXPECT_EQ(gameWorld().gameEndState, GamePlaying);
    ASSERT_TRUE(h.stepUntil([&] { return h.currentScreenId() == ScreenIdLobby; }, 120));
}

TEST(HudGame, AHooksEssenceFliesToTheBarWhichFlashes) {
    GameHarness h;
    quickCast() = true;
    ASSERT_TRUE(h.enterGame(room(1)));
    h.mouse(700, 300);
    h.play(1);
    h.keyDown('Q');
    h.play(1);
    h.keyUp('Q');
    auto linked = [] {
        int essence = 0, flashes = 0;
        for (int i = 0; i < liveParticleCount(); ++i) {
            const EffectParticle& p = particleAt(i);
            const HudSpriteList& list = hudState().hudSprites;
            if (!p.screenSpace || std::find(list.begin(), list.end(), p.sprite) == list.end()) continue;
            essence += p.effectId == 62;
            flashes += p.effectId == 61;
        }
        return std::pair{essence, flashes};
    };
    ASSERT_TRUE(h.stepUntil([&] { return linked().first == 8; }, 60));
    ASSERT_TRUE(h.stepUntil([&] { return linked().second > 0; }, 600));
    const Vec2 bar{barState().balanceBar->x, barState().balanceBar->y};
    for (int i = 0; i < liveParticleCount(); ++i)
        if (particleAt(i).effectId == 61) {
            EXPECT_FLOAT_EQ(particleAt(i).sprite->x, bar.x);
            EXPECT_FLOAT_EQ(particleAt(i).sprite->y, bar.y);
        }
    ASSERT_TRUE(h.stepUntil([&] { return liveParticleCount() == 0; }, 1200));
    // Every particle unlinked its sprite when it went.
    const BarState& b = barState();
    for (const AnimatedSprite* s : hudState().hudSprites)
        EXPECT_TRUE(isHudSprite(s) || s == b.balanceBar.get() || s == b.balanceMarker.get());
}

// The ten cycles again, each left by the menu's quit page with essence
// particles and projectiles still alive (the sanitizers watch).
TEST(HudGame, TenGamesLeftByTheQuitPageWithParticlesAlive) {
    GameHarness h;
    quickCast() = true;
    for (int cycle = 0; cycle < 10; ++cycle) {
        GameSetup s = room(2, 0, 1 + cycle % 3);
        s.classes = {cycle % 4, (cycle + 1) % 4, 0, 0};
        ASSERT_TRUE(h.enterGame(s)) << cycle;
        h.mouse(600, 300);
        h.play(2);
        for (int key : {'Q', 'W', 'E', 'R'}) {
            h.keyDown(key);
            h.play(1);
            h.keyUp(key);
            h.play(12);
        }
        h.keyDown(vk::Escape);
        h.play(1);
        h.keyUp(vk::Escape);
        h.play(1);
        ASSERT_EQ(menuPage(), MenuMain) << cycle;
        h.clickAt(512, 384 + 148);  // quit
        ASSERT_EQ(menuPage(), MenuQuit) << cycle;
        // Essence on its way to the bar whatever the class cast: linked into the HUD.
        spawnEffect(62, gameWorld().localHero->getPosition(), {}, 0);
        h.play(1);
        int linked = 0;
        for (const AnimatedSprite* sprite : hudState().hudSprites) linked += !isHudSprite(sprite);
        EXPECT_GT(linked, 2) << cycle;  // more than the bar's two
        h.clickAt(412, 384 + 150);  // OK
        ASSERT_TRUE(h.stepUntil(
            [&] { return h.currentScreenId() == ScreenIdLobby && h.manager().fadeState == FadeIdle; }, 120))
            << cycle;
        EXPECT_TRUE(hudState().hudSprites.empty());
        EXPECT_TRUE(hudState().owned.empty());
        EXPECT_EQ(menuPage(), 0);
        EXPECT_EQ(gameWorld().currentGameScreen, nullptr);
    }
}

}  // namespace
