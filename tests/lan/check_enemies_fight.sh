#!/usr/bin/env bash
# Three real games on level 2. Both boards show on every screen. A client's
# skill takes the bar to BLACK; its basic attacks on the WHITE board then
# leave the board's health in the host's syncs at a three-player board's
# 1320 while the host's bar rises with each hit; once the bar is on the WHITE
# side the hits lower it, and the kill fades the board on every screen and
# ends its syncs. Screen points come from each game's own camera, which its
# hero states carry; the host's datagrams are captured in its namespace.
# Run by hand as root (TS_BIN_DIR=build/test/bin, TS_KEEP=DIR keeps the
# pictures and logs). Not registered yet: the client's skill step does not
# cast (a Gunner's Q has no skill behind it; the Healer's click on itself
# casts nothing so far), so the fight is not reached.
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib.sh"
source "$here/game_ui.sh"
source "$here/ingame_lib.sh"
source "$here/enemies_lib.sh"
set +e

ui_require python3
lan_setup 3
ui_start_x

fail() {
  echo "FAIL: $*"
  [ -n "${TS_KEEP:-}" ] && cp -r "$LAN_LOGS" "$TS_KEEP"
  exit 1
}

log="$LAN_LOGS/sniff.log"
ip netns exec "$(lan_ns 1)" python3 "$here/udp_sniff.py" eth0 >"$log" 2>&1 &
LAN_PIDS[sniff]=$!
start_n_games 3
into_game 3
host=$(lan_ip 1)
read -r white wx wy <<<"$(board_of 2)"
read -r black bx by <<<"$(board_of 1)"
[ -n "$white" ] && [ -n "$black" ] || fail "the host sent no boards: $(grep spawn "$log" | head -3)"

# The first client (game 2, a Healer) walks to 70 units east of the WHITE board.
learn_view 2 || fail "game 2 sent no hero state"
read -r tx ty <<<"$(awk -v x="$wx" -v y="$wy" 'BEGIN { print x + 70, y }')"
use "${wins[2]}"
rclick $(screen_of 2 "$tx" "$ty")
sleep 3
seen=$(wc -l <"$log")
sleep 1.5
tail -n +"$seen" "$log" | grep -qE "^$(lan_ip 2) .* hero slot=1 " || fail "game 2 sent no hero state after its walk"
read -r hx hy <<<"$(grep -E "^$(lan_ip 2) .* hero slot=1 " "$log" | tail -1 | sed -E 's/.* x=([-0-9.]+) y=([-0-9.]+) .*/\1 \2/')"
for i in 1 2 3; do learn_view "$i" || fail "game $i sent no hero state"; done

# Both boards on every screen: red rings in each board's square.
for i in 1 2 3; do
  shoot "$i"; cp "$LAN_LOGS/shot$i.png" "$LAN_LOGS/before$i.png"
  for b in "$bx $by" "$wx $wy"; do
    read -r x y <<<"$b"
    r=$(red_share "before$i.png" $(screen_of "$i" "$x" "$y"))
    awk -v r="$r" 'BEGIN { exit !(r > 0.15) }' || fail "game $i: no board at ($x, $y) (red $r)"
  done
done

# Chain Heal on itself (Q, then a click on its hero): the bar goes to BLACK.
use "${wins[2]}"
xdotool keydown q; sleep 0.4; xdotool keyup q; sleep 0.2
click $(screen_of 2 "$hx" "$(awk -v y="$hy" 'BEGIN { print y + 25 }')")
for _ in $(seq 30); do
  v=$(grep "^$host .* balance value=" "$log" | tail -1 | sed 's/.*value=//')
  [ -n "$v" ] && awk -v v="$v" 'BEGIN { exit !(v <= 49.5) }' && break
  sleep 0.1
done
blackened=$(grep -n "^$host .* balance value=" "$log" | tail -1 | cut -d: -f1)
awk -v v="${v:-50}" 'BEGIN { exit !(v <= 49.5) }' ||
  fail "the skill left the bar at ${v:-none} ($(grep " cast caster=1 " "$log" | tail -2))"

# Basic attacks on the WHITE board until the host announces its kill.
read -r ax ay <<<"$(screen_of 2 "$wx" "$wy")"
xdotool mousemove $(( 640 + ax * 5 / 4 )) $(( 512 - ay * 5 / 4 )); sleep 0.2; xdotool mousedown 1
for _ in $(seq 240); do
  grep -q "^$host .* killed id=$white " "$log" && break
  sleep 0.25
done
xdotool mouseup 1
grep -q "^$host .* killed id=$white " "$log" || fail "the WHITE board was not killed"
sleep 1
settled=$(wc -l <"$log")
sleep 2

# From BLACK to the WHITE side: the board's health stays, the bar rises
# with every value sent (to one client); on the WHITE side the health falls to the kill.
tail -n +"$blackened" "$log" | grep "^$host $(lan_ip 2) " | awk -v id="$white" '
  / balance value=/ { sub(/.*value=/, ""); v = $0 + 0
    if (n++ && v <= last) { print "the bar fell from " last " to " v; bad = 1 }
    last = v; if (v >= 50.5 && !white) { white = 1; rises = n } next }
  $0 ~ (" sync id=" id " ") { match($0, /health=[0-9.]+/); h = substr($0, RSTART + 7, RLENGTH - 7) + 0
    if (!white) { black++; if (h != 1320) { print "health " h " with the bar on BLACK"; bad = 1 } }
    else { if (h > hp) { print "health rose from " hp " to " h; bad = 1 }; hp = h; if (h < 1320) lower++ } next }
  / killed id=/ { killed = 1; exit }
  BEGIN { hp = 1320 }
  END { if (rises < 3 || black < 2 || lower < 2 || !killed) {
          print "rises " rises ", syncs on BLACK " black ", lower syncs " lower ", killed " killed; bad = 1 }
        exit bad }' || fail "the fight went wrong (above)"
if tail -n +"$settled" "$log" | grep -q "^$host .* sync id=$white "; then fail "the host still syncs the killed board"; fi

# The WHITE board has faded on every screen; the BLACK one stands.
for i in 1 2 3; do
  shoot "$i"; cp "$LAN_LOGS/shot$i.png" "$LAN_LOGS/after$i.png"
  gone=$(red_share "after$i.png" $(screen_of "$i" "$wx" "$wy"))
  kept=$(red_share "after$i.png" $(screen_of "$i" "$bx" "$by"))
  awk -v g="$gone" -v k="$kept" 'BEGIN { exit !(g < 0.05 && k > 0.15) }' ||
    fail "game $i: red in the WHITE board's square $gone, in the BLACK one's $kept"
done
for i in 1 2 3; do
  grep -qE "ERROR: AddressSanitizer|runtime error" "$LAN_LOGS/g$i.log" && fail "game $i: $(grep -m1 -E 'ERROR|runtime error' "$LAN_LOGS/g$i.log")"
done
[ -n "${TS_KEEP:-}" ] && cp -r "$LAN_LOGS" "$TS_KEEP"
echo "enemies: both boards on every screen; the WHITE board immune on BLACK, hurt on WHITE, killed everywhere"
