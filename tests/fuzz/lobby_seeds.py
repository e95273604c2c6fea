#!/usr/bin/env python3
"""Writes the seed scripts of fuzz_lobby into corpus/fuzz_lobby/: a client
that joins and loses its host, a host that fills a slot, a room list, and
all three in one.
The script format is the one fuzz_lobby.cpp reads (op, sender, fields)."""
import os
import struct

HOST, PEER, OTHER, LOOP, OWN = 0, 1, 2, 3, 4  # senders, as fuzz_lobby names them
CURRENT, ROOM55, ROOM56 = 0, 1, 2


def text(s):
    return bytes([len(s)]) + s.encode()


def u32(v):
    return struct.pack("<I", v)


def frame(dt_byte=2):
    return bytes([7, 0, dt_byte])


def heartbeat(sender, slot, ready=0, wait=0, room=CURRENT):
    return bytes([1, sender, ready, slot, wait, room])


def player_info(sender, slot, name, cls, code=0x249, room=CURRENT):
    return bytes([2, sender, slot]) + text(name) + bytes([cls]) + u32(code) + bytes([room])


def advert(sender, room, used=0, ips=(0, 0, 0), level=2, host_update=False):
    out = bytes([3, sender]) + text("Den") + bytes([used | (8 if host_update else 0)])
    out += bytes(ips) + bytes([level])
    for i, name in enumerate(["Ann", "Bob", "Cy", "Di"]):
        out += text(name) + bytes([i]) + u32(0x249)
    return out + bytes([room])


def chat(sender, slot, line, room=CURRENT):
    return bytes([4, sender, slot]) + u32(0xFFCCCCCC) + text(line) + bytes([room])


def game_start(sender, room=CURRENT):
    return bytes([5, sender, room])


def customizing(sender, slot, on=1, room=CURRENT):
    return bytes([6, sender, on, slot, room])


host = bytes([8, 0]) + text("Den") + text("Ann")
join = lambda row: bytes([9, 0, row]) + text("Zed")
announce = bytes([10, 0, 3])
escape = bytes([11, 0])
shift = bytes([12, 0, 1])

seeds = {
    "client": advert(HOST, ROOM55, used=1, ips=(1, 0, 0)) + frame() + join(0) + frame()
    + heartbeat(HOST, 0) + player_info(OTHER, 3, "Eve", 3) + player_info(LOOP, 3, "Mal", 1)
    + chat(HOST, 0, "hello") + advert(HOST, CURRENT, used=1, ips=(1, 0, 0), host_update=True)
    + advert(OTHER, CURRENT, used=7, ips=(3, 4, 5), level=3) + customizing(PEER, 1) + announce
    + frame() + game_start(OTHER) + frame(255) + frame(255) + frame(255) + frame(255) + frame(255),
    "host": host + player_info(PEER, 1, "Bea", 1) + heartbeat(PEER, 1, ready=1) + frame()
    + player_info(OTHER, 1, "Mal", 2) + player_info(PEER, 1, "Bea2", 3, 0x24A) + chat(PEER, 1, "hi")
    + frame() + announce + frame(255) + frame(255) + frame(255) + frame(255) + frame(255) + escape,
    "list": advert(HOST, ROOM55) + advert(OTHER, ROOM56, level=3) + advert(OTHER, ROOM55, level=1)
    + frame() + shift + frame() + join(1) + escape + frame(120) + frame(120) + join(0) + frame(),
}

# One long script too: libFuzzer keeps inputs within the longest seed.
seeds["all"] = seeds["list"] + escape + seeds["client"] + escape + seeds["host"]

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_lobby")
os.makedirs(here, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
