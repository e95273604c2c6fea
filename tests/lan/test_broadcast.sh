#!/usr/bin/env bash
# A room advert sent to 255.255.255.255 reaches every namespace on the bridge,
# the sender's own receive socket included.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lan_require
lan_setup 3

lan_start 1 host "$LAN_BIN/lanpeer" --slot 0 --room 1234 --seconds 3 --advert Bcast
lan_start 2 a "$LAN_BIN/lanpeer" --slot 0 --room 0 --seconds 3
lan_start 3 b "$LAN_BIN/lanpeer" --slot 0 --room 0 --seconds 3
lan_wait host a b
for name in host a b; do
  lan_expect "$name" "advert room=1234 name=Bcast from=$(lan_ip 1)$"
done
echo "broadcast: reached all three namespaces"
