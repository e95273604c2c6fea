#!/usr/bin/env bash
# The real game under Xvfb, as a new player meets it: the splash screens pass
# by themselves and the main menu takes Escape (quit confirmation) and Enter
# (quit) with exit code 0; a skip key on the first splash reaches the menu
# before its 3 s are up.
set -uo pipefail

GAME=${TS_GAME:-${TS_BIN_DIR:-build/bin}/tessarandel}
for tool in Xvfb xdotool import convert; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$GAME" ] || { echo "SKIP: $GAME is not built"; exit 77; }
# Until main() registers the front-end screens the binary has no lobby texts.
grep -q 'Room was Closed' "$GAME" || { echo "SKIP: $GAME does not contain the front end yet"; exit 77; }

# As root every run gets a network namespace of its own: the game never
# broadcasts on the machine's network.
source "$(dirname "$0")/lib.sh"
screen_setup front keep

# The middle of the screen as a small grey picture, and the mean difference
# of two such pictures (0 .. 1).
shot() { import -window root "$work/full.png" 2>/dev/null &&
  convert "$work/full.png" -crop 640x400+320+312 -resize 64x40! -colorspace Gray "$work/$1.png"; }
differ() { convert "$work/$1.png" "$work/$2.png" -compose difference -composite -format '%[fx:mean]' info:; }
brightest() { shot probe && convert "$work/probe.png" -format '%[fx:maxima]' info:; }

# start_game: runs the game, waits for its window and for the first picture
# (the software renderer in a sanitizer build loads slowly); t0 is then.
start_game() {
  "${run[@]}" "$GAME" >"$work/game.log" 2>&1 &
  game_pid=$!
  for _ in $(seq 100); do
    xdotool search --name '^Tessarandel$' >/dev/null 2>&1 && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
  done
  xdotool search --name '^Tessarandel$' >/dev/null 2>&1 || fail "no window titled Tessarandel"
  local shown=""
  for _ in $(seq 300); do
    awk -v b="$(brightest)" 'BEGIN{exit !(b > 0.02)}' && shown=yes && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its first picture"
    sleep 0.1
  done
  [ -n "$shown" ] || fail "the first splash never showed"
}

# Without a window manager the keyboard follows the pointer: move it into the
# fullscreen window before typing.
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
point_in() { xdotool mousemove 10 10; sleep 0.1; xdotool mousemove 640 512; sleep 0.1; }

# quit_from_menu WHAT: Escape then Enter must end the game with 0 within 3 s.
quit_from_menu() {
  point_in
  press Escape
  sleep 0.4
  press Return
  for _ in $(seq 30); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "$1: Escape and Enter did not quit (not on the main menu?)"
  wait "$game_pid"
  local code=$?
  game_pid=""
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
}

# 1. No key at all: the first splash gives way by itself, and a picture
# that then stays is the menu, with its sprites where they belong. (The 3 s and 2 s are measured headless: a
# software renderer in a sanitizer build stretches the first frames here.)
start_game
shot first
t0=$(date +%s)
same=0 i=0
while [ $(( $(date +%s) - t0 )) -lt 30 ]; do
  i=$((i + 1)); shot "s$i"
  if [ $i -gt 1 ] && awk -v d="$(differ "s$((i - 1))" "s$i")" 'BEGIN{exit !(d < 0.005)}'; then
    same=$((same + 1))
  else
    same=0
  fi
  [ $same -ge 2 ] && [ $(( $(date +%s) - t0 )) -ge 7 ] && break
  sleep 0.25
done
[ $same -ge 2 ] || fail "the picture never settled"
cp "$work/s$i.png" "$work/menu.png"
# The menu's sprites where they stand (1280 x 1024 screen, picture letterboxed
# to 1280 x 960 from y 32): the golden title, the cream pages of the story
# book, and the four heroes lit at the bottom right.
region() { convert "$work/full.png" -crop "$1" -scale 1x1! -format "$2" info:; }
title=$(region 200x40+540+130 '%[fx:int(255*(r-b))]')
book=$(region 200x60+740+560 '%[fx:int(255*r)]')
heroes=$(convert "$work/full.png" -crop 460x120+760+860 -format '%[fx:int(255*maxima)]' info:)
[ "$title" -gt 30 ] || fail "no golden title on the menu (red minus blue $title)"
[ "$book" -gt 150 ] || fail "no story book on the menu (red $book)"
[ "$heroes" -gt 200 ] || fail "no heroes on the menu (brightest $heroes)"
d=$(differ first menu)
awk -v a="$d" 'BEGIN{exit !(a > 0.05)}' || fail "the first splash never gave way (difference $d)"
quit_from_menu "after the splash screens"

# 2. Space on the first splash: the menu comes at once, long before 5 s.
start_game
sleep 0.5
point_in
press space
sleep 1.5
shot skipped
d=$(differ skipped menu)
awk -v a="$d" 'BEGIN{exit !(a < 0.02)}' || fail "the skip key did not open the menu (difference $d)"
quit_from_menu "after a skip key"

echo "PASS: splash screens to the main menu, skip key, quit with exit code 0"
