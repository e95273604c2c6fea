#pragma once
// The single-player tutorial on level 1: 22 steps that teach moving,
// attacking, the Tessarandel bar, two Knight skills, enemies with an
// affinity, potions and the portal. The main menu starts it, the in-game
// screen runs it each frame, draws its text and ends it with the game.

#include <string>

class AnimatedSprite;
class Obstacle;

constexpr int kTutorialLevelId = 1;
constexpr int kTutorialLastStep = 22;

struct TutorialState {
    bool tutorialActive = false;
    int tutorialStep = 0;  // 0 until the first update
    std::string tutorialText;  // colour mark-up
    // Pool sprites; any of them may be missing when the pool was full.
    AnimatedSprite* tutorialBox = nullptr;
    AnimatedSprite* tutorialArrow = nullptr;
    AnimatedSprite* barHighlight = nullptr;
    AnimatedSprite* barPointer = nullptr;
    // Only read while it is still in the level's obstacle list.
    Obstacle* tutorialCrate = nullptr;
    int tutorialHitCounter = 0;
    float spaceWaitTimer = 0.0f;
    // The arrow's swing carries over from one tutorial to the next; only
    // reset() (program start) sets it back.
    float arrowBobTimer = 0.0f;
    bool arrowBobUp = false;

    // Program-start values; held sprites are forgotten, not released.
    void reset() { *this = TutorialState{}; }
};
TutorialState& tutorialState();

bool tutorialActive();

// Before the in-game screen is built: the slot-0 profile's Hook and Protect
// at level 1, the four sprites taken (hidden), the flag set.
void startTutorial();
// Every frame of a tutorial game, before the level events.
void updateTutorial(float dt);
// The entry actions of step n (1..22); n becomes the current step.
void enterTutorialStep(int n);
// The current instruction over its panel, once the panel is nearly grown.
void drawTutorialText();
// With the in-game screen: the sprites back to the pool, the flag cleared.
void endTutorial();
// A Knight basic-attack hit on an enemy during the tutorial.
void countTutorialHit();

// Text by step number; 13b, 16b and 17b by their own calls. Empty for a
// number without a text.
const std::string& tutorialStepText(int step);
const std::string& tutorialText13b();
const std::string& tutorialText16b();
const std::string& tutorialText17b();
