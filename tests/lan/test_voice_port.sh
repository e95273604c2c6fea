#!/usr/bin/env bash
# Port 9000 taken in both games' namespaces before they start: each prints
# the voice socket's bind failure once and goes on with an inert voice chat.
# A still hosts and B still joins: a test peer that joins too finds B in A's
# room adverts, keeps A's host slot by its heartbeats, and gets no voice
# datagrams. Both quit cleanly.
set -uo pipefail
source "$(dirname "$0")/voice_lib.sh"

voice_setup 3

for n in 1 2; do
  lan_start $n holder$n "$LAN_BIN/voicepeer" --hold-port 50
  for _ in $(seq 50); do grep -q holding "$LAN_LOGS/holder$n.log" && break; sleep 0.1; done
  lan_expect holder$n '^holding 9000$' || fail "the port holder in namespace $n did not start"
done

voice_room on
sleep 2
lan_start 3 peer "$LAN_BIN/voicepeer" --slot 3 --seconds 6
lan_wait peer || fail "the test peer failed"
lan_log peer
lan_expect peer '^joined room=' || fail "the test peer found no room"
lan_expect peer '^slot0 used$' || fail "A's heartbeats stopped"
lan_expect peer '^voice datagrams=0 ' || fail "A's inert voice chat sent voice"
lan_expect peer "^advert slot1=$(lan_ip 2) " || fail "B is not in A's room"

# No voice tasks ran, so there are no quit lines; the clean end counts.
for name in b a; do
  pid=$(eval echo "\$${name}_pid") win=$(eval echo "\$${name}_win")
  "$LAN_BIN/xclose" "$win" 2>/dev/null || xdotool windowclose "$win"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  wait "$pid"; code=$?
  [ "$code" -eq 0 ] || fail "$name ended with $code"
  [ "$(grep -c '^Set of local port failed (bind())$' "$LAN_LOGS/$name.log")" -eq 1 ] ||
    fail "$name should print the bind failure exactly once"
  lan_reject $name 'AddressSanitizer|runtime error' || fail "$name has a sanitizer report"
done
echo "PASS: with port 9000 taken A hosted and B joined, both with inert voice chats"
