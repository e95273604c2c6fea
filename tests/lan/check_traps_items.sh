#!/usr/bin/env bash
# The screens' part of test_traps_two.sh alone (items_lib.sh): two real games
# on level 2, a spike rising at the host's cast on both screens, the host's
# dropped potion on both, picked up by the client, gone from both and in its
# inventory. Run by hand as root (TS_BIN_DIR=build/test/bin; TS_KEEP=DIR keeps
# the pictures and logs).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/enemies_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/items_lib.sh"

sniffed_games 2
client=$(lan_ip 2)
sleep 6
traps_items_on_screens
sanitizers_quiet 2 || fail "(above)"
keep_logs
echo "traps and items: the spike rising at the host's cast on both screens; the host's potion on both," \
  "picked by the client, gone from both, in its second slot"
