#!/usr/bin/env bash
# Three real games under one Xvfb, each in a network namespace of its own,
# and a scripted fourth player in a fourth: A hosts a room that B (slot 1,
# Healer) and C (slot 2, Gunner) join; the listener joins as slot 3. B opens
# its customisation view (its Customizing mark reaches the listener), picks
# the Gunner, raises Explosive Round and accepts: the host's adverts then
# carry slot 1's Gunner and its code. A then picks the Mage and accepts: one
# advert with hostUpdate set carries it. Every game's picture shows slot 1's
# row read "Customizing", then the Gunner; in the game that A then starts
# every picture draws slot 0's Mage and slot 1's Gunner from their class
# sheets at their spawn places. All games close with exit code 0.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game_ui.sh"
source "$(dirname "$0")/ingame_lib.sh"
set +e

ui_require python3
lan_setup 4
ui_start_x
slow_ui

fail() {
  echo "FAIL: $*"; echo "---- listener"; cat "$LAN_LOGS/listener.log"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/*.png "$KEEP_SHOTS/" 2>/dev/null
  exit 1
}

cat >"$LAN_LOGS/listener.py" <<'PY'
import socket, struct, sys, time
games = sys.argv[1:4]
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
s.bind(("0.0.0.0", 1337)); s.settimeout(0.05)
def text(b): return b.split(b"\0", 1)[0].decode("latin-1")
def packet(kind, room, payload):
    return struct.pack("<iiii", 1337, 0, kind, room) + payload.ljust(140, b"\0") + struct.pack("<i", 3141)
start = time.time(); room = None; last_beat = 0; seen = None; beating = set()
while time.time() - start < 240:
    now = time.time() - start
    if room is not None and now - last_beat > 0.5:
        for ip in games: s.sendto(packet(0, room, struct.pack("<Bxxxi", 0, 3)), (ip, 1337))
        last_beat = now
    try: data, (ip, _) = s.recvfrom(512)
    except socket.timeout: continue
    if len(data) != 160: continue
    magic, ack, kind, rid = struct.unpack_from("<iiii", data); p = data[16:156]
    if kind == 7 and ip == games[0]:
        used = list(p[136:139]); classes = list(p[132:136])
        codes = ["%03x" % (c & 0x7fff) for c in struct.unpack_from("<4I", p, 64)]
        info = (used, classes, codes, p[139])
        if info != seen or p[139]:
            seen = info
            print(f"t={now:.2f} advert used={used} classes={classes} codes={codes} hostUpdate={p[139]}", flush=True)
        if used[0] and used[1] and room is None:
            room = rid
            s.sendto(packet(1, room, struct.pack("<i13sBxxI", 3, b"lis", 3, 0x249)), ("255.255.255.255", 1337))
            print(f"t={now:.2f} joined room={room} as slot 3", flush=True)
    elif kind == 0 and ip not in beating:
        beating.add(ip)
        print(f"t={now:.2f} beat from={ip}", flush=True)
    elif kind == 18:
        open_, slot = struct.unpack_from("<Bxxxi", p)
        print(f"t={now:.2f} customizing from={ip} open={open_} slot={slot}", flush=True)
PY
ip netns exec "$(lan_ns 4)" timeout 260 python3 -u "$LAN_LOGS/listener.py" \
  "$(lan_ip 1)" "$(lan_ip 2)" "$(lan_ip 3)" >"$LAN_LOGS/listener.log" 2>&1 &
LAN_PIDS[listener]=$!
start_n_games 3

expect() {  # expect SECONDS REGEX
  lan_await listener "$1" "$2" || fail "the listener did not see /$2/ within $1 s"
}

for i in 1 2 3; do wait_menu "${wins[$i]}"; done
host_room "${wins[1]}" den p1
sleep 1
join_first_room "${wins[2]}" p2
sleep 1.5
join_first_room "${wins[3]}" p3
expect 10 "joined room=[0-9]+ as slot 3"
expect 5 "used=\[1, 1, 1\] classes=\[0, 1, 2, 3\]"
# Every game has taken the listener in: they beat to it.
for i in 1 2 3; do expect 5 "beat from=$(lan_ip $i)"; done

# row_crop I SLOT NAME: the text right in SLOT's row (the class, or
# "Customizing") on a new picture of game I; text_width NAME: how wide its
# light text runs, in screen pixels (the own row's highlight is darker, and
# its gold edge stands right of the crop).
row_crop() {
  local y=$(( 32 + (166 + 64 * $2) * 5 / 4 ))
  shoot "$1"
  convert "$LAN_LOGS/shot$1.png" -crop "230x50+548+$((y - 25))" +repage "$LAN_LOGS/$3.png"
}
text_width() {
  convert "$LAN_LOGS/$1.png" -colorspace Gray -threshold 50% -format '%@' info: | sed 's/x.*//'
}
# rows_read I WANT: on game I, slot 1's row against slot 2's (the Gunner
# throughout): "other" while slot 1 shows the Healer, "wider" while it
# customises, "same" once it shows the Gunner too (game 2's own row stands
# on its highlight, so "same" goes by the width).
rows_read() {
  local w1 w2 d
  row_crop "$1" 1 "row1-$1" && row_crop "$1" 2 "row2-$1"
  w1=$(text_width "row1-$1") w2=$(text_width "row2-$1")
  d=$(region_difference "row1-$1.png" "row2-$1.png")
  echo "game $1: slot 1's row text $w1 px wide, slot 2's (Gunner) $w2 px; the rows differ by $d"
  case $2 in
    wider) [ "$w2" -gt 20 ] && [ "$w1" -gt $(( w2 * 7 / 5 )) ] ;;
    same) [ "$w2" -gt 20 ] && [ $(( w1 > w2 ? w1 - w2 : w2 - w1 )) -le 6 ] ;;
    other) [ "$w2" -gt 20 ] && awk -v d="$d" 'BEGIN { exit !(d > 0.02) }' ;;
  esac
}

# Before: A and C show slot 1's Healer beside slot 2's Gunner.
for i in 1 3; do rows_read "$i" other || fail "game $i: slot 1's row should name the Healer"; done

# B: Customize, the right arrow (Gunner), plus on the second row (Explosive Round), Accept.
use "${wins[2]}"
click 320 -168
expect 5 "customizing from=$(lan_ip 2) open=1 slot=1"
sleep 0.5
for i in 1 3; do rows_read "$i" wider || fail "game $i: slot 1's row should read Customizing"; done
use "${wins[2]}"
click 88 100
click 334 176
click -100 -70
expect 5 "customizing from=$(lan_ip 2) open=0 slot=1"
# Gunner code with Explosive Round at level 2: 1 | 2 << 3 | 1 << 6 | 1 << 9.
expect 5 "classes=\[0, 2, 2, 3\] codes=\['249', '251', '249', '249'\] hostUpdate=0"
sleep 0.5
for i in 1 2 3; do rows_read "$i" same || fail "game $i: slot 1's row should name the Gunner"; done

# A: Customize, the right arrow three times (Mage), Accept.
use "${wins[1]}"
click 320 -168
for _ in 1 2 3; do click 88 100; done
click -100 -70
expect 5 "classes=\[3, 2, 2, 3\] .*hostUpdate=1"
updates=$(grep -c "hostUpdate=1" "$LAN_LOGS/listener.log")
[ "$updates" -eq 1 ] || fail "$updates adverts with hostUpdate set, not one"
# The regular adverts go on with the host's new class.
expect 3 "classes=\[3, 2, 2, 3\] .*hostUpdate=0"

# The next game, without the listener (its slot is freed): every game draws
# slot 0's hero with the Mage's sheet and slot 1's with the Gunner's, each
# at its spawn place: the top row of the four, slot 0 left of slot 1.
kill "${LAN_PIDS[listener]}" 2>/dev/null; wait "${LAN_PIDS[listener]}" 2>/dev/null
unset "LAN_PIDS[listener]"
sleep 6
use "${wins[1]}"
click 320 -248        # Start: the countdown runs five seconds
sleep 8
for i in 1 2 3; do use "${wins[$i]}"; press space; done
sleep 4
for i in 1 2 3; do
  park_pointer "$i"
  shoot "$i"
  convert "$LAN_LOGS/shot$i.png" "$LAN_LOGS/shot$i.ppm"
  at=$(labels_on_shot "$i" | awk '$1 == 0 || $1 == 1 { printf "%s:%s:%s ", $1, $2, $3 }')
  sheets=$(python3 "$(dirname "$0")/hero_sheet.py" "$LAN_LOGS/shot$i.ppm" "${TS_SOURCE_DIR:-.}/data/textures" $at)
  echo "game $i: $(echo "$sheets" | tr '\n' ';')"
  # Each hero's own class scores at least half its frame and twice any other
  # class (heroes of the right class score 0.66-0.93, others 0.22 at most).
  echo "$sheets" | awk '
    { want = $1 == 0 ? 3 : 2; own = $(3 + want); other = 0
      for (c = 0; c < 4; ++c) if (c != want && $(3 + c) > other) other = $(3 + c)
      if ($2 == want && own >= 0.5 && own >= 2 * other) ok[$1] = 1 }
    END { exit !(ok[0] && ok[1]) }' ||
    fail "game $i should draw slot 0 as the Mage and slot 1 as the Gunner (labels: $at)"
  # Slot 0's label left of slot 1's, on one line.
  echo "$at" | awk '{ split($1, a, ":"); split($2, b, ":"); exit !(a[2] < b[2] - 60 && (a[3] - b[3]) ^ 2 < 100) }' ||
    fail "game $i: slots 0 and 1 are not at their spawn places ($at)"
done

[ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS"/*.png "$KEEP_SHOTS/"
close_games 3
echo "PASS: B's Customizing marks and rows, its Gunner and code in the host's adverts, one hostUpdate advert with A's Mage, and both heroes drawn with their new sheets in the next game"
