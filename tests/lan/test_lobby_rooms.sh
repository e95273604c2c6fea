#!/usr/bin/env bash
# Two real games under one Xvfb, each in a network namespace of its own, and
# a scripted third player in a third: A hosts a room, which the observer sees
# advertised within a second; B joins it from its room list and takes slot 1
# as a Healer; the observer joins as slot 2 and hears the host's connect
# notice; when the observer falls silent the host frees its slot;
# the host's Start posts the countdown lines and sends GameStart; both games
# then wait at the start barrier, and close with exit code 0.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/game_ui.sh"
set +e

ui_require python3
lan_setup 3
ui_start_x

fail() { echo "FAIL: $*"; echo "---- observer"; cat "$LAN_LOGS/observer.log"; exit 1; }

# The third player: listens on the game port, decodes what arrives, joins the
# room once B is in it, heartbeats, falls silent for 5 s (long enough to be
# freed), then joins again and heartbeats on.
cat >"$LAN_LOGS/observer.py" <<'PY'
import socket, struct, sys, time
host_ip, quiet_from, quiet_to = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
s.bind(("0.0.0.0", 1337)); s.settimeout(0.05)
def text(b): return b.split(b"\0", 1)[0].decode("latin-1")
def packet(kind, room, payload):
    return struct.pack("<iiii", 1337, 0, kind, room) + payload.ljust(140, b"\0") + struct.pack("<i", 3141)
def join():
    s.sendto(packet(1, room, struct.pack("<i13sBxxI", 2, b"eve", 2, 0x249)), ("255.255.255.255", 1337))
start = time.time(); room = None; joined_at = None; last_beat = 0; seen = None; rejoined = False
while time.time() - start < 80:
    now = time.time() - start
    if joined_at is not None:
        since = now - joined_at
        if since >= quiet_to and not rejoined:
            rejoined = True; join(); print(f"t={now:.2f} joined again", flush=True)
        if not (quiet_from <= since < quiet_to) and now - last_beat > 0.5:
            s.sendto(packet(0, room, struct.pack("<Bxxxi", 0, 2)), (host_ip, 1337)); last_beat = now
    try: data, (ip, _) = s.recvfrom(512)
    except socket.timeout: continue
    if len(data) != 160: continue
    magic, ack, kind, rid = struct.unpack_from("<iiii", data); p = data[16:156]
    if kind == 7:
        used = list(p[136:139]); names = [text(p[80 + 13 * i:93 + 13 * i]) for i in range(4)]
        info = (text(p[0:15]), used, names, list(p[132:136]))
        if info != seen:
            seen = info
            print(f"t={now:.2f} advert from={ip} room={rid} name={info[0]} used={used} names={names} classes={info[3]}", flush=True)
        if ip == host_ip and used[0] and joined_at is None:
            room = rid; joined_at = now; join()
            print(f"t={now:.2f} joined room={room} as slot 2", flush=True)
    elif kind == 2:
        sender, colour = struct.unpack_from("<iI", p)
        print(f"t={now:.2f} chat from={ip} sender={sender} text={text(p[8:140])}", flush=True)
    elif kind == 6:
        print(f"t={now:.2f} gamestart from={ip} room={rid}", flush=True)
PY
lan_start 3 observer python3 -u "$LAN_LOGS/observer.py" "$(lan_ip 1)" 3 8
start_games

expect() {  # expect SECONDS REGEX
  local end=$(( $(date +%s%N) + ${1%.*}000000000 ))
  while [ "$(date +%s%N)" -lt $end ]; do
    grep -Eq -- "$2" "$LAN_LOGS/observer.log" && return 0
    sleep 0.05
  done
  fail "the observer did not see /$2/ within $1 s"
}

wait_menu "$wa"
wait_menu "$wb"

host_room "$wa" den ann
hosted=$(date +%s%N)
expect 3 "advert from=$(lan_ip 1) .*name=den used=\[0, 0, 0\] names=\['ann'"
seen_ms=$(( ($(date +%s%N) - hosted) / 1000000 ))
[ $seen_ms -le 1200 ] || fail "the room took ${seen_ms} ms to appear"

join_first_room "$wb" bob
expect 3 "name=den used=\[1, 0, 0\] names=\['ann', 'bob', '', ''\] classes=\[0, 1,"
expect 3 "joined room=[0-9]+ as slot 2"
expect 3 "chat from=$(lan_ip 1) sender=4 text=eve has connected!"
# The observer is silent from 3 s to 8 s after joining: freed about 4 s in
# (the notice goes to the players who remain), then it joins again.
expect 12 "used=\[1, 0, 0\] names=\['ann', 'bob', 'eve', ''\]"
expect 10 "joined again"
for _ in $(seq 60); do
  [ "$(grep -c 'text=eve has connected!' "$LAN_LOGS/observer.log")" -ge 2 ] && break
  sleep 0.05
done
[ "$(grep -c 'text=eve has connected!' "$LAN_LOGS/observer.log")" -ge 2 ] ||
  fail "no second connect notice after joining again"

use "$wa"
click 320 -248        # Start
for n in 5 4 3 2 1 0; do expect 8 "text=Game Starting in $n\.\.\."; done
expect 3 "gamestart from=$(lan_ip 1)"

# Both games wait at the start barrier: its light yellow line stands centred
# low on the picture (back-buffer row 684, screen row 887 when letterboxed).
sleep 2
barrier() {
  import -window root "$LAN_LOGS/barrier.png" 2>/dev/null &&
    convert "$LAN_LOGS/barrier.png" -crop 600x44+340+865 \
      -fx '(r > 0.85 && g > 0.85 && b > 0.4 && b < 0.75) ? 1 : 0' -format '%[fx:mean]' info:
}
for w in "$wa" "$wb"; do
  xdotool windowraise "$w"
  seen=""
  for _ in $(seq 40); do
    awk -v m="$(barrier)" 'BEGIN{exit !(m > 0.01)}' && seen=yes && break
    sleep 0.25
  done
  [ -n "$seen" ] || fail "window $w does not show the start barrier's line"
  [ -n "${KEEP_SHOTS:-}" ] && cp "$LAN_LOGS/barrier.png" "$KEEP_SHOTS/barrier-$w.png"
done

# Closing the windows ends both games with 0.
for w in "$wa" "$wb"; do "$LAN_BIN/xclose" "$w" 2>/dev/null || xdotool windowclose "$w"; done
for pid in $a_pid $b_pid; do
  for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill $pid; fail "a game did not end after its window was closed"; }
  wait $pid; code=$?
  [ $code -eq 0 ] || fail "a game ended with $code"
done
echo "PASS: hosted room seen in ${seen_ms} ms, B joined as Healer in slot 1, notices, countdown, GameStart, both at the barrier"
