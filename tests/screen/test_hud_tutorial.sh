#!/usr/bin/env bash
# The real game under Xvfb: the main menu's tutorial button leads into the
# tutorial level as the Knight, whose picture shows the HUD by region as the
# tutorial's first step leaves it (bottom panel, full own bar, the bar's
# marker at its centre, the four skill icons under their padlocks with
# neither key caps nor names, no teammate rows); closing the window then
# ends it with 0.
set -uo pipefail

here="$(dirname "$0")"
source "$here/lib.sh"
screen_require xdotool import convert
grep -q 'Click To Revive Ally' "$GAME" || { echo "SKIP: $GAME has no HUD yet"; exit 77; }
screen_setup hudtut keep
source "$here/menu_checks.sh"

start_game
enter_tutorial
# The world keeps moving (the marker's glint, the arrow's swing): the HUD is
# read off a few pictures until one shows all of it.
ok=1
for try in 1 2 3 4 5 6; do
  import -window root "$work/hud.png" && convert "$work/hud.png" "$work/hud.ppm"
  python3 "$here/hud_regions.py" "$work/hud.ppm" 0 locked >"$work/regions.txt" && { ok=0; break; }
  sleep 3
done
sed 's/^/  /' "$work/regions.txt"
[ $ok -eq 0 ] || fail "the tutorial's HUD is not where it belongs"

# The window's close button ends the game with 0 from inside it.
close_game "$(xdotool search --name '^Tessarandel$' | head -1)" "closing the tutorial" 10
echo "PASS: the tutorial's HUD by region"
