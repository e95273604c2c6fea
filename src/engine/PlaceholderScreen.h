#pragma once
// TEMPORARY, each goes away as its screen is built: the stand-in for a screen
// that does not exist yet. Black, with the screen's name in the middle.

#include <string>

#include "engine/GameScreen.h"
#include "engine/Services.h"

class PlaceholderScreen : public GameScreen {
public:
    PlaceholderScreen(ScreenId id, DrawService* draw) : id_(id), name_(screenName(id)), draw_(draw) {}

    void update(float) override {}
    void draw() override;
    ScreenId id() const { return id_; }

private:
    ScreenId id_;
    std::string name_;
    DrawService* draw_;
};

// The factory of a game in which no screen exists yet: a placeholder for
// every id that names a screen.
ScreenFactory placeholderScreens(DrawService* draw);
