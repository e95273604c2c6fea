#!/usr/bin/env bash
# Four real games (Knight, Healer, Gunner, Mage) at levels 2, 3 and 4: every
# peer's picture shows the HUD by region, then its menu pages and aim markers.
# Run by hand, as root: four sanitizer builds under one software-rendered
# display took 15 to 28 minutes a level on a loaded machine, past any test
# time-out. LEVELS picks levels (one level a run fits three lanes at once).
# Release games (TS_GAME) lose fewer clicks and keys in slow frames; a level
# then took 8 to 17 minutes:
#   TS_GAME=build/release/bin/tessarandel TS_BIN_DIR=build/test/bin KEEP_SHOTS=/tmp/shots LEVELS=3 \
#     bash tests/lan/check_hud_four.sh
N=4
LEVELS=${LEVELS:-2 3 4}
MENU_CHECKS=${MENU_CHECKS-1}
# The spike traps by the practice targets rise once in 3.6 s.
CALM_SPAN=${CALM_SPAN:-4}
source "$(dirname "$0")/hud_lan.sh"
