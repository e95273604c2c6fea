#!/usr/bin/env bash
# Only one game per network namespace: a second start says so on stderr and
# in a box, opens no window of its own and ends with 1; games in two
# different namespaces both run.
set -uo pipefail

source "$(dirname "$0")/lib.sh"  # the set-up here is its own
screen_require xdotool xwininfo xlsfonts

work=$(mktemp -d)
xvfb_pid="" pids=() namespaces=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  for n in "${namespaces[@]}"; do ip netns del "$n" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/*.log; do [ -f "$f" ] && sed "s|^|  $(basename "$f"): |" "$f"; done; exit 1; }

screen_xvfb "$work"
export LIBGL_ALWAYS_SOFTWARE=1

windows() { xwininfo -root -children | grep -c "\"$1\""; }
wait_windows() {  # name count
  for _ in $(seq 100); do [ "$(windows "$1")" -ge "$2" ] && return 0; sleep 0.1; done
  return 1
}

# As root every game runs in a namespace of its own making; otherwise in ours.
in_ns=()
if [ "$(id -u)" -eq 0 ] && ip netns add "ts-inst-$$-a" 2>/dev/null; then
  namespaces+=("ts-inst-$$-a")
  in_ns=(ip netns exec "ts-inst-$$-a")
fi

"${in_ns[@]}" "$GAME" >"$work/first.log" 2>&1 &
pids+=($!)
wait_windows Tessarandel 1 || fail "the first game opened no window"

# The second start in the same namespace.
"${in_ns[@]}" "$GAME" >"$work/second.out" 2>"$work/second.log" &
second=$!
pids+=($second)
box=$(wait_box Error "$second")
[ "$(windows Tessarandel)" -eq 1 ] || fail "the second start opened a game window"
[ -n "$box" ] && "$XCLOSE" "$box"
for _ in $(seq 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second start did not end after its box closed"
wait "$second"
code=$?
[ "$code" -eq 1 ] || fail "the second start ended with $code, not 1"
grep -q "Tessarandel is already running!" "$work/second.log" || fail "no 'already running' line on stderr"
[ -n "$box" ] || fail "no box titled Error
$(box_cause "$work/second.log")"
echo "PASS: a second start in the same namespace ends with 1"

if [ ${#namespaces[@]} -eq 0 ]; then
  echo "note: not root, the two-namespace case is skipped"
  exit 0
fi
ip netns add "ts-inst-$$-b" || fail "could not make a second namespace"
namespaces+=("ts-inst-$$-b")
ip netns exec "ts-inst-$$-b" "$GAME" >"$work/other.log" 2>&1 &
other=$!
pids+=($other)
wait_windows Tessarandel 2 || fail "the game in another namespace opened no window"
sleep 0.5
kill -0 "$other" 2>/dev/null || fail "the game in another namespace ended"
kill -0 "${pids[0]}" 2>/dev/null || fail "the first game ended"
echo "PASS: games in two namespaces both run"
