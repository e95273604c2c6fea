#!/usr/bin/env bash
# Three real games on level 2, each in its own namespace under one Xvfb. The
# host's two target boards, BLACK and WHITE (their messages:
# test_enemies_boards.sh), show on every screen. Then the first client (a
# Healer) takes the bar to BLACK with its Reverse, cast on itself; its basic
# attacks on the WHITE board leave the board's health in the host's syncs at
# 1320 while the host's bar rises with each hit; once the bar is on the WHITE
# side the hits lower it, and the kill fades the board on every screen and
# ends its syncs. The fighter stands 100 units from the board: a shot is
# tested only where each frame leaves it, and from there the Healer's shot
# meets the board in the host's frames of up to about 0.19 s; a host that
# draws slower lets most shots pass (the host's frame time shows in the gaps
# between its board syncs, 0.35 s plus at most a frame, printed on a
# failure to kill). Screen points come from each game's own
# camera, which its hero states carry; the host's datagrams are captured in
# its namespace. Run by hand as root (TS_BIN_DIR=build/test/bin; TS_KEEP=DIR
# keeps the pictures and logs).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/enemies_lib.sh"

sniffed_games 3
sleep 3

read -r white wx wy <<<"$(board_of 2)"
read -r black bx by <<<"$(board_of 1)"
[ -n "$white" ] && [ -n "$black" ] || fail "the host sent no boards: $(grep spawn "$log" | head -3)"

# The fighter (game 2, slot 1, a Healer) walks to 100 units east of the WHITE board.
fighter=2
fip=$(lan_ip $fighter)
hero_re="^$fip .* hero slot=$(( fighter - 1 )) "
learn_view $fighter || fail "game $fighter sent no hero state"
walk_to $fighter "$(awk -v x="$wx" 'BEGIN { print x + 100 }')" "$wy" || fail "game $fighter never walked"
sleep 3
seen=$(wc -l <"$log")
for _ in $(seq 30); do tail -n +"$seen" "$log" | grep -qE "$hero_re" && break; sleep 0.1; done
tail -n +"$seen" "$log" | grep -qE "$hero_re" || fail "game $fighter sent no hero state after its walk"
read -r hx hy <<<"$(grep -E "$hero_re" "$log" | tail -1 | sed -E 's/.* x=([-0-9.]+) y=([-0-9.]+) .*/\1 \2/')"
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

# Reverse (W, then a click on the fighter itself, drawn above its feet):
# the bar goes to BLACK.
use "${wins[$fighter]}"
press w
click $(screen_of $fighter "$hx" "$(awk -v y="$hy" 'BEGIN { print y + 28 }')")
v=""
for _ in $(seq 30); do
  v=$(grep "^$host .* balance value=" "$log" | tail -1 | sed 's/.*value=//')
  [ -n "$v" ] && awk -v v="$v" 'BEGIN { exit !(v <= 49.5) }' && break
  sleep 0.1
done
blackened=$(grep -n "^$host .* balance value=" "$log" | tail -1 | cut -d: -f1)
awk -v v="${v:-50}" 'BEGIN { exit !(v <= 49.5) }' ||
  fail "the skill left the bar at ${v:-none} ($(grep " cast caster=$(( fighter - 1 )) " "$log" | tail -2))"

# Basic attacks on the WHITE board until the host announces its kill.
read -r ax ay <<<"$(screen_of $fighter "$wx" "$wy")"
xdotool mousemove $(( 640 + ax * 5 / 4 )) $(( 512 - ay * 5 / 4 )); sleep 0.2; xdotool mousedown 1
for _ in $(seq 480); do
  grep -q "^$host .* killed id=$white " "$log" && break
  sleep 0.25
done
xdotool mouseup 1
if ! grep -q "^$host .* killed id=$white " "$log"; then
  grep "^$host $fip sync id=$white " "$log" | sed -E 's/.* t=//' |
    awk 'NR > 1 { print $1 - p } { p = $1 }' | sort -n |
    awk '{ a[NR] = $1 } END { print "the host board syncs " NR + 1 ", gaps: median " a[int(NR / 2) + 1] " s, slowest " a[NR] " s" }'
  fail "the WHITE board was not killed"
fi
sleep 1
settled=$(wc -l <"$log")
sleep 2

# From BLACK to the WHITE side: the board's health stays and the bar rises
# with every value sent (to the fighter); on the WHITE side the health falls
# to the kill (the bar may sink there between two hits, by its drift).
casts=$(tail -n +"$blackened" "$log" | grep -c "^$fip $host cast caster=$(( fighter - 1 )) target=$(( fighter - 1 )) skill=1 ")
echo "the fighter's basic attacks: $casts; the WHITE board's health in the host's syncs:" \
  "$(tail -n +"$blackened" "$log" | grep "^$host $fip sync id=$white " | sed -E 's/.* health=([0-9.]+) .*/\1/' | uniq | tr '\n' ' ')"
tail -n +"$blackened" "$log" | grep "^$host $fip " | awk -v id="$white" '
  / balance value=/ { sub(/.*value=/, ""); v = $0 + 0
    if (n++ && v <= last && !white) { print "the bar fell from " last " to " v " on BLACK"; bad = 1 }
    last = v; if (v >= 50.5 && !white) { white = 1; rises = n } next }
  $0 ~ (" sync id=" id " ") { match($0, /health=[0-9.]+/); h = substr($0, RSTART + 7, RLENGTH - 7) + 0
    if (!white) { black++; if (h != 1320) { print "health " h " with the bar on BLACK"; bad = 1 } }
    else { if (h > hp) { print "health rose from " hp " to " h; bad = 1 }; hp = h; if (h < 1320) lower++ } next }
  / killed id=/ { killed = 1; exit }
  BEGIN { hp = 1320 }
  END { print "bar values to WHITE " rises ", syncs on BLACK " black ", lower syncs " lower ", killed " killed
        if (rises < 3 || black < 2 || lower < 2 || !killed) bad = 1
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
sanitizers_quiet 3 || fail "(above)"
keep_logs
echo "enemies: both boards made by the host, taken by both clients, synced at 1320, on every screen;" \
  "the WHITE board immune on BLACK, hurt on WHITE by a client's attacks, killed everywhere"
