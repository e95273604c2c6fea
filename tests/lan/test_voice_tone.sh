#!/usr/bin/env bash
# Voice between two real games in namespaces under one Xvfb, each switched on
# in the options as a player does. A hosts and captures a 1 kHz tone (the disk
# audio driver reading a raw file); B joins without a capture device and must
# play the tone: its playback file, with the game's own sound in it too, shows
# 1 kHz as the strongest tone of many blocks. A test peer in a third
# namespace joins the room and must get A's stream: 50 datagrams a second from
# port 9000, sequence numbers rising by one, stamps rising, each decoding to
# 960 samples (the pace is the disk driver's, which runs a little slow under
# load: 40 to 60 a second pass). Both games then quit cleanly and quickly.
set -uo pipefail
source "$(dirname "$0")/voice_lib.sh"

voice_setup 3

voice_room on
sleep 8

lan_start 3 peer "$LAN_BIN/voicepeer" --slot 3 --seconds 8
lan_wait peer || fail "the test peer failed"
lan_log peer
line=$(grep '^voice ' "$LAN_LOGS/peer.log")
[ -n "$line" ] || fail "the test peer reported nothing"
n=$(sed -E 's/.*datagrams=([0-9]+).*/\1/' <<<"$line")
rate=$(sed -E 's/.*rate=([0-9.]+).*/\1/' <<<"$line")
steps=$(sed -E 's/.*steps=([0-9]+).*/\1/' <<<"$line")
back=$(sed -E 's/.*backwards=([0-9]+).*/\1/' <<<"$line")
dec=$(sed -E 's/.*decoded=([0-9]+).*/\1/' <<<"$line")
[ "$n" -ge 200 ] || fail "the test peer got $n voice datagrams"
awk -v r="$rate" 'BEGIN{exit !(r > 40 && r < 60)}' || fail "the stream ran at $rate datagrams a second"
[ "$steps" -ge $((n - 3)) ] || fail "only $steps of $n sequence numbers rose by one"
[ "$back" -eq 0 ] || fail "$back stamps went backwards"
[ "$dec" -eq "$n" ] || fail "only $dec of $n datagrams decoded to 960 samples"

sleep 1
voice_quit b
voice_quit a
lan_expect b '^Recorder::initialize\(\) failed : ' || fail "B should say it has no capture device"
tone=$(tone_blocks b)
[ "$tone" -ge 30 ] || fail "B's playback shows the tone in $tone blocks of 0.1 s"
echo "PASS: B played A's tone ($tone blocks), the test peer got $n datagrams at $rate/s"
