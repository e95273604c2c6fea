# Shared by the enemy LAN tests that drive real games (after ingame_lib.sh):
# the boards the host sent and the cameras of the games, read off the
# datagrams that udp_sniff.py captured in the host's namespace ($log, $host).
#
#   board_of AFFINITY   "id x y" of the host's board of that affinity
#   learn_view I        views[I] = "x y", game I's camera, from the hero
#                       states that it keeps sending
#   screen_of I X Y     the virtual-screen point of world point (X, Y) on game I
#   rclick X Y          a right click at a virtual-screen point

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
