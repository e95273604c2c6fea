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

# Xvfb picks a free display itself, so parallel runs never collide.
screen_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
  export DISPLAY=":$(cat "$1/display")"
}

screen_cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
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
