#!/usr/bin/env bash
# Three real games on level 2, each in its own namespace under one Xvfb. The
# host makes the two target boards at the start, BLACK and WHITE, sends each
# reliably to both clients, who acknowledge them, and keeps sending their
# syncs with the health of a three-player board (1500 x 0.88 = 1320). The
# host's datagrams are captured in its namespace (the fight on these boards:
# test_enemies_fight.sh).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/enemies_lib.sh"

boards_up
for id in "$black" "$white"; do
  for c in 2 3; do
    taken_reliably "$(lan_ip "$c")" spawn "$id" || fail "board $id (above)"
  done
  syncs=$(grep -cE "^$host [0-9.]+ sync id=$id state=[0-9]+ health=1320.0 " "$log")
  [ "$syncs" -ge 10 ] || fail "board $id: $syncs syncs with health 1320 ($(grep "sync id=$id " "$log" | head -3))"
  if grep -E "^$host [0-9.]+ sync id=$id " "$log" | grep -qv "health=1320.0 "; then
    fail "board $id: a sync with other health before the fight: $(grep "sync id=$id " "$log" | grep -v 'health=1320.0 ' | head -3)"
  fi
done

sanitizers_quiet 3 || fail "(above)"
echo "enemies: both boards made by the host, taken by both clients, synced at 1320"
