#!/bin/bash
# The drawing of a real window under Xvfb: world sprites (a sheet frame, a red
# outline), the post pass, an interface sprite and a colour mark-up text,
# checked by the colours of their regions in a screenshot.
set -u
BIN=${TS_BIN_DIR:-build/dev/bin}
SRC=${TS_SOURCE_DIR:-$(pwd)}
for tool in Xvfb xdotool import convert; do
    command -v $tool >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
[ -x "$BIN/drawdemo" ] || { echo "skipped: drawdemo is not built"; exit 77; }
BIN=$(cd "$BIN" && pwd)

WORK=$(mktemp -d /tmp/ts_draw.XXXXXX)
XPID=""; DPID=""
cleanup() {
    [ -n "$DPID" ] && kill "$DPID" 2>/dev/null
    [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Sheets with known colours: 0 is 128 x 40 (blue frame 0, red frame 1) and is
# padded to 128 x 64; 1 is green; 2 white. The effects are the game's own.
mkdir -p "$WORK/data/textures" "$WORK/data/shaders"
cp "$SRC"/data/shaders/*.fx "$SRC"/data/shaders/shaders.txt "$WORK/data/shaders/"
T="$WORK/data/textures"
convert -size 64x40 xc:'#0000FF' -size 64x40 xc:'#FF0000' +append PNG32:"$T/sheet0.png"
convert -size 64x64 xc:'#00FF00' PNG32:"$T/sheet1.png"
convert -size 32x32 xc:'#FFFFFF' PNG32:"$T/sheet2.png"
for name in noise fire_base fire_distortion fire_opacity; do
    convert -size 64x64 gradient:'#000000-#FFFFFF' PNG32:"$T/$name.png"
done
printf 'sheet0.png sheet1.png\nsheet2.png\n' > "$T/textures.txt"
printf 'noise.png fire_base.png fire_distortion.png fire_opacity.png\n' > "$T/shaderTexture.txt"

DISP=":$((300 + $$ % 600))"
Xvfb "$DISP" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XPID=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${DISP#:}" ] && break; sleep 0.1; done
export DISPLAY=$DISP LIBGL_ALWAYS_SOFTWARE=1

(cd "$WORK" && exec "$BIN/drawdemo" 60) > "$WORK/demo.log" 2>&1 &
DPID=$!
for _ in $(seq 200); do grep -q ready "$WORK/demo.log" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$WORK/demo.log" || { echo "FAIL: drawdemo did not start"; cat "$WORK/demo.log"; exit 1; }
WID=$(xdotool search --name '^drawdemo$' | head -1)
[ -n "$WID" ] || { echo "FAIL: no drawdemo window"; exit 1; }
import -window "$WID" "$WORK/shot.png" || { echo "FAIL: no screenshot"; exit 1; }

fails=0
# Colour of one back-buffer pixel as RRGGBB.
px() { convert "$WORK/shot.png" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1 | tr -d '#'; }
# Share of pixels of a region (WxH+X+Y) within 25% of a colour.
share() { convert "$WORK/shot.png" -crop "$1" +repage -fuzz 25% -fill white -opaque "$2" \
          -fill black +opaque white -format '%[fx:mean]' info:; }
expect_px() {  # x y colour what
    local got; got=$(px "$1" "$2")
    if [ "$got" != "$3" ]; then echo "FAIL: $4 at ($1,$2) is #$got, not #$3"; fails=$((fails + 1)); else echo "ok: $4"; fi
}
expect_share() {  # region colour min max what
    local got; got=$(share "$1" "$2")
    if awk -v g="$got" -v lo="$3" -v hi="$4" 'BEGIN { exit !(g >= lo && g <= hi) }'; then echo "ok: $5 ($got)"
    else echo "FAIL: $5: share of $2 in $1 is $got"; fails=$((fails + 1)); fi
}

expect_px 212 284 FF0000 "frame 1 of the padded sheet, through the camera"
expect_px 512 284 00FF00 "outlined sprite"
expect_px 446 284 FF0000 "its red outline, 4 units wide"
expect_px 812 284 0000FF "tinted interface sprite after the post pass"
expect_px 512 700 000000 "background"
# Amber (red well above blue) marks the run; white text is grey, not amber.
amber() { convert "$WORK/shot.png" -crop "$1" +repage -fx 'r > 0.45 && r - b > 0.35 ? 1 : 0' -format '%[fx:mean]' info:; }
expect_amber() {  # region min max what
    local got; got=$(amber "$1")
    if awk -v g="$got" -v lo="$2" -v hi="$3" 'BEGIN { exit !(g >= lo && g <= hi) }'; then echo "ok: $4 ($got)"
    else echo "FAIL: $4: amber share in $1 is $got"; fails=$((fails + 1)); fi
}
expect_amber 84x14+147+536 0.05 1 "the mark-up run in its colour, from column 5"
expect_share 34x14+112+536 '#FFFFFF' 0.05 1 "the plain text before the run"
expect_amber 34x14+112+536 0 0 "no run colour in the plain text before it"
expect_share 140x14+232+536 '#FFFFFF' 0.05 1 "the plain text after the run, from column 17"
expect_amber 140x14+232+536 0 0 "no run colour after it"
expect_share 1024x768+0+0 '#000000' 0 0.97 "not a black frame"
[ -n "${TS_KEEP_SHOT:-}" ] && cp "$WORK/shot.png" "$TS_KEEP_SHOT"
if [ $fails -ne 0 ]; then cp "$WORK/shot.png" /tmp/ts_draw_fail.png; echo "screenshot kept in /tmp/ts_draw_fail.png"; exit 1; fi
exit 0
