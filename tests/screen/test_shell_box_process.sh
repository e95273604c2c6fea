#!/usr/bin/env bash
# An error box while the game runs, and the process that shows it: killed
# with the game (kill -9), it leaves the instance guard free, so the next
# start reaches the menu; destroyed from outside, its window leaves no
# process behind and no thread of the game spinning, and the game goes on.
#
# The box comes from a real condition: the game runs from a copy of data/
# whose shader file is then removed, and the window regains the focus in
# fullscreen, which reloads the shaders.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
screen_require xdotool xwininfo xlsfonts import convert
grep -q 'Room was Closed' "$GAME" || { echo "SKIP: $GAME does not contain the front end yet"; exit 77; }
screen_setup box

# The game's folder: data/ by links, the shaders copied so that one can go.
src=$PWD
mkdir -p "$work/game/data"
ln -s "$src/logo.ico" "$work/game/logo.ico"
for d in "$src"/data/*; do
  if [ "$(basename "$d")" = shaders ]; then cp -r "$d" "$work/game/data/"; else ln -s "$d" "$work/game/data/"; fi
done
cd "$work/game"
shader=data/shaders/blur.fx
[ -f "$shader" ] || fail "no $shader to take away"

game_window() { xdotool search --name '^Tessarandel$' 2>/dev/null | head -1; }
box_window() { xwininfo -root -children | awk '/"ShaderFx Error":/ {print $1; exit}'; }
# The game's own processes: it and its children.
children() { ps -o pid= --ppid "$1" 2>/dev/null | tr -d ' '; }

# box_up: a running game (game_pid) loses the shader and regains the focus;
# sets box and box_pid.
box_up() {
  local window root
  window=$(game_window)
  [ -n "$window" ] || fail "no game window"
  mv "$shader" "$work/shader.keep"
  root=$(xwininfo -root | awk '/Window id/ {print $4}')
  box=""
  for _ in $(seq 10); do
    xdotool windowfocus "$root"; sleep 0.2; xdotool windowfocus "$window"
    for _ in $(seq 20); do box=$(box_window); [ -n "$box" ] && break 2; sleep 0.1; done
  done
  mv "$work/shader.keep" "$shader"
  [ -n "$box" ] || fail "no box after the shader went and the focus came back
$(box_cause "$work/game.log")"
  box_pid=$(children "$game_pid" | head -1)
  [ -n "$box_pid" ] || fail "the box has no process of its own"
}

# ticks PID TID: the thread's CPU time in clock ticks.
ticks() { awk '{print $14 + $15}' "/proc/$1/task/$2/stat" 2>/dev/null; }
receive_thread() { grep -l '^net-receive$' /proc/"$1"/task/*/comm 2>/dev/null | awk -F/ '{print $5; exit}'; }

# 1. kill -9 while the box is up: the box goes with the game, and a new start
# reaches the menu.
start_game
box_up
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
for _ in $(seq 30); do [ -z "$(box_window)" ] && ! kill -0 "$box_pid" 2>/dev/null && break; sleep 0.1; done
kill -0 "$box_pid" 2>/dev/null && fail "the box process outlived the killed game"
[ -z "$(box_window)" ] || fail "the box outlived the killed game"
cp "$work/game.log" "$work/killed.log"
start_game
grep -q "already running" "$work/game.log" && fail "the next start found the game still running"
sleep 0.5
point_in
press space
sleep 1.5
quit_from_menu "the start after kill -9"
echo "PASS: kill -9 during a box, then a new start reaches the menu"

# 2. The box window destroyed from outside: its process ends (through X's
# error exit), nothing spins, and the game still closes with 0.
start_game
receiver=$(receive_thread "$game_pid")
[ -n "$receiver" ] || fail "no receive thread in the game"
box_up
xdotool windowclose "$box" 2>/dev/null
for _ in $(seq 50); do kill -0 "$box_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$box_pid" 2>/dev/null && fail "the box process lives on after its window was destroyed"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended when its box was destroyed"
before=$(ticks "$game_pid" "$receiver")
sleep 2
after=$(ticks "$game_pid" "$receiver")
[ -n "$before" ] && [ -n "$after" ] || fail "the receive thread is gone"
# A spinning thread uses about 200 ticks in 2 s; a waiting one none.
[ $((after - before)) -lt 20 ] || fail "the receive thread spins: $((after - before)) ticks in 2 s"
# And it still waits on a live socket (the kernel names where it sleeps,
# where it can): the box's process did not shut the game's socket down.
wchan=$(cat "/proc/$game_pid/task/$receiver/wchan" 2>/dev/null)
case ${wchan:-0} in
  0 | *skb*) ;;
  *) fail "the receive thread no longer waits for datagrams (it is in $wchan)" ;;
esac
[ -z "$(children "$game_pid")" ] || fail "the game has processes left: $(children "$game_pid")"
close_game "$(game_window)" "after the box was destroyed" 5
echo "PASS: a box destroyed from outside leaves no process and nothing spinning"
