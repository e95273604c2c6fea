#!/usr/bin/env bash
# Two real games on level 2, each in its own namespace under one Xvfb. The
# host sends the level's six traps to the client at once and reliably (the
# client acknowledges each), and raises the spikes by its casts; the client
# loads no trap of its own. The datagrams are captured in the host's namespace.
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
source "$here/lib.sh"
source "$here/game_ui.sh"
source "$here/ingame_lib.sh"
set +e

ui_require python3
lan_setup 2
ui_start_x

fail() {
  echo "FAIL: $*"
  exit 1
}

ip netns exec "$(lan_ns 1)" python3 "$here/udp_sniff.py" eth0 >"$LAN_LOGS/sniff.log" 2>&1 &
LAN_PIDS[sniff]=$!
start_n_games 2
into_game 2
sleep 6

log="$LAN_LOGS/sniff.log"
host=$(lan_ip 1)
client=$(lan_ip 2)
ids=$(grep -E "^$host $client trapcreate " "$log" | sed -E 's/.* id=([0-9]+) .*/\1/' | sort -un)
[ "$(echo "$ids" | grep -c .)" -eq 6 ] || fail "the host sent traps $(echo $ids), not six: $(grep trapcreate "$log" | head -3)"
kinds=$(for id in $ids; do grep -m1 -E "^$host $client trapcreate .* id=$id " "$log" | sed -E 's/.* kind=([0-9]+) .*/\1/'; done | sort | tr -d '\n')
[ "$kinds" = "111234" ] || fail "trap kinds $kinds"
for id in $ids; do
  acks=$(grep -E "^$host $client trapcreate ack=[0-9]+ id=$id " "$log" | sed -E 's/.* ack=([0-9]+) .*/\1/' | sort -u)
  [ -n "$acks" ] || fail "trap $id was never sent reliably"
  taken=0
  for a in $acks; do grep -q "^$client $host ackmsg id=$a$" "$log" && taken=1; done
  [ "$taken" -eq 1 ] || fail "the client did not acknowledge trap $id"
done
grep -qE "^$client [0-9.]+ trapcreate " "$log" && fail "the client sent traps of its own: $(grep "^$client .* trapcreate" "$log" | head -2)"
raised=$(grep -E "^$host $client cast caster=4 target=[0-9]+ skill=84$" "$log" | sed -E 's/.* target=([0-9]+) .*/\1/' | sort -u)
for t in $raised; do echo "$ids" | grep -qx "$t" || fail "a spike cast for trap $t, which the host never sent"; done
[ "$(echo "$raised" | grep -c .)" -eq 3 ] || fail "spike casts for $(echo $raised), not the three spikes"
for i in 1 2; do
  grep -qE "ERROR: AddressSanitizer|runtime error" "$LAN_LOGS/g$i.log" && fail "game $i: $(grep -m1 -E 'ERROR|runtime error' "$LAN_LOGS/g$i.log")"
done
echo "traps: six level traps sent to the client and acknowledged, the three spikes raised by the host's casts"
