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
