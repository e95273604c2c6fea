# Shared by the LAN tests of traps and items on the screens of two real games
# (sourced after enemies_lib.sh, whose sniffed_games 2 has run; $host, $client
# and $log as it leaves them):
#
#   traps_items_on_screens
#       Both heroes go to the start region's spike (the debug teleport, after
#       "\TS quirk"): on both screens it stands where the host has it and rises
#       at the host's cast. A potion the host drops (debug key X) shows on both
#       screens; the client clicks it and walks on it: the host grants it, it
#       goes from both screens and the client's second inventory slot, empty
#       beside the potion that every game starts with, fills.

# quirks I: "\TS quirk" in game I's chat.
quirks() {
  use "${wins[$1]}"
  press Return; sleep 0.3
  # Shift is read as held only from the frame after it went down.
  press backslash; xdotool keydown Shift_L; sleep 1; press t; press s; xdotool keyup Shift_L
  press space; type_slow quirk; press Return; sleep 0.3
}
# debug_on I: "\TS quirk" typed into game I until its debug texts show (the
# frame rate over the HUD's panel, white on dark), six times at most. A key
# pressed and let go between two slow frames is never seen, an uneven frame
# may double a letter, and the command toggles: so each try is looked at. A
# chat box left open by a lost Return (dark over the ground above the panel)
# is sent as it stands first.
debug_on() {
  local i=$1 try fps chat
  for try in 0 1 2 3 4 5 6; do
    use "${wins[$i]}"; park_pointer "$i"; sleep 0.5
    pick "$i" "debug-$i-$try"
    fps=$(python3 "$PICTURES" share "$LAN_LOGS/debug-$i-$try.ppm" 1125 782 1215 802 bright)
    chat=$(python3 "$PICTURES" share "$LAN_LOGS/debug-$i-$try.ppm" 400 680 980 700 dark)
    above "$fps" 0.01 && return 0
    [ "$try" -gt 0 ] && echo "game $i: no debug texts after try $try (bright share $fps, chat box dark share $chat)"
    [ "$try" -eq 6 ] && break
    if above "$chat" 0.6; then
      use "${wins[$i]}"; press Return; sleep 1
    else
      quirks "$i"; sleep 1
    fi
  done
  return 1
}
# hero_of I: "x y" of game I's hero in its last hero state.
hero_of() {
  grep -E "^$(lan_ip "$1") .* hero slot=$(( $1 - 1 )) " "$log" | tail -1 |
    sed -E 's/.* x=([-0-9.]+) y=([-0-9.]+) .*/\1 \2/'
}
# goto I X Y: game I's hero to world point (X, Y) by the debug teleport (the
# hero takes the pointer's world point), in steps that stay on the screen
# and off the HUD's bottom panel, each from the camera that game I's last
# hero state gives; true once its hero stands within 40 units of the point.
goto() {
  local i=$1 x=$2 y=$3 hx hy vx vy before
  for _ in $(seq 10); do
    read -r hx hy <<<"$(hero_of "$i")"
    [ -n "$hx" ] && awk -v a="$hx" -v b="$hy" -v x="$x" -v y="$y" 'BEGIN { exit !((a - x) ^ 2 + (b - y) ^ 2 < 1600) }' &&
      return 0
    view_now "$i"
    read -r vx vy <<<"$(screen_of "$i" "$x" "$y" | awk '{ x = $1; y = $2
      x = x < -420 ? -420 : (x > 420 ? 420 : x); y = y < -200 ? -200 : (y > 300 ? 300 : y); print x, y }')"
    use "${wins[$i]}"
    xdotool mousemove $(( 640 + vx * 5 / 4 )) $(( 512 - vy * 5 / 4 )); sleep 0.3
    press z
    park_pointer "$i"
    # The next hero state (one every two seconds) carries the new camera.
    before=$(grep -cE "^$(lan_ip "$i") .* hero slot=$(( i - 1 )) " "$log")
    for _ in $(seq 40); do
      [ "$(grep -cE "^$(lan_ip "$i") .* hero slot=$(( i - 1 )) " "$log")" -gt "$before" ] && break
      sleep 0.1
    done
    sleep 1.2
  done
  return 1
}
above() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v > t) }'; }
PICTURES="$(dirname "${BASH_SOURCE[0]}")/items_pictures.py"
# pick I NAME: game I's picture now (raised already), as NAME.ppm.
pick() { python3 "$PICTURES" grab "$LAN_LOGS/$2.ppm"; }
# at I X Y: the picture point of world point (X, Y) on game I.
at() {
  read -r vx vy <<<"$(screen_of "$1" "$2" "$3")"
  echo $(( 640 + vx * 5 / 4 )) $(( 512 - vy * 5 / 4 ))
}
# moved A B I X Y: the share of strongly changed pixels around world point
# (X, Y) of game I between its pictures A and B.
moved() { python3 "$PICTURES" change "$LAN_LOGS/$1.ppm" $(at "$3" "$4" "$5") "$LAN_LOGS/$2.ppm" | cut -d' ' -f1; }

traps_items_on_screens() {
  # Both heroes to (-600, -2280), east of the spike at (-832, -2240) and clear
  # of the wall below, where the camera stops: the spike, the heroes and the
  # potion dropped beside them stand above the HUD's panel on both screens.
  read -r spike sx sy <<<"$(grep -m1 -E "^$host $client trapcreate .* kind=1 x=-832.0 y=-2240.0 " "$log" |
    sed -E 's/.* id=([0-9]+) kind=1 x=([-0-9.]+) y=([-0-9.]+) .*/\1 \2 \3/')"
  [ -n "$spike" ] || fail "no spike at (-832, -2240) in the host's traps"
  for i in 1 2; do
    debug_on "$i" || fail "game $i shows no debug texts after \\TS quirk"
    goto "$i" -600 -2280 || fail "game $i's hero stands at $(hero_of "$i"), not at (-600, -2280)"
  done
  sleep 2.5
  for i in 1 2; do learn_view "$i" || fail "game $i sent no hero state"; done

  # On each screen the spike rises right after the host's cast for it, where
  # the host has it: its square changes on one of the pictures of the three
  # seconds after the cast (up for a second, drawn a slow frame late) from the
  # last of them (down again, 0.6 s before the next rise), while a square of
  # ground beside it stays as it was. The pictures come quickly: an import
  # started on a loaded machine may come when the spike is down again.
  cast_re="^$host $client cast caster=4 target=$spike skill=84 "
  for i in 1 2; do
    xdotool windowraise "${wins[$i]}"; sleep 0.5
    n=$(grep -c "$cast_re" "$log")
    for _ in $(seq 100); do [ "$(grep -c "$cast_re" "$log")" -gt "$n" ] && break; sleep 0.05; done
    [ "$(grep -c "$cast_re" "$log")" -gt "$n" ] || fail "no cast for spike $spike in 5 s"
    python3 "$PICTURES" burst "$LAN_LOGS/rise$i" 3 >"$LAN_LOGS/rise$i.txt"
    shots=$(cut -d' ' -f1 "$LAN_LOGS/rise$i.txt")
    down=$(echo "$shots" | tail -1)
    read -r rise best <<<"$(python3 "$PICTURES" change "$down" $(at "$i" "$sx" "$sy") $shots)"
    read -r calm _ <<<"$(python3 "$PICTURES" change "$down" $(at "$i" "$(awk -v x="$sx" 'BEGIN { print x + 150 }')" "$sy") $shots)"
    cp "$best" "$LAN_LOGS/up$i.ppm"; cp "$down" "$LAN_LOGS/down$i.ppm"
    echo "game $i: $(echo "$shots" | wc -l) pictures in 3 s after the cast; the spike's square changed by up to $rise," \
      "the ground beside it by up to $calm"
    rm -f $shots
    above "$rise" 0.05 && ! above "$calm" 0.02 || fail "game $i does not show the spike rising at the host's cast"
  done

  # A potion the host drops 200 units east of the client's hero.
  read -r hx hy <<<"$(grep -E "^$client .* hero slot=1 " "$log" | tail -1 | sed -E 's/.* x=([-0-9.]+) y=([-0-9.]+) .*/\1 \2/')"
  px=$(awk -v x="$hx" 'BEGIN { print x + 200 }')
  for i in 1 2; do park_pointer "$i"; pick "$i" bare$i; done
  use "${wins[1]}"
  read -r vx vy <<<"$(screen_of 1 "$px" "$hy")"
  xdotool mousemove $(( 640 + vx * 5 / 4 )) $(( 512 - vy * 5 / 4 )); sleep 0.3
  press x
  sleep 1.5
  read -r item ix iy <<<"$(grep -m1 -E "^$host $client itemspawn .* kind=0 " "$log" |
    sed -E 's/.* id=([0-9]+) kind=0 x=([-0-9.]+) y=([-0-9.]+).*/\1 \2 \3/')"
  [ -n "$item" ] || fail "the host sent no potion: $(grep itemspawn "$log" | head -2)"
  taken_reliably "$client" itemspawn "$item" || fail "potion $item (above)"
  for i in 1 2; do
    park_pointer "$i"; pick "$i" item$i
    shown=$(moved bare$i item$i "$i" "$ix" "$iy")
    echo "game $i: the potion's square changed by $shown"
    above "$shown" 0.05 || fail "game $i does not show the potion at ($ix, $iy)"
  done

  # The client clicks it (held over a few slow frames; the pointer then leaves
  # it) and walks on it: clicked again while no claim goes out. Then its hero
  # walks back, so that its pictures differ from the bare ones only by what the
  # pick-up changed.
  granted="^$host $client pickup ack=-?[0-9]+ id=$item slot=1$"
  for try in 1 2 3; do
    use "${wins[2]}"
    hold $(screen_of 2 "$ix" "$iy") 0.6
    park_pointer 2
    for _ in $(seq 100); do grep -qE "$granted" "$log" && break; sleep 0.1; done
    grep -qE "$granted" "$log" && break
    echo "game 2: no pick-up of potion $item seen (try $try)"
  done
  grep -qE "^$client $host pickup ack=-?[0-9]+ id=$item slot=1$" "$log" || fail "the client claimed no potion"
  grep -qE "$granted" "$log" || fail "the host granted no potion"
  bare_view=${views[2]}
  walk_to 2 "$hx" "$hy" || fail "game 2's hero was not sent back to ($hx, $hy)"
  sleep 3
  # The reliable copies go a second after the one sent at once.
  taken_reliably "$client" pickup "$item" || fail "the grant of potion $item (above)"
  view_now 2
  echo "game 2: its camera at ${views[2]} after the walk back, at $bare_view before the pick-up"
  views[2]=$bare_view
  for i in 1 2; do
    park_pointer "$i"; pick "$i" gone$i
    left=$(moved bare$i gone$i "$i" "$ix" "$iy")
    echo "game $i: the potion's square after the pick-up differs from the bare ground by $left"
    ! above "$left" 0.02 || fail "game $i still shows the potion"
  done
  # The second slot's icon at the virtual point (-225.28, -339.456).
  filled=$(python3 "$PICTURES" change "$LAN_LOGS/bare2.ppm" $(( 640 - 22528 / 80 )) $(( 512 + 3395 / 8 )) "$LAN_LOGS/gone2.ppm" | cut -d' ' -f1)
  echo "the client's second inventory slot changed by $filled"
  above "$filled" 0.05 || fail "the client's second inventory slot stayed empty"
}
