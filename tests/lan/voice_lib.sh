# Shared by the voice LAN tests: real games whose SDL audio is the disk
# driver, so a raw tone file stands in for a microphone and each game's
# playback lands in a raw file.
#
#   source lib.sh; source game_ui.sh; source voice_lib.sh
#   voice_require           ui_require, and the voice test peer
#   voice_tone FILE SECS    a 1 kHz tone, 48 kHz mono S16
#   voice_game N NAME IN    game NAME in namespace N reading capture from IN
#                           (a missing file: no capture device), playing into
#                           $LAN_LOGS/NAME.raw; sets NAME_pid and NAME_win
#   voice_on WINDOW         main menu: Options, the voice box, OK
#   voice_quit NAME         closes its window; it must end with 0 within 3 s
#                           and print the voice chat's quit lines
#   tone_blocks NAME        0.1 s blocks of NAME.raw whose strongest tone is 1 kHz

voice_require() {
  ui_require
  [ -x "$LAN_BIN/voicepeer" ] || fail "missing $LAN_BIN/voicepeer"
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
