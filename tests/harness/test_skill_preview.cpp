// The lobby's skill preview on the game's own services: every demonstration
// and basic-attack loop cycled, what it leaves behind, what it sends, and the
// phases a hovered row walks through.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "combat/Casting.h"
#include "combat/EnemyManager.h"
#include "combat/Projectile.h"
#include "combat/TalentProfile.h"
#include "combat/TalentState.h"
#include "engine/Camera.h"
#include "engine/Sprite.h"
#include "frontend/SkillPreview.h"
#include "game/GameWorld.h"
#include "harness/lib/GameHarness.h"
#include "net/GameTransport.h"
#include "net/PlayerSlots.h"
#include "world/Human.h"

namespace {

using harness::GameHarness;

constexpr float kDt = 1.0f / 30.0f;

int spritesInUse() {
    int n = 0;
    for (const AnimatedSprite& s : spritePool()) n += s.inUse ? 1 : 0;
    return n;
}

// A client of a full room at the main menu's data: three peers to send to,
// so that anything the preview let out would show as a datagram.
class SkillPreviewTest : public ::testing::Test {
protected:
    GameHarness h;
    std::unique_ptr<SkillPreview> preview;
    int poolBefore = 0;

    void SetUp() override {
        ASSERT_TRUE(h.start());
        h.step();
        ASSERT_TRUE(h.stepUntil([&] { return h.manager().fadeState == FadeIdle; }, 600));
        ASSERT_TRUE(h.switchTo(ScreenIdMainMenu));
        roomState().roomId = 4242;
        roomState().localSlot = 1;
        for (int slot = 0; slot < 4; ++slot) {
            occupySlot(slot, harness::slotAddress(slot));
            activatePeerSlot(slot, 0x0A000001u + static_cast<uint32_t>(slot));
        }
        poolBefore = spritesInUse();
        preview = std::make_unique<SkillPreview>();
        h.clearSent();
    }

    void TearDown() override {
        preview.reset();
        for (int slot = 0; slot < 4; ++slot) freeSlot(slot);
        resetPeerSlots();
        roomState().localSlot = 0;
    }

    // Whole frames of about `seconds`.
    void run(int editedClass, int row, float seconds) {
        const long frames = std::lround(seconds / kDt);
        for (long i = 0; i < frames; ++i) preview->updateSkillPreview(kDt, editedClass, row);
    }

    // As run; whether a projectile of the demonstration flew after its cast.
    bool runAndWatch(int editedClass, int row, float seconds) {
        bool flew = false;
        const long frames = std::lround(seconds / kDt);
        for (long i = 0; i < frames; ++i) {
            preview->updateSkillPreview(kDt, editedClass, row);
            flew = flew || (preview->previewPhase == PreviewSkillCast && !projectileList().empty());
        }
        return flew;
    }

    // Every level of the class's four talents at `level`, in the live profile.
    static void setLiveLevels(int heroClass, int level) {
        TalentProfile& live = talentState().liveTalentProfile;
        for (int row = 0; row < 4; ++row) live.levels[static_cast<size_t>(heroClass * 4 + row)] = level;
    }

    size_t enemyCount() const { return enemyList().size(); }
};

// Under the sanitizers this is the check that no demonstration touches a
// freed enemy, projectile, sprite or effect.
TEST_F(SkillPreviewTest, EveryDemonstrationCycledSendsNothingAndGivesBackItsSprites) {
    const int openPool = spritesInUse();
    for (int cycle = 0; cycle < 2; ++cycle) {
        for (int heroClass = 0; heroClass < 4; ++heroClass) {
            for (int level = 1; level <= 3; ++level) {
                setLiveLevels(heroClass, level);
                preview->open();
                run(heroClass, -1, 5.5f);  // two shots of the basic-attack loop
                for (int row = 0; row < 4; ++row) {
                    const int skill = heroClass * 4 + row;
                    EXPECT_TRUE(runAndWatch(heroClass, row, 2.0f * skillCycleTime(skill) + 0.1f))
                        << "skill " << skill << " level " << level;
                    EXPECT_EQ(preview->previewSkill, skill);
                }
                preview->closeSkillPreview(kDt);
                EXPECT_EQ(spritesInUse(), openPool) << "class " << heroClass << " level " << level;
                EXPECT_EQ(enemyCount(), 0u);
                EXPECT_TRUE(projectileList().empty());
                EXPECT_TRUE(castingState().castQueue.empty());
            }
        }
    }
    EXPECT_EQ(roomState().localSlot, 1);
    h.step(20);  // long enough for any delayed send to leave
    EXPECT_TRUE(h.sockets.sent().empty());
    EXPECT_TRUE(transport().pendingSends.empty());

    preview.reset();
    EXPECT_EQ(spritesInUse(), poolBefore);
    EXPECT_EQ(gameWorld().heroes, nullptr);
    EXPECT_EQ(gameWorld().localHero, nullptr);
}

TEST_F(SkillPreviewTest, ConstructionBuildsAQuietWorldOfItsOwn) {
    EXPECT_FLOAT_EQ(getCamera().zoom, 0.75f);
    EXPECT_FALSE(castingState().castBroadcastEnabled);
    EXPECT_FALSE(enemyManager().enemySync);
    EXPECT_EQ(gameWorld().environment, nullptr);
    ASSERT_EQ(gameWorld().heroes, &preview->worldHeroes);
    EXPECT_EQ(gameWorld().localHero, preview->previewHeroes[0].get());
    for (int c = 0; c < 4; ++c) {
        for (const Human* hero : {preview->previewHeroes[c].get(), preview->worldHeroes[c].get()}) {
            EXPECT_EQ(hero->heroClass, c);
            EXPECT_FALSE(hero->syncFlag);
            EXPECT_FALSE(hero->isActive());
            EXPECT_FALSE(hero->shadow->active);  // no stray shadow in the room list
        }
    }
}

TEST_F(SkillPreviewTest, AHoveredRowIsStagedCastAndRestagedEveryCycle) {
    setLiveLevels(Knight, 1);
    preview->open();
    run(Knight, -1, 0.1f);
    EXPECT_EQ(preview->previewPhase, PreviewBasicLoop);
    EXPECT_TRUE(preview->previewHeroes[Knight]->isActive());
    EXPECT_EQ(enemyCount(), 0u);

    // Hook: one board, the cast 0.8 s in, and again after 3.2 s.
    preview->updateSkillPreview(kDt, Knight, 0);
    EXPECT_EQ(preview->previewPhase, PreviewSkillStaged);
    EXPECT_EQ(enemyCount(), 1u);
    EXPECT_NEAR(preview->previewTimer, skillCycleTime(0) - kDt, 1e-4);
    run(Knight, 0, skillCastOffset(0) - 2 * kDt);
    EXPECT_EQ(preview->previewPhase, PreviewSkillStaged);
    run(Knight, 0, 2 * kDt);
    EXPECT_EQ(preview->previewPhase, PreviewSkillCast);
    run(Knight, 0, skillCycleTime(0) - skillCastOffset(0));
    EXPECT_EQ(preview->previewPhase, PreviewSkillStaged);
    EXPECT_EQ(enemyCount(), 1u);

    // Straight to the next row: one frame of nothing, then Stomp's three slimes.
    preview->updateSkillPreview(kDt, Knight, 1);
    EXPECT_EQ(preview->previewSkill, -1);
    EXPECT_EQ(enemyCount(), 0u);
    preview->updateSkillPreview(kDt, Knight, 1);
    EXPECT_EQ(preview->previewSkill, 1);
    EXPECT_EQ(preview->previewPhase, PreviewSkillStaged);
    EXPECT_EQ(enemyCount(), 3u);

    // Off the rows: back to the basic-attack loop.
    preview->updateSkillPreview(kDt, Knight, -1);
    EXPECT_EQ(enemyCount(), 0u);
    preview->updateSkillPreview(kDt, Knight, -1);
    EXPECT_EQ(preview->previewPhase, PreviewBasicLoop);
    EXPECT_NEAR(preview->previewHeroes[Knight]->getX(), -400.0f, 1.0f);
}

TEST_F(SkillPreviewTest, AnotherClassSwapsTheHeroAndRestartsTheLoop) {
    preview->open();
    run(Knight, 2, 0.5f);
    preview->updateSkillPreview(kDt, Mage, -1);
    EXPECT_EQ(gameWorld().localHero, preview->previewHeroes[Mage].get());
    EXPECT_FALSE(preview->previewHeroes[Knight]->isActive());
    EXPECT_TRUE(preview->previewHeroes[Mage]->isActive());
    EXPECT_EQ(preview->previewPhase, PreviewBasicLoop);
    EXPECT_EQ(enemyCount(), 0u);
    // The first Mage bolt leaves when the rest time has run.
    run(Mage, -1, kPreviewRestTime - 2 * kDt);
    EXPECT_TRUE(projectileList().empty());
    run(Mage, -1, 3 * kDt);
    EXPECT_FALSE(projectileList().empty());
}

TEST_F(SkillPreviewTest, TheLiveProfileDecidesTheStagingNotTheEditedOne) {
    setLiveLevels(Knight, 1);
    talentState().editedTalentProfile.levels[0] = 3;
    preview->open();
    run(Knight, 0, 0.1f);
    EXPECT_EQ(enemyCount(), 1u);
    setLiveLevels(Knight, 3);
    run(Knight, 0, skillCycleTime(0));
    EXPECT_EQ(enemyCount(), 3u);
}

TEST_F(SkillPreviewTest, ShieldIsReleasedAtItsMarkedTargetOnce) {
    setLiveLevels(Mage, 1);
    preview->open();
    run(Mage, 2, 0.1f);
    ASSERT_NE(findEnemy(preview->demonstrationTarget), nullptr);
    run(Mage, 2, skillCastOffset(14));
    EXPECT_EQ(castingState().cooldownStage[CooldownE], 1);
    // Armed until the timer reaches 1.45 s, released then.
    run(Mage, 2, skillCycleTime(14) - 1.5f - skillCastOffset(14) - 0.1f);
    EXPECT_EQ(castingState().cooldownStage[CooldownE], 1);
    run(Mage, 2, 0.1f);
    EXPECT_EQ(castingState().cooldownStage[CooldownE], 0);
}

TEST_F(SkillPreviewTest, TheGunnerKeepsShootingAroundRapidFire) {
    setLiveLevels(Gunner, 1);
    preview->open();
    run(Gunner, 3, 0.5f);
    const Human& gunner = *preview->previewHeroes[Gunner];
    EXPECT_FLOAT_EQ(castingState().cooldownMaximum[CooldownBasic], gunner.attackSpeed);
}

TEST_F(SkillPreviewTest, ResetReportsEnemiesThatStillHadHealth) {
    preview->open();
    run(Knight, 1, 0.1f);
    ASSERT_EQ(enemyCount(), 3u);
    testing::internal::CaptureStdout();
    preview->resetSkillPreview();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ENEMY DEAD BUT HAS HEALTH: "), std::string::npos);
    EXPECT_EQ(enemyCount(), 0u);
    EXPECT_FALSE(preview->previewHeroes[Knight]->isActive());
}

}  // namespace
