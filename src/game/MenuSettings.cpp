/*
 * Keeps one process-wide settings object that callers change through a returned reference.
 */
#include "game/MenuSettings.h"

namespace {
MainMenuSettings gSettings;
}

MainMenuSettings& mainMenuSettings() { return gSettings; }
