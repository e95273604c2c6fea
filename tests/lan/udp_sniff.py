#!/usr/bin/env python3
"""Prints the enemy, bar and acknowledgement game messages seen on one
interface of a network namespace (run inside it as root):

    udp_sniff.py IFACE

One line a datagram to UDP port 1337:
    SRC DST spawn ack=A id=I kind=K x=X y=Y affinity=F
    SRC DST sync id=I state=S health=H x=X y=Y t=SECONDS
    SRC DST killed id=I health=H
    SRC DST balance value=V
    SRC DST ackmsg id=A
    SRC DST trapcreate ack=A id=I kind=K x=X y=Y phase=P mask=M
    SRC DST cast caster=C target=T skill=S at=X,Y aim=DX,DY power=P t=SECONDS
    SRC DST hero slot=N x=X y=Y to=X,Y view=X,Y
    SRC DST itemspawn ack=A id=I kind=K x=X y=Y
    SRC DST pickup ack=A id=I slot=N
    SRC DST heartbeat room=R slot=N ready=B
    SRC DST gamestart
    SRC DST playerinfo slot=N
    SRC DST advert

SECONDS counts from the sniffer's start: the gaps between a host's syncs show
how long its frames take.
"""
import socket
import struct
import sys
import time


def main():
    s = socket.socket(socket.AF_PACKET, socket.SOCK_RAW, socket.ntohs(0x0003))
    s.bind((sys.argv[1], 0))
    out = sys.stdout
    start = time.monotonic()
    while True:
        frame = s.recv(65535)
        if len(frame) < 14 + 20 + 8 or frame[12:14] != b"\x08\x00":
            continue
        ip = frame[14:]
        ihl = (ip[0] & 15) * 4
        if ip[9] != 17:
            continue
        udp = ip[ihl:]
        if struct.unpack("!H", udp[2:4])[0] != 1337:
            continue
        data = udp[8:]
        if len(data) != 160:
            continue
        src, dst = socket.inet_ntoa(ip[12:16]), socket.inet_ntoa(ip[16:20])
        ack, kind = struct.unpack("<iI", data[4:12])
        p = data[16:]
        if kind == 9:
            i, k, x, y, a = struct.unpack("<iiffi", p[:20])
            line = f"spawn ack={ack} id={i} kind={k} x={x:.1f} y={y:.1f} affinity={a}"
        elif kind == 8:
            x, y = struct.unpack("<ff", p[:8])
            health, i, st = struct.unpack("<fii", p[32:44])
            line = (f"sync id={i} state={st} health={health:.1f} x={x:.1f} y={y:.1f} "
                    f"t={time.monotonic() - start:.3f}")
        elif kind == 10:
            i, health = struct.unpack("<if", p[:8])
            line = f"killed id={i} health={health:.1f}"
        elif kind == 11:
            line = f"balance value={struct.unpack('<f', p[:4])[0]:.2f}"
        elif kind == 16:
            x, y, ph, k, i, m = struct.unpack("<fffiii", p[:24])
            line = f"trapcreate ack={ack} id={i} kind={k} x={x:.1f} y={y:.1f} phase={ph:.2f} mask={m}"
        elif kind == 4:
            c, t, sk = struct.unpack("<iii", p[:12])
            x, y, dx, dy, pw = struct.unpack("<fffff", p[20:40])
            line = (f"cast caster={c} target={t} skill={sk} at={x:.1f},{y:.1f} aim={dx:.1f},{dy:.1f} "
                    f"power={pw:.2f} t={time.monotonic() - start:.3f}")
        elif kind == 3:
            v = struct.unpack("<11fi", p[:48])
            line = (f"hero slot={v[11]} x={v[0]:.1f} y={v[1]:.1f} to={v[6]:.1f},{v[7]:.1f} "
                    f"view={v[9]:.1f},{v[10]:.1f}")
        elif kind == 12:
            x, y, k, i = struct.unpack("<ffii", p[:16])
            line = f"itemspawn ack={ack} id={i} kind={k} x={x:.1f} y={y:.1f}"
        elif kind == 13:
            i, slot = struct.unpack("<ii", p[:8])
            line = f"pickup ack={ack} id={i} slot={slot}"
        elif kind == 0:
            # The room is the envelope's; a test's fake peer needs it to be heard.
            room = struct.unpack("<i", data[12:16])[0]
            line = f"heartbeat room={room} slot={struct.unpack('<i', p[4:8])[0]} ready={p[0]}"
        elif kind == 6:
            line = "gamestart"
        elif kind == 7:
            line = "advert"
        elif kind == 1:
            line = f"playerinfo slot={struct.unpack('<i', p[:4])[0]}"
        elif kind == 19:
            line = f"ackmsg id={struct.unpack('<i', p[:4])[0]}"
        else:
            continue
        out.write(f"{src} {dst} {line}\n")
        out.flush()


if __name__ == "__main__":
    main()
