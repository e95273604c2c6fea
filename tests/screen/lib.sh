# Shared by the screen tests: the real game under an Xvfb of its own.
#
#   source lib.sh; screen_setup NAME [keep]
#     $work        a fresh folder, removed on exit
#     DISPLAY      an Xvfb of its own (LIBGL_ALWAYS_SOFTWARE=1 is exported too)
#     run=()       as root the prefix that runs a command in the network
#                  namespace ts-NAME-$$, so the game never talks to the
#                  machine's network; otherwise empty
#     game_pid     set it to the game's pid: it is killed on exit
#     keep         with KEEP_SHOTS set, the pictures in $work are copied there on exit
#   fail MESSAGE   prints FAIL, the message and $work/game.log; ends with 1
#
#   screen_xvfb DIR   only the Xvfb: sets xvfb_pid and exports DISPLAY (the LAN
#                     tests use it as well); the caller kills $xvfb_pid
#
#   The game as a player meets it ($GAME, run in the current folder):
#     start_game       starts it and waits for its window and first picture
#     shot NAME, differ A B, brightest   pictures of the middle of the screen
#     press KEY, point_in                typing into the fullscreen window
#     quit_from_menu WHAT                Escape, Enter: must end with 0
#   close_game WINDOW WHAT [SECONDS]   closes WINDOW as its close button does;
#                      the game must then end with 0 (within 3 s)
#   wait_box TITLE [PID]   the id of the box TITLE once it shows, empty if never
#   box_cause LOG      why no message box could be shown: the game's own
#                      line in LOG, and whether the X server has the font
#                      SDL's box asks for

source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

screen_require() {
  local tool
  for tool in Xvfb "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  GAME=${TS_GAME:-${TS_BIN_DIR:-build/bin}/tessarandel}
  XCLOSE=${TS_BIN_DIR:-build/bin}/xclose
  [ -x "$GAME" ] && [ -x "$XCLOSE" ] || { echo "SKIP: $GAME or $XCLOSE is not built"; exit 77; }
  GAME=$(realpath "$GAME") XCLOSE=$(realpath "$XCLOSE")
}

# screen_xvfb DIR: an Xvfb on a display number that the X lock files keep for
# this server alone. Xvfb -displayfd writes no lock file, so an Xvfb started in
# another network namespace (another run's tests) could take the same number
# and replace its socket file; a program run in a namespace of its own (the
# game under run) reaches the server through that file only, and would then
# open its window on the other server. Numbers from 100 up stay clear of the
# low ones -displayfd picks.
screen_xvfb() {
  local n try
  for try in $(seq 20); do
    n=$(( 100 + (RANDOM + $$) % 800 ))
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      # Ours only once the lock file names our server: another run's server
      # on the number answers as well, while ours is still giving up.
      if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$xvfb_pid" ] &&
        xdpyinfo -display ":$n" >/dev/null 2>&1; then
        echo "$n" >"$1/display"
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null
  done
  echo "FAIL: Xvfb did not start on a display of its own: $(tail -3 "$1/xvfb.log")"; exit 1
}

screen_cleanup() {
  [ -n "$game_pid" ] && stop_processes "$game_pid"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$netns" ] && ip netns del "$netns" 2>/dev/null
  [ -n "$screen_keep" ] && [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null
  rm -rf "$work"
}

fail() { echo "FAIL: $*"; [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log"; exit 1; }

screen_setup() {
  work=$(mktemp -d)
  xvfb_pid="" game_pid="" netns="" screen_keep=${2:-}
  trap screen_cleanup EXIT
  screen_xvfb "$work"
  export LIBGL_ALWAYS_SOFTWARE=1
  run=()
  if [ "$(id -u)" -eq 0 ] && ip netns add "ts-$1-$$" 2>/dev/null; then
    netns="ts-$1-$$"
    run=(ip netns exec "$netns")
  fi
}

# The middle of the screen as a small grey picture, and the mean difference
# of two such pictures (0 .. 1).
shot() { import -window root "$work/full.png" 2>/dev/null &&
  convert "$work/full.png" -crop 640x400+320+312 -resize 64x40! -colorspace Gray "$work/$1.png"; }
differ() { convert "$work/$1.png" "$work/$2.png" -compose difference -composite -format '%[fx:mean]' info:; }
brightest() { shot probe && convert "$work/probe.png" -format '%[fx:maxima]' info:; }

# start_game: runs the game, waits for its window and for the first picture
# (the software renderer in a sanitizer build loads slowly); t0 is then.
start_game() {
  "${run[@]}" "$GAME" >"$work/game.log" 2>&1 &
  game_pid=$!
  for _ in $(seq 100); do
    xdotool search --name '^Tessarandel$' >/dev/null 2>&1 && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
  done
  xdotool search --name '^Tessarandel$' >/dev/null 2>&1 || fail "no window titled Tessarandel"
  local shown=""
  for _ in $(seq 300); do
    awk -v b="$(brightest)" 'BEGIN{exit !(b > 0.02)}' && shown=yes && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its first picture"
    sleep 0.1
  done
  [ -n "$shown" ] || fail "the first splash never showed"
}

# Without a window manager the keyboard follows the pointer: move it into the
# fullscreen window before typing.
press() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; }
point_in() { xdotool mousemove 10 10; sleep 0.1; xdotool mousemove 640 512; sleep 0.1; }

# game_ends WHAT SECONDS WHY: the game ($game_pid) must end with 0 within
# SECONDS; WHY says what it means when it does not end.
game_ends() {
  for _ in $(seq $(($2 * 10))); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "$1: $3"
  wait "$game_pid"
  local code=$?
  game_pid=""
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
}

# quit_from_menu WHAT: Escape then Enter must end the game with 0 within 3 s.
quit_from_menu() {
  point_in
  press Escape
  sleep 0.4
  press Return
  game_ends "$1" 3 "Escape and Enter did not quit (not on the main menu?)"
}

close_game() {
  "$XCLOSE" "$1" || fail "$2: could not ask the window to close"
  game_ends "$2" "${3:-3}" "still running ${3:-3} s after the close"
}

# wait_box TITLE [PID]: the id of the top-level window titled TITLE once it
# shows; empty when it has not after 30 s or once PID (game_pid) has ended.
wait_box() {
  local id=""
  for _ in $(seq 300); do
    id=$(xwininfo -root -children | awk -v t="\"$1\":" 'index($0, t) {print $1; exit}')
    [ -n "$id" ] && break
    kill -0 "${2:-$game_pid}" 2>/dev/null || break
    sleep 0.1
  done
  echo "$id"
}

# SDL's own X11 box needs a core font of this pattern, which Xvfb reads from
# the installed X fonts (Debian: xfonts-base).
box_cause() {
  grep -h "message box could not be shown" "$1" 2>/dev/null | sed 's/^/  game: /'
  if ! xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*' 2>/dev/null | grep -q .; then
    echo "  the X server has no font matching -*-*-medium-r-normal--*-120-*-*-*-*-*-* (install xfonts-base)"
  fi
}

# wait_still LIMIT: waits until two pictures in a row agree with the one
# before (the middle of the screen), at most LIMIT seconds; 1 when never.
wait_still() {
  local t0 i=0 same=0
  t0=$(date +%s)
  while [ $(( $(date +%s) - t0 )) -lt "$1" ]; do
    i=$((i + 1)); shot "still$i"
    if [ $i -gt 1 ] && awk -v d="$(differ "still$((i - 1))" "still$i")" 'BEGIN{exit !(d < 0.005)}'; then
      same=$((same + 1))
    else
      same=0
    fi
    [ $same -ge 2 ] && return 0
    sleep 0.3
  done
  return 1
}
