#pragma once
// Settings of the run that the main menu's options and the in-game menu
// change (not saved).

struct MainMenuSettings {
    bool quickCast = false;
    void reset() { *this = MainMenuSettings{}; }
};
MainMenuSettings& mainMenuSettings();
inline bool& quickCast() { return mainMenuSettings().quickCast; }
