#!/usr/bin/env python3
# The name labels on a screenshot: for each slot colour, the centre of the
# pixels of that colour (slot 0 red, 1 blue, 2 green, 3 yellow), in pixels of
# the picture. Prints "slot x y count" for every slot that shows.
#   labels.py SHOT.ppm
import sys

def main(path):
    data = open(path, 'rb').read()
    # Binary PPM: P6, width, height, maxval, then the pixels.
    parts, pos = [], 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        parts.append(data[start:pos])
    pos += 1
    width, height = int(parts[1]), int(parts[2])
    px = memoryview(data)[pos:]
    sums = [[0, 0, 0] for _ in range(4)]
    for y in range(height):
        row = y * width * 3
        for x in range(width):
            i = row + x * 3
            r, g, b = px[i], px[i + 1], px[i + 2]
            hi_r, hi_g, hi_b = r > 200, g > 200, b > 200
            lo_r, lo_g, lo_b = r < 50, g < 50, b < 50
            slot = -1
            if hi_r and lo_g and lo_b: slot = 0
            elif hi_b and lo_r and lo_g: slot = 1
            elif hi_g and lo_r and lo_b: slot = 2
            elif hi_r and hi_g and lo_b: slot = 3
            if slot >= 0:
                s = sums[slot]
                s[0] += x; s[1] += y; s[2] += 1
    for slot, (sx, sy, n) in enumerate(sums):
        if n >= 20:
            print(slot, round(sx / n, 1), round(sy / n, 1), n)

main(sys.argv[1])
