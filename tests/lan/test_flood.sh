#!/usr/bin/env bash
# A flood of malformed datagrams (wrong lengths, bad magic and types, enums out
# of range, NaN, unterminated texts, random bytes) is dropped: the game keeps
# running, keeps its peer, still sends heartbeats and acknowledges a good packet.
# Well-formed heartbeats naming a slot outside 0..3 are kept: they change no
# slot, but their wait-over counts.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lan_require
lan_setup 2

lan_start 1 game "$LAN_BIN/lanpeer" --slot 0 --room 800 --seconds 7 --peer "1=$(lan_ip 2)"
lan_start 2 raw "$LAN_BIN/netpeer" --to "$(lan_ip 1)" --room 800 --seconds 6 --heartbeats \
  --flood 3400 --ack-probe 4242
lan_wait game raw
lan_expect raw "acks=1"
lan_expect game "^end used=1100 "
# The broken heartbeats are ready beats of slot 1, so none got through; the
# beats of slots 7 and -1 changed no slot but reported their wait-over.
lan_reject game "freed|slot=[0-3] ready"
lan_expect game "peerWaitOver"
# Bad datagrams were counted, and an unterminated chat text was cut to its field.
lan_expect game "longestChat=131 rejected=[1-9]"
lan_expect game "^stopped queued=0$"
echo "flood: survived, still answering"
