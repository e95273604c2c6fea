# Shared by the LAN tests: game processes in network namespaces joined by a
# private bridge. Addresses 192.0.2.N/24 exist only inside the namespaces;
# the bridge lives in a namespace of its own, so nothing touches the
# machine's own network. Everything is removed on exit.
#
#   source lib.sh; lan_require; lan_setup COUNT
#   lan_start N NAME cmd...   run cmd in namespace N, output in $LAN_LOGS/NAME.log
#   lan_wait NAME...          wait for those processes; fails if one failed

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../screen/processes.sh"

LAN_BIN=${TS_BIN_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/dev/bin}
LAN_ID="tsl$$-$RANDOM"
LAN_NAMESPACES=()
declare -A LAN_PIDS=()
LAN_LOGS=$(mktemp -d "/tmp/${LAN_ID}.XXXX")

lan_skip() {
  echo "SKIPPED: $*"
  exit 77
}

lan_require() {
  [ "$(id -u)" -eq 0 ] || lan_skip "LAN tests need root (network namespaces)"
  command -v ip >/dev/null || lan_skip "LAN tests need iproute2"
  local probe="${LAN_ID}-probe"
  ip netns add "$probe" 2>/dev/null || lan_skip "network namespaces are not available here"
  ip netns del "$probe"
  for tool in lanpeer netpeer; do
    [ -x "$LAN_BIN/$tool" ] || { echo "missing $LAN_BIN/$tool"; exit 1; }
  done
}

lan_cleanup() {
  local status=$?
  stop_processes "${LAN_PIDS[@]}"
  for pid in "${LAN_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  for ns in "${LAN_NAMESPACES[@]}"; do ip netns del "$ns" 2>/dev/null || true; done
  if { [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; } || [ -n "${LAN_VERBOSE:-}" ]; then
    for log in "$LAN_LOGS"/*.log; do
      [ -e "$log" ] || continue
      echo "---- $(basename "$log")"
      cat "$log"
    done
  fi
  rm -rf "$LAN_LOGS"
  exit "$status"
}
trap lan_cleanup EXIT
trap 'exit 1' INT TERM

lan_ns() { echo "${LAN_ID}-$1"; }
lan_ip() { echo "192.0.2.$1"; }

lan_setup() {
  local count=$1 sw
  sw=$(lan_ns sw)
  ip netns add "$sw"
  LAN_NAMESPACES+=("$sw")
  ip -n "$sw" link add br0 type bridge
  ip -n "$sw" link set br0 up
  for i in $(seq 1 "$count"); do
    local ns
    ns=$(lan_ns "$i")
    ip netns add "$ns"
    LAN_NAMESPACES+=("$ns")
    # Both ends are made inside their namespaces: nothing appears in ours.
    ip -n "$ns" link add eth0 type veth peer name "p$i" netns "$sw"
    ip -n "$sw" link set "p$i" master br0 up
    ip -n "$ns" link set lo up
    ip -n "$ns" addr add "$(lan_ip "$i")/24" dev eth0
    ip -n "$ns" link set eth0 up
    # The limited broadcast 255.255.255.255 needs a route to leave by.
    ip -n "$ns" route add default dev eth0
  done
}

lan_start() {
  local n=$1 name=$2
  shift 2
  ip netns exec "$(lan_ns "$n")" timeout 60 "$@" >"$LAN_LOGS/$name.log" 2>&1 &
  LAN_PIDS[$name]=$!
}

lan_wait() {
  local failed=0
  for name in "$@"; do
    wait "${LAN_PIDS[$name]}" || { echo "$name exited with $?"; failed=1; }
    unset "LAN_PIDS[$name]"
  done
  return $failed
}

lan_log() { cat "$LAN_LOGS/$1.log"; }

# lan_expect NAME REGEX: the log of NAME has a line matching REGEX.
lan_expect() {
  grep -Eq -- "$2" "$LAN_LOGS/$1.log" || { echo "$1: expected /$2/"; return 1; }
}
lan_reject() {
  if grep -Eq -- "$2" "$LAN_LOGS/$1.log"; then echo "$1: unexpected /$2/"; return 1; fi
}

# lan_await NAME SECONDS REGEX: waits up to SECONDS for a line of NAME's log
# matching REGEX.
lan_await() {
  local end=$(( $(date +%s%N) + ${2%.*}000000000 ))
  while [ "$(date +%s%N)" -lt $end ]; do
    grep -Eq -- "$3" "$LAN_LOGS/$1.log" && return 0
    sleep 0.05
  done
  return 1
}
