#pragma once
// The objectives panel at the lower right: short texts from the level's list
// file that the level scripts activate and complete. It opens by itself for
// a few seconds on every change and while the mouse is over its button.
// A client's activation goes to the room, so every player sees the same list.

#include <memory>
#include <string>

#include "levels/ObjectiveList.h"

class AnimatedSprite;
class UIButton;

struct ObjectivesState {
    ObjectiveMap objectives;
    std::unique_ptr<UIButton> objectivesButton;  // its sprite is a HUD sprite
    AnimatedSprite* panelSprite = nullptr;       // pool sprite, screen space
    float panelTimer = 0.0f;                     // seconds the panel stays open
    bool panelShown = false;
    int activeCount = 0;

    ObjectivesState();
    ~ObjectivesState();
    // Program-start state: no list, no button; a pool sprite is forgotten.
    void reset();
};
ObjectivesState& objectivesState();

// The list file of a level number; empty when the level has none.
std::string objectiveListPath(int levelId);
// Empties the list and reads the level's file; false when it cannot be opened.
bool loadObjectives(int levelId);

// The button and the panel sprite. Runs before buildHud: the button's sprite
// goes into the HUD's list, which keeps it, and destroyHud deletes it.
void createObjectivesPanel();
// Deletes the button and releases the panel sprite (the in-game teardown,
// before destroyHud).
void destroyObjectivesPanel();

// Shows a listed objective and opens the panel for 5 s. A client also tells
// the room, listed here or not; the host sends nothing.
void activateObjective(int id);
// Opens the panel for 4.2 s and starts the objective's fade.
void completeObjective(int id);

// Once a frame: received activations of this room, the panel's timer, button
// and size, the fading lines.
void updateObjectives(float dt);
// From the HUD's draw, after its sprites: the panel's title and lines.
void drawObjectives();
