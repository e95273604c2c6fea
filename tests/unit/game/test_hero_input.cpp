/*
 * Checks how one frame of keys, mouse and cursor results becomes skill casts, basic attacks, move
 * orders and revives, and what the debug keys do. The fixture replaces the network and world hooks
 * with recorders, so a test presses keys, runs frames and decodes the packets that would have gone
 * to the other players. Input and world time advance separately: frame() handles input and then
 * makes the current keys the previous ones, while world() runs the cast motion and the cooldowns.
 * The cursor's target is set directly instead of being computed by updateCursor().
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "combat/Casting.h"
#include "engine/Camera.h"
#include "engine/InputState.h"
#include "engine/ShellState.h"
#include "engine/Sprite.h"
#include "game/Cursor.h"
#include "game/GameHooks.h"
#include "game/GameWorld.h"
#include "game/HeroInput.h"
#include "net/ChatConsole.h"
#include "net/GameMessages.h"
#include "net/PlayerSlots.h"
#include "frontend/ScreenMainMenu.h"
#include "world/Hooks.h"
#include "world/Human.h"
#include "world/Trap.h"

namespace {

namespace vk = plat::vk;
// Not slot 0, which the debug tests treat as the host, so these tests run as a client.
constexpr int kSlot = 1;
constexpr float kFrame = 1.0f / 60.0f;
const Vec2 kHero{100.0f, 50.0f};
// Seen from the hero the mouse is at (200, 100), the direction that the Knight's aimed skills
// send.
const Vec2 kMouse{300.0f, 150.0f};

int keyOf(char c) { return vk::letter(c); }

class HeroInputTest : public ::testing::Test {
protected:
    std::unique_ptr<Human> hero;
    std::vector<GamePacket> sent;
    std::vector<Vec2> markers;
    std::vector<int> iconSweeps;
    // 0 means nothing is armed; 1 to 4 stand for Q, W, E and R. The tests expect
    // heroInput().selectedSkill to follow it.
    int armedSkill = 0;
    float clickCooldown = 0.0f;
    // Set once a left press has begun basic attacks; a press that goes to an armed skill or an
    // item leaves it false.
    bool worldPress = false;
    // The cursor's results of the frame, which the input reads.
    int& cursor = cursorState().cursorTarget;
    // Both references are bound to the global cursor state when the fixture is constructed, so
    // assigning to them is what handleHeroInput() sees.
    Human*& hovered = cursorState().hoveredHuman;
    bool tutorial = false;

    // Some tests call this again for a fresh world. It does not clear the recorders or the input
    // fields such as armedSkill, so what was sent before remains in the list.
    void SetUp() override {
        initSpritePool();
        buildAnimationTable();
        resetCamera();
        inputState().reset();
        resetChatConsole();
        resetCasting();
        gameWorld().reset();
        roomState().reset();
        shellState().reset();
        worldHooks().reset();
        gameHooks().reset();
        heroInputHooks().reset();
        heroInput().reset();
        cursorState().reset();
        // Quick cast is the default here, so a key casts at its press. Tests of arming turn it off
        // themselves.
        quickCast() = true;
        hero = makeHero(Knight);
        auto& w = worldHooks();
        w.localSlot = [] { return kSlot; };
        // The hero is looked up at each call, so a test may replace it without setting the hook
        // again.
        w.controlledHero = [this] { return hero.get(); };
        w.sendToPeers = [this](const GamePacket& p) { sent.push_back(p); };
        w.startSkillIconCooldown = [this](int k) { iconSweeps.push_back(k); };
        // Whoever is not the controlled hero counts as slot 2, which is why allies and downed
        // heroes appear as target 2 in the packets.
        w.playerIndexOf = [this](const LivingThings* t) { return t == hero.get() ? kSlot : 2; };
        auto& g = gameHooks();
        g.tutorialActive = [this] { return tutorial; };
        inputState().mouseWorldPos = kMouse;
    }
    void TearDown() override {
        hero.reset();
        // The hooks capture this fixture, so they are dropped before it is destroyed.
        worldHooks().reset();
        gameHooks().reset();
        heroInputHooks().reset();
        resetCasting();
        resetChatConsole();
        cursorState().reset();
        quickCast() = false;
        inputState().reset();
    }

    std::unique_ptr<Human> makeHero(int heroClass) {
        auto h = std::make_unique<Human>(true, heroClass);
        h->sprite->x = kHero.x;
        h->sprite->y = kHero.y;
        // A damage other than 1 shows which casts carry the hero's damage as power: those expect
        // 1.5, while the ping and the raised shield expect 1.
        h->damage = h->baseDamage = 1.5f;
        return h;
    }

    // Changes the current keys only. A key counts as pressed while the previous state is still up,
    // and as held once frame() has copied it over.
    void down(int key) { inputState().currentKeys[static_cast<size_t>(key)] = 1; }
    void up(int key) { inputState().currentKeys[static_cast<size_t>(key)] = 0; }
    // One frame of input, then the roll-over; the screen runs the click timer down.
    void frame() {
        if (clickCooldown > 0.0f) clickCooldown -= kFrame;
        handleHeroInput(*hero, InputFields{armedSkill, clickCooldown, worldPress,
                                           [this](Vec2 p) { markers.push_back(p); }});
        // Without this copy a key kept down would look newly pressed in every frame and never
        // become held.
        inputState().previousKeys = inputState().currentKeys;
    }
    // Takes two frames, the press and the release, so a tapped key is never seen as held.
    void tap(int key) {
        down(key);
        frame();
        up(key);
        frame();
    }
    // The world's part of a frame: the hero's cast motion and the cooldowns.
    void world(float dt = kFrame) {
        // Cooldowns and cast motions stand still unless this is called, however many input frames
        // run.
        hero->update(dt);
        processCasts(dt);
    }

    // Packets of other kinds fail to decode and are skipped, so the order of the casts is kept.
    std::vector<CastRecord> casts() const {
        std::vector<CastRecord> out;
        for (const GamePacket& p : sent)
            if (auto r = decodeSkillCast(p)) out.push_back(*r);
        return out;
    }
    std::vector<HeroStateMsg> states() const {
        std::vector<HeroStateMsg> out;
        for (const GamePacket& p : sent)
            if (auto m = decodeHeroState(p)) out.push_back(*m);
        return out;
    }
    // Empty when nothing was cast; the callers that dereference it directly rely on an earlier
    // cast.
    std::optional<CastRecord> lastCast() const {
        auto all = casts();
        if (all.empty()) return std::nullopt;
        return all.back();
    }
};

void expectCast(const CastRecord& r, int skillId, int targetId, Vec2 origin, Vec2 aim, float power) {
    EXPECT_EQ(r.skillId, skillId);
    EXPECT_EQ(r.casterId, kSlot) << skillId;
    EXPECT_EQ(r.targetId, targetId) << skillId;
    EXPECT_EQ(r.affinity, 0) << skillId;
    EXPECT_FLOAT_EQ(r.x, origin.x) << skillId;
    EXPECT_FLOAT_EQ(r.y, origin.y) << skillId;
    EXPECT_FLOAT_EQ(r.dx, aim.x) << skillId;
    EXPECT_FLOAT_EQ(r.dy, aim.y) << skillId;
    EXPECT_FLOAT_EQ(r.power, power) << skillId;
}

TEST_F(HeroInputTest, EveryClassSkillCastsWhatItsKeyNamesAtThePress) {
    const Vec2 ally{400.0f, -20.0f};
    const Vec2 fromHero = kMouse - kHero;
    struct Case {
        int heroClass;
        char key;
        int skillId, target;  // -1: the local slot, -2: the ally's slot 2, -3: enemy 10007
        Vec2 origin, aim;
        float cooldown;
        int cursor;
    };
    // What the aim holds depends on the skill. The Knight's Q and E send the direction (200, 100),
    // the Gunner's skills send the mouse's world point (300, 150), and the Knight's W and R repeat
    // the hero's own position. The Mage's E works in two stages and has its own test.
    const Case cases[] = {
        {Knight, 'Q', 34, -1, kHero, fromHero, 8, 0},   {Knight, 'W', 35, 0, kHero, kHero, 10, 0},
        {Knight, 'E', 36, -1, kHero, fromHero, 8, 0},   {Knight, 'R', 37, 0, kHero, kHero, 10, 0},
        {Healer, 'Q', 39, -2, ally, ally, 8, 2},        {Healer, 'W', 43, -2, ally, ally, 10, 2},
        {Healer, 'E', 38, 0, kMouse, kMouse, 9, 0},     {Healer, 'R', 42, -2, ally, ally, 9, 2},
        {Gunner, 'Q', 47, 0, kHero, kMouse, 6, 0},      {Gunner, 'W', 45, 0, kHero, kMouse, 10, 0},
        {Gunner, 'E', 48, -1, kHero, kMouse, 6, 0},     {Gunner, 'R', 49, 0, kHero, kMouse, 10, 0},
        {Mage, 'Q', 54, 0, kMouse, kMouse, 10, 0},      {Mage, 'W', 57, -1, kMouse, kMouse, 9, 0},
        {Mage, 'R', 52, -3, kHero, kMouse, 9, 4},
    };
    Human allyHero(false, Knight);
    allyHero.sprite->x = ally.x;
    allyHero.sprite->y = ally.y;
    heroInputHooks().hoveredEnemyId = [] { return 10007; };
    // The slot table may name another class: the controlled hero's own counts.
    roomState().localHeroClass = Mage;
    for (const Case& c : cases) {
        // The previous case leaves its hero in a cast motion and its key on cooldown, so both are
        // renewed before the next press.
        hero = makeHero(c.heroClass);
        resetCasting();
        sent.clear();
        iconSweeps.clear();
        cursor = c.cursor;
        hovered = c.cursor == 2 ? &allyHero : nullptr;
        down(keyOf(c.key));
        frame();
        up(keyOf(c.key));
        // Counted after the press frame alone, which proves that the cast does not wait for the
        // release.
        auto all = casts();
        ASSERT_EQ(all.size(), 1u) << c.skillId;
        const int target = c.target == -1 ? kSlot : c.target == -2 ? 2 : c.target == -3 ? 10007 : c.target;
        expectCast(all[0], c.skillId, target, c.origin, c.aim, 1.5f);
        // The position in "QWER" is also the cooldown index, so Q is 0 and R is 3.
        const int k = static_cast<int>(std::string("QWER").find(c.key));
        EXPECT_FLOAT_EQ(castingState().cooldownRemaining[static_cast<size_t>(k)], c.cooldown) << c.skillId;
        EXPECT_FLOAT_EQ(castingState().cooldownMaximum[static_cast<size_t>(k)], c.cooldown) << c.skillId;
        EXPECT_EQ(iconSweeps, std::vector<int>{k}) << c.skillId;
        // No release frame is run, so the roll-over is done by hand; otherwise the next case would
        // start with this key still down in the previous state.
        inputState().previousKeys = inputState().currentKeys;
    }
}

TEST_F(HeroInputTest, HookWaitsOutItsCooldownAndItsCastMotion) {
    down(keyOf('Q'));
    frame();
    up(keyOf('Q'));
    ASSERT_EQ(casts().size(), 1u);
    expectCast(casts()[0], 34, kSlot, kHero, kMouse - kHero, 1.5f);
    EXPECT_EQ(hero->state, HumanCasting);
    frame();
    float t = 0.0f;
    // world() alone moves the cooldown, so t follows it step by step and the loop ends about two
    // frames short of 8 seconds. Q is tapped throughout, and none of those presses may cast or be
    // saved for later.
    for (; t < 8.0f - 2 * kFrame; t += kFrame) {
        world();
        tap(keyOf('Q'));
    }
    EXPECT_EQ(casts().size(), 1u);  // no second Hook within 8 s
    // Ten more frames cover the last two and the rounding of the summed frame times.
    for (int i = 0; i < 10; ++i) world();
    tap(keyOf('Q'));
    EXPECT_EQ(casts().size(), 2u);
}

TEST_F(HeroInputTest, WithQuickCastOffAKeyArmsAndAHeldLeftButtonCasts) {
    quickCast() = false;
    down(keyOf('Q'));
    frame();
    up(keyOf('Q'));
    EXPECT_EQ(armedSkill, 1);
    EXPECT_EQ(heroInput().selectedSkill, 1);
    EXPECT_TRUE(casts().empty());
    down(vk::LeftButton);
    frame();  // pressed: not yet held
    EXPECT_TRUE(casts().empty());
    // The mouse moves between the press and the held frame. The expected aim (400, -150) shows
    // that the position at the cast counts, not the one at arming.
    inputState().mouseWorldPos = {500.0f, -100.0f};
    frame();  // held: the Hook toward this frame's mouse, no basic attack
    ASSERT_EQ(casts().size(), 1u);
    expectCast(casts()[0], 34, kSlot, kHero, Vec2{500.0f, -100.0f} - kHero, 1.5f);
    EXPECT_EQ(armedSkill, 0);
    EXPECT_FLOAT_EQ(castingState().cooldownRemaining[CooldownBasic], 0.0f);
    EXPECT_FALSE(worldPress);  // the press went to the armed skill, so no attacks follow
    // The button is still down and half a second has passed, so a basic attack would show up here
    // if the press had started one.
    world(0.5f);
    frame();
    EXPECT_EQ(casts().size(), 1u);
}

TEST_F(HeroInputTest, AnInstantSkillCastsAtOnceAndDisarmsInEitherMode) {
    quickCast() = false;
    // Arms the Hook first, so the W below has something to disarm.
    tap(keyOf('Q'));
    ASSERT_EQ(armedSkill, 1);
    down(keyOf('W'));
    frame();
    ASSERT_EQ(casts().size(), 1u);
    EXPECT_EQ(casts()[0].skillId, 35);
    EXPECT_EQ(armedSkill, 0);
    EXPECT_EQ(heroInput().selectedSkill, 0);
}

TEST_F(HeroInputTest, MageShieldRisesWithoutCooldownAndItsReleaseStartsEight) {
    hero = makeHero(Mage);
    tap(keyOf('E'));
    ASSERT_EQ(casts().size(), 1u);
    // Raising the shield sets the stage to 1 but starts no cooldown and no icon sweep. The second
    // E sees that stage, casts the release, starts the 8 seconds and sets the stage back to 0.
    expectCast(casts()[0], 50, 0, kHero, kHero, 1.0f);
    EXPECT_FLOAT_EQ(castingState().cooldownRemaining[CooldownE], 0.0f);
    EXPECT_EQ(castingState().cooldownStage[CooldownE], 1);
    EXPECT_TRUE(iconSweeps.empty());
    for (int i = 0; i < 30; ++i) world();  // the shield's cast motion ends
    tap(keyOf('E'));
    ASSERT_EQ(casts().size(), 2u);
    expectCast(casts()[1], 51, 0, kHero, kMouse, 1.5f);
    EXPECT_FLOAT_EQ(castingState().cooldownRemaining[CooldownE], 8.0f);
    EXPECT_EQ(castingState().cooldownStage[CooldownE], 0);
    EXPECT_EQ(iconSweeps, std::vector<int>{CooldownE});

    // Quick cast off: E raises at once, the next E arms the release for a click.
    quickCast() = false;
    // Clears the 8 seconds left from the release above, which would block the next E.
    resetCasting();
    hero = makeHero(Mage);
    sent.clear();
    tap(keyOf('E'));
    EXPECT_EQ(lastCast()->skillId, 50);
    for (int i = 0; i < 30; ++i) world();
    tap(keyOf('E'));
    // Still one cast: the second E only armed the release, which then needs a press frame and a
    // held frame of the left button.
    EXPECT_EQ(casts().size(), 1u);
    EXPECT_EQ(armedSkill, 3);
    down(vk::LeftButton);
    frame();
    frame();
    EXPECT_EQ(lastCast()->skillId, 51);
}

TEST_F(HeroInputTest, SpacePingsAtTheMouseUnlessTypingOrInTheTutorial) {
    tap(vk::Space);
    ASSERT_EQ(casts().size(), 1u);
    expectCast(casts()[0], 83, 0, kMouse, kMouse, 1.0f);
    chatConsole().chatBoxShown = true;
    tap(vk::Space);
    // Closed again, so that the tutorial alone can stop the third tap.
    chatConsole().chatBoxShown = false;
    tutorial = true;
    tap(vk::Space);
    EXPECT_EQ(casts().size(), 1u);
}

TEST_F(HeroInputTest, BasicAttacksRepeatAtTheAttackSpeedOfTheMoment) {
    hero->attackSpeed = hero->baseAttackSpeed = 0.55f;
    down(vk::LeftButton);
    std::vector<float> times;
    float t = 0.0f;
    for (int i = 0; i < 80; ++i, t += kFrame) {
        // Comparing the count before and after the frame tells whether an attack went out in it.
        const size_t before = casts().size();
        frame();
        if (casts().size() > before) times.push_back(t);
        if (i == 5) hero->attackSpeed = hero->baseAttackSpeed = 0.1f;  // does not cut the running cooldown
        world();
    }
    ASSERT_GE(times.size(), 3u);
    // The interval changes to 0.1 during the first wait, yet that wait still lasts 0.55 seconds.
    // The new value applies from the second attack on. Two frames, about 0.033 seconds, are
    // allowed for rounding to whole frames.
    EXPECT_NEAR(times[1] - times[0], 0.55f, 2 * kFrame);
    EXPECT_NEAR(times[2] - times[1], 0.1f, 2 * kFrame);
    const CastRecord first = casts()[0];
    expectCast(first, 0, kSlot, kHero, kMouse - kHero, 1.5f);

    struct Case {
        int heroClass;
        bool effect34;
        int skill;
    };
    // The Knight's basic attack is skill 0, checked above. For the Gunner, an active effect 34
    // switches from 2 to 3.
    for (const Case c : {Case{Healer, false, 1}, Case{Gunner, false, 2}, Case{Gunner, true, 3}, Case{Mage, false, 4}}) {
        Human h(true, c.heroClass);
        if (c.effect34) h.effects[34].remaining = 2.0f;
        EXPECT_EQ(basicAttackSkill(h), c.skill);
    }
}

TEST_F(HeroInputTest, LeftPressOnAnItemNeitherStartsNorStopsAttacks) {
    // 6 is the cursor target for an item. The held button then starts nothing, even in the second
    // frame.
    cursor = 6;
    down(vk::LeftButton);
    frame();
    frame();
    EXPECT_TRUE(casts().empty());
    EXPECT_FALSE(worldPress);
    cursor = 0;
    up(vk::LeftButton);
    frame();
    down(vk::LeftButton);
    frame();
    EXPECT_TRUE(worldPress);
    cursor = 6;
    up(vk::LeftButton);
    frame();
    // The release happened over an item, so it was ignored and the attacks begun on open ground
    // are not ended.
    EXPECT_TRUE(worldPress);
}

TEST_F(HeroInputTest, HeldRightButtonOrdersAMoveEveryFifteenHundredthsNotEveryFrame) {
    down(vk::RightButton);
    frame();  // the first frame is a press, not yet held
    EXPECT_TRUE(states().empty());
    // 60 frames at one order per 0.15 seconds give 6 or 7 orders. The pause comes from
    // clickCooldown, which frame() runs down.
    for (int i = 0; i < 60; ++i) frame();  // one second held
    const auto moves = states();
    EXPECT_GE(moves.size(), 6u);
    EXPECT_LE(moves.size(), 7u);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0].slot, kSlot);
    EXPECT_FLOAT_EQ(moves[0].moveTargetX, kMouse.x);
    EXPECT_FLOAT_EQ(moves[0].moveTargetY, kMouse.y);
    EXPECT_EQ(markers.size(), moves.size());
    up(vk::RightButton);
    frame();
    sent.clear();
    // With the timer cleared, only the missing held frame can explain that the click sends
    // nothing.
    clickCooldown = 0.0f;
    tap(vk::RightButton);  // a one-frame click
    EXPECT_TRUE(states().empty());

    // An order while attacking only disarms and marks; it does not walk or send.
    quickCast() = false;
    armedSkill = 1;
    hero->state = HumanAttacking;
    down(vk::RightButton);
    frame();
    // The first frame is the press; the order is handled in this second, held one.
    frame();
    EXPECT_TRUE(states().empty());
    EXPECT_EQ(armedSkill, 0);
}

TEST_F(HeroInputTest, GatesAndMissingTargetsCastNothing) {
    struct Case {
        const char* what;
        std::function<void(Human&)> set;
    };
    // Each gate changes one thing. Effect 1 is given a negative remaining time, which counts as
    // active just as the positive time of effect 2 does.
    const Case gates[] = {
        {"game over", [](Human&) { gameWorld().gameEndState = GameWon; }},
        {"stunned", [](Human& h) { h.effects[1].remaining = -1.0f; }},
        {"rooted stun", [](Human& h) { h.effects[2].remaining = 0.5f; }},
        {"menu open", [](Human&) { shellState().menuPage = 1; }},
        {"crippled", [](Human& h) { h.crippled = 1; }},
        {"busy", [](Human& h) { h.busy = true; }},
    };
    for (const Case& c : gates) {
        SetUp();
        c.set(*hero);
        // The Knight's W needs no target and would cast at once, so only the gate can stop it.
        tap(keyOf('W'));
        EXPECT_TRUE(casts().empty()) << c.what;
    }
    // A Healer's ally skill released over nothing is lost: no cast, no cooldown.
    SetUp();
    hero = makeHero(Healer);
    quickCast() = false;
    tap(keyOf('Q'));
    ASSERT_EQ(armedSkill, 1);
    down(vk::LeftButton);
    // The press frame, followed by the held frame that tries the cast. The cursor is on nothing,
    // so the skill is disarmed without a cast and Q stays ready.
    frame();
    frame();
    EXPECT_TRUE(casts().empty());
    EXPECT_EQ(armedSkill, 0);
    EXPECT_TRUE(isCooldownReady(CooldownQ));
}

TEST_F(HeroInputTest, OpeningTheChatBoxDisarms) {
    quickCast() = false;
    tap(keyOf('Q'));
    ASSERT_EQ(armedSkill, 1);
    chatConsole().chatBoxShown = true;
    // No key is down in this frame; the open chat box is enough to disarm.
    frame();
    EXPECT_EQ(armedSkill, 0);
    EXPECT_EQ(heroInput().selectedSkill, 0);
    tap(keyOf('W'));
    EXPECT_TRUE(casts().empty());
}

TEST_F(HeroInputTest, TutorialSkillsCoolDownForFourSeconds) {
    tutorial = true;
    tap(keyOf('R'));
    // Outside the tutorial the Knight's R takes 10 seconds.
    EXPECT_FLOAT_EQ(castingState().cooldownRemaining[CooldownR], 4.0f);
}

TEST_F(HeroInputTest, ReviveStartsWithinReachElseTheHeroWalksThere) {
    cursor = 3;
    // One distance on each side of the reach of 120 units.
    for (const float distance : {119.0f, 121.0f}) {
        sent.clear();
        hero->reviveWalk = false;
        // The first round leaves the hero in a cast, so his state is set back before the second.
        hero->state = HumanIdle;
        Human downed(false, Healer);
        downed.sprite->x = kHero.x + distance;
        downed.sprite->y = kHero.y;
        hovered = &downed;
        tap(vk::LeftButton);
        if (distance < 120.0f) {
            ASSERT_EQ(casts().size(), 1u);
            // A tap is enough, since the revive starts at the press. Origin and aim are both the
            // downed hero's position.
            expectCast(casts()[0], 60, 2, downed.getPosition(), downed.getPosition(), 1.5f);
            EXPECT_FALSE(hero->reviveWalk);
        } else {
            EXPECT_TRUE(casts().empty());
            EXPECT_TRUE(hero->reviveWalk);
            EXPECT_EQ(hero->reviveTarget, 2);
            ASSERT_EQ(states().size(), 1u);
            // The walk order goes to the mouse point, not to the downed hero; who is to be revived
            // is kept in reviveTarget.
            EXPECT_FLOAT_EQ(states()[0].moveTargetX, kMouse.x);
        }
        // The downed hero is destroyed at the end of this pass, so the pointer must not stay
        // behind.
        hovered = nullptr;
    }
    // Someone already revives that hero: nothing happens.
    Human downed(false, Healer);
    downed.state = HumanReviving;
    hovered = &downed;
    hero->reviveWalk = false;
    sent.clear();
    tap(vk::LeftButton);
    EXPECT_TRUE(sent.empty());
}

class DebugKeysTest : public HeroInputTest {
protected:
    std::vector<std::pair<int, int>> enemies;  // kind, affinity
    std::vector<int> traps, items;
    void SetUp() override {
        HeroInputTest::SetUp();
        debugMode() = true;
        auto& w = worldHooks();
        w.spawnEnemy = [this](int kind, Vec2, int affinity) {
            enemies.push_back({kind, affinity});
            return 10000;
        };
        // Replaces the recorder, so sent stays empty in the debug tests.
        w.sendToPeers = [](const GamePacket&) {};
        heroInputHooks().spawnItem = [this](Vec2, int kind) { items.push_back(kind); };
    }
    void debugTap(int key) {
        down(key);
        handleDebugInput(*hero);
        // Debug input is called directly and not through frame(), so the key roll-over has to be
        // done here after both the press and the release.
        inputState().previousKeys = inputState().currentKeys;
        up(key);
        handleDebugInput(*hero);
        inputState().previousKeys = inputState().currentKeys;
    }
};

TEST_F(DebugKeysTest, SpawnKeysFollowTheTableAndTheHostRule) {
    for (char c : std::string("ASDFGHJKL")) debugTap(keyOf(c));
    EXPECT_TRUE(enemies.empty());  // a client spawns no enemies
    // Slot 0 is the host, and from here on the same keys do spawn enemies.
    worldHooks().localSlot = [] { return 0; };
    for (char c : std::string("ASDFGHJK")) debugTap(keyOf(c));
    down(vk::Control);
    // Rolled over so that Control counts as held when the next key is pressed.
    inputState().previousKeys = inputState().currentKeys;
    debugTap(keyOf('A'));
    debugTap(keyOf('L'));  // always BLACK
    // The pairs follow the order of the key presses. The first eight have affinity 1; with Control
    // held, A gives {0, 2}, while L keeps affinity 1.
    const std::vector<std::pair<int, int>> want = {{0, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 1}, {5, 1},
                                                   {9, 1}, {11, 1}, {0, 2}, {12, 1}};
    EXPECT_EQ(enemies, want);
    up(vk::Control);
    for (char c : std::string("IOP")) debugTap(keyOf(c));
    // Packs kind and direction into one number: 41 is kind 4 with direction mask 1.
    for (const auto& t : trapState().traps) traps.push_back(t->getKind() * 10 + int(t->directionMask));
    clearTraps();
    EXPECT_EQ(traps, (std::vector<int>{10, 20, 41}));
    debugTap(keyOf('X'));
    debugTap(vk::digit(9));
    debugTap(vk::digit(8));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], 0);
    EXPECT_EQ(items[1], 6);
    // For digit 8 only the range is checked: some kind below the 6 that digit 9 gives.
    EXPECT_LT(items[2], 6);

    debugMode() = false;
    debugTap(keyOf('A'));
    debugMode() = true;
    chatConsole().chatBoxShown = true;
    debugTap(keyOf('A'));
    EXPECT_EQ(enemies.size(), want.size());
}

TEST_F(DebugKeysTest, HeroAndCameraKeys) {
    debugTap(keyOf('V'));
    // The push points away from the mouse: (-200, -100) scaled to length 1600 is about (-1431,
    // -716).
    const Vec2 away = unit(kHero - kMouse) * 1600.0f;
    EXPECT_FLOAT_EQ(hero->knockBack.x, away.x);
    EXPECT_FLOAT_EQ(hero->knockBack.y, away.y);
    debugTap(keyOf('Z'));
    EXPECT_FLOAT_EQ(hero->getX(), kMouse.x);

    // SPACE while held: cooldowns to 0.1 with their sweeps, full health.
    castingState().cooldownRemaining[CooldownQ] = 7.0f;
    hero->hp = 1.0f;
    down(vk::Space);
    // Rolled over so that Space counts as held rather than newly pressed.
    inputState().previousKeys = inputState().currentKeys;
    handleDebugInput(*hero);
    EXPECT_FLOAT_EQ(castingState().cooldownRemaining[CooldownQ], 0.1f);
    EXPECT_FLOAT_EQ(hero->hp, hero->maxHP);
    // All four icons sweep again, although only Q was cooling down.
    EXPECT_EQ(iconSweeps, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(hero->effectActive(55));
    up(vk::Space);

    Camera& camera = getCamera();
    camera.zoom = camera.targetZoom = 0.3f;
    debugTap(vk::numpad(2));
    // Without Control the key halves the zoom into targetZoom, here 0.3 / 2 = 0.15. With Control
    // held, zoom itself changes too.
    EXPECT_FLOAT_EQ(camera.targetZoom, 0.15f);
    down(vk::Control);
    inputState().previousKeys = inputState().currentKeys;
    // From 0.3 the steps are 0.15 and then 0.075, which is raised to the floor of 0.1, where the
    // remaining taps leave it.
    for (int i = 0; i < 5; ++i) debugTap(vk::numpad(2));
    EXPECT_FLOAT_EQ(camera.zoom, 0.1f);  // never below 0.1
    EXPECT_FLOAT_EQ(camera.targetZoom, 0.1f);
    debugTap(vk::numpad(8));
    EXPECT_NEAR(camera.zoom, 0.2f, 1e-6f);
    up(vk::Control);
    debugTap(vk::numpad(8));
    EXPECT_NEAR(camera.targetZoom, 0.4f, 1e-6f);
    camera.zoom = 0.1f;
    // The step starts from zoom, not from targetZoom: half of 0.1 is raised to 0.1, whereas half
    // of the target 0.4 would have been 0.2.
    debugTap(vk::numpad(2));
    EXPECT_FLOAT_EQ(camera.targetZoom, 0.1f);
}

}  // namespace
