#!/usr/bin/env bash
# Three real games on level 2, each in its own namespace under one Xvfb. The
# host makes the two target boards at the start, BLACK and WHITE, sends each
# reliably to both clients, who acknowledge them, and keeps sending their
# syncs with the health of a three-player board (1500 x 0.88 = 1320). The
# host's datagrams are captured in its namespace.
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib.sh"
source "$here/game_ui.sh"
source "$here/ingame_lib.sh"
set +e

ui_require python3
lan_setup 3
ui_start_x

fail() {
  echo "FAIL: $*"
  exit 1
}

ip netns exec "$(lan_ns 1)" python3 "$here/udp_sniff.py" eth0 >"$LAN_LOGS/sniff.log" 2>&1 &
LAN_PIDS[sniff]=$!
start_n_games 3
into_game 3
sleep 3

log="$LAN_LOGS/sniff.log"
host=$(lan_ip 1)
for affinity in 1 2; do
  id=$(grep -E "^$host [0-9.]+ spawn ack=-?[0-9]+ id=[0-9]+ kind=6 .* affinity=$affinity$" "$log" |
    head -1 | sed -E 's/.* id=([0-9]+) .*/\1/')
  [ -n "$id" ] || fail "the host sent no board of affinity $affinity: $(grep spawn "$log" | head -5)"
  for c in 2 3; do
    client=$(lan_ip "$c")
    acks=$(grep -E "^$host $client spawn ack=-?[0-9]+ id=$id " "$log" | sed -E 's/.* ack=(-?[0-9]+) .*/\1/' | sort -u)
    [ -n "$acks" ] || fail "board $id was not sent to $client"
    taken=0
    for a in $acks; do grep -q "^$client $host ackmsg id=$a$" "$log" && taken=1; done
    [ "$taken" -eq 1 ] || fail "$client did not acknowledge board $id"
  done
  syncs=$(grep -cE "^$host [0-9.]+ sync id=$id state=[0-9]+ health=1320.0 " "$log")
  [ "$syncs" -ge 10 ] || fail "board $id: $syncs syncs with health 1320 ($(grep "sync id=$id " "$log" | head -3))"
  if grep -E "^$host [0-9.]+ sync id=$id " "$log" | grep -qv "health=1320.0 "; then
    fail "board $id: a sync with other health: $(grep "sync id=$id " "$log" | grep -v 'health=1320.0 ' | head -3)"
  fi
done
for i in 1 2 3; do
  grep -qE "ERROR: AddressSanitizer|runtime error" "$LAN_LOGS/g$i.log" && fail "game $i: $(grep -m1 -E 'ERROR|runtime error' "$LAN_LOGS/g$i.log")"
done
echo "enemies: both boards made by the host, taken by both clients, synced at 1320"
