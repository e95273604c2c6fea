/*
 * Checks how updateCursor() turns the mouse position, the armed skill and the world into a cursor
 * frame, a hovered target, highlights and aim markers. The fixture builds a small scene in global
 * state: a controlled hero, four slot heroes, hidden portraits, and enemies handed over through a
 * hook. Apart from the table check of aimMarkerFor(), the tests move the mouse, call
 * updateCursor() and read the cursor and HUD state back. The world holds raw pointers into the
 * fixture, so a test that swaps the hero must register the new one before the next update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "combat/Casting.h"
#include "combat/TalentAttributes.h"
#include "combat/TalentProfile.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "game/Cursor.h"
#include "game/GameWorld.h"
#include "game/HeroInput.h"
#include "game/Hud.h"
#include "net/ChatConsole.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenMainMenu.h"
#include "world/Environment.h"
#include "world/Human.h"
#include "world/Obstacle.h"

namespace {

constexpr int kLocal = 0;
const Vec2 kHeroAt{100.0f, 50.0f};

struct TestEnemy : LivingThings {
    explicit TestEnemy(Vec2 p) {
        sprite.acquire(5, 64, 64, 0, p.x, p.y, 1.0f);
        isEnemy = 1;
        // With the 1.6 factor checked below, this radius gives a hover reach of 32 units at zoom
        // 1.
        radius = 20.0f;
        hpBarBack.acquire(23, 256, 64, 2, p.x, p.y, 0.4f);
        hpBarFill.acquire(23, 256, 64, 4, p.x, p.y, 0.4f);
        // The bars start hidden, so a test that finds one active knows the hover turned it on.
        hpBarBack->active = hpBarFill->active = false;
    }
    void update(float) override {}
};

class CursorTest : public ::testing::Test {
protected:
    std::unique_ptr<Human> hero;
    std::vector<std::unique_ptr<Human>> heroes;
    // Held by pointer so that the references returned by addEnemy() stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<TestEnemy>> enemies;
    std::unique_ptr<Environment> environment;

    void SetUp() override {
        initSpritePool();
        buildAnimationTable();
        resetCamera();
        inputState().reset();
        shellState().reset();
        resetChatConsole();
        resetCasting();
        roomState().reset();
        gameWorld().reset();
        heroInput().reset();
        cursorState().reset();
        cursorHooks().reset();
        mainMenuSettings().reset();
        hudState().reset();
        // The path is relative, so the ranges expected below depend on the working directory the
        // tests run in.
        loadTalentAttributes("data\\savedata\\TalentAttributes.txt");
        getLiveTalentProfile()->reset();

        HudState& hud = hudState();
        createCursorSprite(hud.cursorSprites);
        // The push order matters: head() reads index 0 and shaft() reads index 1.
        hud.aimSprites.push_back(createHudSprite(22, 64, 64, 20, 0, 0, 1, 98));
        hud.aimSprites.push_back(createHudSprite(22, 128, 64, 10, 0, 0, 1, 97));
        for (int slot = 0; slot < 4; ++slot) {
            // Portraits step down by 90 per slot, so slot 2 sits at y = 314 - 180 = 134. They stay
            // hidden until a test activates one.
            AnimatedSprite* p = createHudSprite(23, 64, 64, 4, -460, 314 - 90.0f * slot, 1, 110,
                                                &hud.portraitSprites);
            p->active = false;
        }

        hero = std::make_unique<Human>(true, Knight);
        place(*hero, kHeroAt);
        for (int slot = 0; slot < 4; ++slot) {
            heroes.push_back(std::make_unique<Human>(false, Healer));
            // The slot heroes stand in a row at x = -400, -200, 0 and 200, well below the
            // controlled hero.
            place(*heroes.back(), {-400.0f + 200.0f * slot, -300.0f});
            // The local slot's entry is inactive because the separate hero object stands in for
            // it.
            heroes.back()->sprite->active = slot != kLocal;
        }
        GameWorld& w = gameWorld();
        w.localHero = hero.get();
        w.heroes = &heroes;
        roomState().localSlot = kLocal;
        // The list is rebuilt on each call, so enemies added after SetUp() are found. It keeps
        // insertion order, which decides between overlapping enemies.
        cursorHooks().scanEnemies = [this] {
            std::vector<LivingThings*> list;
            for (auto& e : enemies) list.push_back(e.get());
            return list;
        };
        // Parks the mouse away from every hero, so a test starts with nothing hovered.
        mouseAt({500.0f, 500.0f});
    }
    void TearDown() override {
        enemies.clear();
        environment.reset();
        hero.reset();
        heroes.clear();
        gameWorld().reset();
        // The hooks capture this fixture or locals of a test, so they must not outlive it.
        cursorHooks().reset();
        cursorState().reset();
        hudState().reset();
        mainMenuSettings().reset();
        shellState().reset();
        resetChatConsole();
        resetCasting();
        inputState().reset();
    }

    static void place(Human& h, Vec2 p) {
        h.sprite->x = p.x;
        h.sprite->y = p.y;
    }
    // The mouse at a world point; the camera stays at the origin, zoom z.
    void mouseAt(Vec2 world) {
        // Sets the world and screen positions together so they agree: at zoom 2 the world point
        // (100, 50) becomes the screen point (200, 100). The current zoom is read here, so a test
        // must change the zoom before it calls this.
        inputState().mouseWorldPos = world;
        const float z = getCamera().zoom;
        inputState().mouseScreenPos = world * z;
    }
    AnimatedSprite& cursor() { return *hudState().cursorSprites[0]; }
    AnimatedSprite& head() { return *hudState().aimSprites[0]; }
    AnimatedSprite& shaft() { return *hudState().aimSprites[1]; }
    // An hp of 0 makes a dead enemy, which the hover scan has to skip.
    TestEnemy& addEnemy(Vec2 p, float hp = 10.0f) {
        enemies.push_back(std::make_unique<TestEnemy>(p));
        enemies.back()->hp = hp;
        return *enemies.back();
    }
};

TEST_F(CursorTest, AimMarkersByClassAndKeyAtLevelOneTalents) {
    struct Row {
        int heroClass, key, stage;
        AimMarker marker;
        float range;
        int wanted;
    };
    // The stage matters for the Mage's key 3: stage 0 shows no marker, stage 1 shows an arrow of
    // 500. The wanted column names the kind of target at which the hover scan may stop.
    const Row rows[] = {
        {Knight, 1, 0, AimMarker::Arrow, 450, TargetNothing},  {Knight, 2, 0, AimMarker::None, 0, TargetNothing},
        {Knight, 3, 0, AimMarker::Arrow, 350, TargetNothing},  {Knight, 4, 0, AimMarker::None, 0, TargetNothing},
        {Healer, 1, 0, AimMarker::None, 0, TargetAlly},        {Healer, 3, 0, AimMarker::Circle, 240, TargetNothing},
        {Healer, 4, 0, AimMarker::None, 0, TargetAlly},        {Gunner, 1, 0, AimMarker::Arrow, 600, TargetNothing},
        {Gunner, 2, 0, AimMarker::Circle, 240, TargetNothing}, {Gunner, 3, 0, AimMarker::Arrow, 300, TargetNothing},
        {Gunner, 4, 0, AimMarker::None, 0, TargetNothing},     {Mage, 1, 0, AimMarker::Circle, 300, TargetNothing},
        {Mage, 2, 0, AimMarker::None, 0, TargetNothing},       {Mage, 3, 1, AimMarker::Arrow, 500, TargetNothing},
        {Mage, 3, 0, AimMarker::None, 0, TargetNothing},       {Mage, 4, 0, AimMarker::None, 0, TargetEnemy},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.heroClass << "/" << r.key);
        const AimChoice c = aimMarkerFor(r.heroClass, r.key, 1, r.stage);
        EXPECT_EQ(c.marker, r.marker);
        EXPECT_FLOAT_EQ(c.range, r.range);
        EXPECT_EQ(c.wanted, r.wanted);
    }
    // A higher talent reads the next entry of its row.
    EXPECT_FLOAT_EQ(aimMarkerFor(Knight, 1, 3, 0).range, talentAttributes().at(5));
}

TEST_F(CursorTest, ArrowReachesTheFullRangePastANearMouse) {
    heroInput().selectedSkill = 1;  // Hook
    updateCursor();
    // While a skill is armed the cursor sits exactly on the mouse, without the offset of the plain
    // cursor.
    EXPECT_EQ(cursor().frame, CursorAiming);
    EXPECT_FLOAT_EQ(cursor().x, inputState().mouseScreenPos.x);
    mouseAt(kHeroAt + Vec2{30.0f, -40.0f});  // 50 units away, below the hero
    updateCursor();
    // The offset (30, -40) has length 50, hence this unit vector. The head lands at (100 + 270, 50
    // - 360) = (370, -310), although the mouse is only 50 units away.
    const Vec2 u{0.6f, -0.8f};
    ASSERT_TRUE(head().active);
    EXPECT_EQ(head().frame, 22);
    EXPECT_NEAR(head().x, kHeroAt.x + 450.0f * u.x, 0.01f);
    EXPECT_NEAR(head().y, kHeroAt.y + 450.0f * u.y, 0.01f);
    // acos alone yields angles from 0 to pi, so the sign has to come from the direction's y, which
    // is negative here.
    EXPECT_NEAR(head().angle, -std::acos(0.6f), 1e-5f);
    ASSERT_TRUE(shaft().active);
    EXPECT_NEAR(shaft().x, kHeroAt.x + 240.0f * u.x, 0.01f);
    // The shaft covers three quarters of the range: 337.5 units from a 128 wide frame, a scale of
    // about 2.64.
    EXPECT_FLOAT_EQ(shaft().scaleX, 0.75f * 450.0f / 128.0f);

    // Over the hero itself the direction is none, and nothing is NaN.
    mouseAt(kHeroAt);
    // The offset now has length zero, and dividing by it would give NaN. The head stays on the
    // hero instead of 450 units away.
    updateCursor();
    EXPECT_FLOAT_EQ(head().x, kHeroAt.x);
    EXPECT_FALSE(std::isnan(head().angle));
}

TEST_F(CursorTest, CircleSitsUnderTheMouseScaledToTheRadius) {
    hero = std::make_unique<Human>(true, Gunner);
    place(*hero, kHeroAt);
    // The old hero was destroyed by the assignment above, so the world's pointer must be renewed
    // before updateCursor() follows it.
    gameWorld().localHero = hero.get();
    heroInput().selectedSkill = 2;  // Blast
    mouseAt({-200.0f, 10.0f});
    updateCursor();
    EXPECT_TRUE(head().active);
    EXPECT_FALSE(shaft().active);
    // The head sprite doubles as the circle. It was created with frame 22 and width 64, so the
    // update has to switch both. The scale is then 240 / 128 = 1.875.
    EXPECT_EQ(head().frame, 6);
    EXPECT_EQ(head().frameWidth, 128);
    EXPECT_FLOAT_EQ(head().x, -200.0f);
    EXPECT_FLOAT_EQ(head().scaleX, 240.0f / 128.0f);

    hero->crippled = 1;  // no marker for a crippled hero
    updateCursor();
    EXPECT_FALSE(head().active);
}

TEST_F(CursorTest, AnOpenMenuShowsThePlainCursorAndNoHighlight) {
    TestEnemy& e = addEnemy({300.0f, 300.0f});
    mouseAt(e.getDrawPosition());
    updateCursor();
    // The highlight is established first, so the checks after the menu opens prove that it is
    // taken away again.
    ASSERT_EQ(cursorTarget(), TargetEnemy);
    EXPECT_EQ(e.sprite->shader, ShaderEnemyHighlight);

    // A skill is armed as well, to show that the open menu wins over aiming.
    heroInput().selectedSkill = 1;
    shellState().menuPage = 1;
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetNothing);
    EXPECT_EQ(cursor().frame, CursorNormal);
    EXPECT_FLOAT_EQ(cursor().x, inputState().mouseScreenPos.x + 12.0f);
    EXPECT_FLOAT_EQ(cursor().y, inputState().mouseScreenPos.y - 24.0f);
    EXPECT_FALSE(head().active);
    EXPECT_EQ(e.sprite->shader, ShaderPlain);
}

TEST_F(CursorTest, EnemiesUnderTheMouse) {
    TestEnemy& dead = addEnemy({300.0f, 300.0f}, 0.0f);
    TestEnemy& first = addEnemy({305.0f, 300.0f});
    TestEnemy& second = addEnemy({310.0f, 300.0f});
    second.sprite->shader = ShaderEnemyHighlight;  // from an earlier frame
    // The mouse is 20, 15 and 10 units from the three enemies, all within the reach of 32. The
    // dead one is skipped and the first living one in the list wins, although the second is
    // nearer.
    mouseAt({300.0f + 20.0f, 300.0f});
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetEnemy);
    EXPECT_EQ(cursorState().hoveredLiving, &first);
    EXPECT_EQ(hoveredHero(), nullptr);
    EXPECT_EQ(cursor().frame, CursorOverEnemy);
    EXPECT_EQ(dead.sprite->shader, ShaderPlain);
    EXPECT_EQ(first.sprite->shader, ShaderEnemyHighlight);
    EXPECT_EQ(second.sprite->shader, ShaderPlain);
    EXPECT_TRUE(first.hpBarBack->active);
    EXPECT_GE(first.hpBarTimer, 0.4f);

    // The reach is 1.6 radius, times the zoom.
    mouseAt({305.0f + 33.0f, 300.0f});
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetEnemy);
    mouseAt({310.0f + 33.0f, 300.0f});
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetNothing);
}

TEST_F(CursorTest, HeroesWithinTheirReaches) {
    struct Row {
        bool crippled;
        float distance, zoom;
        int target;
    };
    // The rows bracket the reaches at zoom 1: between 115 and 125 for a crippled hero, between 80
    // and 90 for a healthy ally. At zoom 2 the distances 160 and 230 still hit, so the reach grows
    // with the zoom.
    const Row rows[] = {
        {true, 115, 1, TargetCrippled}, {true, 125, 1, TargetNothing}, {false, 80, 1, TargetAlly},
        {false, 90, 1, TargetNothing},  {false, 160, 2, TargetAlly},   {true, 230, 2, TargetCrippled},
    };
    Human& ally = *heroes[2];
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.distance << " at zoom " << r.zoom);
        ally.crippled = r.crippled ? 1 : 0;
        getCamera().zoom = r.zoom;
        // The offset is vertical because the neighbours in the row stand 200 units to either side.
        mouseAt(ally.getDrawPosition() + Vec2{0.0f, r.distance});
        updateCursor();
        EXPECT_EQ(cursorTarget(), r.target);
        EXPECT_EQ(hoveredHero(), r.target == TargetNothing ? nullptr : &ally);
        // A crippled hero is reported as a target but keeps the plain shader.
        EXPECT_EQ(ally.sprite->shader, r.target == TargetAlly ? ShaderHeroHighlight : ShaderPlain);
    }
}

TEST_F(CursorTest, TheControlledHeroIsATargetOnlyWithQuickCastOrAnArmedSkill) {
    mouseAt(hero->getDrawPosition());
    updateCursor();
    // The mouse is right on the hero, yet with quick cast off and no skill armed he is no target.
    EXPECT_EQ(cursorTarget(), TargetNothing);
    quickCast() = true;
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetSelf);
    EXPECT_EQ(hoveredHero(), hero.get());
    EXPECT_EQ(hero->sprite->shader, ShaderHeroHighlight);
    EXPECT_EQ(cursor().frame, CursorOverHero);
}

TEST_F(CursorTest, WantedTargetsStopTheScan) {
    // Chain Nova over an enemy that stands on the controlled hero.
    hero = std::make_unique<Human>(true, Mage);
    place(*hero, kHeroAt);
    gameWorld().localHero = hero.get();
    addEnemy(hero->getDrawPosition());
    // The Mage's key 4 wants an enemy and has no marker, so the scan ends at the enemy and the
    // head stays hidden.
    heroInput().selectedSkill = 4;
    mouseAt(hero->getDrawPosition());
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetEnemy);
    EXPECT_FALSE(head().active);

    // Without the wanted enemy the scan goes on to the hero.
    heroInput().selectedSkill = 1;
    // Key 1 wants no target, so the hero, scanned after the enemies, replaces the enemy found
    // first. Quick cast is still off; the armed skill alone makes him a target.
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetSelf);
}

TEST_F(CursorTest, PortraitsObstaclesAndItems) {
    HudState& hud = hudState();
    hud.portraitSprites[2]->active = true;
    // The portrait is 64 wide and centred at (-460, 134), so 31 units off on both axes is just
    // inside. The hero it stands for is far away at (0, -300).
    mouseAt({-460.0f + 31.0f, 314.0f - 180.0f + 31.0f});
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetAlly);
    EXPECT_EQ(hoveredHero(), heroes[2].get());
    heroes[2]->crippled = 1;
    // A crippled hero is not offered through his portrait.
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetNothing);

    environment = std::make_unique<Environment>(-1024.0f, 2048.0f, -768.0f);
    environment->obstacles.push_back(
        std::make_unique<Obstacle>(4, 64, 64, 23, 60.0f, 40.0f, 600.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1, 1.0f, 0));
    gameWorld().environment = environment.get();
    Obstacle& crate = *environment->obstacles[0];
    ASSERT_EQ(crate.durability, 1);
    // The crate's 60 by 40 box is centred at (600, 0) and ends at x = 630 and y = 20. This point
    // is just inside and (631, 0) is just outside.
    mouseAt({629.0f, 19.0f});
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetObstacle);
    EXPECT_EQ(cursorState().hoveredObstacle, 0);
    EXPECT_EQ(crate.sprite->shader, ShaderEnemyHighlight);
    mouseAt({631.0f, 0.0f});
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetNothing);
    EXPECT_EQ(crate.sprite->shader, ShaderPlain);

    // Starts as true, so a false at the end proves that the hook ran and was refused the pick.
    bool picked = true;
    cursorHooks().scanItems = [&picked](Vec2, bool canPick) {
        picked = canPick;
        return canPick ? 20001 : -1;
    };
    inputState().currentKeys[1] = 1;  // the left button goes down this frame
    updateCursor();
    EXPECT_EQ(cursorTarget(), TargetItem);
    EXPECT_EQ(cursorState().clickedItemNetId, 20001);
    hero->crippled = 1;
    updateCursor();
    EXPECT_FALSE(picked);
    EXPECT_EQ(cursorState().hoveredItem, -1);
}

}  // namespace
