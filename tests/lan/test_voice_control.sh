#!/usr/bin/env bash
# The control of test_voice_tone.sh: the same two games and the same tone,
# but A, the host that captures it, leaves voice off. B, voice on, must then
# play no tone at all: its playback file has no block whose strongest tone
# is 1 kHz beyond a stray one.
set -uo pipefail
source "$(dirname "$0")/voice_lib.sh"

voice_setup 2

voice_room off
sleep 12

voice_quit b
voice_quit a
# B had its device for A open all along: silence, not a missing stream.
lan_expect b 'open hWaveOut_: [1-9]' || fail "B opened no device for A"
lan_reject a 'open hWaveOut_: ' || fail "A, voice off, should have no voice peer"
tone=$(tone_blocks b)
[ "$tone" -le 2 ] || fail "B's playback shows a 1 kHz tone in $tone blocks with A's voice off"
echo "PASS: with A's voice off B played no tone ($tone blocks)"
