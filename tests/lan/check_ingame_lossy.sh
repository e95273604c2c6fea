#!/usr/bin/env bash
# Two real games in one game, then one game datagram in ten dropped at random
# on the way out of every namespace: after a walk the name labels on both
# pictures agree again within 10 s of standing still and no slot is freed.
# Beside them two LAN peers hold slots 0 and 1 of a room of their own under
# the same loss and send each other 50 reliable messages: every one arrives
# (five tries at most) and is acknowledged.
# Run by hand, as root: the labels still take up to about 13 s to agree under
# this loss, so the 10 s check does not hold yet.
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
  [ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/shot*.png "$KEEP_SHOTS/" 2>/dev/null
  exit 1
}

start_n_games 2
into_game 2
[ "$(labels_of 1 | wc -l)" -eq 2 ] || fail "the host does not show both labels before the loss"

for i in 1 2 3 4; do
  ip netns exec "$(lan_ns "$i")" nft -f - <<'EOF' || fail "nft refused the loss rule"
table inet lossy {
  chain out {
    type filter hook output priority 0; policy accept;
    udp dport 1337 numgen random mod 10 == 0 counter drop
  }
}
EOF
done

lan_start 3 peer0 "$LAN_BIN/lanpeer" --slot 0 --room 31 --peer "1=$(lan_ip 4)" --seconds 20 --reliable 50 --start
lan_start 4 peer1 "$LAN_BIN/lanpeer" --slot 1 --room 31 --peer "0=$(lan_ip 3)" --seconds 20 --reliable 50 --start

# The client walks, then stands; its label must settle on both pictures.
use "${wins[2]}"
xdotool mousemove 790 420; sleep 0.2; xdotool mousedown 3; sleep 0.3; xdotool mouseup 3
sleep 1.5              # the walk is over: from here the hero stands
still=$(date +%s.%N)
settled=""
# Pictures taken within the 10 s count; reading them may take longer.
while awk -v s="$still" -v n="$(date +%s.%N)" 'BEGIN { exit !(n - s < 9) }'; do
  shoot 1; shoot 2
  SHOT=last vectors_agree 2 3 >/dev/null && { settled=yes; break; }
done
[ -n "$settled" ] || { SHOT=last vectors_agree 2 3; fail "the labels did not agree within 10 s of standing still"; }
for i in 1 2; do
  [ "$(labels_of "$i" | wc -l)" -eq 2 ] || fail "game $i lost a player's label under the loss"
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
echo "PASS: under a loss of one in ten the labels settle, no slot is freed, every reliable send arrives (dropped by namespace:$dropped)"
