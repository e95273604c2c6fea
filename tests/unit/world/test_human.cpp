#include <cmath>

#include "WorldFixture.h"
#include "engine/Helpers.h"
#include "world/Environment.h"

namespace {

class HumanTest : public WorldTest {
protected:
    std::unique_ptr<Environment> env;
    std::vector<CastRequest> casts;
    std::vector<GamePacket> sent;
    std::vector<std::string> chat;
    int cooldownResets = 0, deaths = 0;

    void SetUp() override {
        WorldTest::SetUp();
        env = std::make_unique<Environment>(-1024, 2048, -768);
        auto& h = worldHooks();
        h.environment = [this] { return env.get(); };
        h.castSkill = [this](const CastRequest& c) { casts.push_back(c); };
        h.sendToPeers = [this](const GamePacket& p) { sent.push_back(p); };
        h.addChatLineToAll = [this](const std::string& text, uint32_t) { chat.push_back(text); };
        h.playerName = [](int) { return std::string("Ann"); };
        h.resetLocalCooldowns = [this] { ++cooldownResets; };
        h.addDeath = [this](int) { ++deaths; };
        h.roomId = [] { return 77; };
    }
    void TearDown() override {
        env.reset();
        WorldTest::TearDown();
    }
    void run(Human& hero, float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds; t += dt) {
            hero.update(dt);
            env->update(dt);
        }
    }
};

TEST_F(HumanTest, WalksAroundAWallToTheClickedPoint) {
    // A wall from y = -300 to 300 at x = 300, open above and below.
    env->addObstacle(1, 64, 64, 27, 128, 600, 300, 0, 0, 0, 1, 0, 1, 0);
    buildNavGrid(*env);
    Human hero(true, Healer);
    getCamera().setZoom(0.7f);
    getCamera().setPosition({300, 0});
    hero.moveTo({600, 0}, 0, 0);
    EXPECT_EQ(hero.state, HumanWalking);
    ASSERT_GE(hero.path.size(), 2u);  // a detour, not the straight line
    float maxAbsY = 0;
    for (int i = 0; i < 1000 && hero.state == HumanWalking; ++i) {
        run(hero, 0.02f);
        maxAbsY = std::max(maxAbsY, std::fabs(hero.getY()));
        if (std::fabs(hero.getX() - 300) < 64) {
            EXPECT_GT(std::fabs(hero.getY()), 300);  // never through the wall
        }
    }
    EXPECT_EQ(hero.state, HumanIdle);
    EXPECT_LT(distanceSquared(hero.getPosition(), {600, 0}), 16.0f * 16.0f);
    EXPECT_GT(maxAbsY, 300);

    hero.moveTarget = {5000, 0};  // an empty path stops at once
    hero.path.clear();
    hero.state = HumanWalking;
    run(hero, 0.02f);
    EXPECT_EQ(hero.state, HumanIdle);
    EXPECT_EQ(hero.velocity, Vec2(0, 0));
}

TEST_F(HumanTest, CastTimesBySkill) {
    struct Case {
        int skill;
        float castTimer;
        int state;
    };
    for (Case c : {Case{34, 0.3f, HumanCasting}, Case{42, 0.3f, HumanCasting}, Case{38, 0.35f, HumanCasting},
                   Case{54, 0.35f, HumanCasting}, Case{48, 0.15f, HumanCasting}, Case{57, 0, HumanCasting},
                   Case{36, 0, HumanCasting}, Case{99, 0, HumanWalking}}) {
        Human hero(true, Gunner);
        EXPECT_FLOAT_EQ(hero.castTimer, 0);
        hero.state = HumanWalking;
        hero.velocity = {10, 10};
        hero.startCast(c.skill);
        EXPECT_FLOAT_EQ(hero.castTimer, c.castTimer) << c.skill;
        EXPECT_EQ(hero.state, c.state) << c.skill;
        EXPECT_EQ(hero.velocity, Vec2(0, 0));
    }
    Human mage(true, Mage);
    mage.startCast(48);
    EXPECT_FLOAT_EQ(mage.animHoldTimer, 0.3f);
    mage.startCast(38);
    run(mage, 0.3f, 0.05f);
    EXPECT_EQ(mage.state, HumanCasting);
    run(mage, 0.1f, 0.05f);
    EXPECT_EQ(mage.state, HumanIdle);
    EXPECT_EQ(mage.previousState, HumanCasting);

    // A basic attack made during a cast leaves the cast time running.
    Human knight(true, Knight);
    knight.startCast(34);
    knight.startCast(0);
    EXPECT_EQ(knight.state, HumanCasting);
    EXPECT_FLOAT_EQ(knight.castTimer, 0.3f);
}

TEST_F(HumanTest, AttackAnimationEndsTheAttack) {
    Human knight(true, Knight);
    knight.setState(HumanAttacking);
    knight.facingLeft = false;
    for (int i = 0; i < 100 && knight.state == HumanAttacking; ++i) {
        knight.update(0.02f);
        animateSprites(0.02f);
    }
    EXPECT_EQ(knight.state, HumanIdle);
    EXPECT_EQ(knight.previousState, HumanAttacking);
    knight.update(0.02f);
    EXPECT_EQ(knight.sprite->animation, knight.idleAnimRight);
}

TEST_F(HumanTest, CrippledOnceAndRevived) {
    Human hero(true, Knight);
    hero.sprite->x = 100;
    hero.sprite->y = 50;
    hero.setHP(-10);
    run(hero, 0.1f);  // the controlled hero's peer announces the fall, once
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].skillId, 63);
    hero.cripple();  // what the cast does on every peer
    hero.cripple();  // a second cast of the same fall changes nothing
    EXPECT_EQ(hero.crippled, 7);
    EXPECT_EQ(hero.state, HumanCrippled);
    EXPECT_EQ(env->props.size(), 1u);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(cooldownResets, 1);
    EXPECT_EQ(chat, (std::vector<std::string>{"Ann has been Crippled.", "Click on his TOMBSTONE to REVIVE him."}));
    EXPECT_FLOAT_EQ(hero.sprite->alpha, 0);
    EXPECT_FLOAT_EQ(hero.getHP(), 0);
    run(hero, 0.5f);
    EXPECT_EQ(hero.state, HumanIdle);
    EXPECT_EQ(casts.size(), 1u);
    EXPECT_FLOAT_EQ(hero.getY(), 50 + 28 - 28);  // follows the landed stone
    EXPECT_EQ(env->props[0]->getLayer(), layerFromY(50 + 28 + 10, getCamera().position.y));

    // An ally stands beside it: the revive fills in three seconds.
    hero.setState(HumanReviving);
    hero.showReviveBar(true);
    run(hero, 1.5f, 0.05f);
    hero.pushBackRevive(150);  // a hit takes a tenth off
    EXPECT_NEAR(hero.reviveBarFill->scaleX, 0.5f - 0.1f, 0.02f);
    run(hero, 1.8f, 0.05f);
    ASSERT_GE(casts.size(), 2u);
    EXPECT_EQ(casts[1].skillId, 62);  // the owner's peer completes it for everybody
    EXPECT_EQ(casts[1].targetId, 0);
    EXPECT_FLOAT_EQ(hero.reviveBarFill->scaleX, 1);
    hero.completeRevive();
    EXPECT_EQ(hero.crippled, 0);
    EXPECT_FLOAT_EQ(hero.hp, hero.maxHP);
    EXPECT_TRUE(env->props.empty());
    EXPECT_EQ(hero.timesRevived, 1);
    EXPECT_NEAR(hero.effects[47].magnitude, 6.6438576f, 1e-5);
    hero.recomputeStats();
    EXPECT_NEAR(hero.adjustIncomingDamage(1000), 10, 0.01);

    // It can fall again, and the revive count stops at 4 (7 seconds).
    for (int i = 0; i < 5; ++i) {
        hero.cripple();
        hero.completeRevive();
    }
    EXPECT_EQ(hero.timesRevived, 4);
    EXPECT_EQ(deaths, 6);
    hero.setHP(0);
    run(hero, 0.1f);
    EXPECT_EQ(casts.back().skillId, 63);  // the new fall is announced
}

TEST_F(HumanTest, OnlyTheFallenPlayersPeerCastsButEveryPeerResetsCooldowns) {
    worldHooks().localSlot = [] { return 1; };
    worldHooks().playerIndexOf = [](const LivingThings*) { return 2; };
    Human other(false, Healer);
    other.setHP(0);
    run(other, 0.1f);
    EXPECT_TRUE(casts.empty());
    other.cripple();
    EXPECT_EQ(cooldownResets, 1);  // any fall resets the local player's skills
    EXPECT_EQ(deaths, 0);        // the death count is the host's
    EXPECT_TRUE(chat.empty());  // and so are the chat lines
    EXPECT_EQ(other.crippled, 7);
}

TEST_F(HumanTest, MoveOrderWhileRevivingLeavesTheReviveState) {
    buildNavGrid(*env);
    Human hero(true, Gunner);
    hero.setState(HumanReviving);
    testing::internal::CaptureStdout();
    hero.moveTo({100, 0}, 0, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("CHANGE FROM reviving to something else: 1"), std::string::npos);
    EXPECT_EQ(hero.state, HumanWalking);
}

TEST_F(HumanTest, HeroStateMessages) {
    Human hero(true, Mage);
    hero.sprite->x = 12;
    hero.moveTarget = {99, 99};
    hero.stopAndSendState();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 3);
    EXPECT_EQ(sent[0].roomId, 77);
    auto m = decodeHeroState(sent[0]);
    ASSERT_TRUE(m.has_value());
    EXPECT_FLOAT_EQ(m->moveTargetX, 12);

    hero.setHPAndSync(5);
    EXPECT_EQ(sent.size(), 1u);  // sent a moment later
    run(hero, 0.04f);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FLOAT_EQ(decodeHeroState(sent[1])->health, 5);

    HeroStateMsg good;
    good.slot = 2;
    EXPECT_TRUE(heroStateAcceptable(good, 0));
    for (int slot : {-1, 4, 0}) {
        HeroStateMsg bad = good;
        bad.slot = slot;
        EXPECT_FALSE(heroStateAcceptable(bad, 0)) << slot;
    }
    HeroStateMsg nan = good;
    nan.viewCentreY = std::nanf("");
    EXPECT_FALSE(heroStateAcceptable(nan, 0));
    HeroStateMsg inf = good;
    inf.health = INFINITY;
    EXPECT_FALSE(heroStateAcceptable(inf, 0));
}

// Two peers' frame rates: the controlled hero and its copy on another peer
// walk with different steps, both stop on the last waypoint, and the stop
// the controlled hero sends as it arrives keeps the copy there.
TEST_F(HumanTest, ArrivingHeroSendsWhereItStandsAndItsCopyStaysThere) {
    buildNavGrid(*env);
    getCamera().setPosition({0, 0});
    Human mine(true, Knight), copy(false, Knight);
    const Vec2 target{230, 75};
    mine.moveTo(target, 0, 0);
    copy.moveTo(target, 0, 0);
    size_t applied = 0;
    int arrivals = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const bool walking = mine.state == HumanWalking;
        run(mine, 0.05f);   // a slow peer: steps of 10 units or more
        run(copy, 0.017f);  // a fast one
        if (walking && mine.state == HumanIdle) ++arrivals;
        for (; applied < sent.size(); ++applied) copy.applyHeroState(*decodeHeroState(sent[applied]));
    }
    EXPECT_EQ(arrivals, 1);
    ASSERT_EQ(sent.size(), 1u);  // the stop, once
    const HeroStateMsg stop = *decodeHeroState(sent[0]);
    EXPECT_EQ(Vec2(stop.moveTargetX, stop.moveTargetY), Vec2(stop.x, stop.y));
    EXPECT_LT(distanceSquared(mine.getPosition(), target), 1e-4f);
    EXPECT_LT(distanceSquared(copy.getPosition(), mine.getPosition()), 1e-4f);
    EXPECT_EQ(copy.state, HumanIdle);

    // A later periodic state of the standing hero moves nothing.
    const Vec2 stands = copy.getPosition();
    copy.applyHeroState(mine.heroState(mine.moveTarget));
    run(copy, 0.5f);
    EXPECT_EQ(copy.getPosition(), stands);
}

// A received stop 2 units off or less is walked to, and not a step past.
TEST_F(HumanTest, AStopNearerThanAStepIsNotOvershot) {
    buildNavGrid(*env);
    getCamera().setPosition({0, 0});
    Human copy(false, Knight);
    HeroStateMsg stop;
    stop.x = stop.moveTargetX = 1.5f;
    stop.health = 50;
    copy.applyHeroState(stop);
    EXPECT_EQ(copy.getPosition(), Vec2(0, 0));  // too near to be snapped
    run(copy, 0.5f, 0.05f);
    EXPECT_EQ(copy.state, HumanIdle);
    EXPECT_LT(distanceSquared(copy.getPosition(), {1.5f, 0}), 1e-4f);
}
}  // namespace
