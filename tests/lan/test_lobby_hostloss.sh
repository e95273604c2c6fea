#!/usr/bin/env bash
# Two real games under one Xvfb, each in a network namespace of its own: A
# hosts, B joins; when A's window is closed, B's lobby drops the room and
# shows "Disconnected from host" in the middle of the picture.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
set +e

GAME=${TS_GAME:-$LAN_BIN/tessarandel}
for tool in Xvfb xdotool import convert; do
  command -v $tool >/dev/null || lan_skip "$tool is not installed"
done
[ -x "$GAME" ] || lan_skip "$GAME is not built"
grep -q 'Room was Closed' "$GAME" || lan_skip "$GAME does not contain the front end yet"
[ "$(id -u)" -eq 0 ] || lan_skip "LAN tests need root (network namespaces)"
ip netns add "${LAN_ID}-probe" 2>/dev/null || lan_skip "network namespaces are not available here"
ip netns del "${LAN_ID}-probe"

lan_setup 2
export ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null; lan_cleanup' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$LAN_LOGS/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$LAN_LOGS/display" ] && break; sleep 0.1; done
[ -s "$LAN_LOGS/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(cat "$LAN_LOGS/display")"

fail() { echo "FAIL: $*"; exit 1; }

ip netns exec "$(lan_ns 1)" "$GAME" >"$LAN_LOGS/a.log" 2>&1 &
a_pid=$!
ip netns exec "$(lan_ns 2)" "$GAME" >"$LAN_LOGS/b.log" 2>&1 &
b_pid=$!
window_of() {
  local w=""
  for _ in $(seq 100); do
    w=$(xdotool search --all --pid "$1" --name '^Tessarandel$' 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}
wa=$(window_of $a_pid); wb=$(window_of $b_pid)
[ -n "$wa" ] && [ -n "$wb" ] || fail "both games should open a window ($wa, $wb)"

# Brings a window to the top and the keyboard to it.
use() {
  xdotool windowraise "$1"; xdotool windowfocus "$1" 2>/dev/null
  xdotool mousemove 10 10; sleep 0.2; xdotool mousemove 640 512; sleep 0.2
}
# A click at a virtual-screen point (origin at the centre, y up) of the
# 1024 x 768 picture, letterboxed onto the 1280 x 1024 screen.
click() {
  local x=$(( 640 + $1 * 5 / 4 )) y=$(( 512 - $2 * 5 / 4 ))
  xdotool mousemove $x $y; sleep 0.25; xdotool mousedown 1; sleep 0.25; xdotool mouseup 1; sleep 0.3
}
# Keys held for a while: a press and release within one frame is never seen.
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; sleep 0.1; }
type_slow() { local i; for ((i = 0; i < ${#1}; i++)); do press "${1:i:1}"; done; }
expect_unused() {
  local end=$(( $(date +%s%N) + ${1%.*}000000000 ))
  while [ "$(date +%s%N)" -lt $end ]; do
    grep -Eq -- "$2" "$LAN_LOGS/observer.log" && return 0
    sleep 0.05
  done
  fail "the observer did not see /$2/ within $1 s"
}

# The middle of the screen, small and grey; the mean difference of two.
shot() { import -window root "$LAN_LOGS/full.png" 2>/dev/null &&
  convert "$LAN_LOGS/full.png" -crop 640x400+320+312 -resize 64x40! -colorspace Gray "$LAN_LOGS/$1.png"; }
differ() { convert "$LAN_LOGS/$1.png" "$LAN_LOGS/$2.png" -compose difference -composite -format '%[fx:mean]' info:; }
# Waits until a window shows a picture that has settled at least 7 s after
# its first one: the splash screens are over (slow renderers start slowly).
wait_menu() {
  xdotool windowraise "$1"
  local first="" same=0 i=0
  for i in $(seq 200); do
    shot "w$i"
    if [ -z "$first" ]; then
      awk -v b="$(convert "$LAN_LOGS/w$i.png" -format '%[fx:maxima]' info:)" 'BEGIN{exit !(b > 0.02)}' &&
        first=$(date +%s)
    elif awk -v d="$(differ "w$((i - 1))" "w$i")" 'BEGIN{exit !(d < 0.005)}'; then
      same=$((same + 1))
      [ $same -ge 2 ] && [ $(( $(date +%s) - first )) -ge 7 ] && return 0
    else
      same=0
    fi
    sleep 0.25
  done
  fail "window $1 never settled on the main menu"
}
wait_menu "$wa"
wait_menu "$wb"

use "$wa"
click -200 175        # Play
sleep 1
click -150 -250       # Host
type_slow den; press Return; sleep 0.3
type_slow ann; press Return
sleep 1

use "$wb"
click -200 175        # Play
sleep 1.5
click 0 224           # the first room row
type_slow bob; press Return
sleep 1.5

# The light grey status line, centred on the picture's middle.
status_grey() {
  import -window root "$LAN_LOGS/status.png" 2>/dev/null &&
    convert "$LAN_LOGS/status.png" -crop 500x40+390+492 \
      -fx '(abs(r - 0.733) < 0.05 && abs(g - 0.733) < 0.05 && abs(b - 0.733) < 0.05) ? 1 : 0' \
      -format '%[fx:mean]' info:
}
before=$(status_grey)
"$LAN_BIN/xclose" "$wa" 2>/dev/null || xdotool windowclose "$wa"
for _ in $(seq 50); do kill -0 $a_pid 2>/dev/null || break; sleep 0.1; done
wait $a_pid; code=$?
[ $code -eq 0 ] || fail "the host ended with $code"
xdotool windowraise "$wb"
seen=""
for _ in $(seq 60); do   # heartbeats stop: B gives the host up 4 s later
  after=$(status_grey)
  awk -v a="$after" -v b="$before" 'BEGIN{exit !(a > b + 0.01)}' && seen=yes && break
  sleep 0.25
done
[ -n "$seen" ] || fail "no status line on B after the host left (before $before, after $after)"
[ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS/status.png" "$KEEP_SHOTS/hostloss.png"

"$LAN_BIN/xclose" "$wb" 2>/dev/null || xdotool windowclose "$wb"
for _ in $(seq 50); do kill -0 $b_pid 2>/dev/null || break; sleep 0.1; done
wait $b_pid; code=$?
[ $code -eq 0 ] || fail "the client ended with $code"
echo "PASS: the client shows its host's loss; both games ended with 0"
