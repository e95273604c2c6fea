/*
 * Spawns visual effects by number, steps them with fixed time steps and checks what is left in the
 * particle, emitter and beam pools. The fixture builds fresh pools around every test and supplies
 * the world links, so talents, the HUD list and the bar position are plain members that a test can
 * set or read. A spawn gives a handle, frame() advances and recycles, and the handle turns false
 * once its effect is gone. Sprite counts and the HUD list then show whether what was borrowed came
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/Random.h"
#include "engine/VisualEffects.h"

namespace {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random spreads repeat, so the tolerances below meet the same
        // values on each run.
        srand15(7);
        // Effects draw with sprites from this pool, so it is made before the effect pools and
        // destroyed after them in TearDown.
        initSpritePool();
        initEffectPools();
        // A talent that was not set reads as 0. The count() test keeps operator[] from adding an
        // entry for it.
        links.talentAttribute = [this](int k) { return talents.count(k) ? talents[k] : 0.0f; };
        links.addHudSprite = [this](AnimatedSprite* s) { hud.push_back(s); };
        // Expects the sprite to have been added before, so an empty hud at the end of a test means
        // adds and removals matched.
        links.removeHudSprite = [this](AnimatedSprite* s) { hud.erase(std::find(hud.begin(), hud.end(), s)); };
        links.balanceBarPosition = [this] { return bar; };
        setEffectWorldLinks(links);
    }
    void TearDown() override {
        freeEffectPools();
        // The links capture this fixture, so they are replaced before it goes away.
        setEffectWorldLinks({});
        destroySpritePool();
    }
    // Recycling comes last: an effect that was ended, or ran out while moving, still holds its
    // place until then, and its handle turns false in the same frame.
    void frame(float dt) {
        updateEmitters(dt);
        moveEffects(dt);
        recycleEffects();
    }
    int spritesInUse() {
        return static_cast<int>(std::count_if(spritePool().begin(), spritePool().end(),
                                              [](const AnimatedSprite& s) { return s.inUse; }));
    }
    EffectWorldLinks links;
    std::map<int, float> talents;
    std::vector<AnimatedSprite*> hud;
    Vec2 bar{0.0f, 300.0f};
};

TEST_F(EffectsTest, ImmunityMarkGrowsTowardItsSizeAndEnds) {
    EffectHandle h = spawnEffect(2, {10, 20}, {80, 80}, 0);
    ASSERT_TRUE(h);
    EffectParticle* p = findParticle(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->sprite->texture, 55);
    EXPECT_EQ(p->sprite->frame, 5);
    EXPECT_FLOAT_EQ(p->sprite->scaleX, 40.0f);
    EXPECT_FLOAT_EQ(p->sprite->angle, 80.0f);
    EXPECT_EQ(h.velocity(), Vec2(0, 0));
    // Starts at the spawn scale, so the very first frame must already grow it.
    float last = 40.0f;
    for (int i = 0; i < 18; ++i) {  // 0.288 s
        frame(0.016f);
        ASSERT_TRUE(h) << i;
        // Looked up through the handle again in each frame, because recycling can move a record
        // within the pool.
        float scale = findParticle(h)->sprite->scaleX;
        EXPECT_GT(scale, last);
        EXPECT_LT(scale, 120.0f);
        last = scale;
    }
    // These two frames bring the time to 0.320 s, so the mark's life ends somewhere between 0.288
    // s and here.
    frame(0.016f);
    frame(0.016f);
    EXPECT_FALSE(h);
    EXPECT_EQ(liveParticleCount(), 0);
    EXPECT_EQ(spritesInUse(), 0);  // the sprite went back to the pool
}

TEST_F(EffectsTest, EmitterCountsAndLives) {
    // The update that reaches the count is not cut back: 16 a frame, 80 in all.
    EffectHandle burst = spawnEffect(16, {0, 0}, {0, 0}, 0);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(burst) << i;
        frame(0.016f);
    }
    // The handle stands for the emitter alone: its 80 particles live on after it is gone.
    EXPECT_FALSE(burst);
    EXPECT_NEAR(liveParticleCount(), 80, 1);

    // Unlimited (count 0): about rate particles a second until the owner ends it.
    clearEffects(false);
    // Several frames are needed to empty the pool, since a record swapped into a freed place waits
    // for the next pass. Leftovers would spoil the particle count below.
    for (int i = 0; i < 30; ++i) frame(0.1f);
    EffectHandle stream = spawnEffect(15, {0, 0}, {0, 0}, 3);  // rate 30, count 0
    for (int i = 0; i < 125; ++i) frame(0.016f);
    ASSERT_TRUE(stream);
    EXPECT_NEAR(findEmitter(stream)->emitted, 60, 1);  // 2 s at 30 a second
    EXPECT_NEAR(liveParticleCount(), 12, 2);           // each lives 0.4 s
    stream.end();
    frame(0.016f);
    EXPECT_FALSE(stream);
    EXPECT_EQ(liveEmitterCount(), 0);

    // Count 999 at rate 30 runs out with its life (TA[81] seconds).
    talents[81] = 2.0f;
    EffectHandle heal = spawnEffect(6, {0, 0}, {0, 0}, 0);
    int steps = 0, emitted = 0;
    // The step limit turns an emitter that never ends into a failed check instead of a hang.
    while (heal && steps < 1000) {
        // Read before the frame, because the record can no longer be found after its last one. The
        // count may therefore miss what the final update emits.
        emitted = findEmitter(heal)->emitted;
        frame(0.02f);
        ++steps;
    }
    // 2 s at 30 a second makes 60, far below 999, so the time runs out first.
    EXPECT_NEAR(steps * 0.02f, 2.0f, 0.05f);
    EXPECT_NEAR(emitted, 60, 1);
}

TEST_F(EffectsTest, FullPoolsSpawnNothingAndReturnNone) {
    // Three of these fill the particle pool exactly, which the next line relies on.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(spawnEffect(56, {0, 0}, {0, 0}, 0));
    EXPECT_EQ(liveParticleCount(), kMaxParticles);
    EXPECT_FALSE(spawnEffect(56, {0, 0}, {0, 0}, 0));
    // Effect 33 takes a single particle, so its failure shows that not one place is left.
    EXPECT_FALSE(spawnEffect(33, {0, 0}, {0, 0}, 0));
    EXPECT_EQ(liveParticleCount(), kMaxParticles);

    // Emitters keep being made, but their particles wait for room.
    for (int i = 0; i < kMaxEmitters; ++i) ASSERT_TRUE(spawnEffect(29, {0, 0}, {0, 0}, 0));
    EXPECT_FALSE(spawnEffect(29, {0, 0}, {0, 0}, 0));
    // Nothing is moved or recycled here, so no particle can leave and make room.
    updateEmitters(0.1f);
    EXPECT_EQ(liveParticleCount(), kMaxParticles);

    // Beams have their own pool and can still be made while the other two are full.
    for (int i = 0; i < kMaxBeams; ++i) ASSERT_TRUE(spawnEffect(1, {0, 0}, {0, 0}, 0));
    EXPECT_FALSE(spawnEffect(1, {0, 0}, {0, 0}, 0));
}

TEST_F(EffectsTest, HandlesReachTheirOwnEffectAfterRecycling) {
    EffectHandle a = spawnEffect(33, {1, 0}, {0, 0}, 0);
    EffectHandle b = spawnEffect(33, {2, 0}, {0, 0}, 0);
    EffectHandle c = spawnEffect(33, {3, 0}, {0, 0}, 0);
    a.end();
    recycleEffects();  // c moves into a's place
    EXPECT_FALSE(a);
    EXPECT_EQ(particleAt(0).x, 3.0f);
    EXPECT_EQ(c.position(), Vec2(3, 0));
    EXPECT_EQ(b.position(), Vec2(2, 0));

    // The freed place is taken by a newer effect: the old handle stays dead.
    EffectHandle d = spawnEffect(33, {4, 0}, {0, 0}, 0);
    // Calls through a dead handle must do nothing. If it went by place alone, they would move and
    // end d.
    a.setPosition({99, 99});
    a.end();
    EXPECT_EQ(d.position(), Vec2(4, 0));
    EXPECT_GT(d.life(), 0.0f);
    c.setPosition({30, 0});
    // A step of zero seconds carries the new position to the sprite without using up any life.
    frame(0.0f);
    EXPECT_EQ(findParticle(c)->sprite->x, 30.0f);
    EXPECT_EQ(liveParticleCount(), 3);

    // Emitters and beams alike.
    EffectHandle e1 = spawnEffect(15, {0, 0}, {0, 0}, 0);
    EffectHandle e2 = spawnEffect(15, {5, 5}, {0, 0}, 0);
    e1.end();
    frame(0.01f);
    EXPECT_FALSE(e1);
    EXPECT_TRUE(e2);
    EXPECT_EQ(e2.position(), Vec2(5, 5));
    clearEffects(false);
    EXPECT_FALSE(e2);

    // Nor does a handle from before the pools were freed reach a later effect.
    freeEffectPools();
    initEffectPools();
    EffectHandle fresh = spawnEffect(33, {7, 7}, {0, 0}, 0);
    EXPECT_TRUE(fresh);
    for (const EffectHandle& old : {a, b, c, d, e1, e2}) EXPECT_FALSE(old);
}

TEST_F(EffectsTest, ClearKeepsOnlyTheLobbyArrowsWhenAsked) {
    for (int id : {65, 66, 67, 68, 33, 47}) spawnEffect(id, {0, 0}, {0, 0}, 0);
    spawnEffect(15, {0, 0}, {0, 0}, 0);
    spawnEffect(1, {0, 0}, {0, 0}, 0);
    clearEffects(true);
    EXPECT_EQ(liveBeamCount(), 0);
    EXPECT_EQ(liveEmitterCount(), 0);
    // Adjacent removals take two frames: a record swapped in waits a frame.
    frame(0.001f);
    frame(0.001f);
    ASSERT_EQ(liveParticleCount(), 4);
    for (int i = 0; i < 4; ++i) {
        // The arrows are 65 to 68, so this also shows that 33 and 47 are the two that went.
        EXPECT_GE(particleAt(i).effectId, 65);
        EXPECT_TRUE(particleAt(i).sprite->active);
    }
    EXPECT_EQ(spritesInUse(), 4);
}

TEST_F(EffectsTest, BeamPlaysOnceFadesAndGoes) {
    EffectHandle h = spawnEffect(1, {0, 0}, {100, 0}, 0);
    ASSERT_TRUE(h);
    const EffectBeam& b = beamAt(0);
    EXPECT_EQ(b.sprite->blendMode, BlendAdditive);
    EXPECT_FLOAT_EQ(b.sprite->scaleX, 1.5f);
    EXPECT_GE(b.sprite->angle, -1.0f);
    EXPECT_LE(b.sprite->angle, 1.0f);
    frame(0.1f);
    // 0.1 s at a velocity of 100 moves it by 10.
    EXPECT_NEAR(b.sprite->x, 10.0f, 1e-4);
    EXPECT_NEAR(b.sprite->alpha, 0.7f, 1e-5);
    int steps = 0;
    while (h && steps < 200) {
        animateSprites(0.1f);
        frame(0.1f);
        ++steps;
    }
    EXPECT_FALSE(h);
    EXPECT_EQ(spritesInUse(), 0);
}

TEST_F(EffectsTest, EssenceFliesToTheBarInScreenSpace) {
    EffectHandle h = spawnEffect(62, {0, 0}, {0, 0}, 0);
    ASSERT_TRUE(h);
    ASSERT_EQ(liveParticleCount(), 8);
    EXPECT_EQ(hud.size(), 8u);
    for (AnimatedSprite* s : hud) EXPECT_EQ(s->cameraFlags, CameraScreen);
    // The pool count stays at 0 here, so the HUD list is what shows whether these sprites are
    // given back.
    EXPECT_EQ(spritesInUse(), 0);  // screen-space sprites are their own

    bool flashed = false;
    for (int i = 0; i < 200 && liveParticleCount() > 0; ++i) {
        frame(0.016f);
        // Effect 61 was not spawned by the test, so finding it in the pool means that the flying
        // essence brought it about.
        for (int k = 0; k < liveParticleCount(); ++k) flashed |= particleAt(k).effectId == 61;
    }
    EXPECT_TRUE(flashed);
    EXPECT_EQ(liveParticleCount(), 0);
    EXPECT_TRUE(hud.empty());
}

}  // namespace

namespace {

// Every id, run to its end (unlimited emitters ended by their owner), gives
// back every sprite and leaves the pools empty.
TEST_F(EffectsTest, EveryEffectRunsOutAndReturnsItsSprites) {
    // Nonzero values for all talents, so that a life or size taken from one is not 0.
    for (int k = 0; k < 216; ++k) talents[k] = 1.5f;
    for (int id = 0; id < kVisualEffectCount; ++id) {
        EffectHandle h = spawnEffect(id, {100, 50}, {30, 40}, 1);
        // 60 steps of 0.05 s give 3 s before the owner steps in. Another 400 steps, 20 s, are the
        // limit for the rest to drain.
        for (int i = 0; i < 60; ++i) {
            animateSprites(0.05f);
            frame(0.05f);
        }
        // Particles and beams get no such help: they have to end by themselves.
        if (h && h.pool() == EffectPool::Emitter) h.end();
        for (int i = 0; i < 400 && liveParticleCount() + liveBeamCount() + liveEmitterCount() > 0; ++i) {
            animateSprites(0.05f);
            frame(0.05f);
        }
        EXPECT_EQ(liveParticleCount(), 0) << id;
        EXPECT_EQ(liveBeamCount(), 0) << id;
        EXPECT_EQ(liveEmitterCount(), 0) << id;
        EXPECT_EQ(spritesInUse(), 0) << id;
        EXPECT_TRUE(hud.empty()) << id;
    }
}

TEST_F(EffectsTest, HitSparkEmitterMakesOneTurningSpark) {
    // One step of 0.016 s at this rate is worth 1.6 particles, enough to reach the count at once.
    EffectHandle e = spawnEffect(0, {0, 0}, {0, 0}, 0);  // rate 100, count 1
    ASSERT_TRUE(e);
    frame(0.016f);
    EXPECT_FALSE(e);  // its count is reached
    ASSERT_EQ(liveParticleCount(), 1);
    const EffectParticle& p = particleAt(0);
    float speed = std::sqrt(p.vx * p.vx + p.vy * p.vy);
    // The two parts are at right angles: sqrt(300 * 300 + 50.4 * 50.4) is about 304.2.
    EXPECT_NEAR(speed, 304.0f, 1.0f);  // 300 turned by a perpendicular push of 50.4
    float heading0 = std::atan2(p.vy, p.vx);
    frame(0.016f);
    EXPECT_LT(std::atan2(p.vy, p.vx), heading0);  // turns clockwise
    EXPECT_GT(p.sprite->scaleX, 0.3f);
}

}  // namespace
