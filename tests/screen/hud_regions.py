#!/usr/bin/env python3
# The in-game HUD on a screenshot, checked by region: the bottom panel, the
# own hit-point bar full, the bar's marker at the bar's centre, the four
# skill icons with their key caps and names, and TEAMMATES portrait rows with
# full bars (and no row below them). With "locked" (the tutorial's first
# steps) each icon wears its padlock and shows neither key cap nor name.
# Positions are those of the virtual 1024 x 768 screen (origin at the
# centre, y up), letterboxed into the shot. Prints one line per check; exits
# 1 when one fails.
#   hud_regions.py SHOT.ppm TEAMMATES [locked]
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ppm import read_ppm  # noqa: E402


class Shot:
    def __init__(self, path):
        self.w, self.h, self.px = read_ppm(path)
        # The 4:3 picture scaled to the shot's width, centred vertically.
        self.s = self.w / 1024.0
        self.top = (self.h - 768 * self.s) / 2.0

    def at(self, vx, vy):
        x = int((512 + vx) * self.s)
        y = int(self.top + (384 - vy) * self.s)
        i = 3 * (y * self.w + x)
        return self.px[i], self.px[i + 1], self.px[i + 2]

    def box(self, vx, vy, hw, hh):
        """Pixels of the virtual box centred at (vx, vy), half sizes hw, hh."""
        out = []
        steps = 12
        for j in range(steps + 1):
            for i in range(steps + 1):
                out.append(self.at(vx - hw + 2 * hw * i / steps, vy - hh + 2 * hh * j / steps))
        return out


def mean(px):
    n = float(len(px))
    return tuple(sum(p[c] for p in px) / n for c in range(3))


def spread(px):
    lum = [sum(p) / 3.0 for p in px]
    m = sum(lum) / len(lum)
    return (sum((v - m) ** 2 for v in lum) / len(lum)) ** 0.5


def brightest(px):
    return max(min(p) for p in px)  # white text: all three channels high


def green(px):
    r, g, b = mean(px)
    return g - max(r, b)


def gold(p):
    # The marker's gold and its cream highlight, against the bar's greys.
    return p[0] > 190 and p[0] - p[2] > 40


def main(path, teammates, locked=False):
    s = Shot(path)
    bad = []

    def check(ok, what, value):
        print(('ok   ' if ok else 'FAIL ') + what + ': ' + value)
        if not ok:
            bad.append(what)

    panel = s.box(285, -330, 40, 25)
    r, g, b = mean(panel)
    check(b > r + 10 and r + g + b < 270 and spread(panel) < 12, 'bottom panel',
          'mean %d,%d,%d spread %.1f' % (r, g, b, spread(panel)))

    # The own bar's right end: green only while the fill reaches it.
    check(green(s.box(-322, -190, 5, 4)) > 60, 'own bar full', 'green %.0f' % green(s.box(-322, -190, 5, 4)))

    # The marker: the widest run of gold columns inside the bar (its rim is gold too,
    # but only at the ends of this row).
    runs, run = [], []
    for vx in range(-220, 285):
        if any(gold(s.at(vx, vy)) for vy in (-230, -236, -242)):
            run.append(vx)
        elif run:
            runs.append(run)
            run = []
    if run:
        runs.append(run)
    widest = max(runs, key=len) if runs else []
    centre = (widest[0] + widest[-1]) / 2.0 if widest else 9999
    check(len(widest) >= 6 and abs(centre - 32) <= 6, 'bar marker at the centre',
          'gold x %s..%s' % (widest[0] if widest else '-', widest[-1] if widest else '-'))

    flat = spread(panel)
    for k, x in enumerate((-113, -17, 79, 175)):
        icon = s.box(x, -322, 20, 20)
        check(spread(icon) > flat + 20, 'icon %d at x %d' % (k, x), 'spread %.1f' % spread(icon))
        cap, name = brightest(s.box(x - 21, -299, 6, 7)), brightest(s.box(x, -365, 22, 6))
        if locked:
            # The padlock's gold body over the dark veil.
            lock = sum(p[0] > 100 and p[0] - p[2] > 50 for p in s.box(x, -325, 8, 6))
            check(lock > 60, 'padlock %d' % k, 'gold %d of 169' % lock)
            check(cap < 130, 'no key cap %d' % k, 'brightest %d' % cap)
            check(name < 200, 'no name %d' % k, 'brightest %d' % name)
            continue
        # Cream letters over the icon's corner (its gold rim has little blue).
        check(cap > 130, 'key cap %d' % k, 'brightest %d' % cap)
        check(name > 200, 'name %d' % k, 'brightest %d' % name)

    for n, y in enumerate((314, 224, 134, 44)):
        shown = n < teammates
        portrait = s.box(-460, y, 18, 18)
        # The bar's right part: the teammate's name stands over its middle.
        fill = green(s.box(-424, y - 40, 6, 2))
        if shown:
            check(spread(portrait) > 15, 'portrait row %d' % n, 'spread %.1f' % spread(portrait))
            check(fill > 60, 'teammate bar %d full' % n, 'green %.0f' % fill)
        else:
            check(fill < 50, 'no teammate row %d' % n, 'green %.0f' % fill)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0,
                  len(sys.argv) > 3 and sys.argv[3] == 'locked'))
