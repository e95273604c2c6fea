# Shared by the editor's screen tests (after lib.sh and screen_require):
#   editor_require      sets EDITOR and DUMP (leveldump) or skips
#   editor_run_folder   a scratch copy of the run folder in $work/run, entered
#   start_titled P T    runs program P, waits for its window titled T; sets window
#   start_editor        the editor, up to its window "EditorMode"
#   sx X, sy Y          back-buffer pixel -> screen pixel (1280 x 960, 32 down)
#   key KEY             a key held for some frames, then a pause
#   alive WHAT          fails when the editor has ended
#   dump LEVEL          the game loader's objects of a level (leveldump)

editor_require() {
  EDITOR=$(dirname "$GAME")/tessarandel-editor
  DUMP=$(dirname "$GAME")/leveldump
  [ -x "$EDITOR" ] && [ -x "$DUMP" ] || { echo "SKIP: $EDITOR or $DUMP is not built"; exit 77; }
}

editor_run_folder() {
  mkdir -p "$work/run"
  cp -r data "$work/run/"
  [ -f logo.ico ] && cp logo.ico "$work/run/"
  cd "$work/run" || exit 1
  rm -f data/map/level99.xml
}

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the editor ended: $1"; }

# start_titled PROGRAM TITLE: runs it, waits up to a minute for a window of
# that title (a sanitizer build on a software renderer under load is slow to
# get there); sets game_pid and window.
start_titled() {
  "${run[@]}" "$1" >"$work/game.log" 2>&1 &
  game_pid=$!
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --name "^$2\$" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    alive "before its window was titled $2"
    sleep 0.1
  done
  [ -n "$window" ] ||
    fail "no window titled $2; the windows: $(xwininfo -root -tree 2>&1 | grep -E '^ +0x' | tr -s ' ' | head -5)"
}
# The title changes when the editor screen is made, after the graphics have loaded.
start_editor() { start_titled "$EDITOR" EditorMode; }

sx() { echo $(( $1 * 5 / 4 )); }
sy() { echo $(( 32 + $1 * 5 / 4 )); }

# Left Shift is read from the keyboard each frame: a press must last a frame
# and the next one come after a frame without it.
key() { xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"; sleep 0.25; }

dump() { ASAN_OPTIONS=detect_leaks=0 "$DUMP" "$1"; }
