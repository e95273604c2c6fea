#!/usr/bin/env python3
# How far from a point a change between two screenshots reaches: the aim
# markers are found by what arming a skill changes on the picture.
#   change_reach.py BEFORE.ppm AFTER.ppm X Y MX MY TOP BOTTOM
# Prints the largest distance from picture point (X, Y) of a pixel that
# changed clearly (by more than 80 of 255 in a channel), looking only at rows
# TOP to BOTTOM and never within 70 pixels of (MX, MY), where the mouse
# cursor changes its look; 0 when nothing changed.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ppm import read_ppm  # noqa: E402


def main(args):
    w, h, a = read_ppm(args[0])
    w2, h2, b = read_ppm(args[1])
    if (w, h) != (w2, h2):
        sys.exit("pictures of different sizes")
    x0, y0, mx, my = map(float, args[2:6])
    top, bottom = max(0, int(args[6])), min(h, int(args[7]))
    best = 0.0
    for y in range(top, bottom):
        row = y * w * 3
        for x in range(w):
            i = row + x * 3
            if (abs(a[i] - b[i]) <= 80 and abs(a[i + 1] - b[i + 1]) <= 80 and abs(a[i + 2] - b[i + 2]) <= 80):
                continue
            if (x - mx) ** 2 + (y - my) ** 2 < 70 * 70:
                continue
            best = max(best, math.hypot(x - x0, y - y0))
    print(int(best))


main(sys.argv[1:])
