#pragma once
// The lobby's skill preview: a small world of its own beside the
// customisation view, in which the edited class's hero demonstrates the
// hovered skill on practice enemies, or loops its basic attack. The lobby owns
// one for its whole life. The preview casts as the host of its own world with
// cast broadcasting and enemy synchronisation off, so nothing of it reaches
// the network. Its sprites come from the pool and are drawn by the lobby's
// pool draw (world space, at the lobby camera's zoom).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Human;

constexpr int kPreviewSkills = 16;     // class * 4 + row
constexpr int kPreviewBasicLoop = 16;  // the timing tables' entry of the basic-attack loop
constexpr float kPreviewRestTime = 2.5f;

// Seconds of one demonstration cycle and of its cast into the cycle; index
// 0..15 a skill, 16 the basic-attack loop; 0 outside.
float skillCycleTime(int skill);
float skillCastOffset(int skill);

enum PreviewPhase : uint8_t {
    PreviewStart = 0,       // reset on the next update
    PreviewBasicEnter = 1,  // the basic-attack loop, entered
    PreviewBasicLoop = 2,   // the basic-attack loop, running
    PreviewSkillStaged = 3, // the hovered skill staged, cast not yet made
    PreviewSkillCast = 4,   // the hovered skill cast
};

// The two steps of a staging operation.
enum StagingStep : int { StageSkill = 3, CastStagedSkill = 4 };

class SkillPreview {
public:
    // The preview world of a new lobby: four controlled-style preview heroes
    // and four world heroes (one per class, hidden, syncFlag cleared), the
    // game world pointing at them with no Environment, camera zoom 0.75,
    // fresh effect pools and enemy, projectile, popup and cast lists,
    // broadcasting and enemy synchronisation off, and the world's hooks aimed
    // at this preview.
    SkillPreview();
    // Returns every sprite, deletes its heroes and enemies, empties the game
    // world's heroes and the enemy, projectile and cast lists.
    ~SkillPreview();
    SkillPreview(const SkillPreview&) = delete;
    SkillPreview& operator=(const SkillPreview&) = delete;

    // The view opened: no skill, phase 0, the rest time on the timer.
    void open();

    // One frame of the open view. hoveredRow: the edited class's skill row
    // 0..3 under the pointer, -1 none (the view finds it and sizes its icons).
    // A change of skill leaves one frame with no skill, then stages the new one.
    void updateSkillPreview(float dt, int editedClass, int hoveredRow);

    // A talent button was clicked: the cycle starts over.
    void restartCycle() { previewTimer = 0.0f; }

    // Heroes stopped, healed, cleared and hidden; enemies, projectiles and
    // queued casts taken out; every effect ended.
    void resetSkillPreview();
    // The view closed: reset, the effects cleared, the world advanced once
    // more by dt without the heroes.
    void closeSkillPreview(float dt);

    // One staging operation per class: step StageSkill places the hero, its
    // allies and the enemies; CastStagedSkill makes the cast.
    void stageKnightSkill(int skill, int step);
    void stageHealerSkill(int skill, int step);
    void stageGunnerSkill(int skill, int step);
    void stageMageSkill(int skill, int step);

    // State, readable by the view and tests.
    float previewTimer = 0.0f;
    int8_t previewSkill = -1;
    uint8_t previewPhase = PreviewStart;
    uint8_t lastStagedPhase = 0;   // the phase whose staging ran (1 or 3)
    int demonstrationTarget = -1;  // network id of the enemy a staging marked
    int32_t savedLocalSlot = 0;    // the room's local slot while an update runs

    std::array<std::unique_ptr<Human>, 4> previewHeroes;  // by HeroClass
    std::vector<std::unique_ptr<Human>> worldHeroes;      // allies by class

    // The hero that casts now (the game world's controlled hero).
    Human* controlledHero() const;

private:
    void stageOrCast(int skill, int step);
    void stageSkill(int skill, int step);
    void enterBasicLoop();
    void runFollowUps(int skill);
    void advanceWorld(float dt, bool withHeroes);
    void installHooks();
};
