# Checks of the in-game menu's pages and of the aim markers on screenshots of
# a running game, shared by the screen and LAN tests. Needs: work or LAN_LOGS (a folder),
# fail MESSAGE, press KEY, and the game's window under the pointer.
#
#   source menu_checks.sh
#   check_menu_pages         Escape, each page 1-5 by its buttons, back to the game
#   hero_at PICTURE SLOT     sets hx hy: the hero of SLOT, found by its name label
#   check_aim_markers CLASS SLOT
#                            each armed skill's marker of the class, from slot SLOT's hero

MENU_CHECKS_DIR="$(dirname "${BASH_SOURCE[0]}")"
# The 1024 x 768 picture letterboxed onto the 1280 x 1024 screen (from y 32).
# A virtual-screen point (origin at the centre, y up) and box on the screen.
vx() { echo $(( 640 + $1 * 5 / 4 )); }
vy() { echo $(( 512 - $1 * 5 / 4 )); }
vbox() {
  local w=$(( $3 * 5 / 4 )) h=$(( $4 * 5 / 4 ))
  echo "${w}x${h}+$(( $(vx "$1") - w / 2 ))+$(( $(vy "$2") - h / 2 ))"
}
# A key for the game, held KEY_HOLD seconds (1 unless set): a key let go
# within one frame is never seen, and a held one still triggers once.
key() { xdotool keydown "$1"; sleep "${KEY_HOLD:-1}"; xdotool keyup "$1"; sleep 0.3; }
vmove() { xdotool mousemove "$(vx "$1")" "$(vy "$2")"; sleep 0.3; }
vclick() { vmove "$1" "$2"; xdotool mousedown 1; sleep 0.25; xdotool mouseup 1; sleep 0.4; }
# The levels animate things near the spawn places (the traps by the practice
# targets): what changes between two calm pictures by itself is taken from
# the calm picture into every armed one, so that a marker's reach counts only
# what arming changed. Spikes rise once in 3.6 s, more seldom than two
# pictures 0.6 s apart catch: with CALM_SPAN set, more calm pictures follow
# until that many seconds have passed, and what any of them changes from the
# one before is left out too, and more widely (from the one before: the
# world's tint drifts for seconds after a cast, too little between two
# pictures to count).
snap() {
  import -window root "$work/$1.png" 2>/dev/null || fail "no screenshot $1"
  case $1 in
    calm)
      local until=$(( SECONDS + ${CALM_SPAN:-0} ))
      sleep 0.6; import -window root "$work/calm2.png" 2>/dev/null || fail "no screenshot calm2"
      convert "$work/calm.png" "$work/calm2.png" -compose difference -composite -colorspace Gray \
        -threshold 10% "$work/by_itself.png"
      while (( SECONDS < until )); do
        mv "$work/calm2.png" "$work/calm_prev.png"
        sleep 0.6; import -window root "$work/calm2.png" 2>/dev/null || fail "no screenshot calm2"
        convert "$work/calm_prev.png" "$work/calm2.png" -compose difference -composite -colorspace Gray \
          -threshold 10% "$work/by_itself.png" -compose lighten -composite "$work/by_itself.png"
      done
      # The spikes' tips stand a few pixels apart from one frame to the next.
      convert "$work/by_itself.png" -morphology Dilate "Disk:$(( ${CALM_SPAN:-0} > 0 ? 12 : 6 ))" \
        "$work/by_itself.png" ;;
    arm_*)
      convert "$work/$1.png" "$work/calm.png" "$work/by_itself.png" -composite "$work/$1.png" ;;
  esac
}
# share FILE BOX FX: the share of the box's pixels for which FX holds.
share() { convert "$work/$1.png" -crop "$(vbox $2 $3 $4 $5)" +repage -fx "$6 ? 1 : 0" -format '%[fx:mean]' info:; }
# Button labels are white, their faces navy; the menu's texts light grey.
WHITE='r > 0.8 && g > 0.8 && b > 0.8'
NAVY='b > r + 0.05 && b < 0.45'
LIGHT='r > 0.55 && abs(r - b) < 0.1'
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
expect_share() {  # what file vx vy vw vh fx min max
  local got; got=$(share "$2" "$3" "$4" "$5" "$6" "$7")
  at_least "$got" "$8" && below "$got" "$9" || fail "$1: share $got outside [$8, $9)"
  echo "ok: $1 ($got)"
}
# Away from every button, so that no hover changes a picture. Slow games
# (several sanitizer builds on one display) need MENU_SETTLE seconds more
# before a picture shows where the pointer went.
PARK_X=300 PARK_Y=300
settle() { sleep "${MENU_SETTLE:-0}"; }

# on_main_page FILE: the picture shows the main page: labels on the top and
# fourth buttons, which every other page covers with its panel and the
# closed menu does not draw, and nothing between the buttons, where other
# pages draw their own texts and pictures.
on_main_page() {
  local y
  at_least "$(share "$1" 0 192 200 50 "$WHITE")" 0.004 && at_least "$(share "$1" 0 -63 200 50 "$WHITE")" 0.004 ||
    return 1
  for y in 150 65 -20; do below "$(share "$1" 0 $y 200 14 "$WHITE")" 0.002 || return 1; done
}
# look NAME: the picture NAME once the pointer has gone to its parking spot
# and the game has drawn it there.
look() { vmove $PARK_X $PARK_Y; settle; snap "$1"; }
# to_main_page NAME: Escape until the main page shows (from the game or from
# another page). A slow game gets a second look before another Escape, which
# would close the main page again.
to_main_page() {
  local try
  for try in 1 2 3 4; do
    key Escape; sleep 0.6; look "$1"
    on_main_page "$1" && return 0
    sleep 2; look "$1"
    on_main_page "$1" && return 0
    echo "no main page after Escape (try $try)"
  done
  fail "Escape never showed the menu's main page"
}
# open_page NAME Y: the main button at height Y opens its page; a click the
# game did not take (the main page still shows) is made again. A page is
# looked at once more when it has shown: a slow game's first picture of it
# may lack what its next frame adds.
open_page() {
  local try
  for try in 1 2 3; do
    vclick 0 "$2"; look "$1"
    on_main_page "$1" || { sleep 1; look "$1"; return 0; }
    sleep 2; look "$1"
    on_main_page "$1" || { sleep 1; look "$1"; return 0; }
    echo "the button at y $2 did not leave the main page (try $try)"
  done
  fail "the main button at y $2 never opened its page"
}

check_menu_pages() {
  local work=${work:-$LAN_LOGS}
  local y
  to_main_page page1
  for y in 192 107 22 -63 -148; do
    expect_share "main button at y $y shows its label" page1 0 $y 200 50 "$WHITE" 0.004 1
  done
  for y in 150 65 -20 -105; do
    expect_share "nothing between the main buttons at y $y" page1 0 $y 200 14 "$WHITE" 0 0.002
  done

  open_page page2 107
  expect_share "the browser's next arrow" page2 150 -150 40 40 "$WHITE" 0.02 1
  expect_share "no previous arrow on the first picture" page2 -150 -150 40 40 "$WHITE" 0 0.005
  expect_share "the browser's OK" page2 0 -150 180 40 "$NAVY" 0.4 1
  # The previous arrow shows only from the second picture on: while it is
  # missing the next arrow's click has not been taken, so it is made again.
  local try
  for try in 1 2 3; do
    vclick 150 -150; look page2b
    at_least "$(share page2b -150 -150 40 40 "$WHITE")" 0.02 && break
    sleep 2; look page2b
    at_least "$(share page2b -150 -150 40 40 "$WHITE")" 0.02 && break
  done
  expect_share "the previous arrow from the second picture on" page2b -150 -150 40 40 "$WHITE" 0.02 1
  to_main_page page1b

  open_page page3 22
  expect_share "the fullscreen box" page3 130 150 38 38 "r > 0.6 || g > 0.6" 0.05 1
  expect_share "the quick-cast box" page3 130 -15 38 38 "r > 0.6 || g > 0.6" 0.05 1
  expect_share "the effects volume between its arrows" page3 135 97 60 24 "$LIGHT" 0.1 1
  expect_share "the music volume between its arrows" page3 135 41 60 24 "$LIGHT" 0.1 1
  # The up arrow is clicked again only while the text has not changed.
  local d
  for try in 1 2 3; do
    vclick 195 95; look page3b
    d=$(volume_change); at_least "$d" 0.01 && break
    sleep 2; look page3b
    d=$(volume_change); at_least "$d" 0.01 && break
  done
  at_least "$d" 0.01 || fail "the effects volume text did not change with its up arrow ($d)"
  echo "ok: the effects volume follows its up arrow ($d)"
  vclick 65 95
  to_main_page page1c

  open_page page4 -63
  expect_share "the sequence's Next over its first picture" page4 0 -150 180 40 "$NAVY" 0.4 1
  to_main_page page1d

  open_page page5 -148
  expect_share "OK on the left" page5 -100 -150 180 40 "$NAVY" 0.4 1
  expect_share "Cancel on the right" page5 100 -150 180 40 "$NAVY" 0.4 1
  local ok cancel
  ok=$(share page5 -100 -150 180 40 "$WHITE"); cancel=$(share page5 100 -150 180 40 "$WHITE")
  below "$ok" "$cancel" || fail "the left button's label ($ok) is not the shorter OK beside Cancel ($cancel)"
  echo "ok: OK left, Cancel right ($ok < $cancel)"
  # Cancel, again while the quit page still shows: on the main page the same
  # spot is the quit button's.
  for try in 1 2 3; do
    vclick 100 -150; look page1e
    on_main_page page1e && break
    sleep 2; look page1e
    on_main_page page1e && break
  done
  on_main_page page1e || fail "Cancel did not lead back to the main page"
  close_menu
}
# volume_change: how much the effects volume's text differs between page3 and page3b.
volume_change() {
  convert "$work/page3.png" "$work/page3b.png" -crop "$(vbox 135 97 60 24)" +repage -compose difference \
    -composite -format '%[fx:mean]' info:
}
# close_menu: Escape from the main page closes the menu, again while the
# main page still shows.
close_menu() {
  local try
  for try in 1 2 3; do
    key Escape; sleep 0.6; look closed
    on_main_page closed || return 0
    sleep 2; look closed
    on_main_page closed || return 0
  done
  fail "Escape never closed the menu"
}

# hero_at PICTURE SLOT: the name label of SLOT's colour above the world (not the
# HUD); the hero stands 37 units x zoom 0.7 above it.
hero_at() {
  local work=${work:-$LAN_LOGS}
  convert "$work/$1.png" -crop 1280x628+0+32 +repage "$work/labels.ppm"
  read -r _ hx hy _ <<<"$(python3 "$MENU_CHECKS_DIR/../lan/labels.py" "$work/labels.ppm" | awk -v s="$2" '$1 == s')"
  [ -n "$hx" ] || fail "no name label of slot $2 on $1"
  # Back from the crop (32 rows down), then 32 pixels up from the label.
  hx=${hx%.*}; hy=${hy%.*}
}

# The picture with nothing armed that the markers are compared with: taken
# again after anything that casts, since a cast moves the bar, which tints
# the world. Arming another key replaces the marker of the one before.
calm_picture() {
  local work=${work:-$LAN_LOGS}
  snap calm; convert "$work/calm.png" "$work/calm.ppm"
}

# check_marker NAME KEY KIND RANGE: with the mouse at mx my and the hero at
# hx hy, KEY arms a skill; what that changes from the calm picture must reach
# as far as KIND and RANGE say (screen pixels: world units x zoom 0.7 x 1.25
# from the hero for arrows, from the shaft's far end to past the head; virtual units x 1.25 across the mouse for
# circles, whose ring fills its frame; for none, nothing beyond 200 pixels;
# for nothing, no change at all above the HUD but the mouse cursor's).
check_marker() {
  local work=${work:-$LAN_LOGS}
  local name=$1 key=$2 kind=$3 range=$4 reach lo hi from_x=$hx from_y=$hy try top bottom
  case $kind in
    arrow) arrow_bounds "$range" ;;
    circle) lo=$(( range * 5 / 8 - 20 )); hi=$(( range * 5 / 8 + 10 )); from_x=$mx; from_y=$my ;;
    none) lo=0; hi=200 ;;
    nothing) lo=0; hi=0; from_x=$mx; from_y=$my ;;
  esac
  marker_band
  [ "$kind" = nothing ] && top=32 bottom=660
  # A slow game gets a second picture before the key is pressed once more
  # (arming an armed key arms it again). Before each new press the calm
  # picture is taken again, unarmed: a spike that rose after it and stays up
  # would otherwise count as the marker on every go.
  for try in 1 2 3 4 5; do
    if (( try % 2 )); then
      (( try > 1 )) && { disarm; xdotool mousemove "$mx" "$my"; sleep 0.6; calm_picture; }
      key "$key"
    fi
    sleep 0.6; snap "arm_$key"
    convert "$work/arm_$key.png" "$work/arm_$key.ppm"
    reach_within "$name" "$kind" "arm_$key" "$from_x" "$from_y" && return 0
  done
  fail "$name ($kind $range): the change reaches $reach pixels, not $lo..$hi"
}
# The caller's lo and hi for an arrow of RANGE: at least the shaft's far end
# (0.875 R + 15 units): on pale ground, such as the desert's sand, the gold
# head differs too little to count.
arrow_bounds() { lo=$(( ($1 * 875 / 1000 + 15) * 875 / 1000 - 15 )); hi=$(( $1 * 875 / 1000 + 50 )); }
# The caller's top and bottom: only the band of rows the markers can reach
# (the mouse stands on the hero's row); texts that come and go elsewhere,
# such as a level's chat lines, are not the marker.
marker_band() {
  top=$(( hy - 220 )) bottom=$(( hy + 220 ))
  (( top < 32 )) && top=32
  (( bottom > 660 )) && bottom=660
}
# reach_within NAME KIND PICTURE X Y: sets reach, how far PICTURE.ppm's
# change from the calm picture reaches from (X, Y) in the caller's band, and
# tells whether it lies within the caller's lo..hi (saying so either way).
reach_within() {
  reach=$(python3 "$MENU_CHECKS_DIR/change_reach.py" "$work/calm.ppm" "$work/$3.ppm" \
          "$4" "$5" "$mx" "$my" "$top" "$bottom")
  if [ "$reach" -ge "$lo" ] && [ "$reach" -le "$hi" ]; then
    echo "ok: $1: $2, the change reaches $reach pixels ($lo..$hi)"
    return 0
  fi
  echo "  $1: the change reaches $reach pixels (try $try)"
  return 1
}

# A right click held on the hero's own spot ends an arming without a walk.
disarm() {
  xdotool mousemove "$hx" "$hy"; sleep 0.3; xdotool mousedown 3; sleep 0.5; xdotool mouseup 3; sleep 1
}

# check_aim_markers CLASS SLOT: every skill of the class (quick cast off, level
# 1 talents) that arms shows its marker; the skills that cast at once on
# their key (Stomp, Protect, Rapid, Flames) are not pressed, since what they
# do changes the picture. CLASS "locked" (the tutorial's start): none of the
# four keys changes anything on the world's part of the picture.
# Ends with nothing armed.
check_aim_markers() {
  local work=${work:-$LAN_LOGS}
  if [ "$1" = locked ]; then
    # No name label shows where the tutorial writes its texts: the mouse
    # stands in the world's middle, and nothing but it may change.
    hx=490 hy=346 mx=640 my=346
    xdotool mousemove $mx $my; sleep 0.6; calm_picture
    for k in q w e r; do check_marker "locked key $k" $k nothing 0; done
    return 0
  fi
  # The Mage's shield takes the shared bar towards WHITE; cast once here, a
  # cast that crosses the middle has the world's tint change for seconds
  # while the orbs' pictures are taken. Its key is back before the orbs'
  # check needs it (eight seconds after the shield's six).
  if [ "$1" = 3 ]; then key e; sleep 7; fi
  snap calm; hero_at calm "$2"
  # The mouse on the side with room for the longest arrow.
  if (( hx > 640 )); then mx=$((hx - 150)); else mx=$((hx + 150)); fi
  my=$hy
  xdotool mousemove $mx $my; sleep 0.6; calm_picture
  case $1 in
    0) check_marker Hook q arrow 450; check_marker Rush e arrow 350 ;;
    1) check_marker "Chain Heal" q none 0; check_marker Reverse w none 0
       check_marker Innoculate e circle 240; check_marker "Heal Blast" r none 0 ;;
    2) check_marker Pierce q arrow 600; check_marker Blast w circle 240; check_marker Jump e arrow 300 ;;
    3) check_marker Vortex q circle 300; check_marker "Chain Nova" r none 0
       disarm; check_shield_orbs 500 ;;
  esac
  disarm
}

# check_shield_orbs RANGE: the Mage's orbs aim only while the shield is up,
# six seconds from its cast: too short on a slow game for a calm picture
# between the cast and the arming. So the armed picture comes soon after
# the cast, and the calm one once Chain Nova, which shows no marker, has
# taken the arming over while the shield still stands (a right click would
# end it with a step that moves the world). A shield that ran out first is
# cast again once its key is back (eight seconds after the shield ends).
check_shield_orbs() {
  local work=${work:-$LAN_LOGS} lo hi reach try top bottom
  arrow_bounds "$1"; marker_band
  for try in 1 2 3; do
    xdotool mousemove $mx $my
    key e                                                       # the shield goes up
    xdotool keydown e; sleep "${KEY_HOLD:-1}"
    import -window root "$work/arm_e.png" 2>/dev/null || fail "no screenshot arm_e"
    xdotool keyup e; sleep 0.3
    key r                                                       # Chain Nova: armed, no marker
    calm_picture
    convert "$work/arm_e.png" "$work/calm.png" "$work/by_itself.png" -composite "$work/arm_e.ppm"
    reach_within "Shield orbs" arrow arm_e "$hx" "$hy" && return 0
    disarm; sleep 15
  done
  fail "Shield orbs (arrow $1): the change reaches $reach pixels, not $lo..$hi"
}

# Into a game as a player gets there, from the game just started
# (start_game): the splash screens pass, the menu settles, then
#   enter_tutorial   the main menu's Tutorial button
#   host_alone       Play, Host (room "den", player "ann"), Start: a game of
#                    the lobby's level, alone, as the Warrior (the Knight)
# and SPACE at the start barrier; returns once the level has come in.
menu_settled() {
  sleep 7
  wait_still 30 || fail "the main menu never settled"
  point_in
}
through_barrier() {
  sleep "$1"
  point_in
  press space
  sleep 4
}
enter_tutorial() {
  menu_settled
  vclick -200 90             # Tutorial
  through_barrier 4
}
host_alone() {
  local c
  menu_settled
  vclick -200 175            # Play
  sleep 1.5
  vclick -150 -250           # Host
  for c in d e n; do press "$c"; done; press Return; sleep 0.3
  for c in a n n; do press "$c"; done; press Return; sleep 1
  vclick 320 -248            # Start: the countdown runs five seconds
  through_barrier 7
}
