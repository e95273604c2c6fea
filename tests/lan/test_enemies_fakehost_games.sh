#!/usr/bin/env bash
# The real game as a client of a host that speaks for itself: two real games
# on level 2 (the host in namespace 1, the client in 2) under one Xvfb, and a
# fake host, netpeer, talking about enemies to the client from slot 0's own
# address (namespace 1). Its slime, spawned twice, shows at the spawn point;
# its sync moves it, and nothing stays behind (a second copy would); its
# kill takes it away, and a late repeat of the spawn, broken spawns (kind 99,
# affinity 7, a NaN position, id 5) and 128 new spawns at once bring nothing
# there and crash nothing under the sanitizers; the same script from an
# address that is no slot's (namespace 3) shows nothing; the client's
# heartbeats go on. Seen in the client's pictures around the points, with
# the client's camera from its hero states (TS_KEEP=DIR keeps the pictures
# and logs; test_enemies_fakehost.sh runs the same script against the
# manager alone, read off its log).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/enemies_lib.sh"

[ -x "$LAN_BIN/netpeer" ] || fail "missing $LAN_BIN/netpeer"
sniffed_games 2 3
client=$(lan_ip 2)
room=$(grep -E "^$host $client heartbeat room=" "$log" | tail -1 | sed -E 's/.* room=(-?[0-9]+) .*/\1/')
[ -n "$room" ] || fail "the host sent the client no heartbeat"
learn_view 2 || fail "the client sent no hero state"
read -r cx cy <<<"${views[2]}"
# World points on the client's screen, clear of the heroes and the boards.
at_x=$(awk -v x="$cx" 'BEGIN { print x - 300 }'); at_y=$(awk -v y="$cy" 'BEGIN { print y + 150 }')
to_x=$(awk -v x="$at_x" 'BEGIN { print x + 500 }')
far_x=$cx; far_y=$(awk -v y="$cy" 'BEGIN { print y + 250 }')

# pixel_of X Y: the picture pixel of world point (X, Y) on the client.
pixel_of() {
  read -r vx vy <<<"$(screen_of 2 "$1" "$2")"
  echo "$(( 640 + vx * 5 / 4 )) $(( 512 - vy * 5 / 4 ))"
}
# picture NAME: the client's screen now, with its pointer out of the way.
picture() { park_pointer 2; shoot 2; cp "$LAN_LOGS/shot2.png" "$LAN_LOGS/$1.png"; }
# changed NAME X Y: the share of strongly changed pixels around world point
# (X, Y) from the first picture to NAME.
changed() { region_change calm.png "$1.png" $(pixel_of "$2" "$3"); }
shows() { awk -v c="$(changed "$1" "$2" "$3")" 'BEGIN { exit !(c > 0.05) }'; }
empty() { awk -v c="$(changed "$1" "$2" "$3")" 'BEGIN { exit !(c < 0.02) }'; }
report() { echo "$1: at spawn $(changed "$1" "$at_x" "$at_y"), at sync $(changed "$1" "$to_x" "$at_y")," \
  "at the stranger's $(changed "$1" "$far_x" "$far_y")"; }

picture calm
picture calm2
report calm2
empty calm2 "$at_x" "$at_y" && empty calm2 "$to_x" "$at_y" && empty calm2 "$far_x" "$far_y" ||
  fail "the client's picture changes by itself (above)"

# The stranger's script, quickly: nothing of it shows.
lan_start 3 stranger "$LAN_BIN/netpeer" --to "$client" --room "$room" --slot 0 --seconds 6 --enemy-script \
  --id-base 13000 --enemy-at "$far_x,$far_y" --enemy-gap 0.5
lan_wait stranger || fail "the stranger's netpeer failed"
picture stranger
report stranger
empty stranger "$far_x" "$far_y" && empty stranger "$to_x" "$at_y" || fail "the stranger's spawns showed"

# The fake host's script, step by step: a picture and its reading take
# seconds on a loaded machine, and one taken on netpeer's own clock after the
# next step (the kill three seconds after the sync) showed that step in place
# of its own. So netpeer runs once for each step, sending the script up to
# that step (a second apart) and ending before the next, and each picture is
# taken once it has ended. Each run begins with the spawn again: while the
# slime lives a repeat of it is nothing, after the kill it is the late retry.
# The pictures are read once all are taken.
upto() {
  lan_start 1 fake "$LAN_BIN/netpeer" --to "$client" --room "$room" --slot 0 --enemy-script --any-port \
    --enemy-at "$at_x,$at_y" --enemy-gap 1 --seconds "$(( $1 + 1 )).5"
  lan_wait fake || fail "the fake host's netpeer failed"
  cat "$LAN_LOGS/fake.log" >>"$LAN_LOGS/fakes.log"
  grep -q "enemy step $1 sent" "$LAN_LOGS/fake.log" && ! grep -q "enemy step $(( $1 + 1 )) sent" "$LAN_LOGS/fake.log" ||
    fail "the fake host's run up to step $1: $(grep step "$LAN_LOGS/fake.log" | tr '\n' ' ')"
}
snap() { upto "$1"; sleep "$2"; picture "$3"; }
snap 0 1.2 spawned
snap 1 1.2 moved
snap 2 2.5 killed
snap 3 1.2 repeated
snap 4 1.2 broken
upto 5
# The client's heartbeats, one a second, go on through the burst's frames.
beats=$(wc -l <"$log")
sleep 5
after=$(tail -n +"$beats" "$log" | grep -cE "^$client $host heartbeat ")
for shot in spawned moved killed repeated broken; do report "$shot"; done
shows spawned "$at_x" "$at_y" || fail "no slime at the spawn point"
shows moved "$to_x" "$at_y" || fail "the sync did not bring the slime"
empty moved "$at_x" "$at_y" || fail "something stayed at the spawn point"
empty killed "$to_x" "$at_y" || fail "the killed slime stayed"
empty repeated "$at_x" "$at_y" || fail "the late repeat brought the slime back"
empty broken "$at_x" "$at_y" || fail "a broken spawn made something"
[ "$after" -ge 3 ] || fail "$after heartbeats from the client in 5 s after the burst"
kill -0 "${pids[2]}" 2>/dev/null || fail "the client ended: $(tail -5 "$LAN_LOGS/g2.log")"
sanitizers_quiet 2 || fail "(above)"
keep_logs
echo "enemies: the real client shows only its host's slime, once, moved, killed, never back; junk and a" \
  "burst crash nothing; $after heartbeats in 5 s after the burst"
