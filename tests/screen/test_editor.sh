#!/usr/bin/env bash
# The level editor under Xvfb in a scratch copy of the run folder, driven as a
# new user would: the window "EditorMode" with the cursor shown, the panel at
# the top left and the status texts on the right; Level_2 chosen in the panel;
# the player start dragged away, then one tile, prop, obstacle, trap, trigger
# object and monster spawn placed near it, the trap and the spawn dragged (the
# trap's flags and the spawn's delay, affinity and drop set through the
# panel), a tile deleted; F6 into Level_2. The game's loader (leveldump) must
# then read exactly those objects back; F7 and the switch back to EditorFile
# write level 99 first; no other file appears (no panel settings file);
# closing ends with 0 and the sanitizers report nothing. Last, the real game
# hosts a game on the saved Level_2: by the start it shows what was placed
# where the same game on the shipped level with the same start shows ground.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/editor_lib.sh"
source "$(dirname "$0")/menu_checks.sh"
screen_require xdotool import convert python3
editor_require
screen_setup editor keep
editor_run_folder
rm -f data/map/levelEditor.xml
(find . -type f | sort) >"$work/before.txt"
dump 2 >"$work/level2_before.txt" 2>&1 || fail "the shipped level 2 does not load"
cp data/map/level2.xml "$work/level2_shipped.xml"
# The editor's camera stands on a level's start once it has loaded.
read -r camx camy <<<"$(awk '/^PLAYERPOS/ { print int($2), int($3) }' "$work/level2_before.txt")"

# The status texts as the game's font 3 draws them in white, alone on black
# (textshot), before the editor opens: the glyphs' white pixels, trimmed.
TEXTSHOT=$(dirname "$GAME")/textshot
[ -x "$TEXTSHOT" ] || fail "$TEXTSHOT is not built"
white_glyphs() { convert "$1" -fx '(r > 0.8 && g > 0.8 && b > 0.8) ? 1 : 0' "${@:2}"; }
reference_text() {  # name, text
  "$TEXTSHOT" 3 FFFFFFFF 512 384 "$2" 60 >"$work/textshot.log" 2>&1 &
  local pid=$!
  for _ in $(seq 300); do grep -q ready "$work/textshot.log" && break; sleep 0.1; done
  grep -q ready "$work/textshot.log" || fail "textshot drew nothing: $(cat "$work/textshot.log")"
  sleep 0.5
  import -window root "$work/ref_full.png" 2>/dev/null
  kill "$pid"; wait "$pid" 2>/dev/null
  convert "$work/ref_full.png" -crop 1000x100+140+462 +repage "$work/ref_crop.png"
  white_glyphs "$work/ref_crop.png" "$work/ref_cores.png"
  local box; box=$(convert "$work/ref_cores.png" -format '%@' info:)
  convert "$work/ref_cores.png" -crop "$box" +repage "$work/ref_$1.png"
  # All the text's ink, its faint edges too: on the green ground the ground's
  # own colour lifts some of those edges over the cores' threshold.
  convert "$work/ref_crop.png" -colorspace Gray -threshold 25% -crop "$box" +repage "$work/ref_$1_ink.png"
}
reference_text mode "CursorModes:SelectMode"
reference_text snap "GridSnapPower: 32.000000"
# text_at NAME X Y: on the last picture the white glyphs right of and below
# back-buffer (X, Y) are those of the reference, their box starting there
# (within the glyphs' own bearing) and of its size: the reference's cores
# are there, and nothing white lies where the reference has no ink.
text_at() {
  local ox oy box w h x y rw rh covered stray ref
  ox=$(( $(sx "$2") - 8 )) oy=$(( $(sy "$3") - 8 ))
  convert "$work/full.png" -crop "$(( 1280 - ox ))x48+$ox+$oy" +repage "$work/text_crop.png"
  white_glyphs "$work/text_crop.png" "$work/text_mask.png"
  box=$(convert "$work/text_mask.png" -format '%@' info:)
  read -r w h x y <<<"$(echo "$box" | sed 's/[x+]/ /g')"
  read -r rw rh <<<"$(identify -format '%w %h' "$work/ref_$1.png")"
  echo "text $1: box $box, reference ${rw}x$rh"
  [ "$x" -ge 8 ] && [ "$x" -le 14 ] && [ "$y" -ge 8 ] && [ "$y" -le 24 ] ||
    fail "the text $1 does not start at ($2, $3): its glyphs' box is $box from screen ($ox, $oy)"
  [ $(( w - rw )) -ge -4 ] && [ $(( w - rw )) -le 4 ] && [ $(( h - rh )) -ge -2 ] && [ $(( h - rh )) -le 2 ] ||
    fail "the text $1 is ${w}x$h, its reference ${rw}x$rh"
  convert "$work/text_mask.png" -crop "${rw}x$rh+$x+$y" +repage "$work/text_glyphs.png"
  covered=$(convert "$work/text_glyphs.png" "$work/ref_$1.png" -compose Multiply -composite -format '%[fx:mean]' info:)
  stray=$(convert "$work/text_glyphs.png" \( "$work/ref_$1_ink.png" -morphology Dilate Square:1 -negate \) \
    -compose Multiply -composite -format '%[fx:mean]' info:)
  ref=$(convert "$work/ref_$1.png" -format '%[fx:mean]' info:)
  awk -v c="$covered" -v s="$stray" -v r="$ref" 'BEGIN { printf "  covered %.3f stray %.3f\n", c / r, s / r
    exit !(c / r > 0.7 && s / r < 0.1) }' || fail "the text $1 at ($2, $3) is not the reference text"
}

start_editor

pixel() {  # back-buffer x y -> "r g b" of the last shot
  convert "$work/full.png" -format "%[fx:int(255*p{$(sx "$1"),$(sy "$2")}.r)] %[fx:int(255*p{$(sx "$1"),$(sy "$2")}.g)] %[fx:int(255*p{$(sx "$1"),$(sy "$2")}.b)]" info:
}
# The brightest grey level (0..1) in a back-buffer rectangle x y w h.
brightest_in() {
  convert "$work/full.png" -crop "$(( $3 * 5 / 4 ))x$(( $4 * 5 / 4 ))+$(sx "$1")+$(sy "$2")" -colorspace Gray \
    -format '%[fx:maxima]' info:
}
snap() { import -window root "$work/$1.png" 2>/dev/null; }
# The mouse at a back-buffer pixel; a press held for a few frames, as a hand does.
at() { xdotool mousemove "$(sx "$1")" "$(sy "$2")"; sleep 0.25; }
hold() { at "$1" "$2"; xdotool mousedown 1; sleep 0.25; xdotool mouseup 1; sleep 0.25; }
# A drag moves what it holds to the mouse's world position, which the editor
# reads a frame late: the button stays down a while at the end, since a
# sanitizer build on a loaded machine draws only a few frames a second.
drag() {  # x1 y1 x2 y2
  at "$1" "$2"; xdotool mousedown 1; sleep 0.4
  xdotool mousemove "$(sx $(( ($1 + $3) / 2 )))" "$(sy $(( ($2 + $4) / 2 )))"; sleep 0.4
  xdotool mousemove "$(sx "$3")" "$(sy "$4")"; sleep 1.2
  xdotool mouseup 1; sleep 0.4
}
# The panel scrolled to its end (the entries' places below are measured so)
# or to its top.
panel_end() { at 150 300; for _ in $(seq 10); do xdotool click 5; sleep 0.05; done; sleep 0.3; }
panel_top() { at 150 300; for _ in $(seq 10); do xdotool click 4; sleep 0.05; done; sleep 0.3; }
# A combo box at back-buffer y (its middle), then its item number n.
choose() { hold 100 "$1"; sleep 0.2; hold 100 $(( $1 + 9 + 8 + $2 * 17 + 7 )); }
# A number field at y: a click selects its text, the digits replace it.
type_into() { hold 100 "$1"; xdotool type --delay 80 "$2"; key Return; sleep 0.3; }
# Where a thing placed with the mouse at back-buffer (x, y) stands, in world
# units and in back-buffer pixels: the camera on the level 2 start at zoom
# 0.7, the grid 32 (the editor's snap truncates toward zero after adding 8).
world_at() {
  awk -v px="$1" -v py="$2" -v cx="$camx" -v cy="$camy" 'BEGIN {
    wx = cx + (px - 512) / 0.7; wy = cy + (384 - py) / 0.7
    printf "%d %d\n", 32 * int((wx + 8) / 32), 32 * int((wy + 8) / 32) }'
}
placed() {
  local gx gy
  read -r gx gy <<<"$(world_at "$1" "$2")"
  awk -v gx="$gx" -v gy="$gy" -v cx="$camx" -v cy="$camy" \
    'BEGIN { printf "%d %d\n", 512 + (gx - cx) * 0.7 + 0.5, 384 - (gy - cy) * 0.7 + 0.5 }'
}
# The back-buffer pixel of a mouse that snaps to the grid point (x, y) with
# room to spare: the snap adds 8 and truncates toward zero, so a cell's middle
# lies 8 above its point on the positive side and 24 below it on the negative.
cell_px() {
  awk -v gx="$1" -v gy="$2" -v cx="$camx" -v cy="$camy" '
    function mid(g) { return g > 0 ? g + 8 : (g < 0 ? g - 24 : -8) }
    BEGIN { printf "%d %d\n", 512 + (mid(gx) - cx) * 0.7 + 0.5, 384 - (mid(gy) - cy) * 0.7 + 0.5 }'
}
# How many pixels of the pointer's cursor image are not transparent (XFixes):
# 0 while the window under it hides the cursor.
cursor_pixels() {
  python3 - <<'PY'
import ctypes
class Image(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]
x11 = ctypes.CDLL("libX11.so.6")
fixes = ctypes.CDLL("libXfixes.so.3")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
fixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
image = fixes.XFixesGetCursorImage(x11.XOpenDisplay(None)).contents
print(sum(1 for i in range(image.width * image.height) if image.pixels[i] >> 24))
PY
}
fail() {
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.txt "$KEEP_SHOTS"/ 2>/dev/null
  echo "FAIL: $*"; [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log"; exit 1
}

shown=""
for _ in $(seq 300); do
  import -window root "$work/full.png" 2>/dev/null
  # The status text "CursorModes:SelectMode" is white on the green ground.
  awk -v b="$(brightest_in 700 75 200 20)" 'BEGIN{exit !(b > 0.9)}' && shown=yes && break
  alive "before its first picture"
  sleep 0.2
done
[ -n "$shown" ] || fail "no white status text at (700, 75)"
awk -v b="$(brightest_in 700 175 200 20)" 'BEGIN{exit !(b > 0.9)}' || fail "no text at (700, 175)"
sleep 0.5; import -window root "$work/full.png" 2>/dev/null
text_at mode 700 75
text_at snap 700 175
# The panel's title bar at the top left is blue, the ground beside it green.
read -r r g b <<<"$(pixel 160 8)"
[ "$b" -gt "$g" ] && [ "$b" -gt "$r" ] || fail "no panel title bar at the top left (rgb $r $g $b)"
read -r r g b <<<"$(pixel 500 8)"
[ "$g" -gt "$b" ] || fail "the ground right of the panel is not green (rgb $r $g $b)"
at 700 600
[ "$(cursor_pixels)" -gt 0 ] || fail "the cursor is hidden over the editor"

# Level_2 from the panel's OutputFile box: the backup is written first.
at 512 384; sleep 2
choose 99 2
for _ in $(seq 50); do [ -f data/map/level99.xml ] && break; sleep 0.1; done
[ -f data/map/level99.xml ] || fail "switching to Level_2 wrote no level 99 first"
sleep 1
alive "after switching to Level_2"
snap s1_level2

# The player start first, out of the way of what is placed around its old
# place (a spawn entry's picture lands anywhere around the trigger's handle).
drag 512 384 512 600
read -r startx starty <<<"$(world_at 512 600)"

# The camera stands on the old start at zoom 0.7. BuildMode with
# Overlap off (Tab to BuildMode, Tab to DeleteMode clears it, left Shift
# back), then ` from MONSTERS: Props, Obstacles, Tile, TRAPS, MONSTERS.
key Tab; key Tab; key Shift_L
key grave; hold 360 560            # a prop
key grave; hold 420 280            # an obstacle
key grave; hold 600 560; hold 650 560   # two tiles
key grave; hold 340 470            # a trap
panel_end; hold 57 402               # CreateTrigger: around the camera
key grave; hold 652 384            # a monster spawn on the trigger's end handle
key Shift_L                        # SelectMode
at 700 600; snap s2_placed
alive "after placing"
# The spawn entry's picture lies at a random angle around the handle: where,
# the game's loader tells after a first F6.
key F6
sleep 1
dump 2 | grep '^TRIGGEROBJ  entry' | grep -vxFf <(grep '^TRIGGEROBJ  entry' "$work/level2_before.txt") >"$work/entry.txt"
[ "$(wc -l <"$work/entry.txt")" -eq 1 ] || fail "not one new spawn entry after the monster click: $(cat "$work/entry.txt")"
read -r ex ey <<<"$(awk -v cx="$camx" -v cy="$camy" '{ printf "%d %d\n", 512 + ($3 - cx) * 0.7 + 0.5, 384 - ($4 - cy) * 0.7 + 0.5 }' "$work/entry.txt")"
echo "spawn entry: $(cat "$work/entry.txt") at ($ex, $ey)"

# Change flags, then the values to write (their places with all four set).
panel_end; hold 40 310; panel_end; hold 40 333; panel_end; hold 40 356; panel_end; hold 40 379; panel_end
snap s4_panel
type_into 138 1011       # Your Flag
type_into 115 2.5        # Your Delay
choose 161 2             # Your Affinity: White
choose 184 3             # ItemTypeSet: ScrollOfRegen
snap s5_values
at 700 600

drag "$ex" "$ey" "$ex" $(( ey + 60 )); snap s5b_entry_dragged   # the spawn entry takes delay, affinity and drop
read -r tx ty <<<"$(placed 340 470)"
read -r trapx trapy <<<"$(world_at 340 470)"
trapx=$(( trapx + 64 ))
drag "$tx" "$ty" $(cell_px "$trapx" "$trapy")  # the trap takes the flags and the phase
key Shift_L                                # DeleteMode (Overlap still off)
read -r dx dy <<<"$(placed 650 560)"
hold "$dx" "$dy"                             # deletes the tile there
snap s6_done
key F6
sleep 1
alive "after F6"

dump 2 >"$work/level2_after.txt" || fail "the saved level 2 does not load: $(cat "$work/level2_after.txt")"
count() { grep -c "^$1 [^ ]" "$2"; }  # spawn entries are indented
for g in TILES PROPS OBSTACLES TRAPS TRIGGEROBJ; do
  echo "$g: $(count "$g" "$work/level2_before.txt") -> $(count "$g" "$work/level2_after.txt")"
done
want_more() {  # group, how many more
  local b a
  b=$(count "$1" "$work/level2_before.txt") a=$(count "$1" "$work/level2_after.txt")
  [ "$a" -eq $(( b + $2 )) ] || fail "level 2 has $a $1 objects, not $b + $2: $(grep "^$1" "$work/level2_after.txt" | tail -3)"
}
want_more TILES 1; want_more PROPS 1; want_more OBSTACLES 1; want_more TRAPS 1; want_more TRIGGEROBJ 1
# Every object of the old file is still there (the editor drew and saved them
# all). Layers aside: props that sort by their y take a new layer every frame.
unlayered() { grep -v '^PLAYERPOS' "$1" | sed 's/ layer [0-9-]*$//'; }
unlayered "$work/level2_after.txt" >"$work/after_unlayered.txt"
# Spawn entries too, those of the kinds the editor draws no picture for as well.
missing=$(unlayered "$work/level2_before.txt" | grep -vxFf "$work/after_unlayered.txt" | grep -v '^TILES' | head -3)
[ -z "$missing" ] || fail "objects lost in the save: $missing"
# The trap placed is a spike trap, whose mask the game keeps for itself (the
# loader reads it only for the other kinds): the flags are checked in the file.
grep -q '<SpecialFlags>11</SpecialFlags>' data/map/level2.xml || fail "no trap saved with the flags 1011 (mask 11)"
grep -q '^TRIGGEROBJ  entry .* delay 2.500 affinity 2 item 3$' "$work/level2_after.txt" ||
  fail "no spawn entry with delay 2.5, affinity White and drop ScrollOfRegen"
# The new objects where they were put: "GROUP x y" of each line that the
# shipped level does not have.
unlayered "$work/level2_before.txt" >"$work/before_unlayered.txt"
unlayered "$work/level2_after.txt" | grep -vxFf "$work/before_unlayered.txt" |
  awk '$2 != "entry" { printf "%s %d %d\n", $1, $2, $3 }' >"$work/new.txt"
cat "$work/new.txt"
expect_new() {  # group, back-buffer x y where it was put or dragged to, what follows the position
  local wx wy
  read -r wx wy <<<"$(world_at "$2" "$3")"
  grep -qx "$1 $wx $wy" "$work/new.txt" || fail "no new $1 object at ($wx, $wy)"
  grep -q "^$1 $wx.000 $wy.000 $4" "$work/level2_after.txt" || fail "the $1 object at ($wx, $wy) is not \"$4\""
}
# Catalogue entry 0 (the wall block) at the panel's scale 1, tile 0, trap 0
# (spikes) with the delay as its phase.
expect_new PROPS 360 560 'tex 1 frame 64x64 #27 scale 1.000 '
expect_new OBSTACLES 420 280 'tex 1 frame 64x64 #27 box 128.000x128.000 '
expect_new TILES 600 560 'tex '
grep -qx "TRAPS $trapx $trapy" "$work/new.txt" || fail "the trap was not dragged to ($trapx, $trapy)"
grep -q "^TRAPS $trapx.000 $trapy.000 kind 1 phase 2.500 mask 0\$" "$work/level2_after.txt" ||
  fail "the dragged trap did not take the phase 2.5"
grep -qx "TRIGGEROBJ $(( camx - 200 )) $camy" "$work/new.txt" || fail "no trigger object from ($(( camx - 200 )), $camy)"
grep -q "^TRIGGEROBJ $(( camx - 200 )).000 $camy.000 to $(( camx + 200 )).000 $camy.000 spawn $camx.000 $(( camy + 200 )).000\$" \
  "$work/level2_after.txt" || fail "the trigger object is not the one CreateTrigger made around the camera"
grep -q "^PLAYERPOS $startx.000 $starty.000\$" "$work/level2_after.txt" ||
  fail "the player start was not dragged to ($startx, $starty): $(grep '^PLAYERPOS' "$work/level2_after.txt")"

# F7: level 99 first holds what level 2 now holds, then level 2 comes back.
rm -f data/map/level99.xml
key F7
sleep 1
dump 99 >"$work/level99.txt" || fail "F7 wrote no readable level 99"
cmp -s "$work/level99.txt" "$work/level2_after.txt" || fail "level 99 after F7 differs from the saved level 2"
# Back to EditorFile: the backup again, the editor's own file still unwritten.
rm -f data/map/level99.xml
panel_top; choose 99 0
sleep 1
[ -f data/map/level99.xml ] || fail "switching to EditorFile wrote no level 99 first"
alive "after switching back"

close_game "$window" "closing the editor"
grep -E 'AddressSanitizer|runtime error|LeakSanitizer' "$work/game.log" && fail "a sanitizer report"
(find . -type f | sort) >"$work/after.txt"
extra=$(comm -13 "$work/before.txt" "$work/after.txt" | grep -v '^./data/map/level99.xml$')
[ -z "$extra" ] || fail "files appeared beside the levels: $extra"

# The real game hosts a game on the saved Level_2 (the lobby's first level),
# then on the shipped one with the same start. Where the editor put a prop,
# an obstacle and a trap, the first picture must differ clearly from the
# second. The game draws its own cursor: the probe above must see none. The
# game is started up to its first splash: one still loading shows a black
# screen, which the menu's stillness wait would take for a settled menu.
host_shot() {  # picture name
  start_game
  window=$(xdotool search --name '^Tessarandel$' | head -1)
  point_in
  [ "$(cursor_pixels)" -eq 0 ] || fail "the cursor probe sees a cursor over the game, which hides it"
  host_alone
  xdotool mousemove 1260 1000; sleep 0.1; xdotool mousemove 1270 1010; sleep 0.5
  snap "$1"
  alive "in the game on $1"
  close_game "$window" "closing the game on $1" 10
  ! grep -E 'AddressSanitizer|runtime error' "$work/game.log" || fail "a sanitizer report in the game on $1"
}
alive() { kill -0 "$game_pid" 2>/dev/null || fail "the program ended: $1"; }
host_shot game_saved
perl -0pe "s|(<PLAYERPOS>\\s*<PositionX>)[^<]*(</PositionX>\\s*<PositionY>)[^<]*|\${1}$startx\${2}$starty|" \
  "$work/level2_shipped.xml" >data/map/level2.xml
dump 2 | grep -qx "PLAYERPOS $startx.000 $starty.000" || fail "no reference level with the new start"
host_shot game_shipped
# The host's hero, and the camera with it, stand at the start + (-50, 50);
# the game draws at zoom 0.7 as the editor does.
on_game_screen() {  # world x y -> screen x y
  awk -v wx="$1" -v wy="$2" -v cx=$(( startx - 50 )) -v cy=$(( starty + 50 )) 'BEGIN {
    printf "%d %d\n", (512 + (wx - cx) * 0.7) * 5 / 4, 32 + (384 - (wy - cy) * 0.7) * 5 / 4 }'
}
# A pixel has clearly changed when a channel moved by an eighth: the grey wall
# block on brown earth is within a quarter of it in every channel. A new ground
# tile changes under a fifth of its pixels so; what the editor left, none.
changed_at() {  # world x y: the share of clearly changed pixels around it
  local x y
  read -r x y <<<"$(on_game_screen "$1" "$2")"
  convert "$work/game_saved.png" "$work/game_shipped.png" -crop "50x50+$(( x - 25 ))+$(( y - 25 ))" +repage \
    -compose difference -composite -separate -threshold 12% -evaluate-sequence max -format '%[fx:mean]' info:
}
while read -r group wx wy; do
  got=$(changed_at "$wx" "$wy")
  echo "in the game: $group ($wx, $wy) changed $got"
  case $group in
    PROPS|OBSTACLES|TRAPS) awk -v c="$got" 'BEGIN { exit !(c > 0.3) }' || fail "the game does not show the $group object at ($wx, $wy) by the start" ;;
  esac
done <"$work/new.txt"
echo "PASS: panel and texts; Level_2 chosen, six kinds placed, three dragged, one deleted, F6 read back by the loader; F7 and the switch back write level 99 first; no other file; close with 0; the game hosted on the saved level shows them by the start"
