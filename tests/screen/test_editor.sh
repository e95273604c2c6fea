#!/usr/bin/env bash
# The level editor under Xvfb in a scratch copy of the run folder, as a new
# user meets it: the window "EditorMode" with the panel at the top left and
# the status texts on the right; Tab, ` ` ` and a click place a tile, F6
# writes the editor's level file, and closing ends with 0. Nothing but that
# file appears (no panel settings file).
set -uo pipefail

source "$(dirname "$0")/lib.sh"
screen_require xdotool import convert
EDITOR=$(dirname "$GAME")/tessarandel-editor
[ -x "$EDITOR" ] || { echo "SKIP: $EDITOR is not built"; exit 77; }
screen_setup editor

mkdir -p "$work/run"
cp -r data "$work/run/"
[ -f logo.ico ] && cp logo.ico "$work/run/"
rm -f "$work/run/data/map/levelEditor.xml" "$work/run/data/map/level99.xml"
cd "$work/run"
(find . -type f | sort) >"$work/before.txt"

"${run[@]}" "$EDITOR" >"$work/game.log" 2>&1 &
game_pid=$!
# The title changes when the editor screen is made, after the graphics have
# loaded (slow on a software renderer in a sanitizer build).
window=""
for _ in $(seq 600); do
  window=$(xdotool search --name '^EditorMode$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || fail "the editor ended before its window was titled EditorMode"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled EditorMode"

# The 1024 x 768 picture fills 1280 x 960 of the screen, 32 rows down.
sx() { echo $(( $1 * 5 / 4 )); }
sy() { echo $(( 32 + $1 * 5 / 4 )); }
pixel() {  # back-buffer x y -> "r g b" of the last shot
  convert "$work/full.png" -format "%[fx:int(255*p{$(sx "$1"),$(sy "$2")}.r)] %[fx:int(255*p{$(sx "$1"),$(sy "$2")}.g)] %[fx:int(255*p{$(sx "$1"),$(sy "$2")}.b)]" info:
}
# The brightest grey level (0..1) in a back-buffer rectangle x y w h.
brightest_in() {
  convert "$work/full.png" -crop "$(( $3 * 5 / 4 ))x$(( $4 * 5 / 4 ))+$(sx "$1")+$(sy "$2")" -colorspace Gray \
    -format '%[fx:maxima]' info:
}
shown=""
for _ in $(seq 300); do
  import -window root "$work/full.png" 2>/dev/null
  # The status text "CursorModes:SelectMode" is white on the green ground.
  awk -v b="$(brightest_in 700 75 200 20)" 'BEGIN{exit !(b > 0.9)}' && shown=yes && break
  kill -0 "$game_pid" 2>/dev/null || fail "the editor ended before its first picture"
  sleep 0.2
done
[ -n "$shown" ] || fail "no white status text at (700, 75)"
awk -v b="$(brightest_in 700 175 200 20)" 'BEGIN{exit !(b > 0.9)}' || fail "no text at (700, 175)"
# The panel's title bar at the top left is blue, the ground beside it green.
read -r r g b <<<"$(pixel 160 8)"
[ "$b" -gt "$g" ] && [ "$b" -gt "$r" ] || fail "no panel title bar at the top left (rgb $r $g $b)"
read -r r g b <<<"$(pixel 500 8)"
[ "$g" -gt "$b" ] || fail "the ground right of the panel is not green (rgb $r $g $b)"

# BuildMode, then ` three times from MONSTERS: Props, Obstacles, Tile; a click places a tile.
point_in
press Tab
for _ in 1 2 3; do press grave; sleep 0.1; done
xdotool mousemove "$(sx 700)" "$(sy 600)"
sleep 0.3
xdotool click 1
sleep 0.3
import -window root "$work/full.png" 2>/dev/null
press F6
for _ in $(seq 50); do [ -f data/map/levelEditor.xml ] && break; sleep 0.1; done
[ -f data/map/levelEditor.xml ] || fail "F6 wrote no data/map/levelEditor.xml"
grep -q '<TILES>' data/map/levelEditor.xml || fail "the saved level has no tile"

close_game "$window" "closing the editor"
(find . -type f | sort) >"$work/after.txt"
extra=$(comm -13 "$work/before.txt" "$work/after.txt" | grep -v '^./data/map/levelEditor.xml$')
[ -z "$extra" ] || fail "files appeared beside the level: $extra"
echo "PASS: title, panel and texts, a tile placed and saved with F6, no other file, close with 0"
