#!/usr/bin/env bash
# Two real games in one game, then one game datagram in ten dropped at random
# on the way out of every namespace: after a walk the name labels on both
# pictures agree again within 10 s of standing still and no slot is freed.
# Beside them two LAN peers hold slots 0 and 1 of a room of their own under
# the same loss and send each other 50 reliable messages: every one arrives
# (five tries at most) and is acknowledged.
set -uo pipefail
here="$(dirname "$0")"
source "$here/lib.sh"
source "$here/game_ui.sh"
source "$here/ingame_lib.sh"
set +e

ui_require nft
lan_setup 4
ui_start_x

fail() {
  echo "FAIL: $*"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/shot*.png "$LAN_LOGS"/pair*.png "$KEEP_SHOTS/" 2>/dev/null
  exit 1
}
since() { awk -v s="$1" -v n="$(date +%s.%N)" 'BEGIN { printf "%.1f", n - s }'; }

start_n_games 2
into_game 2
[ "$(labels_of 1 | wc -l)" -eq 2 ] || fail "the host does not show both labels before the loss"

for i in 1 2 3 4; do
  ip netns exec "$(lan_ns "$i")" nft -f - <<'NFT' || fail "nft refused the loss rule"
table inet lossy {
  chain out {
    type filter hook output priority 0; policy accept;
    udp dport 1337 numgen random mod 10 == 0 counter drop
  }
}
NFT
done

lan_start 3 peer0 "$LAN_BIN/lanpeer" --slot 0 --room 31 --peer "1=$(lan_ip 4)" --seconds 20 --reliable 50 --start
lan_start 4 peer1 "$LAN_BIN/lanpeer" --slot 1 --room 31 --peer "0=$(lan_ip 3)" --seconds 20 --reliable 50 --start

# The client walks, then stands; its label must settle on both pictures.
use "${wins[2]}"
xdotool mousemove 790 420; sleep 0.2; xdotool mousedown 3; sleep 0.3; xdotool mouseup 3
sleep 1.5              # the walk is over: from here the hero stands
park_pointer 1; park_pointer 2
still=$(date +%s.%N)
# Pairs of pictures for 10 s; reading them (slow) comes afterwards, so that
# as many pairs as the display allows fall within the 10 s.
pairs=0 taken=()
while awk -v s="$(since "$still")" 'BEGIN { exit !(s < 8.5) }'; do
  shoot 1; shoot 2
  t=$(since "$still")
  awk -v s="$t" 'BEGIN { exit !(s <= 10) }' || break
  pairs=$((pairs + 1)); taken[$pairs]=$t
  cp "$LAN_LOGS/shot1.png" "$LAN_LOGS/pair${pairs}_1.png"; cp "$LAN_LOGS/shot2.png" "$LAN_LOGS/pair${pairs}_2.png"
done
[ $pairs -gt 0 ] || fail "no pair of pictures within 10 s"
agree_on_pair() {
  cp "$LAN_LOGS/pair${1}_1.png" "$LAN_LOGS/shot1.png"; cp "$LAN_LOGS/pair${1}_2.png" "$LAN_LOGS/shot2.png"
  SHOT=last vectors_agree 2 3
}
# Under the loss two heartbeats in a row go missing now and then, and for a
# moment the game covers its own hero with the lag notice; a picture that
# shows it shows fewer labels and says nothing of where they stand.
both_shown() {
  cp "$LAN_LOGS/pair${1}_1.png" "$LAN_LOGS/shot1.png"; cp "$LAN_LOGS/pair${1}_2.png" "$LAN_LOGS/shot2.png"
  [ "$(labels_on_shot 1 | wc -l)" -eq 2 ] && [ "$(labels_on_shot 2 | wc -l)" -eq 2 ]
}
# The last pair within the 10 s that shows both labels decides; the first
# agreeing one says when.
last=$pairs
while [ "$last" -gt 1 ] && ! both_shown "$last"; do last=$((last - 1)); done
agree_on_pair $last >/dev/null || { agree_on_pair $last; fail "the labels did not agree within 10 s of standing still ($pairs pairs, pair $last decides)"; }
first=$last
for k in $(seq $((last - 1)) -1 1); do agree_on_pair "$k" >/dev/null || break; first=$k; done
# Every game still shows both labels (a picture with the lag notice is taken again).
for i in 1 2; do
  for try in 1 2 3 4 5; do
    [ "$(labels_of "$i" | wc -l)" -eq 2 ] && break
    [ $try -eq 5 ] && fail "game $i lost a player's label under the loss"
    sleep 0.5
  done
done

lan_wait peer0 peer1 || fail "a LAN peer failed"
for p in peer0 peer1; do
  lan_reject "$p" 'freed' || fail "$p freed a slot under the loss"
  lan_expect "$p" '^reliable sent=50 unacknowledged=0 took=50$' || fail "$p: $(grep '^reliable' "$LAN_LOGS/$p.log")"
done
# Datagrams the rule dropped, by namespace (games 1 and 2, peers 3 and 4).
dropped=""
for i in 1 2 3 4; do
  dropped="$dropped $(ip netns exec "$(lan_ns "$i")" nft list ruleset | grep -o 'packets [0-9]*' | awk '{ print $2 }')"
done
echo "$dropped" | awk '{ exit !($1 + $2 > 0 && $3 > 0 && $4 > 0) }' ||
  fail "the loss rule dropped too little (by namespace:$dropped)"

close_games 2
echo "PASS: under a loss of one in ten the labels agree on the pictures taken by ${taken[$first]} s of standing still (pairs done at ${taken[*]} s), no slot is freed, every reliable send arrives (dropped by namespace:$dropped)"
