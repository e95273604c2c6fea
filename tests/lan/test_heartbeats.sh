#!/usr/bin/env bash
# Two and then four peers keep each other's slots alive by heartbeats and see
# each other's ready flags; nobody is freed while everybody runs.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lan_require
lan_setup 4

run_room() {
  local count=$1 room=$2 names=()
  for s in $(seq 0 $((count - 1))); do
    local args=(--slot "$s" --room "$room" --seconds 6 --ready)
    for p in $(seq 0 $((count - 1))); do
      [ "$p" -eq "$s" ] || args+=(--peer "$p=$(lan_ip $((p + 1)))")
    done
    lan_start $((s + 1)) "r$count-s$s" "$LAN_BIN/lanpeer" "${args[@]}"
    names+=("r$count-s$s")
  done
  lan_wait "${names[@]}"
  local mask=""
  for s in 0 1 2 3; do
    if [ "$s" -lt "$count" ]; then mask+=1; else mask+=0; fi
  done
  for s in $(seq 0 $((count - 1))); do
    lan_expect "r$count-s$s" "^end used=$mask "
    lan_reject "r$count-s$s" "freed"
    for p in $(seq 0 $((count - 1))); do
      [ "$p" -eq "$s" ] || lan_expect "r$count-s$s" "slot=$p ready$"
    done
  done
}

run_room 2 501
run_room 4 502
echo "heartbeats: 2 and 4 peers OK"
