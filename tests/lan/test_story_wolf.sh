#!/usr/bin/env bash
# Two real games on the wolf forest level, each in its own namespace under one
# Xvfb, the host's datagrams captured in its namespace. The client shows the
# host's opening chat lines; the first gate opens on both games 3 s into the
# game, not before. With the debug keys ("\TS quirk", Z puts the hero at the
# mouse) both heroes go to the arena; its walls close on both, the Wolf comes
# to the client reliably (acknowledged) and stands in its den on both
# pictures; the first wave's enemies show on the client, and the Wolf has
# howled on both a few seconds later. Both games stay clean under the
# sanitizers. Each picture step waits for what it looks for, within a limit,
# as a player would: a slow game is not a failure. KEEP_SHOTS=DIR keeps the
# pictures. About five and a half minutes on a loaded machine.
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib.sh"
source "$here/game_ui.sh"
source "$here/ingame_lib.sh"
set +e

ingame_setup 2 python3
# Two sanitizer games on a loaded machine draw a few frames a second: a
# quick click on Start was once lost, and both games stayed in the lobby.
slow_ui

log="$LAN_LOGS/sniff.log"
host=$(lan_ip 1)
client=$(lan_ip 2)
ip netns exec "$(lan_ns 1)" python3 "$here/udp_sniff.py" eth0 >"$log" 2>&1 &
LAN_PIDS[sniff]=$!

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# Game I's last hero state, "x y viewx viewy count", from the datagrams.
state_of() {
  grep -E "^$(lan_ip "$1") [0-9.]+ hero slot=$(( $1 - 1 )) " "$log" |
    sed -E 's/.* x=([-0-9.]+) y=([-0-9.]+) to=.* view=([-0-9.]+),([-0-9.]+)$/\1 \2 \3 \4/' |
    awk '{ n++; last = $0 } END { if (n) print last, n; else exit 1 }'
}
# The screen pixel of world point (X, Y) on game I, by its last state's view
# and the zoom $ZOOM (the 1024 x 768 picture scaled by 5/4, 32 rows down).
# With VIEW[I] set ("x y") that view stands in for the state's.
ZOOM=0.7
declare -a VIEW
pixel_of() {
  local s
  if [ -n "${VIEW[$1]:-}" ]; then s="0 0 ${VIEW[$1]}"; else s=$(state_of "$1") || return 1; fi
  awk -v s="$s" -v x="$2" -v y="$3" -v z="$ZOOM" 'BEGIN {
    split(s, v, " "); printf "%d %d\n", 640 + (x - v[3]) * z * 1.25, 512 - (y - v[4]) * z * 1.25 }'
}
# region_at PICTURE I X Y OUT: the square of PICTURE around world point
# (X, Y) of game I.
region_at() {
  local px py
  read -r px py <<<"$(pixel_of "$2" "$3" "$4")"
  [ -n "$py" ] || fail "game $2 has sent no hero state"
  crop_at "$1" "$px" "$py" "$5"
}

# The room, the joins and the start as into_game has them; the SPACE that
# lets the games through the barrier is the test's own, so it knows when the
# game clock can start.
start_n_games 2
for i in 1 2; do wait_menu "${wins[$i]}"; done
host_room "${wins[1]}" den p1
sleep 1
join_first_room "${wins[2]}" p2
sleep 1.5
use "${wins[1]}"
click 320 -248          # Start: the countdown runs five seconds
sleep 8
use "${wins[1]}"; press space
# Neither game clock runs before the client's SPACE goes down (the host's
# waits for the client's ready heartbeat), and on a loaded machine xdotool
# itself takes a while: the time is read before the key.
use "${wins[2]}"
space_at=$(now)
press space

# snap I NAME: game I's picture as NAME.ppm (quicker to write than PNG on a
# loaded machine, and 8 bits a channel, as ppm.py reads it); with ON_TOP=1
# game I is on the screen already.
snap() {
  [ -n "${ON_TOP:-}" ] || { xdotool windowraise "${wins[$1]}"; sleep 0.3; }
  import -window root -depth 8 "$LAN_LOGS/$2.ppm" 2>/dev/null
}

# Gate 1 (x 576..768, y -128..64) is two blocks of the wall at x 640; the
# blocks at y 128 and 256 stay. While the gate stands the two squares look
# alike; once it is open they differ. Pictures of both games, one after the
# other, until 15 s after the last SPACE; each is timed by the start and the
# end of its taking. A picture of a fading screen is dark in both squares,
# so it counts as a standing gate.
: >"$LAN_LOGS/gate.txt"
k=0
on_top=2
while awk -v t="$(since "$space_at")" 'BEGIN { exit !(t < 15) }'; do
  for i in 2 1; do
    k=$((k + 1))
    from=$(since "$space_at")
    ON_TOP=$([ $on_top -eq "$i" ] && echo 1) snap "$i" "gate$k"
    on_top=$i
    echo "$i $from $(since "$space_at") $k" >>"$LAN_LOGS/gate.txt"
  done
done
for i in 1 2; do kill -0 "${pids[$i]}" 2>/dev/null || fail "game $i has ended"; done
: >"$LAN_LOGS/gates.txt"
while read -r i from to k; do
  region_at "gate$k.ppm" "$i" 640 -64 g.png
  region_at "gate$k.ppm" "$i" 640 192 w.png
  echo "$i $from $to $(region_difference g.png w.png) $k" >>"$LAN_LOGS/gates.txt"
done <"$LAN_LOGS/gate.txt"
sed 's/^/  gate: game /' "$LAN_LOGS/gates.txt"
for i in 1 2; do
  early=$(awk -v g="$i" '$1 == g && $3 < 3.0 && $4 > 0.15' "$LAN_LOGS/gates.txt")
  [ -z "$early" ] || fail "game $i: gate 1 open before 3 s: $early"
  awk -v g="$i" '$1 == g && $3 < 3.0 { n++ } END { exit !(n > 0) }' "$LAN_LOGS/gates.txt" ||
    fail "game $i: no picture before 3 s"
  opened=$(awk -v g="$i" '$1 == g && $4 > 0.15 { print $2 "-" $3; exit }' "$LAN_LOGS/gates.txt")
  [ -n "$opened" ] || fail "game $i: gate 1 still closed 15 s after the start"
  last=$(awk -v g="$i" '$1 == g { d = $4 } END { print d }' "$LAN_LOGS/gates.txt")
  awk -v d="$last" 'BEGIN { exit !(d > 0.15) }' || fail "game $i: gate 1 closed again"
  echo "game $i: gate 1 open on the picture taken at ${opened}s"
done

# The host's chat lines (colour 0xFF99D9EA) in the chat corner of the
# client's pictures: light blue pixels.
chat_blue() {
  convert "$LAN_LOGS/$1" -crop 580x230+15+425 +repage \
    -fx '(r > 0.45 && r < 0.78 && g > 0.70 && b > 0.78 && b - r > 0.15) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}
client_shot=$(awk '$1 == 2 && $2 > 3 { print $4; exit }' "$LAN_LOGS/gate.txt")
[ -n "$client_shot" ] || fail "no picture of the client after 3 s"
opening=$(chat_blue "gate$client_shot.ppm")
echo "client: $opening light blue pixels in the chat"

# The debug keys on both games: "\TS quirk" in the chat box, then the view
# zoomed out, so that a hop by Z goes far and the
# arena's walls and the Wolf's den show on one picture. The chat takes one
# key a frame and only a key that is new in its frame, and two sanitizer
# games draw a few frames a second: each key is held for a quarter second
# (a held key repeats after 0.3 s) and released for more than a frame
# before the next goes down.
chat_key() { xdotool keydown "$1"; sleep 0.25; xdotool keyup "$1"; sleep 0.35; }
# In the debug mode the game writes "Mouse: x, y" in light grey at
# back-buffer pixel (750, 200): light pixels in that box of game I's
# picture, which at the start shows only the wall's dark stones there.
debug_text() {
  snap "$1" "debug$1"
  convert "$LAN_LOGS/debug$1.ppm" -crop 280x30+928+279 +repage \
    -fx '(r > 0.78 && g > 0.78 && b > 0.78) ? 1 : 0' -format '%[fx:round(mean*w*h)]' info:
}
# A line that lost a key is plain chat and toggles nothing, so it is typed
# again while the text is missing.
quirk() {
  local plain shown try t0
  plain=$(debug_text "$1")
  for try in 1 2 3; do
    use "${wins[$1]}"
    # The first key after the focus comes back may go to the window alone.
    chat_key Shift_L
    chat_key Return
    chat_key backslash
    xdotool keydown Shift_L; sleep 0.35; chat_key t; chat_key s; xdotool keyup Shift_L; sleep 0.35
    for k in space q u i r k Return; do chat_key "$k"; done
    # A slow game draws the text a few frames later: it is looked for a
    # while before the line is typed again, which would switch it off.
    t0=$(now)
    while :; do
      shown=$(debug_text "$1")
      [ "$shown" -ge $((plain + 100)) ] && break
      awk -v t="$(since "$t0")" 'BEGIN { exit !(t < 10) }' || break
      sleep 0.5
    done
    echo "game $1: debug text $shown light pixels (before $plain), try $try, $(since "$t0") s after the line"
    [ "$shown" -ge $((plain + 100)) ] && break
  done
  [ "$shown" -ge $((plain + 100)) ] || fail "game $1 shows no debug text after \\TS quirk"
  # Control with keypad 2 sets the zoom itself 0.1 lower; keypad 2 alone
  # only halves the zoom's target, and the eased step toward it overshoots
  # at a few frames a second (from 0.7 it passed 0 and the world turned
  # over). Four steps: 0.7 to 0.3, at which the client still sees the
  # Wolf's den from just outside the arena.
  use "${wins[$1]}"
  chat_key Shift_L
  xdotool keydown Control_L; sleep 0.35
  for _ in 1 2 3 4; do chat_key KP_2; done
  xdotool keyup Control_L; sleep 0.35
}
quirk 1
quirk 2
ZOOM=0.3

# hop I X Y: game I's hero towards (X, Y) by Z, as far as its view reaches,
# never onto a wall or zone line (a hero that crosses a zone releases its
# enemies); prints where it was put. The mouse stays clear of the screen's
# edges and of the HUD below.
LINES="640 1400 2600 3800 5000 5800 6400 6900 7900 8800 9216 9900 10900 11520"
hop() {
  local s to px py
  s=$(state_of "$1") || return 1
  to=$(awk -v s="$s" -v x="$2" -v y="$3" -v z="$ZOOM" -v lines="$LINES" 'BEGIN {
    split(s, v, " ")
    tx = x; ty = y
    if (tx > v[3] + 470 / z) tx = v[3] + 470 / z
    if (tx < v[3] - 470 / z) tx = v[3] - 470 / z
    if (ty > v[4] + 250 / z) ty = v[4] + 250 / z
    if (ty < v[4] - 100 / z) ty = v[4] - 100 / z
    n = split(lines, l, " ")
    for (i = 1; i <= n; ++i) if (tx != x && (tx - l[i]) ^ 2 < 110 * 110) tx = l[i] - 110
    printf "%d %d\n", tx, ty }')
  read -r px py <<<"$(pixel_of "$1" $to)"
  use "${wins[$1]}"
  xdotool mousemove "$px" "$py"; sleep 0.3
  # The first key after the focus comes back may go to the window alone;
  # a second Z would hop again from where the camera has moved meanwhile.
  chat_key Shift_L; chat_key z
  echo "$to"
}
# walk I X Y: hops until game I's states put its hero at (X, Y). Each hop
# waits for two states (2 s apart) with the same place and view: the camera
# has caught up, so the next hop's mouse point is where the game thinks.
declare -a goal_x goal_y aim count
settled() {
  local ip lines
  ip=$(lan_ip "$1")
  lines=$(grep -E "^$ip [0-9.]+ hero slot=$(( $1 - 1 )) " "$log" | wc -l)
  [ "$lines" -ge $(( ${count[$1]:-0} + 2 )) ] || return 1
  grep -E "^$ip [0-9.]+ hero slot=$(( $1 - 1 )) " "$log" | tail -2 |
    sed -E 's/.* x=([-0-9.]+) y=([-0-9.]+) to=.* view=([-0-9.]+),([-0-9.]+)$/\1 \2 \3 \4/' |
    awk '{ for (i = 1; i <= 4; ++i) { if (NR == 2 && (a[i] - $i) ^ 2 > 1) d = 1; a[i] = $i } } END { exit d }'
}
arrived() {
  local s
  s=$(state_of "$1") || return 1
  awk -v s="$s" -v x="${goal_x[$1]}" -v y="${goal_y[$1]}" 'BEGIN {
    split(s, v, " "); exit !((v[1] - x) ^ 2 + (v[2] - y) ^ 2 < 64) }'
}
walk_all() {
  local end=$(( $(date +%s) + $1 )) i busy
  shift
  while [ "$(date +%s)" -lt $end ]; do
    busy=0
    for i in "$@"; do
      settled "$i" || { busy=1; continue; }
      arrived "$i" && continue
      busy=1
      count[$i]=$(grep -cE "^$(lan_ip "$i") [0-9.]+ hero slot=$(( i - 1 )) " "$log")
      aim[$i]=$(hop "$i" "${goal_x[$i]}" "${goal_y[$i]}")
      echo "  hop: game $i to ${aim[$i]}"
    done
    [ $busy -eq 0 ] && return 0
    sleep 0.5
  done
  return 1
}

# The host in the arena beyond x 12512, the client at the arena's entry, just
# west of x 11900: the arena stays open while one hero is west of it.
goal_x[1]=12600; goal_y[1]=-1750
goal_x[2]=11880; goal_y[2]=-1750
count[1]=0; count[2]=0
walk_all 150 1 2 || fail "the heroes did not reach the arena (host $(state_of 1), client $(state_of 2))"
sleep 2
grep -qE "^$host $client spawn .* kind=5 " "$log" && fail "the Wolf came while the client was outside the arena"


# Every picture from here on is compared square by square, the squares
# around world points, each picture read with the view it was taken with.
PPM="$here/../screen/ppm.py"
# view_of I: "x y" of game I's view: VIEW[I] when set, else its last state's.
view_of() {
  if [ -n "${VIEW[$1]:-}" ]; then echo "${VIEW[$1]}"; else state_of "$1" | awk '{ print $3, $4 }'; fi
}
# changes A VIEW_A B VIEW_B X,Y...: for each world point, the share of its
# square that differs clearly between pictures A and B, one a line.
changes() {
  local a=$1 va=$2 b=$3 vb=$4 args
  shift 4
  args=$(awk -v va="$va" -v vb="$vb" -v z="$ZOOM" -v pts="$*" 'BEGIN {
    split(va, A, " "); split(vb, B, " "); n = split(pts, p, "[ ,]+")
    for (i = 1; i < n; i += 2)
      printf "%d %d %d %d ", 640 + (p[i] - A[1]) * z * 1.25, 512 - (p[i + 1] - A[2]) * z * 1.25,
        640 + (p[i] - B[1]) * z * 1.25, 512 - (p[i + 1] - B[2]) * z * 1.25 }')
  python3 "$PPM" change "$LAN_LOGS/$a" "$LAN_LOGS/$b" $args
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# before_limit T0 SECONDS: true while fewer than SECONDS have passed since T0.
before_limit() { awk -v t="$(since "$1")" -v l="$2" 'BEGIN { exit !(t < l) }'; }

# The squares of the arena's entry (walls at x 11648..11840, y -1632..-1920)
# and of the Wolf's spot (13216, -1568), before the arena closes.
ENTRY="11700,-1700"; DEN="13216,-1540"
declare -a bview
for i in 1 2; do bview[$i]=$(view_of "$i"); snap "$i" "before$i"; done
quiet=$(chat_blue before2.ppm)
echo "client: $quiet light blue pixels in the chat before the arena"
[ "$opening" -ge $((quiet + 100)) ] || fail "the client showed no chat line of the host at the start ($opening, later $quiet)"

# The client steps into the arena: the host closes it once the client's
# next state shows the step, sends the Wolf (the first try of a reliable
# send goes out a second after the call) and starts the first wave 2.5 s
# after its other enemies are gone. The client's camera follows its short
# step to the hero: the first state after the hop with the hero inside and
# the view on it gives the view of the client's pictures from then on.
hopped=$(state_of 2 | awk '{ print $5 }')
hop 2 12000 -1750 >/dev/null
step_at=$(now)
until target=$(state_of 2 | awk -v h="$hopped" '$5 > h && $1 >= 11900 && ($1 - $3) ^ 2 + ($2 - $4) ^ 2 < 25 { print $3, $4; ok = 1 } END { exit !ok }'); do
  before_limit "$step_at" 30 || fail "the client's hero and view did not come into the arena: $(state_of 2)"
  sleep 0.2
done
view_there() {
  state_of 2 | awk -v v="$target" '{ split(v, a, " "); exit !((a[1] - $3) ^ 2 + (a[2] - $4) ^ 2 < 25) }'
}
VIEW[2]=$target
# The floor of the arena as the client sees it from there, before any wave:
# the line count of the datagrams before a picture tells whether the wave
# had been sent when it was taken.
floor_seen=$(wc -l <"$log")
snap 2 floor2
wolf=""
until wolf=$(grep -m1 -E "^$host $client spawn .* kind=5 " "$log"); do
  before_limit "$step_at" 40 || fail "the host sent no Wolf once both heroes were in the arena"
  sleep 0.2
done
echo "wolf sent $(since "$step_at") s after the client's step"

echo "$wolf" | grep -qE " spawn ack=[1-9][0-9]* id=[0-9]+ kind=5 x=13216.0 y=-1568.0 affinity=[12]$" ||
  fail "the Wolf was not sent reliably to its spot: $wolf"

# The host's pictures until its walls stand at the entry and the Wolf in
# its den; the host shows them at once, well before its first wave.
t0=$(now); first=1
while :; do
  ON_TOP=$([ $first -eq 0 ] && echo 1) snap 1 closed1; first=0
  read -r walls den <<<"$(changes before1.ppm "${bview[1]}" closed1.ppm "$(view_of 1)" $ENTRY $DEN | tr '\n' ' ')"
  above "$walls" 0.2 && above "$den" 0.1 && break
  before_limit "$t0" 20 || break
  sleep 0.3
done
echo "game 1: entry changed $walls, den changed $den, $(since "$t0") s after the Wolf was sent"
above "$walls" 0.2 || fail "game 1 shows no walls at the arena's entry"
above "$den" 0.1 || fail "game 1 shows no Wolf in its den"

# The client's pictures, as a player looks, until they have shown the walls,
# the Wolf, the arena's chat lines and the first wave: four exploders at the
# arena's corners, then a slime and two drainers, all running at the heroes
# at once (an exploder blows up within two seconds, the others reach the
# heroes in about one). The wave is looked for, on quick pictures once it
# has been sent, in squares of the arena floor away from the walls, the
# den, the chat and the HUD (which covers the floor south of y -2300), and
# in the squares of both heroes (12000 and 12600, y -1750), where the
# enemies end up, against the client's first picture from its place in the
# arena; its pictures taken before the wave was sent tell how much these
# squares change without it. The line count of the datagrams before a
# picture tells whether the wave had been sent when it was taken.
FLOOR="11990,-1290 12220,-1290 12450,-1290 12680,-1290 12850,-1290
  12220,-1520 12450,-1520 12850,-1520 12220,-1750 12850,-1750
  12220,-1980 12450,-1980 12850,-1980 12220,-2200 12450,-2200 12850,-2200
  12000,-1750 12600,-1750"
WAVE="^$host $client spawn .* kind=3 x=12000.0 y=-1260.0 "
t0=$(now); k=0; calm=0; best=0; wave_at=""; wave_shot=none; closed=""; trapped=0; limit=""
xdotool windowraise "${wins[2]}"; sleep 0.3
while :; do
  k=$((k + 1))
  seen=$(wc -l <"$log")
  ON_TOP=1 snap 2 "client$k"
  if [ -z "$wave_at" ] && grep -qE "$WAVE" "$log"; then
    wave_at=$(grep -n -m1 -E "$WAVE" "$log" | cut -d: -f1)
    [ "$wave_at" -gt "$floor_seen" ] || fail "the first wave came before the client's picture of the arena floor"
  fi
  if [ -z "$wave_at" ] || [ "$wave_at" -gt "$seen" ]; then
    floor=$(changes floor2.ppm "${VIEW[2]}" "client$k.ppm" "${VIEW[2]}" $FLOOR | sort -g | tail -1)
    above "$floor" "$calm" && calm=$floor
  elif ! above "$best" "${limit:-1}"; then
    # Five pictures as quick as they come, then read: the enemies pass
    # the floor squares within a second or two.
    for q in 1 2 3 4 5; do ON_TOP=1 snap 2 "wave$k-$q"; done
    for q in 0 1 2 3 4 5; do
      f="wave$k-$q.ppm"; [ "$q" -eq 0 ] && f="client$k.ppm"
      floor=$(changes floor2.ppm "${VIEW[2]}" "$f" "${VIEW[2]}" $FLOOR | sort -g | tail -1)
      above "$floor" "$best" && { best=$floor; wave_shot="$f"; }
    done
  fi
  if [ -z "$closed" ]; then
    read -r walls den <<<"$(changes before2.ppm "${bview[2]}" "client$k.ppm" "${VIEW[2]}" $ENTRY $DEN | tr '\n' ' ')"
    if above "$walls" 0.2 && above "$den" 0.1; then
      closed=$k; cp "$LAN_LOGS/client$k.ppm" "$LAN_LOGS/closed2.ppm"
      echo "game 2: entry changed $walls, den changed $den on picture $k, $(since "$t0") s after the Wolf was sent"
    fi
  fi
  [ "$trapped" -ge $((quiet + 100)) ] || trapped=$(chat_blue "client$k.ppm")
  limit=$(awk -v c="$calm" 'BEGIN { print (c + 0.05 > 0.08 ? c + 0.05 : 0.08) }')
  [ -n "$closed" ] && [ "$trapped" -ge $((quiet + 100)) ] && above "$best" "$limit" && break
  before_limit "$t0" 60 || break
done
[ -n "$closed" ] || fail "game 2 shows no walls and Wolf (entry changed $walls, den changed $den)"
echo "client: $trapped light blue pixels in the chat once trapped"
[ "$trapped" -ge $((quiet + 100)) ] || fail "the client showed no chat line of the host in the arena ($trapped, before $quiet)"
[ -n "$wave_at" ] || fail "the host sent no first wave"
echo "client: the wave changed the floor by $best on $wave_shot (by itself $calm)"
above "$best" "$limit" || fail "the first wave does not show on the client (floor changed by $best, needs more than $limit)"

wid=$(echo "$wolf" | sed -E 's/.* id=([0-9]+) .*/\1/')
acks=$(grep -E "^$host $client spawn ack=[0-9]+ id=$wid " "$log" | sed -E 's/.* ack=([0-9]+) .*/\1/' | sort -u)
taken=0
for a in $acks; do grep -q "^$client $host ackmsg id=$a$" "$log" && taken=1; done
[ $taken -eq 1 ] || fail "the client did not acknowledge the Wolf ($acks)"
echo "wolf: $wolf, acknowledged"

# The howl: the Wolf's pose in its den changes from the one it came with (a
# howl ends on its last frame, which the standing Wolf keeps).
for i in 1 2; do
  t0=$(now); first=1
  while :; do
    ON_TOP=$([ $first -eq 0 ] && echo 1) snap "$i" "howled$i"; first=0
    still=$(changes "closed$i.ppm" "$(view_of "$i")" "howled$i.ppm" "$(view_of "$i")" $DEN)
    above "$still" 0.05 && break
    before_limit "$t0" 30 || break
    sleep 0.3
  done
  echo "game $i: Wolf changed $still since it came, $(since "$t0") s after the wave showed"
  above "$still" 0.05 || fail "game $i: the Wolf did not howl"
done
# The client's camera stood where the test took it to be.
view_there || fail "the client's view moved to $(state_of 2), not staying at $target"
[ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/*.p[np][gm] "$LAN_LOGS"/*.txt "$KEEP_SHOTS/" 2>/dev/null

close_games 2
sanitizer_clean 2
echo "PASS: chat on the client, gate 1 at 3 s on both, the arena closed, the Wolf sent reliably, shown and howling on both, the first wave on the client"
