# Shared by the in-game LAN tests: COUNT real games under one Xvfb, each in a
# network namespace of its own, hosted by the first and joined by the others,
# started and let through the start barrier; then the name labels read off
# every game's picture.
#
#   source lib.sh; source game_ui.sh; source ingame_lib.sh
#   start_n_games COUNT      pids[i], wins[i] for i = 1..COUNT
#   into_game COUNT          room, joins, start, SPACE on every game
#   labels_of I              "slot x y count" lines of game I's picture now
#   label_vectors I          "slot dx dy" of every other label from slot 0's

LABELS="$(dirname "${BASH_SOURCE[0]}")/labels.py"
# labels.py reads a picture in well under a second with numpy, in seconds
# without: the first python3 that has it.
LABELS_PYTHON=python3
for py in python3 /usr/bin/python3; do
  command -v "$py" >/dev/null && "$py" -c 'import numpy' 2>/dev/null && { LABELS_PYTHON=$py; break; }
done
declare -a pids wins

start_n_games() {
  local i
  for i in $(seq 1 "$1"); do
    ip netns exec "$(lan_ns "$i")" "$GAME" >"$LAN_LOGS/g$i.log" 2>&1 &
    pids[$i]=$!
    LAN_PIDS[g$i]=$!  # killed on exit even when a window never opens
  done
  for i in $(seq 1 "$1"); do
    wins[$i]=$(window_of "${pids[$i]}")
    [ -n "${wins[$i]}" ] || fail "game $i should open a window"
  done
}

into_game() {
  local n=$1 i
  for i in $(seq 1 "$n"); do wait_menu "${wins[$i]}"; done
  host_room "${wins[1]}" den p1
  sleep 1
  for i in $(seq 2 "$n"); do
    join_first_room "${wins[$i]}" "p$i"
    sleep 1.5
  done
  use "${wins[1]}"
  click 320 -248        # Start: the countdown runs five seconds
  sleep 8
  for i in $(seq 1 "$n"); do
    use "${wins[$i]}"
    press space
  done
  sleep 4
}

# The picture of game I, raised first so that it is the one on the screen.
shoot() {
  xdotool windowraise "${wins[$1]}"
  sleep 0.4
  import -window root "$LAN_LOGS/shot$1.png" 2>/dev/null
}
# The labels on game I's last picture.
labels_on_shot() {
  convert "$LAN_LOGS/shot$1.png" "$LAN_LOGS/shot$1.ppm" && "$LABELS_PYTHON" "$LABELS" --screen "$LAN_LOGS/shot$1.ppm"
}
# park_pointer I: game I's pointer waits in the screen's bottom corner, on
# the HUD's side: over a hero the cursor would draw the ally outline in a
# slot's colour. The window goes on top first, or it never hears of the
# move, and the pointer moves twice, so that it moves even from the corner.
park_pointer() {
  xdotool windowraise "${wins[$1]}"; sleep 0.1
  xdotool mousemove 1260 1000; sleep 0.05; xdotool mousemove 1270 1010
}
labels_of() { park_pointer "$1"; shoot "$1" && labels_on_shot "$1"; }

# Every label's offset from the label of slot 0 on game I's picture (taken
# now, or with SHOT=last the last one).
label_vectors() {
  if [ "${SHOT:-}" = last ]; then labels_on_shot "$1"; else labels_of "$1"; fi |
  awk '{x[$1] = $2; y[$1] = $3} END {
    if (!(0 in x)) exit 1
    for (s = 1; s < 4; ++s) if (s in x) print s, x[s] - x[0], y[s] - y[0] }'
}

# vectors_agree N TOLERANCE: the label vectors of every game agree with
# game 1's (on new pictures, or with SHOT=last on the last ones).
vectors_agree() {
  local n=$1 tol=$2 i ref got
  ref=$(label_vectors 1) || { echo "game 1 shows no label of slot 0"; return 1; }
  [ "$(echo "$ref" | wc -l)" -eq $((n - 1)) ] || { echo "game 1 shows $ref"; return 1; }
  for i in $(seq 2 "$n"); do
    got=$(label_vectors "$i") || { echo "game $i shows no label of slot 0"; return 1; }
    paste -d' ' <(echo "$ref") <(echo "$got") | awk -v t="$tol" -v g="$i" '
      { if ($1 != $4 || ($2 - $5) ^ 2 > t * t || ($3 - $6) ^ 2 > t * t) {
          print "game " g ": slot " $1 " at (" $5 ", " $6 "), game 1 has (" $2 ", " $3 ")"; bad = 1 } }
      END { exit bad }' || return 1
  done
}

# label_at I SLOT: "x y" of SLOT's label on game I's last picture (labels_of first).
label_at() {
  "$LABELS_PYTHON" "$LABELS" --screen "$LAN_LOGS/shot$1.ppm" | awk -v s="$2" '$1 == s { print int($2), int($3) }'
}
# crop_at PICTURE X Y OUT: the 100 x 100 square around picture point (X, Y);
# region_difference A B: the share of the pixels of two such squares (files
# in $LAN_LOGS) of which a colour differs by more than a quarter;
# region_change A B X Y: both at once. Only strong changes count: the HUD's
# drift layer, a faint cloud moving over the whole level, changes every
# picture a little.
crop_at() { convert "$LAN_LOGS/$1" -crop "100x100+$(( $2 - 50 ))+$(( $3 - 50 ))" +repage "$LAN_LOGS/$4"; }
region_difference() {
  convert "$LAN_LOGS/$1" "$LAN_LOGS/$2" -compose difference -composite -separate -threshold 25% \
    -evaluate-sequence max -format '%[fx:mean]' info:
}
region_change() { crop_at "$1" "$3" "$4" ra.png && crop_at "$2" "$3" "$4" rb.png && region_difference ra.png rb.png; }
# shows_up I X Y ACTION...: runs ACTION (which leaves game I raised), then
# tells whether one of ten quick pictures of game I around (X, Y) changed
# clearly more than the picture does by itself. Ten pictures span more than
# a second, so a repeated action (an attack every 0.55 s) shows on one even
# when its first go ends before the pictures start. A starved game now and
# then misses an input or draws nothing new for seconds: up to three goes,
# each with its own calm pictures (ACTION first lets go of what the last go
# held).
shows_up() {
  local i=$1 x=$2 y=$3 quiet loud best k go
  shift 3
  for go in 1 2 3; do
    best=0
    shoot "$i"; cp "$LAN_LOGS/shot$i.png" "$LAN_LOGS/calm0.png"
    shoot "$i"; cp "$LAN_LOGS/shot$i.png" "$LAN_LOGS/calm1.png"
    quiet=$(region_change calm0.png calm1.png "$x" "$y")
    "$@"
    for k in $(seq 10); do
      import -window root "$LAN_LOGS/quick$k.png" 2>/dev/null
      sleep 0.05
    done
    crop_at calm1.png "$x" "$y" calm1c.png
    for k in $(seq 10); do
      crop_at "quick$k.png" "$x" "$y" quickc.png
      loud=$(region_difference calm1c.png quickc.png)
      best=$(awk -v a="$best" -v b="$loud" 'BEGIN { print (b > a ? b : a) }')
    done
    echo "change $best (by itself $quiet), go $go"
    [ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/calm[01].png "$LAN_LOGS"/quick*.png "$KEEP_SHOTS/"
    awk -v l="$best" -v q="$quiet" 'BEGIN { exit !(l > q + 0.015) }' && return 0
  done
  return 1
}

# close_games N: closes the windows one at a time, the host last; fails
# unless every game ends with 0.
close_games() {
  local i code
  for i in $(seq "$1" -1 1); do
    "$LAN_BIN/xclose" "${wins[$i]}" 2>/dev/null || xdotool windowclose "${wins[$i]}"
    for _ in $(seq 50); do kill -0 "${pids[$i]}" 2>/dev/null || break; sleep 0.1; done
    wait "${pids[$i]}"; code=$?
    [ $code -eq 0 ] || fail "game $i ended with $code"
  done
}

# ingame_setup COUNT [TOOL...]: what a test of real games does first: the
# checks of ui_require, COUNT namespaces and the Xvfb.
ingame_setup() {
  local count=$1
  shift
  ui_require "$@"
  lan_setup "$count"
  ui_start_x
}
# fail MESSAGE: prints it, keeps the pictures in $KEEP_SHOTS when that names
# a folder, and ends the test with 1 (a test may define its own after this).
fail() {
  echo "FAIL: $*"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/*.p[np][gm] "$KEEP_SHOTS/" 2>/dev/null
  exit 1
}
# sanitizer_clean COUNT: fails on the first sanitizer report in the logs of
# games 1 to COUNT.
sanitizer_clean() {
  local i
  for i in $(seq 1 "$1"); do
    grep -qE "ERROR: AddressSanitizer|runtime error" "$LAN_LOGS/g$i.log" &&
      fail "game $i: $(grep -m1 -E 'ERROR|runtime error' "$LAN_LOGS/g$i.log")"
  done
  return 0
}
