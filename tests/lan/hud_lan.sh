# The body of the HUD's LAN checks (sourced with N and LEVELS set): for each
# level number of LEVELS, N real games (slots 0..N-1: Knight, Healer, Gunner,
# Mage) enter one game hosted at that level, and every game's picture shows
# the HUD by region: bottom panel, full own bar, the bar's marker at its
# centre, the class's four icons with key caps and names, and N - 1 teammate
# rows with full bars. With MENU_CHECKS set, each game's menu pages and aim
# markers too, by the menu's own checks (tests/screen/menu_checks.sh). With
# TUTORIAL set, then one game through the main menu's Tutorial button.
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

# Sanitizer games under one software renderer on a loaded machine draw a
# frame a second or slower: slow clicks and keys, and the menu checks'
# pictures wait for the pointer's move to be drawn (slow_ui's
# join_first_room gives way to the one below). A lost click on the main
# menu's Play would make the next one, meant for Host, its Quit.
slow_ui
MENU_SETTLE=${MENU_SETTLE:-1.5}

# share_on I GEOMETRY FX: the share of the pixels of GEOMETRY (screen pixels)
# on game I's last picture for which FX holds; more_than A B: A > B.
share_on() { convert "$LAN_LOGS/shot$1.png" -crop "$2" +repage -fx "$3 ? 1 : 0" -format '%[fx:mean]' info:; }
more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# in_room I: game I's picture shows the room view's level title, cyan at the
# top right (822, 84 of the 1024 x 768 picture): it hosts or has joined a room.
in_room() {
  shoot "$1"
  more_than "$(share_on "$1" 200x25+927+124 'r < 0.4 && g > 0.7 && b > 0.7')" 0.02
}
# title_width I: the width in screen pixels of that title on game I's last
# picture; it tells the level, whose names are of different lengths.
title_width() {
  convert "$LAN_LOGS/shot$1.png" -crop 500x30+750+122 +repage -fx 'r < 0.4 && g > 0.7 && b > 0.7 ? 1 : 0' \
    -trim -format '%w' info:
}
# lists_slot SLOT: the host's picture names a class (or "Customizing") on
# the right of SLOT's row, where an open slot shows nothing; looked at a few
# times, since the joiner's news takes a few of the host's slow frames.
lists_slot() {
  local y=$(( 32 + (166 + 64 * $1) * 5 / 4 - 15 )) try
  for try in 1 2 3 4 5; do
    shoot 1
    more_than "$(share_on 1 "200x30+556+$y" 'r > 0.5 && abs(r - b) < 0.08 && abs(r - g) < 0.08')" 0.02 && return 0
    sleep 2
  done
  return 1
}
game_of() { local i; for i in "${!wins[@]}"; do [ "${wins[$i]}" = "$1" ] && echo "$i"; done; }

# The shared into_game with these in place of game_ui.sh's host_room and
# join_first_room. Player names keep only their last letter: slow games may
# type a letter twice or three times, and a long name over a teammate row's
# bar hides its fill.
#
# host_room WINDOW ROOM PLAYER: hosted at level number $level (2..4), picked
# by the arrow beside the room's name; the room must then show.
host_room() {
  local i
  use "$1"
  click -200 175        # Play
  sleep 1
  click -150 -250       # Host
  for i in $(seq 3 "$level"); do click 174 20; done
  type_slow "$2"; press Return; sleep 0.3
  type_slow "${3: -1}"; press Return
  sleep 1
  in_room 1 || { use "$1"; press Return; sleep 2; in_room 1; } || fail "level $level: the host never opened its room"
  # "L 1 - First Encounter", "L 2 - The Forest Crystals", "L 3 - The Chase"
  local want=(0 0 226 270 169) got
  got=$(title_width 1)
  (( got > want[level] - 8 && got < want[level] + 8 )) ||
    fail "level $level: the room's title is $got pixels wide, not the ${want[level]} of its name"
}
# join_first_room WINDOW PLAYER: the first room listed; a lost Return or a
# click on a row that was not listed yet is made again; then the host's room
# must list the joiner (game I is slot I - 1).
join_first_room() {
  local w=$1 name=${2: -1} i try
  i=$(game_of "$w")
  use "$w"
  click -200 175        # Play
  sleep 5               # a few adverts fill the room list
  click 0 224           # the first room row
  type_slow "$name"; press Return
  for try in 1 2 3 4; do
    sleep 2
    in_room "$i" && break
    [ "$try" -eq 4 ] && fail "level $level: game $i never joined the room"
    echo "game $i has not joined the room yet (try $try)"
    use "$w"; press Return; sleep 2
    in_room "$i" && break
    use "$w"; sleep 3; click 0 224; type_slow "$name"; press Return
  done
  lists_slot $((i - 1)) || fail "level $level: the host's room does not list game $i"
  cp "$LAN_LOGS/shot1.png" "$LAN_LOGS/lobby-level$level.png"
}

# hud_of I [TEAMMATES [locked]]: game I's HUD by region (N - 1 teammates
# unless given), retried while the world moves under it.
hud_of() {
  local try
  for try in 1 2 3 4; do
    shoot "$1"
    convert "$LAN_LOGS/shot$1.png" "$LAN_LOGS/shot$1.ppm"
    python3 "$REGIONS" "$LAN_LOGS/shot$1.ppm" "${2:-$((N - 1))}" ${3:-} >"$LAN_LOGS/regions$1.txt" && return 0
    sleep 2
  done
  sed 's/^/  /' "$LAN_LOGS/regions$1.txt"
  return 1
}

if [ -n "${MENU_CHECKS:-}${TUTORIAL:-}" ]; then
  source "$here/../screen/menu_checks.sh"
  # The menu's clicks held as long as the others here, and its keys for
  # longer: a frame may take more than a second.
  vclick() { vmove "$1" "$2"; sleep 0.7; xdotool mousedown 1; sleep 1; xdotool mouseup 1; sleep 0.5; }
  KEY_HOLD=${KEY_HOLD:-1.5}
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
      if [ -n "${KEEP_SHOTS:-}" ]; then
        for f in "$LAN_LOGS"/page*.png "$LAN_LOGS"/arm_*.png; do
          cp "$f" "$KEEP_SHOTS/level$level-game$i-$(basename "$f")"
        done
      fi
    fi
  done
  echo "level $level: the HUD of all $N games by region"
  close_games "$N"
done

# Level 1 as a player meets it: the main menu's Tutorial button, the Knight
# alone with every skill locked (no key caps, names or markers) and no
# teammate rows; the menu's pages as in every game.
if [ -n "${TUTORIAL:-}" ]; then
  level=1
  start_n_games 1
  wait_menu "${wins[1]}"
  use "${wins[1]}"
  click -200 90         # Tutorial
  sleep 4; use "${wins[1]}"; press space; sleep 4
  hud_of 1 0 locked || fail "level 1: the tutorial's HUD is not where it belongs"
  cp "$LAN_LOGS/shot1.png" "$LAN_LOGS/hud-level1-game1.png"
  use "${wins[1]}"
  check_menu_pages
  check_aim_markers locked 0
  echo "level 1: the tutorial's HUD, menu pages and locked skills"
  close_games 1
fi
[ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/hud-*.png "$LAN_LOGS"/lobby-*.png "$KEEP_SHOTS/"
echo "PASS: $N games at levels $LEVELS${TUTORIAL:+ and the tutorial}: every picture shows the HUD"
