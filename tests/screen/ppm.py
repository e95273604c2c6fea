# Binary PPM (P6) pictures as the screen checks read them: width, height and
# the RGB bytes, row by row from the top.


def read_ppm(path):
    data = open(path, 'rb').read()
    parts, pos = [], 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        parts.append(data[start:pos])
    pos += 1
    return int(parts[1]), int(parts[2]), data[pos:]


def square_change(a, b, ax, ay, bx, by, size=100):
    """The share of the pixels of the size x size square of picture a around
    (ax, ay) of which a channel differs by 64 of 255 or more from the square
    of picture b around (bx, by); parts outside either picture count as
    unchanged. a and b are read_ppm results."""
    (wa, ha, pa), (wb, hb, pb) = a, b
    half, changed = size // 2, 0
    for dy in range(size):
        ya, yb = ay - half + dy, by - half + dy
        if not (0 <= ya < ha and 0 <= yb < hb):
            continue
        for dx in range(size):
            xa, xb = ax - half + dx, bx - half + dx
            if not (0 <= xa < wa and 0 <= xb < wb):
                continue
            i, j = (ya * wa + xa) * 3, (yb * wb + xb) * 3
            if (abs(pa[i] - pb[j]) >= 64 or abs(pa[i + 1] - pb[j + 1]) >= 64
                    or abs(pa[i + 2] - pb[j + 2]) >= 64):
                changed += 1
    return changed / (size * size)


if __name__ == '__main__':
    # ppm.py change A.ppm B.ppm AX AY BX BY [AX AY BX BY ...]: one share a
    # line, each square of A against its square of B, read in one go (a
    # polling test compares many squares per picture).
    import sys
    if len(sys.argv) < 8 or sys.argv[1] != 'change' or (len(sys.argv) - 4) % 4:
        sys.exit('usage: ppm.py change A.ppm B.ppm AX AY BX BY [...]')
    first, second = read_ppm(sys.argv[2]), read_ppm(sys.argv[3])
    if any(len(d) < w * h * 3 or len(d) >= w * h * 6 for w, h, d in (first, second)):
        sys.exit('ppm.py: 8-bit RGB pictures only')
    points = [int(float(v)) for v in sys.argv[4:]]
    for k in range(0, len(points), 4):
        print('%.4f' % square_change(first, second, *points[k:k + 4]))
