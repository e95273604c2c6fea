// Every sheet frame the game draws must lie inside its sheet and on a drawn
// cell of the generated art: the front end as a player walks through it, the
// generated levels, the heroes' animations and every visual effect.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <tuple>

#include "combat/Projectile.h"
#include "combat/TalentAttributes.h"
#include "engine/Camera.h"
#include "engine/PlaceholderScreen.h"
#include "engine/ScreenManager.h"
#include "engine/Sprite.h"
#include "engine/VisualEffects.h"
#include "engine/ZeltaXMLWrapper.h"
#include "harness/lib/Harness.h"
#include "harness/lib/SheetCheck.h"
#include "levels/LevelFile.h"
#include "frontend/ScreenLobby.h"
#include "frontend/ScreenMainMenu.h"
#include "frontend/FrontendApp.h"
#include "world/Environment.h"
#include "world/Hooks.h"
#include "world/Human.h"

namespace {

using Use = std::tuple<int, int, int, int>;  // texture, frame width, height, frame

struct DrawnUses {
    std::set<Use> uses;
    void add(const Sprite& s) {
        if (s.active && s.inUse) uses.insert({s.texture, s.frameWidth, s.frameHeight, s.frame});
    }
    void addPool() {
        for (const AnimatedSprite& s : spritePool()) add(s);
    }
    // One line per use that is outside its sheet or on an empty cell.
    std::string faults() const {
        static SheetChecker checker(loadManifest());
        std::ostringstream out;
        for (auto [t, w, h, f] : uses) {
            std::string why = checker.checkFrame(t, w, h, f);
            if (!why.empty()) out << "texture " << t << " " << w << "x" << h << " frame " << f << ": " << why << "\n";
        }
        return out.str();
    }
};

bool artGenerated() { return std::filesystem::exists("data/textures/manifest.txt"); }

// The game's own front end on null devices, walked through as a player would.
TEST(DrawnFrames, FrontEndScreens) {
    if (!artGenerated()) GTEST_SKIP() << "art not generated";
    harness::Options options;
    options.gameServices = true;
    harness::Harness* self = nullptr;
    options.factory = [&self](ScreenId id) {
        return frontend::frontendScreens(placeholderScreens(&self->draw))(id);
    };
    harness::Harness h(std::move(options));
    self = &h;
    ASSERT_TRUE(h.start());

    DrawnUses drawn;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(h.step());
            for (const harness::DrawnSprite& s : h.draw.sprites)
                drawn.uses.insert({s.texture, s.frameWidth, s.frameHeight, s.frame});
        }
    };
    // Screen-space point to window pixels (the null window is 1024 x 768).
    auto click = [&](const ui::MenuButton& b) {
        float px = b.sprite->x + 512.0f, py = 384.0f - b.sprite->y;
        h.mouse(px, py, 0);
        run(2);
        h.mouse(px, py, 1);
        run(2);
        h.mouse(px, py, 0);
        run(2);
        h.mouse(0, 0, 0);
        run(2);
    };

    run(60 * 6);  // both splash screens into the menu
    ASSERT_EQ(h.currentScreenId(), ScreenIdMainMenu);
    auto* menu = dynamic_cast<ScreenMainMenu*>(h.currentScreen());
    ASSERT_NE(menu, nullptr);
    // Hover every main button once, then open the options page and come back.
    for (auto* b : {menu->playButton.get(), menu->tutorialButton.get(), menu->optionsButton.get(),
                    menu->quitButton.get()}) {
        if (!b || !b->sprite) continue;
        h.mouse(b->sprite->x + 512.0f, 384.0f - b->sprite->y, 0);
        run(3);
    }
    click(*menu->optionsButton);
    run(30);
    h.keyDown(0x1B);
    run(2);
    h.keyUp(0x1B);
    run(30);
    click(*menu->playButton);
    run(60);
    ASSERT_EQ(h.currentScreenId(), ScreenIdLobby);
    auto* lobby = dynamic_cast<ScreenLobby*>(h.currentScreen());
    ASSERT_NE(lobby, nullptr);
    click(*lobby->hostButton);
    run(30);
    EXPECT_GT(drawn.uses.size(), 10u);
    EXPECT_EQ(drawn.faults(), "");
    h.finish();
}

class DrawnWorld : public ::testing::Test {
protected:
    void SetUp() override {
        initSpritePool();
        resetCamera();
        worldHooks().reset();
        ZeltaXMLWrapper::destroyInstance();
    }
    void TearDown() override {
        ZeltaXMLWrapper::destroyInstance();
        destroySpritePool();
    }
};

TEST_F(DrawnWorld, GeneratedLevels) {
    if (!artGenerated()) GTEST_SKIP() << "art not generated";
    for (int id : {1, 2, 3, 4, 31}) {
        if (!std::filesystem::exists(levelFileName(id))) continue;
        DrawnUses drawn;
        {
            Environment env(-1024, 2048, -768);
            ASSERT_TRUE(LevelFile(&env).load(id, true)) << id;
            drawn.addPool();
        }
        EXPECT_GT(drawn.uses.size(), 3u) << id;
        EXPECT_EQ(drawn.faults(), "") << "level " << id;
    }
}

TEST_F(DrawnWorld, HeroAnimations) {
    if (!artGenerated()) GTEST_SKIP() << "art not generated";
    DrawnUses drawn;
    for (int heroClass = 0; heroClass < 4; ++heroClass) {
        Human hero(false, heroClass);
        for (int anim : {hero.idleAnimLeft, hero.idleAnimRight, hero.walkAnimLeft, hero.walkAnimRight,
                         hero.castAnimLeft, hero.castAnimRight, hero.attackAnimLeft, hero.attackAnimRight,
                         hero.crippledAnim}) {
            for (int frame : animationFrames(anim)) {
                Sprite probe = *hero.sprite;
                probe.frame = frame;
                probe.active = probe.inUse = true;
                drawn.add(probe);
            }
        }
        drawn.addPool();
    }
    EXPECT_EQ(drawn.faults(), "");
}

TEST_F(DrawnWorld, EveryVisualEffect) {
    if (!artGenerated()) GTEST_SKIP() << "art not generated";
    initEffectPools();
    DrawnUses drawn;
    for (int id = 0; id <= 68; ++id) {
        spawnEffect(id, {0, 0}, {100, 50}, 0);
        for (int i = 0; i < 20; ++i) {
            updateEmitters(1.0f / 30);
            moveEffects(1.0f / 30);
            recycleEffects();
            animateSprites(1.0f / 30);
            drawn.addPool();
        }
        clearEffects(false);
    }
    freeEffectPools();
    EXPECT_GT(drawn.uses.size(), 20u);
    EXPECT_EQ(drawn.faults(), "");
}

TEST_F(DrawnWorld, GunnerAndMageSkillKinds) {
    if (!artGenerated()) GTEST_SKIP() << "art not generated";
    ASSERT_TRUE(loadTalentAttributes("data/savedata/TalentAttributes.txt"));
    initEffectPools();
    DrawnUses drawn;
    for (int kind = 35; kind <= 49; ++kind) {
        for (int i = 0; i < 4; ++i) {  // the flame particle picks one of two frames
            Projectile* p = spawnProjectile(kind, 0, 0, 0, 100, 50, 1.0f, 0);
            drawn.add(*p->sprite);
        }
        projectileState().reset();
    }
    // The frames the Shield shows for one to five charges, and its orb's loop.
    for (int frame = 10; frame <= 14; ++frame) drawn.uses.insert({20, 192, 192, frame});
    for (int frame : animationFrames(89)) drawn.uses.insert({20, 64, 64, frame});
    freeEffectPools();
    EXPECT_GE(drawn.uses.size(), 12u);
    EXPECT_EQ(drawn.faults(), "");
}

TEST_F(DrawnWorld, BossAndLevelEventKindsAndTheGiantSlime) {
    if (!artGenerated()) GTEST_SKIP() << "art not generated";
    ASSERT_TRUE(loadTalentAttributes("data/savedata/TalentAttributes.txt"));
    initEffectPools();
    DrawnUses drawn;
    for (int kind = 55; kind <= 74; ++kind) {
        Projectile* p = spawnProjectile(kind, 0, 0, 0, 100, 50, 1.0f, 0);
        drawn.add(*p->sprite);
        if (p->secondSprite) drawn.add(*p->secondSprite);
        projectileState().reset();
    }
    // The straight beam needs its caster: it looks like the sweeping one.
    drawn.uses.insert({20, 256, 64, 6});
    // The hold closing, the eruption rising and falling, the spit's loop.
    for (int frame : {6, 7}) drawn.uses.insert({68, 384, 384, frame});
    for (int frame : {91, 92}) drawn.uses.insert({61, 192, 192, frame});
    for (int frame : animationFrames(91)) drawn.uses.insert({20, 64, 64, frame});
    // The giant slime's body in every animation it plays.
    for (int anim = 24; anim <= 33; ++anim)
        for (int frame : animationFrames(anim)) drawn.uses.insert({11, 192, 192, frame});
    freeEffectPools();
    EXPECT_GE(drawn.uses.size(), 15u);
    EXPECT_EQ(drawn.faults(), "");
}

TEST_F(DrawnWorld, TheStoryBossesInEveryAnimationTheyPlay) {
    if (!artGenerated()) GTEST_SKIP() << "art not generated";
    DrawnUses drawn;
    struct Body {
        int texture, size;
        std::vector<int> anims;
    } bodies[] = {
        {57, 256, {64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75}},                       // Wolf
        {61, 192, {107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 120, 121}},  // Keeper
        {54, 384, {99, 100, 101, 102, 103, 104, 105, 106}},                                 // Snake
    };
    for (const auto& b : bodies)
        for (int anim : b.anims)
            for (int frame : animationFrames(anim)) drawn.uses.insert({b.texture, b.size, b.size, frame});
    EXPECT_GE(drawn.uses.size(), 30u);
    EXPECT_EQ(drawn.faults(), "");
}

}  // namespace
