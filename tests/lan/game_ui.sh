# Shared by the LAN tests that drive real games under one Xvfb: the checks
# they need, the Xvfb, and the mouse, keyboard and screenshot helpers.
# Pictures go to $LAN_LOGS. The test defines fail MESSAGE (print, exit 1).
#
#   source lib.sh; source game_ui.sh
#   ui_require [TOOL...]   sets GAME; skips unless it is built with its front
#                          end, the tools are there, and namespaces can be made
#   lan_setup COUNT; ui_start_x
#                          an Xvfb of its own (DISPLAY), killed on exit

source "$(dirname "${BASH_SOURCE[0]}")/../screen/lib.sh"

ui_require() {
  GAME=${TS_GAME:-$LAN_BIN/tessarandel}
  for tool in Xvfb xdotool "$@" import convert; do
    command -v $tool >/dev/null || lan_skip "$tool is not installed"
  done
  [ -x "$GAME" ] || lan_skip "$GAME is not built"
  grep -q 'Room was Closed' "$GAME" || lan_skip "$GAME does not contain the front end yet"
  [ "$(id -u)" -eq 0 ] || lan_skip "LAN tests need root (network namespaces)"
  ip netns add "${LAN_ID}-probe" 2>/dev/null || lan_skip "network namespaces are not available here"
  ip netns del "${LAN_ID}-probe"
}

# lan_cleanup ends with the status it finds in $?: hand it the test's own,
# not that of the kill.
ui_cleanup() {
  local status=$?
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  (exit "$status")
  lan_cleanup
}

ui_start_x() {
  export ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1
  xvfb_pid=""
  trap ui_cleanup EXIT
  screen_xvfb "$LAN_LOGS"
}

# The window of a game process, once it has opened (empty after half a
# minute: sanitizer games on a loaded machine open theirs slowly).
window_of() {
  local w=""
  for _ in $(seq 300); do
    w=$(xdotool search --all --pid "$1" --name '^Tessarandel$' 2>/dev/null | head -1)
    [ -n "$w" ] && break
    sleep 0.1
  done
  echo "$w"
}

# start_games: game A in namespace 1 and game B in namespace 2 (a.log,
# b.log); sets a_pid, b_pid and their windows wa, wb.
start_games() {
  ip netns exec "$(lan_ns 1)" "$GAME" >"$LAN_LOGS/a.log" 2>&1 &
  a_pid=$!
  ip netns exec "$(lan_ns 2)" "$GAME" >"$LAN_LOGS/b.log" 2>&1 &
  b_pid=$!
  LAN_PIDS[a]=$a_pid LAN_PIDS[b]=$b_pid  # killed on exit even when a window never opens
  wa=$(window_of $a_pid); wb=$(window_of $b_pid)
  [ -n "$wa" ] && [ -n "$wb" ] || fail "both games should open a window ($wa, $wb)"
}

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

# host_room WINDOW ROOM PLAYER: from the main menu, Play, Host, the room's
# name and the player's.
host_room() {
  use "$1"
  click -200 175        # Play
  sleep 1
  click -150 -250       # Host
  type_slow "$2"; press Return; sleep 0.3
  type_slow "$3"; press Return
}
# join_first_room WINDOW PLAYER: from the main menu, Play, the first room in
# the list, the player's name.
join_first_room() {
  use "$1"
  click -200 175        # Play
  sleep 1.5             # a few adverts fill the room list
  click 0 224           # the first room row
  type_slow "$2"; press Return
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

# slow_ui: clicks, keys and joins for several sanitizer games under one
# software renderer, which draw a few frames a second: a click waits for one
# frame over the button and holds for two; a key is held as long (a typed
# name may come out with letters twice); a game that has just reached the
# lobby takes a few slow frames before the host's adverts list the room.
slow_ui() {
  click() {
    xdotool mousemove $(( 640 + $1 * 5 / 4 )) $(( 512 - $2 * 5 / 4 )); sleep 1
    xdotool mousedown 1; sleep 1; xdotool mouseup 1; sleep 0.5
  }
  press() { xdotool keydown "$1"; sleep 0.4; xdotool keyup "$1"; sleep 0.3; }
  join_first_room() {
    use "$1"
    click -200 175        # Play
    sleep 5
    click 0 224           # the first room row
    type_slow "$2"; press Return
  }
}
