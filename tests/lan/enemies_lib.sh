# Shared by the enemy, trap and item LAN tests that drive real games (it
# sources lib.sh, game_ui.sh and ingame_lib.sh, and leaves errexit off): the set-up, the boards the host sent and the cameras of the
# games, read off the datagrams that udp_sniff.py captured in the host's
# namespace ($log, $host).
#
#   sniffed_games N [M] N games on level 2 in namespaces under one Xvfb, all
#                       in the game, the host's datagrams in $log (M
#                       namespaces, N unless told)
#   taken_reliably C TYPE ID
#                       the host sent message ID of TYPE reliably to client C
#                       (an address), which acknowledged one of those sends
#   sanitizers_quiet N  fails when a game's log has a sanitizer report
#   fail MESSAGE        prints FAIL and MESSAGE, keeps the logs, ends with 1
#   board_of AFFINITY   "id x y" of the host's board of that affinity
#   learn_view I        views[I] = "x y", game I's camera, from the hero
#                       states that it keeps sending
#   screen_of I X Y     the virtual-screen point of world point (X, Y) on game I
#   rclick X Y          a right click at a virtual-screen point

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

# Each client's join is seen on the wire (its player information) before
# into_game goes on: on a loaded machine the room list may not show the room
# yet when the first row is clicked; then the row is clicked again. The
# player is "pI" for game I.
eval "join_once() $(declare -f join_first_room | tail -n +2)"
join_first_room() {
  local ip try
  ip=$(lan_ip "${2#p}")
  for _ in $(seq 50); do grep -q "^$host .* advert$" "$log" && break; sleep 0.2; done
  grep -q "^$host .* advert$" "$log" || { shoot 1; cp "$LAN_LOGS/shot1.png" "$LAN_LOGS/no-advert.png"
    fail "the host advertises no room"; }
  join_once "$@"
  for try in 1 2 3; do
    for _ in $(seq 40); do grep -q "^$ip .* playerinfo slot=[0-3]$" "$log" && return 0; sleep 0.2; done
    import -window root "$LAN_LOGS/no-join-${2#p}-$try.png" 2>/dev/null
    echo "game ${2#p}: no join seen, the first room row once more"
    use "$1"; click 0 224; type_slow "$2"; press Return
  done
  fail "game ${2#p} never joined the room"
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
  xdotool mousemove $x $y; sleep 0.25; xdotool mousedown 3; sleep 0.2; xdotool mouseup 3; sleep 0.3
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
