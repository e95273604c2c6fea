#!/usr/bin/env bash
# Two real games under one Xvfb, each in a network namespace of its own: A
# hosts, B joins; when A's window is closed, B's lobby drops the room and
# shows "Disconnected from host" in the middle of the picture.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game_ui.sh"
set +e

ui_require
lan_setup 2
ui_start_x

fail() { echo "FAIL: $*"; exit 1; }

start_games

wait_menu "$wa"
wait_menu "$wb"

host_room "$wa" den ann
sleep 1

join_first_room "$wb" bob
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
