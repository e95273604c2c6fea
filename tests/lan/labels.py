#!/usr/bin/env python3
# The name labels on a screenshot: for each slot colour (slot 0 red, 1 blue,
# 2 green, 3 yellow), the centre of the pixels of that colour, in pixels of
# the picture. Prints "slot x y count" for every slot that shows.
#   labels.py [--screen] SHOT.ppm
# With --screen the picture is the whole game screen, whose HUD regions
# count for no label: the HUD stands still and differs from player to player
# (the own class's skill icons, the teammates' names in their slot colours).
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'screen'))
from ppm import read_ppm  # noqa: E402

HUD = False

# The bottom panel, and the teammate rows down the left side (three rows at most).
def in_hud(x, y, width, height):
    if not HUD:
        return (x < 0) & (y < 0)
    return (y >= 0.70 * height) | ((x < 0.125 * width) & (y < 0.47 * height))

# Each pixel counts by how far its own slot colour stands out over the rest,
# so a label's edge pixels count by their coverage and the centre does not
# hop with the text's sub-pixel placement. Per slot: sums of w * x, w * y,
# w, and the number of pixels.
def weighed(px, width, height):
    sums = [[0, 0, 0, 0] for _ in range(4)]
    for y in range(height):
        row = y * width * 3
        for x in range(width):
            if in_hud(x, y, width, height):
                continue
            i = row + x * 3
            r, g, b = px[i], px[i + 1], px[i + 2]
            if abs(r - g) < 30 and b < 50:  # yellow: red and green together, no blue
                slot, w = 3, min(r, g) - b
            elif r > g and r > b:
                slot, w = 0, r - max(g, b)
            elif b > r and b > g:
                slot, w = 1, b - max(r, g)
            elif g > r and g > b:
                slot, w = 2, g - max(r, b)
            else:
                continue
            w -= 120
            if w <= 0:
                continue
            s = sums[slot]
            s[0] += w * x; s[1] += w * y; s[2] += w; s[3] += 1
    return sums

# The same sums, whole arrays at a time (the loop above takes seconds a picture).
def weighed_numpy(np, px, width, height):
    rgb = np.frombuffer(px, dtype=np.uint8, count=width * height * 3).reshape(height, width, 3).astype(np.int64)
    r, g, b = rgb[..., 0], rgb[..., 1], rgb[..., 2]
    ys, xs = np.indices((height, width), dtype=np.int64)
    yellow = (np.abs(r - g) < 30) & (b < 50)
    red = ~yellow & (r > g) & (r > b)
    blue = ~yellow & ~red & (b > r) & (b > g)
    green = ~yellow & ~red & ~blue & (g > r) & (g > b)
    world = ~in_hud(xs, ys, width, height)
    weights = [r - np.maximum(g, b), b - np.maximum(r, g), g - np.maximum(r, b), np.minimum(r, g) - b]
    sums = []
    for mask, w in zip([red, blue, green, yellow], weights):
        w = w - 120
        keep = world & mask & (w > 0)
        w = w[keep]
        sums.append([int((w * xs[keep]).sum()), int((w * ys[keep]).sum()), int(w.sum()), int(keep.sum())])
    return sums

def main(path):
    width, height, data = read_ppm(path)
    px = memoryview(data)
    try:
        import numpy
    except ImportError:
        numpy = None
    sums = weighed_numpy(numpy, px, width, height) if numpy else weighed(px, width, height)
    for slot, (sx, sy, total, n) in enumerate(sums):
        if n >= 20:
            print(slot, round(sx / total, 1), round(sy / total, 1), n)

args = sys.argv[1:]
if args and args[0] == '--screen':
    HUD = True
    args = args[1:]
main(args[0])
