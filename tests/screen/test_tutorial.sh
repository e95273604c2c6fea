#!/usr/bin/env bash
# The real game under Xvfb as a new player meets the tutorial: from the
# splash screens to the menu, a click on Tutorial, then the first texts as the
# player earns them: the welcome in its panel with its orange run, a right
# click that brings the second text with its green run, the walk south that
# brings the third with the arrow under the crate, the broken crate and the
# walk east that bring the fifth with the bar's pointer and its yellow
# "<Press SPACE to continue>", and SPACE that brings the sixth with the bar's
# highlight. Then Escape, Quit and OK lead back to the main menu, and
# quitting ends the game with 0 and without a sanitizer report.
set -uo pipefail

here="$(dirname "$0")"
source "$here/lib.sh"
screen_require xdotool import convert python3
grep -q 'Press SPACE to continue' "$GAME" || { echo "SKIP: $GAME has no tutorial yet"; exit 77; }
screen_setup tutorial keep
source "$here/menu_checks.sh"

# The level's camera: zoom 0.7, held 731 units (half the screen) inside the
# level's bounds, so west of world x -420.6 its x stays there; in the start
# room and the corridor below it its y is the hero's. The hero stops where
# it was sent, and the camera catches up within a few seconds.
wx() { awk -v w="$1" 'BEGIN { printf "%d", (w + 420.6) * 0.7 }'; }
wy() { awk -v w="$1" -v c="$2" 'BEGIN { printf "%d", (w - c) * 0.7 }'; }
press_at() {  # X Y BUTTON SECONDS: a virtual point held down
  vmove "$1" "$2"; xdotool mousedown "$3"; sleep "$4"; xdotool mouseup "$3"; sleep 0.3
}

# counts NAME BOX...: the screen now as NAME; for each virtual box
# "KIND X Y W H" the count of its pixels of that kind.
#   orange  the runs of 0xFFFFC028          green   0xFF00FF00
#   yellow  the prompt's 0xFFFFFF00 (the    gold    the arrow, pointer and
#           font dims it to about 245)              highlight (0xFFE45A)
#   panel   the text panel's dark face
counts() {
  local name=$1; shift
  snap "$name"; convert "$work/$name.png" "$work/$name.ppm"
  python3 - "$here" "$work/$name.ppm" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from ppm import read_ppm
w, h, pix = read_ppm(sys.argv[2])
kinds = {
    'orange': lambda r, g, b: r > 200 and 140 < g < 215 and b < 90,
    'green': lambda r, g, b: g > 180 and r < 110 and b < 110,
    'yellow': lambda r, g, b: r > 150 and g > 150 and b < 50 and abs(r - g) < 20,
    'gold': lambda r, g, b: r > 215 and 195 < g < 245 and 55 < b < 130,
    'panel': lambda r, g, b: r < 70 and g < 70 and b < 85 and b >= g - 4,
}
out = []
for region in sys.argv[3:]:
    kind, vx, vy, vw, vh = region.split()
    vx, vy, vw, vh = map(float, (vx, vy, vw, vh))
    x0, x1 = int(640 + (vx - vw / 2) * 1.25), int(640 + (vx + vw / 2) * 1.25)
    y0, y1 = int(512 - (vy + vh / 2) * 1.25), int(512 - (vy - vh / 2) * 1.25)
    test, n = kinds[kind], 0
    for y in range(max(0, y0), min(h, y1)):
        row = y * w * 3
        for x in range(max(0, x0), min(w, x1)):
            i = row + 3 * x
            n += test(pix[i], pix[i + 1], pix[i + 2])
    out.append(str(n))
print(' '.join(out))
PY
}
more() { [ "${1:-0}" -gt "$2" ] || fail "$3 ($1, wanted more than $2)"; }
fewer() { [ "${1:-0}" -lt "$2" ] || fail "$3 ($1, wanted fewer than $2)"; }

# The text's block: the top-left of a panel at (X, Y), where the text starts
# 162 left of and 40 above its centre.
text_box() { echo "$1 $(( $2 - 162 + 150 )) $(( $3 + 40 - 60 )) 300 120"; }
# Its dark face right of the text's lines, and the lines themselves.
face_box() { echo "panel $(( $1 + 150 )) $(( $2 - 45 )) 40 40"; }

start_game
enter_tutorial

# Text 1: the welcome in its panel at (-260, 280), "<RIGHT CLICK>" in orange.
read -r face orange green yellow <<<"$(counts text1 "$(face_box -260 280)" "$(text_box orange -260 280)" \
  "$(text_box green -260 280)" "$(text_box yellow -260 280)")"
echo "  text 1: panel $face, $orange orange, $green green, $yellow yellow"
more "$face" 1200 "no panel behind the welcome text"
more "$orange" 20 "no orange run in the welcome text"
fewer "$green" 5 "green pixels before the second text"
fewer "$yellow" 5 "a yellow prompt in the welcome text"

# Text 2 after a right click below the hero (the start is (-704, -256)):
# walking ends step 1.
press_at "$(wx -704)" "$(wy -450 -256)" 3 0.4
sleep 3
read -r green <<<"$(counts text2 "$(text_box green -260 280)")"
echo "  text 2: $green green"
more "$green" 20 "no green run in the second text"

# Text 3: south through the start room's gap (x -960..-704) into the
# corridor; the arrow stands under the crate at (-608, -980), pointing up.
press_at "$(wx -832)" "$(wy -650 -450)" 3 0.4
sleep 3
press_at "$(wx -832)" "$(wy -896 -650)" 3 0.4
sleep 3
read -r orange green arrow <<<"$(counts text3 "$(text_box orange -260 280)" "$(text_box green -260 280)" \
  "gold $(wx -608) $(wy -980 -896) 60 110")"
echo "  text 3: $orange orange, $green green, arrow $arrow"
more "$orange" 20 "no orange run in the third text"
fewer "$green" 5 "the second text's green run is still there"
more "$arrow" 150 "no arrow under the crate"

# The crate broken from beside it; step 4 hides the panel. Then east past
# x -512 into the board room: text 5 in a panel at (-280, -18).
press_at "$(wx -740)" 0 3 0.4
sleep 2
for _ in 1 2 3 4 5 6; do
  press_at "$(wx -608)" 0 1 2
  read -r face <<<"$(counts crate "$(face_box -260 280)")"
  [ "${face:-0}" -lt 200 ] && break
done
echo "  the crate: panel $face"
fewer "$face" 200 "the panel stayed: the crate did not break"
press_at "$(wx -420)" 0 3 0.4
sleep 3
read -r face yellow pointer highlight <<<"$(counts text5 "$(face_box -280 -18)" "$(text_box yellow -280 -18)" \
  "gold -180 -120 12 24" "gold 50 -166 200 8")"
echo "  text 5: panel $face, $yellow yellow, pointer $pointer, highlight $highlight"
more "$face" 1200 "no panel behind the fifth text"
more "$yellow" 20 "no yellow <Press SPACE to continue>"
more "$pointer" 150 "no pointer at the bar"
fewer "$highlight" 40 "the bar's highlight before SPACE"

# SPACE: text 6, the pointer gone and the bar highlighted.
point_in
press space
sleep 1
read -r yellow pointer highlight <<<"$(counts text6 "$(text_box yellow -280 -18)" "gold -180 -120 12 24" \
  "gold 50 -166 200 8")"
echo "  text 6: $yellow yellow, pointer $pointer, highlight $highlight"
more "$yellow" 20 "no yellow prompt in the sixth text"
fewer "$pointer" 40 "the pointer stayed after SPACE"
more "$highlight" 400 "no highlight over the bar after SPACE"

# Escape, Quit, OK: the tutorial leads back to the main menu, which quits.
point_in
press Escape; sleep 0.6
vclick 0 -148             # Quit
press Return
sleep 5
quit_from_menu "on the main menu after quitting the tutorial"
if grep -qE 'AddressSanitizer|runtime error|LeakSanitizer' "$work/game.log"; then
  fail "a sanitizer report"
fi
echo "PASS: the tutorial's first six texts and the way back to the menu"
