#!/usr/bin/env bash
# A graphics device that cannot be created: the GL driver is told to offer
# no more than OpenGL 3.2 (the driver reads that setting, the game does not),
# so the game's 3.3 device cannot be made. The game shows the box "Error",
# skips the frame loop once it is closed and ends with 0.
set -uo pipefail

GAME=${TS_BIN_DIR:-build/bin}/tessarandel
XCLOSE=${TS_BIN_DIR:-build/bin}/xclose
for tool in Xvfb xwininfo xlsfonts; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$GAME" ] && [ -x "$XCLOSE" ] || { echo "SKIP: $GAME or $XCLOSE is not built"; exit 77; }
source "$(dirname "$0")/lib.sh"
screen_setup device

MESA_GL_VERSION_OVERRIDE=3.2 "${run[@]}" "$GAME" >"$work/game.log" 2>&1 &
game_pid=$!
box=""
for _ in $(seq 300); do
  box=$(xwininfo -root -children | awk '/"Error"/ {print $1; exit}')
  [ -n "$box" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$box" ] || fail "no box titled Error
$(box_cause "$work/game.log")"
grep -q "^Error: The game needs to reload. Please restart and try again.$" "$work/game.log" ||
  fail "the box does not say that the game needs to reload"
grep -q "^Could not create the graphics device.$" "$work/game.log" || fail "no line on stdout"
kill -0 "$game_pid" 2>/dev/null || fail "the game did not wait for its box"

"$XCLOSE" "$box" || fail "could not close the box"
for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after its box"
wait "$game_pid"
code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "exit code $code"
echo "PASS: a device that cannot be created shows its box, then the game ends with 0"
