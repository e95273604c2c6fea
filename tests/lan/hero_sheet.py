#!/usr/bin/env python3
# Which class's sheet a hero on a screenshot is drawn with. Each class sheet
# (data/textures/knight.png, healer.png, gunner.png, mage.png) gives its
# standing frames as the game draws them on the 1280 x 1024 screen: zoom 0.7
# of the level's camera times 1.25 of the letterbox, the frame's middle 65
# zoomed units above the middle of the hero's name label. Each frame is laid
# over the picture there, a few pixels either way for the label's measured
# centre; a class scores the best share of its frame's opaque pixels that
# the picture matches. Shares, not sums: another hero, a health bar or the
# cursor over part of the figure lowers every class alike, while a wrong
# class's figure matches only where its colours happen to lie on the floor.
# Prints "slot class score0 score1 score2 score3" per hero.
#   hero_sheet.py SHOT.ppm TEXTURES_DIR SLOT:X:Y... (label centres in picture pixels)
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'screen'))
from ppm import read_ppm  # noqa: E402

SHEETS = ['knight.png', 'healer.png', 'gunner.png', 'mage.png']
CELL = 192
ZOOM = 0.7
SCALE = ZOOM * 1.25
STANDING = [0, 1, 10, 11]  # idle facing right, idle facing left (ten frames a row)
NEAR = 28  # every channel within this of the frame's counts as a match
REACH = 8  # picture pixels either way of the expected place
# Across, farther: a label that another label's text overlaps shows less of
# itself, and its measured centre moves away from the hidden end.
REACH_X = 16


def frames_of(path):
    """The standing frames, scaled as drawn: (size, [(dx, dy, r, g, b)])
    with the offsets of every other opaque pixel from the frame's middle."""
    size = int(round(CELL * SCALE))
    out = []
    for f in STANDING:
        x, y = f % 10 * CELL, f // 10 * CELL
        raw = subprocess.check_output(['convert', path, '-crop', '%dx%d+%d+%d' % (CELL, CELL, x, y),
                                       '+repage', '-resize', '%dx%d!' % (size, size),
                                       '-depth', '8', 'rgba:-'])
        pixels = []
        for j in range(0, size, 2):
            for i in range(j % 4 // 2, size, 2):
                k = 4 * (j * size + i)
                if raw[k + 3] > 230:
                    pixels.append((i - size // 2, j - size // 2, raw[k], raw[k + 1], raw[k + 2]))
        out.append(pixels)
    return out


def share(shot, pixels, cx, cy):
    w, h, px = shot
    hit = n = 0
    for dx, dy, r, g, b in pixels:
        x, y = cx + dx, cy + dy
        if 0 <= x < w and 0 <= y < h:
            k = 3 * (y * w + x)
            n += 1
            hit += abs(px[k] - r) <= NEAR and abs(px[k + 1] - g) <= NEAR and abs(px[k + 2] - b) <= NEAR
    return hit / float(n or 1)


def best_share(shot, pixels, cx, cy):
    """Coarse steps of two, then the best one's neighbours."""
    best = max((share(shot, pixels, cx + dx, cy + dy), cx + dx, cy + dy)
               for dy in range(-REACH, REACH + 1, 2) for dx in range(-REACH_X, REACH_X + 1, 2))
    _, bx, by = best
    return max(best[0], max(share(shot, pixels, bx + dx, by + dy)
                            for dy in (-1, 0, 1) for dx in (-1, 0, 1)))


def main(args):
    shot = read_ppm(args[0])
    sheets = [frames_of(os.path.join(args[1], s)) for s in SHEETS]
    for label in args[2:]:
        slot, lx, ly = label.split(':')
        cx, cy = int(round(float(lx))), int(round(float(ly) - 65 * SCALE))
        scores = [max(best_share(shot, f, cx, cy) for f in frames) for frames in sheets]
        best = max(range(4), key=lambda c: scores[c])
        print(slot, best, ' '.join('%.3f' % v for v in scores))


main(sys.argv[1:])
