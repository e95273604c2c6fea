# The body of the HUD's LAN checks (sourced with N and LEVELS set): for each
# level number of LEVELS, N real games (slots 0..N-1: Knight, Healer, Gunner,
# Mage) enter one game hosted at that level, and every game's picture shows
# the HUD by region: bottom panel, full own bar, the bar's marker at its
# centre, the class's four icons with key caps and names, and N - 1 teammate
# rows with full bars. With MENU_CHECKS set, each game's menu pages and aim
# markers too, by the menu's own checks (tests/screen/menu_checks.sh).
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib.sh"
source "$here/game_ui.sh"
source "$here/ingame_lib.sh"
REGIONS="$here/../screen/hud_regions.py"
set +e

ui_require
lan_setup "$N"
ui_start_x

fail() {
  echo "FAIL: $*"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/*.png "$KEEP_SHOTS/" 2>/dev/null
  exit 1
}

# The room is hosted at level number $level (2..4), picked by the arrow
# beside the room's name: host_room as game_ui.sh has it, with the arrow.
host_room() {
  local i
  use "$1"
  click -200 175        # Play
  sleep 1
  click -150 -250       # Host
  for i in $(seq 3 "$level"); do click 174 20; done
  type_slow "$2"; press Return; sleep 0.3
  type_slow "$3"; press Return
}

# Four sanitizer games under one software renderer: slow clicks and keys,
# and the menu checks' pictures wait for the pointer's move to be drawn.
if [ "$N" -gt 2 ]; then
  slow_ui
  MENU_SETTLE=${MENU_SETTLE:-1.5}
fi

# hud_of I: game I's HUD by region, retried while the world moves under it.
hud_of() {
  local try
  for try in 1 2 3 4; do
    shoot "$1"
    convert "$LAN_LOGS/shot$1.png" "$LAN_LOGS/shot$1.ppm"
    python3 "$REGIONS" "$LAN_LOGS/shot$1.ppm" $((N - 1)) >"$LAN_LOGS/regions$1.txt" && return 0
    sleep 2
  done
  sed 's/^/  /' "$LAN_LOGS/regions$1.txt"
  return 1
}

if [ -n "${MENU_CHECKS:-}" ]; then
  source "$here/../screen/menu_checks.sh"
  # The menu's clicks held as long as the others here.
  if [ "$N" -gt 2 ]; then
    vclick() { vmove "$1" "$2"; sleep 0.7; xdotool mousedown 1; sleep 1; xdotool mouseup 1; sleep 0.5; }
  fi
fi

for level in $LEVELS; do
  start_n_games "$N"
  into_game "$N"
  for i in $(seq 1 "$N"); do
    hud_of "$i" || fail "level $level, game $i: the HUD is not where it belongs"
    cp "$LAN_LOGS/shot$i.png" "$LAN_LOGS/hud-level$level-game$i.png"
    if [ -n "${MENU_CHECKS:-}" ]; then
      use "${wins[$i]}"
      check_menu_pages || fail "level $level, game $i: menu pages"
      check_aim_markers $((i - 1)) $((i - 1)) || fail "level $level, game $i: aim markers"
    fi
  done
  echo "level $level: the HUD of all $N games by region"
  close_games "$N"
done
[ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/hud-*.png "$KEEP_SHOTS/"
echo "PASS: $N games at levels $LEVELS: every picture shows the HUD"
