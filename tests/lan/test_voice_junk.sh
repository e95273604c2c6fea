#!/usr/bin/env bash
# Malformed voice datagrams: A hosts with voice on and captures a tone, B
# joins and plays it; a test peer joins and sends A datagrams of 0 to 9
# bytes, of 1500, 1501, 4000 and 65507 bytes and 400 random ones, from port
# 9000 (where A takes it for a peer) and from another port. A must run on
# and keep streaming to the test peer, B must still play the tone after the
# junk, and both must quit cleanly without a sanitizer report.
set -uo pipefail
source "$(dirname "$0")/voice_lib.sh"

voice_setup 3

voice_room on
sleep 8

# The junk goes out a third of the way in; B's file keeps only what its
# device for A played after the peer's device opened (it writes the same
# file from its start): the time after the junk.
lan_start 3 peer "$LAN_BIN/voicepeer" --slot 3 --seconds 9 --junk
lan_wait peer || fail "the test peer failed"
lan_log peer
[ "$(grep -c '^junk sent=' "$LAN_LOGS/peer.log")" -eq 2 ] || fail "the test peer sent no junk"
before=$(sed -nE 's/^before junk datagrams=([0-9]+)/\1/p' "$LAN_LOGS/peer.log")
after=$(sed -nE 's/^voice datagrams=([0-9]+).*/\1/p' "$LAN_LOGS/peer.log")
[ -n "$before" ] && [ -n "$after" ] || fail "the test peer reported nothing"
[ $((after - before)) -ge 200 ] || fail "A sent $((after - before)) datagrams after the junk"
kill -0 "$a_pid" 2>/dev/null || fail "A died"

voice_quit b
voice_quit a
tone=$(tone_blocks b)
[ "$tone" -ge 30 ] || fail "B's playback shows the tone in $tone blocks after the junk"
echo "PASS: A ran on through the junk; $((after - before)) datagrams after it; B played the tone ($tone blocks)"
