#!/usr/bin/env bash
# The game under Xvfb: the window "Tessarandel" goes fullscreen on the screen,
# the picture starts black and fades in, and closing the window ends the
# process with exit code 0 at once.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
screen_require xdotool xwininfo xprop import convert

# As root the game runs in a network namespace of its own, so that it can
# never talk to the machine's network.
screen_setup shell

"${run[@]}" "$GAME" >"$work/game.log" 2>&1 &
game_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Tessarandel$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled Tessarandel"
xprop -id "$window" WM_NAME | grep -q '= "Tessarandel"$' || fail "title: $(xprop -id "$window" WM_NAME)"

geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width/{w=$NF} /Height/{h=$NF} END{print x","y","w","h}'; }
# The switch comes once the graphics are loaded, which takes a while on a
# software renderer in a sanitizer build.
fullscreen=""
for _ in $(seq 300); do
  [ "$(geometry)" = "0,0,1280,1024" ] && fullscreen=yes && break
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended before going fullscreen"
  sleep 0.1
done
[ -n "$fullscreen" ] || fail "not fullscreen on the 1280x1024 screen: $(geometry)"

# The brightest pixel in the middle of the screen (clear of the loading
# text at the bottom right), 0 (black) .. 1.
centre() {
  import -window root "$work/shot.png" 2>/dev/null &&
    convert "$work/shot.png" -crop 640x400+320+312 -colorspace Gray -format '%[fx:maxima]' info:
}
first=$(centre) || fail "no screenshot"
awk -v b="$first" 'BEGIN{exit !(b == 0)}' || fail "the picture does not start black (brightest $first)"
shown=""
for _ in $(seq 50); do
  later=$(centre)
  awk -v b="$later" 'BEGIN{exit !(b > 0.2)}' && shown=yes && break
  sleep 0.2
done
[ -n "$shown" ] || fail "the first screen did not fade in (brightest $later)"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on its own"

# Close as the window's close button does; the loop ends within a frame or two.
close_game "$window" "closing the window"
echo "PASS: window, fullscreen, black start then the first screen, close with 0"
