#!/usr/bin/env bash
# The real game under Xvfb, as a new player meets the customisation view:
# host a room, open Customize, and for each class hover every skill row: the
# preview leaves its basic-attack loop for the skill's demonstration, the
# tooltip stands at the hovered row, and where a talent level changes the
# staging (Hook, Rush, Rapid, Flames, Shield) raising it with plus and
# Accept changes the picture. The demonstrations print their practice
# enemies that still had health when the preview reset.
set -uo pipefail

here="$(dirname "$0")"
source "$here/lib.sh"
source "$here/menu_checks.sh"
screen_require xdotool import convert python3
grep -q 'ENEMY DEAD BUT HAS HEALTH' "$GAME" || { echo "SKIP: $GAME has no skill preview yet"; exit 77; }
screen_setup preview keep

# Virtual-screen points (vx, vy), the pointer (vmove) and clicks (vclick):
# menu_checks.sh.
type_slow() { local i; for ((i = 0; i < ${#1}; i++)); do press "${1:i:1}"; done; }

# The preview world (world x -500..50, y 20..380 at zoom 0.75), small and grey.
pshot() {
  import -window root "$work/$1.full.png" 2>/dev/null || fail "no screenshot $1"
  convert "$work/$1.full.png" -crop "$(( $(vx 37) - $(vx -375) ))x$(( $(vy 15) - $(vy 285) ))+$(vx -375)+$(vy 285)" \
    +repage -resize 128x84! -colorspace Gray "$work/$1.png"
}
more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# The mean height (screen pixels) of what changed clearly between two full
# pictures right of virtual x 140, where the rows and their tooltip stand:
# the changed pixels averaged along each row pair, then weighed by height.
changed_height() {
  local x0; x0=$(vx 140)
  convert "$work/$1.full.png" "$work/$2.full.png" -compose difference -composite \
    -crop "$((1280 - x0))x960+$x0+32" +repage -colorspace Gray -threshold 20% -scale 1x480! -depth 8 txt:- |
    awk -F'[,:() ]+' '/^[0-9]/ { w += $3; s += $3 * $2 } END { print (w > 0 ? int(32 + 2 * s / w + 1) : -1) }'
}

cast_offset=(0.8 0.2 0.8 0.8 0.8 0.8 0.2 1.0 0.9 0.8 0.8 1.4 0.3 0.8 0.5 0.2)
PARK_X=-450 PARK_Y=-300   # away from every widget of the view

# hover CLASS ROW NAME: the row hovered at its icon (which shows the tooltip)
# until past its cast, then a picture.
hover() {
  local skill=$(( $1 * 4 + $2 ))
  vmove 274 $(( 235 - 61 * $2 ))
  sleep "$(awk -v o="${cast_offset[$skill]}" 'BEGIN { print o + 0.8 }')"
  pshot "$3"
}
# early CLASS ROW NAME: a picture once the demonstration is staged and its
# enemies have grown in, before its cast: the scene then stands still.
early() {
  local skill=$(( $1 * 4 + $2 ))
  vmove $PARK_X $PARK_Y
  xdotool mousemove "$(vx 274)" "$(vy $(( 235 - 61 * $2 )))"
  sleep "$(awk -v o="${cast_offset[$skill]}" 'BEGIN { d = o - 0.2; print (d > 0.6 ? 0.6 : d) }')"
  pshot "$3"
}
# raise CLASS ROW: plus on the row's talent (the view is open).
raise() { vclick 334 $(( 237 - 61 * $2 )); }
accept_and_reopen() { vclick -100 -70; sleep 0.6; vclick 320 -168; sleep 0.8; vmove $PARK_X $PARK_Y; }

start_game
sleep 7
point_in
vclick -200 175            # Play
sleep 1.5
vclick -150 -250           # Host
type_slow den; press Return; sleep 0.3
type_slow ann; press Return; sleep 1
vclick 320 -168            # Customize
sleep 1

for class in 0 1 2 3; do
  [ "$class" -gt 0 ] && vclick 88 100     # the right class arrow
  vmove $PARK_X $PARK_Y
  sleep 1.2                              # the class's hero stands in its basic-attack loop
  pshot "rest$class"
  for row in 0 1 2 3; do
    early $class $row "c${class}r${row}l1e"
    hover $class $row "c${class}r${row}l1"
    d=$(differ "rest$class" "c${class}r${row}l1")
    more_than "$d" 0.004 || fail "class $class row $row: the preview still shows the basic-attack loop ($d)"
    echo "ok: class $class row $row demonstrated ($d)"
    # The tooltip and the lit row stand at the hovered row.
    y=$(changed_height "rest$class" "c${class}r${row}l1")
    want=$(vy $(( 235 - 61 * row )))
    [ "$y" -ge 0 ] && [ $(( y > want ? y - want : want - y )) -le 70 ] ||
      fail "class $class row $row: the change right of the preview centres at y $y, the row at $want"
    echo "ok: class $class row $row tooltip at y $y (row $want)"
  done
done
for a in 0 1 2 3; do
  for b in 0 1 2 3; do
    [ $a -lt $b ] || continue
    d=$(differ "rest$a" "rest$b")
    more_than "$d" 0.003 || fail "classes $a and $b show the same hero ($d)"
  done
done
echo "ok: each class shows its own hero"

# level_differs CLASS ROW LEVEL: the row's staging at LEVEL against the one
# at level 1, beyond what two pictures of one staging differ by. A loaded
# machine takes a picture late now and then, which makes the two pictures of
# one staging differ more (the Mage's Shield and the Knight's Rush stage a
# moving scene: beside other tests two of three Rush pairs came too late): up to
# five tries of the pair.
TRIES=5
level_differs() {
  local name="c$1r$2l$3e" noise d try
  for try in $(seq $TRIES); do
    early "$1" "$2" "$name"
    early "$1" "$2" "${name}2"
    noise=$(differ "$name" "${name}2")
    d=$(differ "c$1r$2l1e" "$name")
    echo "class $1 row $2: level $3 differs from level 1 by $d (one staging twice: $noise)"
    more_than "$d" 0.004 && more_than "$d" "$(awk -v n="$noise" 'BEGIN { print 2 * n }')" && return 0
  done
  fail "class $1 row $2: level $3 stages as level 1 ($d, noise $noise)"
}

# rapid_targets: Rapid's level-3 staging against its level-1 pictures (the
# staged one and the one past its cast), by the red share of the boxes around
# the two targets that only level 3 stages. Up to five tries, as above.
RED='r > 0.6 && g < 0.35 && b < 0.4'
rapid_targets() {
  local try point x y l1 l1c l3 least most
  for try in $(seq $TRIES); do
    early 2 3 c2r3l3e
    least=1 most=0
    for point in -160,230 -80,75; do
      x=$(( ${point%,*} * 3 / 4 )) y=$(( (${point#*,} + 12) * 3 / 4 ))
      l1=$(share c2r3l1e.full "$x" "$y" 48 48 "$RED")
      l1c=$(share c2r3l1.full "$x" "$y" 48 48 "$RED")
      l3=$(share c2r3l3e.full "$x" "$y" 48 48 "$RED")
      echo "class 2 row 3: red share at world ($point): level 1 $l1 (after the cast $l1c), level 3 $l3"
      least=$(awk -v a="$least" -v b="$l3" 'BEGIN { print (b < a ? b : a) }')
      most=$(awk -v a="$most" -v b="$l1" -v c="$l1c" 'BEGIN { m = a; if (b > m) m = b; if (c > m) m = c; print m }')
    done
    more_than "$least" 0.2 && more_than 0.05 "$most" && return 0
  done
  fail "class 2 row 3: level 3 stages no targets where level 1 has none (level 3 at least $least, level 1 at most $most)"
}

# Back to the Knight (the view keeps the class it was left at).
vclick -450 100; vclick -450 100; vclick -450 100
vmove $PARK_X $PARK_Y
raise 0 0; accept_and_reopen; level_differs 0 0 2          # Hook 2
raise 0 0; accept_and_reopen; level_differs 0 0 3          # Hook 3
raise 0 2; raise 0 2; accept_and_reopen; level_differs 0 2 3   # Rush 3
vclick 88 100; vclick 88 100; vmove $PARK_X $PARK_Y
# Rapid at level 3 stages two more practice targets, above and below the one
# its shots aim at. The Gunner's stream of shots and the hit target's flashes
# make whole pictures of one staging differ as much as the two levels do, but
# neither is red: the added targets' red rings fill the boxes at their world
# points (the rings' middle 12 units above a target's place; the preview's
# world at zoom 0.75), where level 1 shows no red at all.
raise 2 3; raise 2 3; accept_and_reopen
rapid_targets
vclick 88 100; vmove $PARK_X $PARK_Y
raise 3 1; raise 3 1; raise 3 2; raise 3 2; accept_and_reopen
level_differs 3 1 3                                        # Flames 3
level_differs 3 2 3                                        # Shield 3

grep -q "ENEMY DEAD BUT HAS HEALTH:" "$work/game.log" || fail "no preview enemy reported its health"
echo "ok: the preview's resets report their enemies"

vclick 100 -70             # Cancel the view
sleep 0.5
close_game "$(xdotool search --name '^Tessarandel$' | head -1)" "closing the lobby" 10
echo "PASS: the customisation view's preview demonstrates every skill, its tooltips and its levels"
