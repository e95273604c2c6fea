# Shared by the enemy, trap and item LAN tests that drive real games (it
# sources lib.sh, game_ui.sh and ingame_lib.sh, and leaves errexit off): the set-up, the boards the host sent and the cameras of the
# games, read off the datagrams that udp_sniff.py captured in the host's
# namespace ($log, $host).
#
#   sniffed_games N [M] N games on level 2 in namespaces under one Xvfb, all
#                       in the game, the host's datagrams in $log (M
#                       namespaces, N unless told)
#   boards_up           three such games, and the host's two boards: white,
#                       wx, wy (WHITE) and black, bx, by (BLACK)
#   taken_reliably C TYPE ID
#                       the host sent message ID of TYPE reliably to client C
#                       (an address), which acknowledged one of those sends
#   sanitizers_quiet N  fails when a game's log has a sanitizer report
#   fail MESSAGE        prints FAIL and MESSAGE, keeps the logs, ends with 1
#   board_of AFFINITY   "id x y" of the host's board of that affinity
#   learn_view I        views[I] = "x y", game I's camera, from the hero
#                       states that it keeps sending
#   screen_of I X Y     the virtual-screen point of world point (X, Y) on game I
#   rclick X Y          a right click at a virtual-screen point, held over
#                       a few slow frames (a move order needs it held)
#   walk_to I X Y       game I's hero ordered to a world point, as seen on
#                       the wire
#   stand_at I X Y [R]  game I's hero walks there and stops within R units
#                       of it (12 unless told); prints where it stands ("x y")
#   host_sync_gap       the median gap between a board's syncs from the host

ENEMIES_LIB_DIR="$(dirname "${BASH_SOURCE[0]}")"
source "$ENEMIES_LIB_DIR/lib.sh"
source "$ENEMIES_LIB_DIR/game_ui.sh"
source "$ENEMIES_LIB_DIR/ingame_lib.sh"
set +e

# Clicks and keys held longer than game_ui.sh holds them: three sanitizer
# games on a loaded machine draw a frame in well over 0.1 s, and a press and
# release within one frame is never seen. Keys stay under the text fields'
# repeat delay (0.3 s).
click() {
  xdotool mousemove $(( 640 + $1 * 5 / 4 )) $(( 512 - $2 * 5 / 4 )); sleep 0.25
  xdotool mousedown 1; sleep 0.5; xdotool mouseup 1; sleep 0.3
}
press() { xdotool keydown "$1"; sleep 0.25; xdotool keyup "$1"; sleep 0.1; }

sniffed_games() {
  ui_require python3
  lan_setup "${2:-$1}"
  ui_start_x
  log="$LAN_LOGS/sniff.log"
  host=$(lan_ip 1)
  ip netns exec "$(lan_ns 1)" python3 "$ENEMIES_LIB_DIR/udp_sniff.py" eth0 >"$log" 2>&1 &
  LAN_PIDS[sniff]=$!
  start_n_games "$1"
  # A game's first window may go while it starts (the X server then reports
  # a bad window to every raise): its window is looked up again once its
  # menu has settled.
  local i w
  for i in $(seq 1 "$1"); do
    wait_menu "${wins[$i]}" 2>/dev/null
    w=$(window_of "${pids[$i]}")
    [ -n "$w" ] && wins[$i]=$w
  done
  into_game "$1"
}

boards_up() {
  sniffed_games 3
  sleep 3
  read -r white wx wy <<<"$(board_of 2)"
  read -r black bx by <<<"$(board_of 1)"
  [ -n "$white" ] && [ -n "$black" ] || fail "the host sent no boards: $(grep spawn "$log" | head -3)"
}

# use WINDOW as game_ui.sh has it, but a window that has gone (the X server
# refuses to raise it) is looked up again by its game's process first.
use() {
  local w=$1 i
  if ! xdotool windowraise "$w" 2>/dev/null; then
    for i in "${!wins[@]}"; do
      [ "${wins[$i]}" = "$1" ] || continue
      w=$(window_of "${pids[$i]}")
      [ -n "$w" ] && wins[$i]=$w
    done
    xdotool windowraise "$w"
  fi
  xdotool windowfocus "$w" 2>/dev/null
  xdotool mousemove 10 10; sleep 0.2; xdotool mousemove 640 512; sleep 0.2
}

# The room is seen on the wire (its advert) before into_game goes on; a
# click that a slow frame lost leaves the host in the menu, and the room is
# opened once more (from the lobby, the Play button's point is a room row
# that no room fills).
eval "host_once() $(declare -f host_room | tail -n +2)"
host_room() {
  local try
  for try in 1 2 3; do
    host_once "$@"
    for _ in $(seq 50); do grep -q "^$host .* advert$" "$log" && return 0; sleep 0.2; done
    import -window root "$LAN_LOGS/no-advert-$try.png" 2>/dev/null
    echo "the host advertises no room (try $try)"
  done
  fail "the host advertises no room"
}

# Each client's join is seen on the wire (its player information) before
# into_game goes on; until then the whole join is made again: a lost click
# may leave the game in the menu or in the room list. The player is "pI"
# for game I.
eval "join_once() $(declare -f join_first_room | tail -n +2)"
join_first_room() {
  local ip try
  ip=$(lan_ip "${2#p}")
  for try in 1 2 3 4; do
    join_once "$@"
    for _ in $(seq 40); do grep -q "^$ip .* playerinfo slot=[0-3]$" "$log" && return 0; sleep 0.2; done
    import -window root "$LAN_LOGS/no-join-${2#p}-$try.png" 2>/dev/null
    echo "game ${2#p}: no join seen (try $try)"
  done
  fail "game ${2#p} never joined the room"
}

# into_game N as ingame_lib.sh has it, then each of its last steps seen on
# the wire: the host's Start (its game start message; clicked again when
# none went out) and every game's SPACE at the start barrier (its heartbeats
# then report it ready; pressed again while they do not).
eval "into_game_once() $(declare -f into_game | tail -n +2)"
into_game() {
  local n=$1 i try ip peer started waiting
  into_game_once "$n"
  for try in 1 2; do
    grep -q "^$host .* gamestart$" "$log" && break
    echo "no game start seen (try $try)"
    use "${wins[1]}"
    click 320 -248        # Start: the countdown runs five seconds
    sleep 8
  done
  grep -q "^$host .* gamestart$" "$log" || fail "the host started no game"
  started=$(grep -n "^$host .* gamestart$" "$log" | head -1 | cut -d: -f1)
  for try in 1 2 3 4 5; do
    waiting=""
    for i in $(seq 1 "$n"); do
      ip=$(lan_ip "$i"); peer=$host; [ "$i" -eq 1 ] && peer=$(lan_ip 2)
      tail -n +"$started" "$log" | grep -qE "^$ip $peer heartbeat .* ready=1$" || waiting="$waiting $i"
    done
    [ -z "$waiting" ] && return 0
    [ "$try" -eq 5 ] && break
    for i in $waiting; do use "${wins[$i]}"; press space; done
    sleep 4
  done
  fail "games$waiting never passed the start barrier"
}

# The test's failure: the message, the pictures and logs kept in $TS_KEEP
# when it is set.
fail() {
  echo "FAIL: $*"
  keep_logs
  exit 1
}
keep_logs() { if [ -n "${TS_KEEP:-}" ]; then cp -r "$LAN_LOGS" "$TS_KEEP"; fi; }

taken_reliably() {
  local client=$1 type=$2 id=$3 acks a
  acks=$(grep -E "^$host $client $type ack=-?[0-9]+ id=$id " "$log" | sed -E 's/.* ack=(-?[0-9]+) .*/\1/' | sort -u)
  [ -n "$acks" ] || { echo "$type $id was never sent reliably to $client"; return 1; }
  for a in $acks; do grep -q "^$client $host ackmsg id=$a$" "$log" && return 0; done
  echo "$client did not acknowledge $type $id"
  return 1
}

sanitizers_quiet() {
  local i
  for i in $(seq 1 "$1"); do
    if grep -qE "ERROR: AddressSanitizer|runtime error" "$LAN_LOGS/g$i.log"; then
      echo "game $i: $(grep -m1 -E 'ERROR|runtime error' "$LAN_LOGS/g$i.log")"
      return 1
    fi
  done
}

ZOOM=0.7  # the in-game camera's zoom on a level
declare -a views

board_of() {
  grep -E "^$host [0-9.]+ spawn ack=-?[0-9]+ id=[0-9]+ kind=6 .* affinity=$1$" "$log" | head -1 |
    sed -E 's/.* id=([0-9]+) kind=6 x=([-0-9.]+) y=([-0-9.]+) .*/\1 \2 \3/'
}

rclick() {
  local x=$(( 640 + $1 * 5 / 4 )) y=$(( 512 - $2 * 5 / 4 ))
  xdotool mousemove $x $y; sleep 0.25; xdotool mousedown 3; sleep 0.6; xdotool mouseup 3; sleep 0.3
}

learn_view() {
  for _ in $(seq 30); do
    view_now "$1"
    [ -n "${views[$1]}" ] && return 0
    sleep 0.1
  done
  return 1
}

screen_of() {
  awk -v v="${views[$1]}" -v x="$2" -v y="$3" -v z="$ZOOM" 'BEGIN {
    split(v, c, " "); printf "%d %d\n", (x - c[1]) * z, (y - c[2]) * z }'
}

# walk_to I X Y: game I's hero is ordered to world point (X, Y) by a right
# click, given again until the order's hero state (its move target within
# 60 units of the point) is seen.
walk_to() {
  local i=$1 ip seen try
  ip=$(lan_ip "$i")
  for try in 1 2 3; do
    seen=$(wc -l <"$log")
    view_now "$i"
    use "${wins[$i]}"
    rclick $(screen_of "$i" "$2" "$3")
    for _ in $(seq 40); do
      tail -n +"$seen" "$log" | grep -E "^$ip .* hero slot=$(( i - 1 )) " |
        sed -E 's/.* to=([-0-9.]+),([-0-9.]+) .*/\1 \2/' |
        awk -v x="$2" -v y="$3" '($1 - x) ^ 2 + ($2 - y) ^ 2 < 3600 { f = 1 } END { exit !f }' && return 0
      sleep 0.1
    done
    echo "game $i: no move order seen (try $try)"
  done
  return 1
}

# stand_at I X Y: a held right button keeps ordering the hero to the point
# under the pointer while the camera follows the hero, so the first walk
# ends short or long of the point; the walk is made again from where the
# hero stopped (each one shorter) until it stands within R units.
stand_at() {
  local i=$1 ip re seen try at="" r=${4:-12}
  ip=$(lan_ip "$i")
  re="^$ip .* hero slot=$(( i - 1 )) x=([-0-9.]+) y=([-0-9.]+) to=\\1,\\2 "
  for try in 1 2 3 4; do
    seen=$(wc -l <"$log")
    walk_to "$i" "$2" "$3" || return 1
    at=""
    for _ in $(seq 60); do
      at=$(tail -n +"$seen" "$log" | grep -E "$re" | tail -1 | sed -E 's/.* x=([-0-9.]+) y=([-0-9.]+) .*/\1 \2/')
      [ -n "$at" ] && break
      sleep 0.1
    done
    [ -n "$at" ] || { echo "game $i: its hero never stopped (try $try)" >&2; continue; }
    awk -v a="$at" -v x="$2" -v y="$3" -v r="$r" 'BEGIN { split(a, p, " "); exit !((p[1] - x) ^ 2 + (p[2] - y) ^ 2 <= r * r) }' &&
      { echo "$at"; return 0; }
    echo "game $i: stopped at $at, not at $2 $3 (try $try)" >&2
  done
  return 1
}

# host_sync_gap: the median time between two syncs of one board from the
# host, in seconds. A board syncs in the first frame that ends 0.35 s or
# more after its last sync, so the gap is a whole number of host frames;
# a shot cast then is tested, frame by frame, where those frames leave it.
host_sync_gap() {
  grep -E "^$host [0-9.]+ sync id=[0-9]+ .* t=[0-9.]+$" "$log" | sed -E 's/^[^ ]+ ([^ ]+) sync (id=[0-9]+) .* t=/\1 \2 /' |
    awk '{ k = $1 " " $2; if (k in last) print $3 - last[k]; last[k] = $3 }' | sort -n |
    awk '{ g[NR] = $1 } END { if (!NR) exit 1; printf "%.3f\n", g[int((NR + 1) / 2)] }'
}

# view_now I: views[I] from game I's last hero state.
view_now() {
  local ip
  ip=$(lan_ip "$1")
  views[$1]=$(grep -E "^$ip [0-9.]+ hero slot=$(( $1 - 1 )) " "$log" | tail -1 |
    sed -E 's/.* view=([-0-9.]+),([-0-9.]+)$/\1 \2/')
}

# hold X Y SECONDS: the left button held at a virtual-screen point.
hold() {
  xdotool mousemove $(( 640 + $1 * 5 / 4 )) $(( 512 - $2 * 5 / 4 )); sleep 0.2
  xdotool mousedown 1; sleep "$3"; xdotool mouseup 1; sleep 0.2
}

# The 40 x 40 picture square around virtual-screen point (X, Y) of picture
# FILE in $LAN_LOGS, as FILE-X-Y.png.
square() {
  local px=$(( 640 + $2 * 5 / 4 - 20 )) py=$(( 512 - $3 * 5 / 4 - 20 ))
  convert "$LAN_LOGS/$1" -crop "40x40+$px+$py" +repage "$LAN_LOGS/sq.$1.$2.$3.png"
  echo "$LAN_LOGS/sq.$1.$2.$3.png"
}
# red_share FILE X Y: the share of the square's pixels in a target board's
# red (its rings); the grass, paths and flowers around hold little of it.
red_share() {
  convert "$(square "$1" "$2" "$3")" -fx '(r > 0.55 && r - g > 0.25 && r - b > 0.25) ? 1 : 0' -format '%[fx:mean]' info:
}
