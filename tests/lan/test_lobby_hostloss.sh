#!/usr/bin/env bash
# Two real games under one Xvfb, each in a network namespace of its own: A
# hosts, B joins; when A's window is closed, B's lobby drops the room and
# shows "Disconnected from host" in the middle of the picture: the glyphs
# there are those of the same text drawn by the game's own fonts.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game_ui.sh"
set +e
fail() { echo "FAIL: $*"; exit 1; }

ui_require
[ -x "$LAN_BIN/textshot" ] || fail "missing $LAN_BIN/textshot"
lan_setup 2
ui_start_x

# The status line as the lobby draws it (FontId 0, 0xFFBBBBBB, centred on the
# picture's middle), drawn alone on black before any game opens a window.
crop=500x60+390+482
"$LAN_BIN/textshot" 0 FFBBBBBB 512 384 "Disconnected from host" 60 >"$LAN_LOGS/textshot.log" 2>&1 &
shot_pid=$!
for _ in $(seq 300); do grep -q ready "$LAN_LOGS/textshot.log" && break; sleep 0.1; done
grep -q ready "$LAN_LOGS/textshot.log" || fail "textshot drew nothing: $(cat "$LAN_LOGS/textshot.log")"
sleep 0.5
import -window root "$LAN_LOGS/ref_full.png" && convert "$LAN_LOGS/ref_full.png" -crop $crop +repage "$LAN_LOGS/ref.png"
kill $shot_pid; wait $shot_pid 2>/dev/null
# The glyphs' cores: pixels of the text's own grey.
grey_mask() { convert "$1" -fx '(abs(r - 0.733) < 0.06 && abs(g - 0.733) < 0.06 && abs(b - 0.733) < 0.06) ? 1 : 0' "$2"; }
grey_mask "$LAN_LOGS/ref.png" "$LAN_LOGS/ref_mask.png"
convert "$LAN_LOGS/ref_mask.png" -morphology Dilate Square:1 "$LAN_LOGS/ref_near.png"
ref_mean=$(convert "$LAN_LOGS/ref_mask.png" -format '%[fx:mean]' info:)
awk -v m="$ref_mean" 'BEGIN{exit !(m > 0.01)}' || fail "the reference text has no pixels of its grey ($ref_mean)"

# text_match: "covered stray" of the game's picture now: the share of the
# reference's glyph pixels that the game shows in that grey, and the grey
# pixels elsewhere, as a share of the reference's.
text_match() {
  import -window root "$LAN_LOGS/status_full.png" 2>/dev/null || return 1
  convert "$LAN_LOGS/status_full.png" -crop $crop +repage "$LAN_LOGS/status.png"
  grey_mask "$LAN_LOGS/status.png" "$LAN_LOGS/status_mask.png"
  local both stray
  both=$(convert "$LAN_LOGS/status_mask.png" "$LAN_LOGS/ref_mask.png" -compose Multiply -composite -format '%[fx:mean]' info:)
  stray=$(convert "$LAN_LOGS/status_mask.png" \( "$LAN_LOGS/ref_near.png" -negate \) -compose Multiply -composite -format '%[fx:mean]' info:)
  awk -v b="$both" -v s="$stray" -v m="$ref_mean" 'BEGIN{printf "%.3f %.3f\n", b / m, s / m}'
}

start_games

wait_menu "$wa"
wait_menu "$wb"

host_room "$wa" den ann
sleep 1

join_first_room "$wb" bob
sleep 1.5

match=$(text_match)
awk -v c="${match% *}" 'BEGIN{exit !(c < 0.5)}' || fail "the status text shows before the host left ($match)"
"$LAN_BIN/xclose" "$wa" 2>/dev/null || xdotool windowclose "$wa"
for _ in $(seq 50); do kill -0 $a_pid 2>/dev/null || break; sleep 0.1; done
wait $a_pid; code=$?
[ $code -eq 0 ] || fail "the host ended with $code"
xdotool windowraise "$wb"
seen=""
for _ in $(seq 60); do   # heartbeats stop: B gives the host up 4 s later
  match=$(text_match)
  awk -v c="${match% *}" -v s="${match#* }" 'BEGIN{exit !(c > 0.9 && s < 0.1)}' && seen=yes && break
  sleep 0.25
done
[ -n "$seen" ] || fail "B does not show \"Disconnected from host\" after the host left (covered, stray: $match)"
echo "status text matched (covered, stray: $match)"
[ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS/status.png" "$KEEP_SHOTS/hostloss.png" && cp "$LAN_LOGS/ref.png" "$KEEP_SHOTS/hostloss_ref.png"

"$LAN_BIN/xclose" "$wb" 2>/dev/null || xdotool windowclose "$wb"
for _ in $(seq 50); do kill -0 $b_pid 2>/dev/null || break; sleep 0.1; done
wait $b_pid; code=$?
[ $code -eq 0 ] || fail "the client ended with $code"
echo "PASS: the client shows its host's loss; both games ended with 0"
