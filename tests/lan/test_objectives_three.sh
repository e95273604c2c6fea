#!/usr/bin/env bash
# Two real games in one forest-crystals game, with the LAN peer as a third,
# client player that joins the room as the lobby does and runs the game's own
# objectives code. A message of another room and an id no list has open no
# panel; the peer's activation of objective 5 opens the panel with its line
# on both pictures within a second.
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib.sh"
source "$here/game_ui.sh"
source "$here/ingame_lib.sh"
set +e

[ -x "$LAN_BIN/lanpeer" ] || lan_skip "$LAN_BIN/lanpeer is not built"
ingame_setup 3

# The room at level number 3: one step of the level arrow.
host_crystals() {
  use "$1"
  click -200 175        # Play
  sleep 1
  click -150 -250       # Host
  click 174 20          # the level arrow
  type_slow "$2"; press Return; sleep 0.3
  type_slow "$3"; press Return
}

# The panel's title "OBJECTIVES" is green at back-buffer pixel (792, 489) and
# its first line white at (747, 529); on the 1280 x 1024 screen the picture
# is scaled by 5/4 and starts 32 rows down. A grab keeps only that corner.
grab() { import -window root -crop 300x110+925+625 +repage "$LAN_LOGS/$1" 2>/dev/null; }
green_in_title() {
  convert "$LAN_LOGS/$1" -crop 220x50+60+7 +repage \
    -fx '(g > 0.75 && r < 0.35 && b < 0.35) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}
white_in_line() {
  convert "$LAN_LOGS/$1" -crop 220x40+5+55 +repage \
    -fx '(r > 0.85 && g > 0.85 && b > 0.85) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

start_n_games 2
for i in 1 2; do wait_menu "${wins[$i]}"; done
host_crystals "${wins[1]}" den p1
sleep 1
join_first_room "${wins[2]}" p2
sleep 1.5

go="$LAN_LOGS/go"
mkdir -p "$go"
ip netns exec "$(lan_ns 3)" timeout 170 "$LAN_BIN/lanpeer" --slot 1 --room 1 --join --ready --objectives 3 \
  --go "$go" --seconds 160 >"$LAN_LOGS/peer.log" 2>&1 &
LAN_PIDS[peer]=$!
for _ in $(seq 100); do grep -q "listed by the host" "$LAN_LOGS/peer.log" && break; sleep 0.1; done
grep -q "listed by the host" "$LAN_LOGS/peer.log" || fail "the peer was never listed in the room"
grep -q "objectives level=3 loaded=1 count=5" "$LAN_LOGS/peer.log" || fail "the peer did not load the level's list"
sleep 2   # the client's lobby takes in the third player as well

use "${wins[1]}"
click 320 -248          # Start: the countdown runs five seconds
sleep 8
for i in 1 2; do
  use "${wins[$i]}"
  press space
done
sleep 6

# no_panel NAME WHAT: neither game's picture NAME<i>.png shows the panel.
no_panel() {
  local i n
  for i in 1 2; do
    xdotool windowraise "${wins[$i]}"; sleep 0.6
    grab "$1$i.png"
    n=$(green_in_title "$1$i.png")
    [ "$n" -lt 5 ] || fail "game $i shows the panel $2 ($n green pixels)"
  done
}
no_panel calm "before any activation"

touch "$go/stray"
sleep 2
grep -q "sent stray" "$LAN_LOGS/peer.log" || fail "the peer did not send its stray activations"
no_panel stray "after another room's message and an unknown id"

# Pictures after the activation, as fast as they come: game 2 (on top) for
# 1.2 s, then game 1 until 7 s. Game 2 opened its panel within a second when
# a picture finished by then shows it. Game 1 is on the screen too late for
# that, so its time comes from the close: the panel shuts five seconds after
# it opened, so a picture without it, after one with it, finished by 6 s
# means it opened within a second.
start=$(now)
touch "$go/five"
k=0
: >"$LAN_LOGS/times.txt"
shoot_until() {
  while awk -v t="$(since "$start")" -v e="$2" 'BEGIN { exit !(t < e) }'; do
    k=$((k + 1))
    grab "open$k.ppm"
    echo "$1 $(since "$start") $k" >>"$LAN_LOGS/times.txt"
  done
}
shoot_until 2 1.2
xdotool windowraise "${wins[1]}"
shoot_until 1 7
# Read afterwards, so that the pictures follow each other quickly.
while read -r i at k; do echo "$i $at $(green_in_title "open$k.ppm") $k"; done <"$LAN_LOGS/times.txt" >"$LAN_LOGS/shots.txt"
sed 's/^/  shot: game /' "$LAN_LOGS/shots.txt"
for i in 1 2; do
  first=$(awk -v g="$i" '$1 == g && $3 >= 20 { print $4; exit }' "$LAN_LOGS/shots.txt")
  [ -n "$first" ] || fail "game $i never showed the panel after the activation"
  bound=$(awk -v g="$i" '$1 != g { next }
    $3 >= 20 && !seen { seen = 1; if ($2 <= 1.0) { print $2; exit } next }
    $3 < 5 && seen { print $2 - 5; exit }' "$LAN_LOGS/shots.txt")
  [ -n "$bound" ] || fail "game $i: no picture tells when its panel opened"
  awk -v b="$bound" 'BEGIN { exit !(b <= 1.0) }' || fail "game $i opened the panel only ${bound}s after the activation"
  w_before=$(white_in_line "stray$i.png")
  w_after=$(white_in_line "open$first.ppm")
  echo "game $i: panel within ${bound}s, line white $w_before -> $w_after"
  [ "$w_after" -ge $((w_before + 15)) ] || fail "game $i shows no new line in the panel"
done
grep -q "objective id=5 active text=Summon the Keeper" "$LAN_LOGS/peer.log" ||
  fail "the peer's own list did not show objective 5"
grep -q "objective id=77" "$LAN_LOGS/peer.log" && fail "the peer showed an id its list does not have"

close_games 2
sanitizer_clean 2
[ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/*.png "$KEEP_SHOTS/" 2>/dev/null
echo "PASS: another room's and an unknown activation open nothing; the third player's objective 5 shows on both games"
