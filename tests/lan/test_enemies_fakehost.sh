#!/usr/bin/env bash
# A client's enemies follow only its host: a fake host at slot 0's address
# spawns a slime twice (one is made), moves it (nothing stays at the spawn
# point), kills it (it goes), and repeats the spawn late (nothing comes back);
# broken spawns and 128 spawns at once crash nothing under the sanitizers;
# the same script from an address that is no slot's makes nothing; the
# client's heartbeats go on.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lan_require
lan_setup 3
fail() { echo "$*"; exit 1; }

lan_start 1 client "$LAN_BIN/lanpeer" --slot 1 --room 910 --peer "0=$(lan_ip 2)" --seconds 11 --enemies
lan_start 2 host "$LAN_BIN/netpeer" --to "$(lan_ip 1)" --room 910 --slot 0 --seconds 10 --heartbeats --enemy-script
# Three seconds behind, so that the two bursts do not share the receive queue.
sleep 3
lan_start 3 stranger "$LAN_BIN/netpeer" --to "$(lan_ip 1)" --room 910 --slot 2 --seconds 7 --enemy-script \
  --id-base 13000
lan_wait client host stranger

log="$LAN_LOGS/client.log"
appeared() { grep -c "enemy id=$1 kind=0 x=100 y=100 " "$log" || true; }
[ "$(appeared 10500)" -eq 1 ] || fail "the twice-sent spawn should make one slime, seen $(appeared 10500) times"
lan_expect client "enemy id=10500 kind=0 x=600 y=100 "
lan_expect client "enemy id=10500 gone"
# After it went, nothing with its id appears again (the late retry).
gone_at=$(grep -n "enemy id=10500 gone" "$log" | head -1 | cut -d: -f1)
if tail -n +"$gone_at" "$log" | grep -q "enemy id=10500 kind"; then fail "a late retry brought the slime back"; fi
lan_reject client "enemy id=(10501|10502|10503|5|13[0-9]{3}|14[0-9]{3}) "
# Every spawn of the burst that arrived was made (a datagram may still be
# lost on the way), and only the slime of the first spawns has gone.
made=$(sed -n 's/^enemies end listed=\([0-9]*\) made=\([0-9]*\)$/\1 \2/p' "$log")
read -r listed total <<<"$made"
[ "${total:-0}" -ge 100 ] && [ "$listed" -eq $((total - 1)) ] || fail "burst: listed/made = ${made:-none}"
lan_expect host "heartbeatsAfterEnemies=[1-9]"
lan_reject client "ERROR: AddressSanitizer|runtime error"
echo "enemies: only the host's spawns and syncs apply"
