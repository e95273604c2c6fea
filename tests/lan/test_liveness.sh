#!/usr/bin/env bash
# A peer that stops is freed once its liveness timer runs out, and never while
# the start grace lasts; the host says so in the chat.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
lan_require
lan_setup 4

# In a lobby: the client stops after 3 s and is freed 4 s after it was last heard.
lan_start 1 host "$LAN_BIN/lanpeer" --slot 0 --room 601 --seconds 9 --peer "1=$(lan_ip 2)"
lan_start 2 client "$LAN_BIN/lanpeer" --slot 1 --room 601 --seconds 3 --peer "0=$(lan_ip 1)"
# At a game start: the client leaves before its first heartbeat, so the host
# is left waiting for the whole 15 s grace before it frees the slot.
lan_start 3 ghost "$LAN_BIN/lanpeer" --slot 0 --room 602 --seconds 17 --start --overlay \
  --peer "1=$(lan_ip 4)"
lan_start 4 quitter "$LAN_BIN/lanpeer" --slot 1 --room 602 --seconds 0.5 --start --overlay \
  --peer "0=$(lan_ip 3)"
lan_wait host client ghost quitter

check_freed() {  # NAME MIN_T MAX_T MIN_SILENT MAX_SILENT
  local line t silent
  line=$(grep -E "slot=1 freed" "$LAN_LOGS/$1.log" | head -1) || { echo "$1: slot 1 never freed"; return 1; }
  t=$(sed -E 's/^t=([0-9.]+).*/\1/' <<<"$line")
  silent=$(sed -E 's/.*silent=([0-9.]+).*/\1/' <<<"$line")
  awk -v t="$t" -v s="$silent" -v a="$2" -v b="$3" -v c="$4" -v d="$5" \
    'BEGIN { exit !(t >= a && t <= b && s >= c && s <= d) }' ||
    { echo "$1: freed at t=$t after $silent s of silence, wanted t in [$2,$3], silence in [$4,$5]"; return 1; }
}
check_freed host 5.5 8.5 3.9 4.3
lan_expect host "chatline sender=4 text=Peer1 has disconnected!"
check_freed ghost 14.8 15.5 14.8 15.5
lan_expect ghost "t=10 used=11.. grace=[1-9]"
lan_reject client "chatline"
echo "liveness: freed after the timer, held during the grace"
