#!/usr/bin/env bash
# Stopping the transport while its receive thread waits in a receive ends the
# thread at once and leaves every queue empty.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lan_require
lan_setup 2

lan_start 1 game "$LAN_BIN/lanpeer" --slot 0 --room 700 --seconds 3
lan_start 2 raw "$LAN_BIN/netpeer" --to "$(lan_ip 1)" --room 700 --seconds 1.5 --type31 10
lan_wait game raw
lan_expect game "^queued31=10$"
lan_expect game "^stopped queued=0$"
echo "stop: the receive thread ended with empty queues"
