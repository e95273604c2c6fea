#!/usr/bin/env bash
# The real game under Xvfb, in a game hosted alone from the lobby (the
# Warrior, that is the Knight): each page of the in-game menu shows its buttons, arrows,
# check boxes and volumes where they belong, and each armed skill's aim
# marker reaches as far as its range (quick cast off, level 1 talents).
set -uo pipefail

GAME=${TS_GAME:-${TS_BIN_DIR:-build/bin}/tessarandel}
for tool in Xvfb xdotool import convert python3; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$GAME" ] || { echo "SKIP: $GAME is not built"; exit 77; }
grep -q 'Room was Closed' "$GAME" || { echo "SKIP: $GAME does not contain the front end yet"; exit 77; }

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/menu_checks.sh"
screen_setup ingame-menu
export ASAN_OPTIONS=detect_leaks=0

start_game
host_alone
vmove $PARK_X $PARK_Y
snap game
expect_share "the game runs under no menu" game 0 107 200 50 "$WHITE" 0 0.002

check_menu_pages
[ -n "${TS_KEEP_SHOTS:-}" ] && cp "$work"/page*.png "$TS_KEEP_SHOTS/"

# The Knight of slot 0.
check_aim_markers 0 0
[ -n "${TS_KEEP_SHOTS:-}" ] && cp "$work"/arm_*.png "$TS_KEEP_SHOTS/"

# Leaving by the quit page: a hosted game goes back to the lobby, and its
# Escape to the main menu, which quits.
press Escape; sleep 0.5
vclick 0 -148
press Return
sleep 4
press Escape
sleep 4
quit_from_menu "on the main menu after the in-game quit page and the lobby"
echo "PASS: the in-game menu's pages and the Knight's aim markers"
