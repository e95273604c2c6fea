# stop_processes PID...: each asked to end, and any still running 5 s later
# killed outright. SDL turns the signal into a quit event, which a game stuck
# in the GL driver never reads: it would outlive its test. Shared by the
# screen and LAN clean-ups; safe under set -e.
stop_processes() {
  local pid left
  [ $# -gt 0 ] || return 0
  kill "$@" 2>/dev/null || true
  for _ in $(seq 50); do
    left=0
    for pid in "$@"; do kill -0 "$pid" 2>/dev/null && left=1; done
    [ "$left" -eq 0 ] && return 0
    sleep 0.1
  done
  kill -9 "$@" 2>/dev/null || true
}
