# Shared by the voice LAN tests: real games whose SDL audio is the disk
# driver, so a raw tone file stands in for a microphone and each game's
# playback lands in a raw file.
#
#   source voice_lib.sh     (it sources lib.sh and game_ui.sh; fail ends the test)
#   voice_setup COUNT       the checks, COUNT namespaces, the Xvfb and a 1 kHz
#                           tone file, $LAN_LOGS/tone.in
#   voice_room A_VOICE      games a (namespace 1, capturing the tone) and b
#                           (namespace 2, no capture device) at their menus, b's
#                           voice on and a's as A_VOICE (on|off) says; a hosts,
#                           b joins
#   voice_game N NAME IN    game NAME in namespace N reading capture from IN
#                           (a missing file: no capture device), playing into
#                           $LAN_LOGS/NAME.raw; sets NAME_pid and NAME_win
#   voice_on WINDOW         main menu: Options, the voice box, OK
#   voice_quit NAME         closes its window; it must end with 0 within 3 s
#                           and print the voice chat's quit lines
#   tone_blocks NAME        0.1 s blocks of NAME.raw whose strongest tone is 1 kHz

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/game_ui.sh"
set +e
fail() { echo "FAIL: $*"; exit 1; }

voice_setup() {
  ui_require
  [ -x "$LAN_BIN/voicepeer" ] || fail "missing $LAN_BIN/voicepeer"
  lan_setup "$1"
  ui_start_x
  voice_tone "$LAN_LOGS/tone.in" 240
}

voice_room() {
  voice_game 1 a "$LAN_LOGS/tone.in"
  voice_game 2 b "$LAN_LOGS/no-microphone.in"
  wait_menu "$a_win"
  wait_menu "$b_win"
  [ "$1" = on ] && voice_on "$a_win"
  voice_on "$b_win"
  host_room "$a_win" den ann
  sleep 1
  join_first_room "$b_win" bob
}

voice_tone() {
  python3 - "$1" "$2" <<'PY'
import math, struct, sys
# 1 kHz at 48 kHz: one period is exactly 48 samples.
period = b''.join(struct.pack('<h', int(8000 * math.sin(2 * math.pi * i / 48))) for i in range(48))
open(sys.argv[1], 'wb').write(period * (1000 * int(sys.argv[2])))
PY
}

voice_game() {
  local n=$1 name=$2 input=$3
  ip netns exec "$(lan_ns "$n")" env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$input" \
    SDL_DISKAUDIOFILE="$LAN_LOGS/$name.raw" "$GAME" >"$LAN_LOGS/$name.log" 2>&1 &
  local pid=$!
  eval "${name}_pid=$pid"
  LAN_PIDS[game_$name]=$pid   # the clean-up's, should the test end first
  local w
  w=$(window_of $pid)
  [ -n "$w" ] || fail "game $name should open a window"
  eval "${name}_win=$w"
}

voice_on() {
  use "$1"
  click -200 -80   # Options
  sleep 1
  click 130 -15    # the voice box
  sleep 0.5
  click 0 -150     # OK
  sleep 1
}

voice_quit() {
  local name=$1 pid win start code
  pid=$(eval echo "\$${name}_pid") win=$(eval echo "\$${name}_win")
  start=$(date +%s.%N)
  "$LAN_BIN/xclose" "$win" 2>/dev/null || xdotool windowclose "$win"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "$name still runs 5 s after its window closed"
  wait "$pid"; code=$?
  local took
  took=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN{printf "%.2f", e - s}')
  echo "$name ended with $code after ${took}s"
  [ "$code" -eq 0 ] || fail "$name ended with $code"
  awk -v t="$took" 'BEGIN{exit !(t < 3.0)}' || fail "$name took ${took}s to quit"
  lan_expect "$name" '^quit receiveThread$' || fail "$name: no receive task quit line"
  lan_expect "$name" '^quit broadcastThread$' || fail "$name: no broadcast task quit line"
  local opened closed
  opened=$(grep -c 'open hWaveOut_: [1-9]' "$LAN_LOGS/$name.log")
  closed=$(grep -c 'close hWaveOut_: ' "$LAN_LOGS/$name.log")
  [ "$opened" -eq "$closed" ] || fail "$name opened $opened voice devices and closed $closed"
  lan_reject "$name" 'AddressSanitizer|runtime error' || fail "$name has a sanitizer report"
}

tone_blocks() {
  local line
  line=$("$LAN_BIN/voicepeer" --analyse "$LAN_LOGS/$1.raw" 1000)
  echo "$1: $line" >&2
  line=${line##*tone=}
  echo "$line"
}
