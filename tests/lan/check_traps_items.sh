#!/usr/bin/env bash
# Two real games on level 2, each in its own namespace under one Xvfb (the
# trap messages: test_traps_two.sh). Both heroes go to the start region's spike (the
# debug teleport, after "\TS quirk"): on both screens it stands where it is
# and rises at the host's cast. A potion the host drops (debug key X) shows
# on both screens; the client clicks it and walks on it: the host grants it,
# it goes from both screens and the client's first slot fills. The datagrams
# are captured in the host's namespace. Run by hand as root
# (TS_BIN_DIR=build/test/bin; TS_KEEP=DIR keeps the pictures and logs); not
# registered until it has passed on a loaded machine.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/enemies_lib.sh"

sniffed_games 2
client=$(lan_ip 2)
sleep 6

# quirks I: "\TS quirk" in game I's chat.
quirks() {
  use "${wins[$1]}"
  press Return; sleep 0.3
  press backslash; xdotool keydown Shift_L; press t; press s; xdotool keyup Shift_L
  press space; type_slow quirk; press Return; sleep 0.3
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
# pick I NAME: game I's picture now (raised already), as NAME.png.
pick() { import -window root "$LAN_LOGS/$2.png" 2>/dev/null; }
# moved A B I X Y: the share of strongly changed pixels around world point
# (X, Y) of game I between its pictures A and B.
moved() {
  read -r vx vy <<<"$(screen_of "$3" "$4" "$5")"
  region_change "$1.png" "$2.png" $(( 640 + vx * 5 / 4 )) $(( 512 - vy * 5 / 4 ))
}
above() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v > t) }'; }

# Both heroes to (-600, -2280), east of the spike at (-832, -2240) and clear
# of the wall below, where the camera stops: the spike, the heroes and the
# potion dropped beside them stand above the HUD's panel on both screens.
read -r spike sx sy <<<"$(grep -m1 -E "^$host $client trapcreate .* kind=1 x=-832.0 y=-2240.0 " "$log" |
  sed -E 's/.* id=([0-9]+) kind=1 x=([-0-9.]+) y=([-0-9.]+) .*/\1 \2 \3/')"
[ -n "$spike" ] || fail "no spike at (-832, -2240) in the host's traps"
for i in 1 2; do
  quirks "$i"
  goto "$i" -600 -2280 && continue
  # A chat command typed while a frame is slow may lose a key: once more then.
  import -window root "$LAN_LOGS/no-teleport-$i.png" 2>/dev/null
  echo "game $i: its hero stands at $(hero_of "$i"); the command once more"
  quirks "$i"
  goto "$i" -600 -2280 || fail "game $i's hero stands at $(hero_of "$i"), not at (-600, -2280)"
done
sleep 2.5
for i in 1 2; do learn_view "$i" || fail "game $i sent no hero state"; done

# On each screen the spike rises right after the host's cast for it, where
# the host has it: its square changes from then to 1.8 s later (down again),
# while a square of ground beside it stays as it was.
cast_re="^$host $client cast caster=4 target=$spike skill=84 "
for i in 1 2; do
  xdotool windowraise "${wins[$i]}"; sleep 0.5
  n=$(grep -c "$cast_re" "$log")
  for _ in $(seq 100); do [ "$(grep -c "$cast_re" "$log")" -gt "$n" ] && break; sleep 0.05; done
  [ "$(grep -c "$cast_re" "$log")" -gt "$n" ] || fail "no cast for spike $spike in 5 s"
  pick "$i" up$i; sleep 1.8; pick "$i" down$i
  rise=$(moved up$i down$i "$i" "$sx" "$sy")
  calm=$(moved up$i down$i "$i" "$(awk -v x="$sx" 'BEGIN { print x + 150 }')" "$sy")
  echo "game $i: the spike's square changed by $rise as it went down, the ground beside it by $calm"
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

# The client clicks it (the pointer then leaves it) and walks on it.
use "${wins[2]}"
read -r vx vy <<<"$(screen_of 2 "$ix" "$iy")"
xdotool mousemove $(( 640 + vx * 5 / 4 )) $(( 512 - vy * 5 / 4 )); sleep 0.3
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.3
park_pointer 2
for _ in $(seq 100); do grep -qE "^$host $client pickup ack=-?[0-9]+ id=$item slot=1$" "$log" && break; sleep 0.1; done
grep -qE "^$client $host pickup ack=-?[0-9]+ id=$item slot=1$" "$log" || fail "the client claimed no potion"
grep -qE "^$host $client pickup ack=-?[0-9]+ id=$item slot=1$" "$log" || fail "the host granted no potion"
sleep 1
for i in 1 2; do
  park_pointer "$i"; pick "$i" gone$i
  left=$(moved bare$i gone$i "$i" "$ix" "$iy")
  echo "game $i: the potion's square after the pick-up differs from the bare ground by $left"
  ! above "$left" 0.02 || fail "game $i still shows the potion"
done
filled=$(region_change bare2.png gone2.png $(( 640 - 2816 / 8 )) $(( 512 + 3395 / 8 )))
echo "the client's first slot changed by $filled"
above "$filled" 0.05 || fail "the client's first slot stayed empty"
sanitizers_quiet 2 || fail "(above)"
keep_logs
echo "traps and items: the spike rising at the host's cast on both screens; the host's potion on both, picked by the client, gone from both, in its slot"
