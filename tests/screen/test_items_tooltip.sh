#!/usr/bin/env bash
# The real game under Xvfb: in a game hosted alone from the lobby, hovering
# the first inventory slot (which every story game starts with a healing
# potion in) shows the tooltip panel with the potion's green name; moving
# away hides it again.
set -uo pipefail

here="$(dirname "$0")"
source "$here/lib.sh"
screen_require xdotool import convert python3
grep -q 'Missing Item Tag' "$GAME" || { echo "SKIP: $GAME has no inventory yet"; exit 77; }
screen_setup itemtip keep

source "$here/menu_checks.sh"
# Screen pixels of a virtual point: vx, vy (menu_checks.sh).
grab() { import -window root "$work/$1.png" 2>/dev/null; }

# green_in FILE X0 Y0 X1 Y1: pixels of the name's green (0xFF00AA00, as
# anti-aliased text leaves it) in a screen rectangle of a picture.
green_in() {
  convert "$work/$1.png" "$work/$1.ppm"
  python3 - "$work/$1.ppm" "$2" "$3" "$4" "$5" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
pix = parts[4]
x0, y0, x1, y1 = map(int, sys.argv[2:6])
n = 0
for y in range(max(0, y0), min(h, y1)):
    for x in range(max(0, x0), min(w, x1)):
        r, g, b = pix[3 * (y * w + x):3 * (y * w + x) + 3]
        if g > 90 and r < 60 and b < 60 and g > 2 * (r + b):
            n += 1
print(n)
PY
}

start_game
host_alone

# The name's top-left lies at virtual (-319, -164): look a little around it.
x0=$(vx -330); x1=$(vx -150); y0=$(vy -158); y1=$(vy -185)
best_on=0
for try in 1 2 3 4 5; do
  vmove -281 -339
  grab "on$try"
  n=$(green_in "on$try" "$x0" "$y0" "$x1" "$y1")
  [ "$n" -gt "$best_on" ] && best_on=$n
  [ "$best_on" -ge 20 ] && break
  sleep 1
done
vmove 300 200
sleep 0.5
grab off
off=$(green_in off "$x0" "$y0" "$x1" "$y1")
echo "green name pixels: $best_on hovering, $off away"
[ "$best_on" -ge 20 ] || fail "hovering the first slot shows no potion name"
[ "$off" -lt 5 ] || fail "the tooltip stays after the mouse left the slot"

close_game "$(xdotool search --name '^Tessarandel$' | head -1)" "closing the game" 10
echo "PASS: the first slot's tooltip shows the healing potion"
