#!/usr/bin/env bash
# A graphics device that cannot be created: the GL driver is told to offer
# no more than OpenGL 3.2 (the driver reads that setting, the game does not),
# so the game's 3.3 device cannot be made. The game shows the box "Error",
# skips the frame loop once it is closed and ends with 0.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
screen_require xwininfo xlsfonts
screen_setup device

MESA_GL_VERSION_OVERRIDE=3.2 "${run[@]}" "$GAME" >"$work/game.log" 2>&1 &
game_pid=$!
box=$(wait_box Error)
[ -n "$box" ] || fail "no box titled Error
$(box_cause "$work/game.log")"
grep -q "^Error: The game needs to reload. Please restart and try again.$" "$work/game.log" ||
  fail "the box does not say that the game needs to reload"
grep -q "^Could not create the graphics device.$" "$work/game.log" || fail "no line on stdout"
kill -0 "$game_pid" 2>/dev/null || fail "the game did not wait for its box"

# The manager is still built and destroyed (the sounds load) before the end.
close_game "$box" "after the box" 5
echo "PASS: a device that cannot be created shows its box, then the game ends with 0"
