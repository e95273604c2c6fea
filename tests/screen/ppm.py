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
