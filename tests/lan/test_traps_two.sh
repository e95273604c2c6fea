#!/usr/bin/env bash
# Two real games on level 2, each in its own namespace under one Xvfb. The
# host sends the level's six traps to the client at once and reliably (the
# client acknowledges each), and raises the spikes by its casts; the client
# loads no trap of its own. Then what the screens show (items_lib.sh): a
# spike rising at the host's cast on both, the host's dropped potion on both,
# picked up by the client, gone from both and in the client's inventory. The
# datagrams are captured in the host's namespace.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/enemies_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/items_lib.sh"

sniffed_games 2
sleep 6

client=$(lan_ip 2)
ids=$(grep -E "^$host $client trapcreate " "$log" | sed -E 's/.* id=([0-9]+) .*/\1/' | sort -un)
[ "$(echo "$ids" | grep -c .)" -eq 6 ] || fail "the host sent traps $(echo $ids), not six: $(grep trapcreate "$log" | head -3)"
kinds=$(for id in $ids; do grep -m1 -E "^$host $client trapcreate .* id=$id " "$log" | sed -E 's/.* kind=([0-9]+) .*/\1/'; done | sort | tr -d '\n')
[ "$kinds" = "111234" ] || fail "trap kinds $kinds"
for id in $ids; do taken_reliably "$client" trapcreate "$id" || fail "trap $id (above)"; done
grep -qE "^$client [0-9.]+ trapcreate " "$log" && fail "the client sent traps of its own: $(grep "^$client .* trapcreate" "$log" | head -2)"
raised=$(grep -E "^$host $client cast caster=4 target=[0-9]+ skill=84 " "$log" | sed -E 's/.* target=([0-9]+) .*/\1/' | sort -u)
for t in $raised; do echo "$ids" | grep -qx "$t" || fail "a spike cast for trap $t, which the host never sent"; done
[ "$(echo "$raised" | grep -c .)" -eq 3 ] || fail "spike casts for $(echo $raised), not the three spikes"
echo "traps: six level traps sent to the client and acknowledged, the three spikes raised by the host's casts"

traps_items_on_screens
sanitizers_quiet 2 || fail "(above)"
keep_logs
echo "traps and items on the screens: the spike rising at the host's cast on both; the host's potion on both," \
  "picked by the client, gone from both, in its second slot"
