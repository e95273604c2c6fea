#!/usr/bin/env bash
# The real game under Xvfb: the main menu's tutorial button leads into the
# tutorial level as the Knight, whose picture shows the HUD by region (bottom
# panel, full own bar, the bar's marker at its centre, the four skill icons
# with key caps and names, no teammate rows); closing the window then ends it
# with 0.
set -uo pipefail

here="$(dirname "$0")"
source "$here/lib.sh"
screen_require xdotool import convert
grep -q 'Click To Revive Ally' "$GAME" || { echo "SKIP: $GAME has no HUD yet"; exit 77; }
screen_setup hudtut keep

# The 1280 x 1024 screen shows the 1024 x 768 picture at 1.25 from y 32:
# at_virtual X Y clicks the virtual-screen point (origin at the centre, y up).
at_virtual() {
  local sx sy
  sx=$(awk -v v="$1" 'BEGIN { printf "%d", (512 + v) * 1.25 }')
  sy=$(awk -v v="$2" 'BEGIN { printf "%d", 32 + (384 - v) * 1.25 }')
  xdotool mousemove "$sx" "$sy"; sleep 0.3
  xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 0.5
}
# settle LIMIT: waits until two pictures in a row agree (the middle of the
# screen), at most LIMIT seconds.
settle() {
  local t0 i=0 same=0
  t0=$(date +%s)
  while [ $(( $(date +%s) - t0 )) -lt "$1" ]; do
    i=$((i + 1)); shot "p$i"
    if [ $i -gt 1 ] && awk -v d="$(differ "p$((i - 1))" "p$i")" 'BEGIN{exit !(d < 0.005)}'; then
      same=$((same + 1))
    else
      same=0
    fi
    [ $same -ge 2 ] && return 0
    sleep 0.3
  done
  return 1
}

start_game
sleep 7
settle 30 || fail "the main menu never settled"
point_in
at_virtual -200 90      # Tutorial
# The start barrier waits for SPACE.
sleep 5
point_in
press space
# The world keeps moving (the drifting layer, the marker's glint): the HUD is
# read off a few pictures until one shows all of it.
ok=1
for try in 1 2 3 4 5 6; do
  sleep 3
  import -window root "$work/hud.png" && convert "$work/hud.png" "$work/hud.ppm"
  python3 "$here/hud_regions.py" "$work/hud.ppm" 0 >"$work/regions.txt" && { ok=0; break; }
done
sed 's/^/  /' "$work/regions.txt"
[ $ok -eq 0 ] || fail "the tutorial's HUD is not where it belongs"

# The window's close button ends the game with 0 from inside it.
close_game "$(xdotool search --name '^Tessarandel$' | head -1)" "closing the tutorial" 10
echo "PASS: the tutorial's HUD by region"
