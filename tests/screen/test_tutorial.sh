#!/usr/bin/env bash
# The real game under Xvfb as a new player meets the tutorial: from the
# splash screens to the menu, a click on Tutorial, the welcome text in its
# panel with its orange run, a right click that brings the second text with
# its green run; then Escape, Quit and OK lead back to the main menu, and
# quitting ends the game with 0 and without a sanitizer report.
set -uo pipefail

here="$(dirname "$0")"
source "$here/lib.sh"
screen_require xdotool import convert python3
grep -q 'Press SPACE to continue' "$GAME" || { echo "SKIP: $GAME has no tutorial yet"; exit 77; }
screen_setup tutorial keep

# The 1280 x 1024 screen shows the 1024 x 768 picture at 1.25 from y 32.
sx() { awk -v v="$1" 'BEGIN { printf "%d", (512 + v) * 1.25 }'; }
sy() { awk -v v="$1" 'BEGIN { printf "%d", 32 + (384 - v) * 1.25 }'; }
click_virtual() {  # X Y BUTTON
  xdotool mousemove "$(sx "$1")" "$(sy "$2")"; sleep 0.3
  xdotool mousedown "$3"; sleep 0.3; xdotool mouseup "$3"; sleep 0.5
}

# count NAME COLOUR: pixels of that colour family in the text's block (the
# panel's top-left quarter, virtual x -430..-40, y 330..150).
count() {
  import -window root "$work/$1.png" 2>/dev/null && convert "$work/$1.png" "$work/$1.ppm"
  python3 - "$here" "$work/$1.ppm" "$2" "$(sx -430)" "$(sy 330)" "$(sx -40)" "$(sy 150)" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from ppm import read_ppm
w, h, pix = read_ppm(sys.argv[2])
kind = sys.argv[3]
x0, y0, x1, y1 = map(int, sys.argv[4:8])
n = 0
for y in range(y0, y1):
    row = y * w * 3
    for x in range(x0, x1):
        r, g, b = pix[row + 3 * x], pix[row + 3 * x + 1], pix[row + 3 * x + 2]
        if kind == "orange" and r > 200 and 140 < g < 220 and b < 100:
            n += 1
        elif kind == "green" and g > 180 and r < 110 and b < 110:
            n += 1
print(n)
PY
}

start_game
sleep 9
point_in
click_virtual -200 90 1   # Tutorial
sleep 3
press space               # the start barrier
sleep 5

# Text 1: the welcome, its "<RIGHT CLICK>" run in orange, nothing green.
orange=$(count text1 orange); green=$(count text1 green)
echo "  text 1: $orange orange, $green green pixels"
[ "${orange:-0}" -gt 20 ] || fail "no orange run in the welcome text"
[ "${green:-0}" -lt 5 ] || fail "green pixels before the second text"

# A right click below the hero: walking ends step 1; text 2 has a green run.
click_virtual 0 -120 3
sleep 3
green=$(count text2 green)
echo "  text 2: $green green pixels"
[ "${green:-0}" -gt 20 ] || fail "no green run in the second text"

# Escape, Quit, OK: the tutorial leads back to the main menu, which quits.
point_in
press Escape; sleep 0.6
click_virtual 0 -148 1    # Quit
press Return
sleep 5
quit_from_menu "on the main menu after quitting the tutorial"
if grep -qE 'AddressSanitizer|runtime error' "$work/game.log"; then
  fail "a sanitizer report"
fi
echo "PASS: the tutorial's first texts and the way back to the menu"
