#!/usr/bin/env bash
# Three real games on level 2, each in its own namespace under one Xvfb. The
# host's two target boards, BLACK and WHITE (their messages:
# test_enemies_boards.sh), show on every screen. Then the first client (a
# Healer) takes the bar to BLACK with its Reverse, cast on itself; its basic
# attacks on the WHITE board leave the board's health in the host's syncs at
# 1320 while the host's bar rises with each hit; once the bar is on the WHITE
# side the hits lower it, and the kill fades the board on every screen and
# ends its syncs.
# Every peer tests a shot only where each of its frames leaves it, so the
# fighter stands where the host's frames leave the shot on the board: as far
# east of its centre as the shot flies (700 units a second) in the time
# between two of the host's board syncs, a whole number of its frames. Each peer hurts its own copy,
# so the first peer whose copy falls to 0 announces the kill (often the
# fighter's own game), and the host takes it from there. Screen points come
# from each game's own camera, which its hero states carry; the host's
# datagrams are captured in its namespace (TS_KEEP=DIR keeps the pictures
# and logs).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/enemies_lib.sh"

boards_up

# The fighter (game 2, slot 1, a Healer) stands east of the WHITE board.
fighter=2
fip=$(lan_ip $fighter)
gap=$(host_sync_gap) || fail "the host sent no board syncs"
far=$(awk -v g="$gap" 'BEGIN { d = 700 * g; printf "%d\n", (d < 60 ? 60 : (d > 400 ? 400 : d)) }')
echo "the host's board syncs: every $gap s; the fighter stands $far units from the WHITE board"
learn_view $fighter || fail "game $fighter sent no hero state"
# Within 25 units of the point: the shot's reach on the board is 104 units.
read -r hx hy <<<"$(stand_at $fighter "$(awk -v x="$wx" -v d="$far" 'BEGIN { print x + d }')" "$wy" 25)"
[ -n "${hy:-}" ] || fail "game $fighter never stood by the board"
sleep 2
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

# Basic attacks on the WHITE board until a peer announces its kill.
# Aimed where the host's last sync has the board, and aimed again there
# every two seconds: each hit knocks the board 3 units away from the shot,
# so a board hit off its centre walks off the line of fire.
board_now() {
  grep "^$host $fip sync id=$white " "$log" | tail -1 | sed -E 's/.* x=([-0-9.]+) y=([-0-9.]+) .*/\1 \2/'
}
aim() {
  local nx ny ax ay
  read -r nx ny <<<"$(board_now)"
  read -r ax ay <<<"$(screen_of $fighter "$nx" "$ny")"
  xdotool mousemove $(( 640 + ax * 5 / 4 )) $(( 512 - ay * 5 / 4 ))
}
echo "the fighter at $hx $hy, the WHITE board at $(board_now)"
aim; sleep 0.2; xdotool mousedown 1
for k in $(seq 960); do
  grep -q " killed id=$white " "$log" && break
  [ $(( k % 8 )) -eq 0 ] && aim
  sleep 0.25
done
xdotool mouseup 1
if ! grep -q " killed id=$white " "$log"; then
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
casts=$(tail -n +"$blackened" "$log" | sed "/ killed id=$white /q" | grep -c "^$fip $host cast caster=$(( fighter - 1 )) target=$(( fighter - 1 )) skill=1 ")
echo "the fighter's basic attacks: $casts; the WHITE board's health in the host's syncs:" \
  "$(tail -n +"$blackened" "$log" | grep "^$host $fip sync id=$white " | sed -E 's/.* health=([0-9.]+) .*/\1/' | uniq | tr '\n' ' ')"
echo "the bar in the host's BalanceSyncs: $(tail -n +"$blackened" "$log" | grep "^$host $fip balance " | sed 's/.*value=//' | tr '\n' ' ')"
echo "the kill announced by $(grep -m1 " killed id=$white " "$log" | cut -d' ' -f1) (the host is $host)"
tail -n +"$blackened" "$log" | grep -E "^$host $fip |^[0-9.]+ [0-9.]+ killed id=$white " | awk -v id="$white" '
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

# The WHITE board has faded on every screen, where it died; the BLACK one
# stands.
read -r gx gy <<<"$(board_now)"
for i in 1 2 3; do
  shoot "$i"; cp "$LAN_LOGS/shot$i.png" "$LAN_LOGS/after$i.png"
  gone=$(red_share "after$i.png" $(screen_of "$i" "$gx" "$gy"))
  kept=$(red_share "after$i.png" $(screen_of "$i" "$bx" "$by"))
  awk -v g="$gone" -v k="$kept" 'BEGIN { exit !(g < 0.05 && k > 0.15) }' ||
    fail "game $i: red in the WHITE board's square $gone, in the BLACK one's $kept"
done
sanitizers_quiet 3 || fail "(above)"
keep_logs
echo "enemies: both boards made by the host, taken by both clients, synced at 1320, on every screen;" \
  "the WHITE board immune on BLACK, hurt on WHITE by a client's attacks, killed everywhere"
