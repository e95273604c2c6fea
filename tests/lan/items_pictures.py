#!/usr/bin/env python3
"""Pictures of the X screen ($DISPLAY) as binary PPM files, quickly, and
how much a square of them changes:

    items_pictures.py grab OUT.ppm        one picture
    items_pictures.py burst PREFIX SECONDS
                                          pictures PREFIX-0.ppm, PREFIX-1.ppm,
                                          ... for that many seconds, at most
                                          ten a second (a game under the
                                          sanitizers draws fewer), one
                                          "NAME SECONDS-SINCE-START" line each
    items_pictures.py change REF X Y PICTURE...
                                          the largest share, over the pictures,
                                          of the pixels of the 100 x 100 square
                                          around picture point (X, Y) in which a
                                          colour differs from REF's by more than
                                          a quarter (region_change of
                                          ingame_lib.sh, without a convert per
                                          picture), and that picture's name
    items_pictures.py share PICTURE X0 Y0 X1 Y1 bright|dark
                                          the share of the pixels of that
                                          rectangle that are near white (every
                                          colour above 200) or near black
                                          (every colour below 50)

ImageMagick's import starts slowly on a loaded machine (a second or more),
longer than a raised spike stays up; one XGetImage call over libX11 takes a
small part of that, and a burst of them sees a short-lived picture for sure.
"""
import ctypes
import ctypes.util
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screen"))
from ppm import read_ppm, square_change  # noqa: E402


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def open_x():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XFree.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit("items_pictures.py: cannot open the display")
    return x, display


def grab(x, display, root, width, height, path):
    image = x.XGetImage(display, root, 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
    if not image:
        sys.exit("items_pictures.py: XGetImage failed")
    im = image.contents
    if im.bits_per_pixel != 32 or im.byte_order != 0:
        sys.exit(f"items_pictures.py: {im.bits_per_pixel} bits a pixel, byte order {im.byte_order}: not handled")
    raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
    x.XFree(im.data)
    x.XFree(image)
    if im.bytes_per_line == width * 4:
        rows = raw
    else:
        rows = b"".join(raw[r * im.bytes_per_line:r * im.bytes_per_line + width * 4] for r in range(height))
    rgb = bytearray(width * height * 3)
    rgb[0::3] = rows[2::4]  # little-endian BGRX
    rgb[1::3] = rows[1::4]
    rgb[2::3] = rows[0::4]
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        out.write(rgb)


def change(ref, cx, cy, pictures):
    base = read_ppm(ref)
    best, best_path = 0.0, pictures[0]
    for path in pictures:
        share = square_change(base, read_ppm(path), cx, cy, cx, cy)
        if share > best:
            best, best_path = share, path
    print(f"{best:.4f} {best_path}")


def share(path, x0, y0, x1, y1, bright):
    width, _, rgb = read_ppm(path)
    hits = total = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            r, g, b = rgb[(y * width + x) * 3:(y * width + x) * 3 + 3]
            hits += (min(r, g, b) > 200) if bright else (max(r, g, b) < 50)
            total += 1
    print(f"{hits / total:.4f}")


def main():
    if sys.argv[1] == "share":
        share(sys.argv[2], *map(int, sys.argv[3:7]), sys.argv[7] == "bright")
        return
    if sys.argv[1] == "change":
        change(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5:])
        return
    x, display = open_x()
    root = x.XDefaultRootWindow(display)
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    width, height = x.XDisplayWidth(display, 0), x.XDisplayHeight(display, 0)
    if sys.argv[1] == "grab":
        grab(x, display, root, width, height, sys.argv[2])
        return
    prefix, seconds = sys.argv[2], float(sys.argv[3])
    start = time.monotonic()
    k = 0
    while time.monotonic() - start < seconds:
        time.sleep(max(0.0, start + k * 0.1 - time.monotonic()))
        name = f"{prefix}-{k}.ppm"
        grab(x, display, root, width, height, name)
        print(f"{name} {time.monotonic() - start:.3f}", flush=True)
        k += 1


if __name__ == "__main__":
    main()
