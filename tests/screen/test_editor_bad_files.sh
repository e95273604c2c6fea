#!/usr/bin/env bash
# The real level editor on broken files, in a scratch copy of the run folder.
# First its own level file and the object catalogue with bad entries among
# good ones: each bad one gets its line, the good ones load, the editor runs
# on; Ctrl+5 does not replace the catalogue it could not read whole; a save
# that cannot be written says so and keeps the old file; F6 then writes only
# what was valid. Then both files cut off mid-way: a line for the catalogue,
# an empty level, the editor runs on. The game's levels stay byte for byte,
# every run ends with 0 and without a sanitizer report.
set -uo pipefail

source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/editor_lib.sh"
screen_require xdotool
editor_require
screen_setup editor-bad
editor_run_folder
catalogue=data/levels/LevelEditor.xml
level=data/map/levelEditor.xml
entries=$(grep -c '<OBJPROPERTIES>' "$catalogue")

# Three good objects, four bad ones.
cat >"$level" <<'XML'
<TILES><PositionX>64</PositionX><PositionY>0</PositionY><TextureID>1</TextureID><FrameWidth>64</FrameWidth><FrameHeight>64</FrameHeight><FrameNum>3</FrameNum><Scale>1</Scale><Rotation>0</Rotation><ZOrder>1</ZOrder></TILES>
<TILES><PositionX>128</PositionX><PositionY>0</PositionY><TextureID>1</TextureID></TILES>
<TILES><PositionX>abc</PositionX><PositionY>0</PositionY><TextureID>1</TextureID><FrameWidth>64</FrameWidth><FrameHeight>64</FrameHeight><FrameNum>3</FrameNum><Scale>1</Scale><Rotation>0</Rotation><ZOrder>1</ZOrder></TILES>
<OBSTACLES><PositionX>-200</PositionX><PositionY>100</PositionY><TextureID>4</TextureID><FrameWidth>128</FrameWidth><FrameHeight>128</FrameHeight><FrameNum>23</FrameNum><AABBWidth>96</AABBWidth><AABBHeight>96</AABBHeight><OffsetX>96</OffsetX><OffsetY>96</OffsetY><Scale>1</Scale><ZOrder>1</ZOrder></OBSTACLES>
<OBSTACLES><PositionX>-300</PositionX><PositionY>100</PositionY><TextureID>4</TextureID><FrameWidth>99999999</FrameWidth><FrameHeight>128</FrameHeight><FrameNum>23</FrameNum><AABBWidth>96</AABBWidth><AABBHeight>96</AABBHeight><OffsetX>96</OffsetX><OffsetY>96</OffsetY><Scale>1</Scale><ZOrder>1</ZOrder></OBSTACLES>
<TRIGGEROBJ><a>0</a><b>0</b><c>10</c><d>0</d><e>5</e><f>5</f><g>1</g></TRIGGEROBJ>
<PLAYERPOS><PositionX>100</PositionX><PositionY>50</PositionY></PLAYERPOS>
XML
# The shipped entries, then one of three values and one with a word in it.
cat >>"$catalogue" <<'XML'
<OBJPROPERTIES><Collidable>1</Collidable><TextureID>4</TextureID><FrameWidth>128</FrameWidth></OBJPROPERTIES>
<OBJPROPERTIES><Collidable>1</Collidable><TextureID>four</TextureID><FrameWidth>128</FrameWidth><FrameHeight>128</FrameHeight><FrameNum>23</FrameNum><AABBWidth>96</AABBWidth><AABBHeight>96</AABBHeight><OffsetX>0</OffsetX><OffsetY>0</OffsetY><Scale>1</Scale></OBJPROPERTIES>
XML
cp "$catalogue" "$work/catalogue.xml"
cp "$level" "$work/level0.xml"
md5sum data/map/level[0-9]*.xml >"$work/levels.md5"
(find . -type f | sort) >"$work/before.txt"

# The log must get LINE within a few seconds.
said() {
  for _ in $(seq 50); do grep -qF -- "$1" "$work/game.log" && return 0; sleep 0.1; done
  fail "no line \"$1\""
}
# The editor up for two seconds, the mouse in the middle of its picture.
start_and_wait() {
  start_editor
  sleep 2
  xdotool mousemove "$(sx 700)" "$(sy 600)"; sleep 0.3
  alive "two seconds after it started"
}
ctrl5() { xdotool keydown Control_L; sleep 0.2; key 5; sleep 0.2; xdotool keyup Control_L; sleep 0.5; }
sanitizers_quiet() {
  ! grep -E 'AddressSanitizer|runtime error|LeakSanitizer' "$work/game.log" || fail "a sanitizer report ($1)"
}

start_and_wait
said 'Level file: TILES object with 3 values skipped'
said 'Level file: TILES object skipped, value 1 "abc" is not usable'
said 'Level file: OBSTACLES object skipped, value 4 "99999999" is not usable'
said 'Level file: TRIGGEROBJ object with 7 values skipped'
said "Object catalogue: entry $(( entries + 1 )) skipped"
said "Object catalogue: entry $(( entries + 2 )) skipped"
ctrl5
said 'Object catalogue not written'
cmp -s "$catalogue" "$work/catalogue.xml" || fail "Ctrl+5 replaced a catalogue it could not read whole"

# A save that cannot be written: the temporary file's place is taken.
mkdir "$level.saving"
key F6
said 'Level 0 was not saved'
cmp -s "$level" "$work/level0.xml" || fail "a failed save changed the level file"
rmdir "$level.saving"
key F6
sleep 1
alive "after F6"
dump 0 >"$work/saved.txt" || fail "the saved level does not load"
cat "$work/saved.txt"
[ "$(grep -c '^TILES ' "$work/saved.txt")" -eq 1 ] || fail "the saved level does not hold just the good tile"
[ "$(grep -c '^OBSTACLES ' "$work/saved.txt")" -eq 1 ] || fail "the saved level does not hold just the good obstacle"
grep -q '^TILES 64.000 0.000 ' "$work/saved.txt" || fail "the good tile moved"
grep -q '^OBSTACLES -200.000 100.000 ' "$work/saved.txt" || fail "the good obstacle moved"
grep -q '^TRIGGEROBJ' "$work/saved.txt" && fail "the bad trigger object was saved"
grep -q '^PLAYERPOS 100.000 50.000$' "$work/saved.txt" || fail "the player start was not kept"
close_game "$window" "closing the editor on bad entries"
sanitizers_quiet "bad entries"

# Both files cut off in the middle.
head -c 300 "$work/catalogue.xml" >"$catalogue"
head -c 200 "$work/level0.xml" >"$level"
cp "$catalogue" "$work/catalogue_cut.xml"
start_and_wait
said "Object catalogue ./$catalogue could not be read"
ctrl5
said 'Object catalogue not written'
cmp -s "$catalogue" "$work/catalogue_cut.xml" || fail "Ctrl+5 replaced the cut-off catalogue"
key F6
sleep 1
dump 0 >"$work/saved_cut.txt" || fail "the level saved after a cut-off one does not load"
[ "$(grep -vc '^PLAYERPOS' "$work/saved_cut.txt")" -eq 0 ] || fail "objects came out of a cut-off level file"
alive "on cut-off files"
close_game "$window" "closing the editor on cut-off files"
sanitizers_quiet "cut-off files"

md5sum -c --quiet "$work/levels.md5" 2>&1 | grep -v levelEditor.xml | grep . && fail "a game level changed"
(find . -type f | sort) >"$work/after.txt"
extra=$(comm -13 "$work/before.txt" "$work/after.txt" | grep -v '^./data/map/level99.xml$')
[ -z "$extra" ] || fail "files appeared: $extra"
echo "PASS: bad entries and cut-off files give their lines and load what is valid; the catalogue is kept; a failed save keeps the old file; the game's levels unchanged"
