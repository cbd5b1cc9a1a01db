#!/usr/bin/env python3
"""Draws the installation's pictures: the background picture (a 24-bit BMP
of a sun over the horizon) and the plotter's menu icon (a 32 x 32 PNG).

usage: make_images.py BMP_PATH PNG_PATH
"""
import math
import struct
import sys
import zlib


def sun_pixel(x, y, size, sky):
    """The colour at (x, y), y counted from the top, of a sun in a square."""
    c = size / 2.0
    d = math.hypot(x + 0.5 - c, y + 0.5 - c)
    r = size * 0.28
    if d <= r:
        return (255, 200, 40)
    angle = math.atan2(y + 0.5 - c, x + 0.5 - c)
    if d <= size * 0.47 and math.cos(angle * 8) > 0.6:
        return (230, 120, 0)
    return sky


def write_bmp(path, width=160, height=100):
    rows = []
    for y in range(height - 1, -1, -1):  # bottom row first
        row = bytearray()
        for x in range(width):
            if y > height * 0.72:
                colour = (40, 90, 40)  # the ground
            else:
                sky = (90, 140, 210)
                colour = sun_pixel(x - (width - height) // 2, y + height // 5, height, sky)
            r, g, b = colour
            row += bytes((b, g, r))
        row += b"\0" * ((4 - len(row) % 4) % 4)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(path, "wb") as out:
        out.write(header + info + pixels)


def write_png(path, size=32):
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no filter
        for x in range(size):
            colour = sun_pixel(x, y, size, None)
            raw += bytes((0, 0, 0, 0)) if colour is None else bytes(colour + (255,))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    write_bmp(sys.argv[1])
    write_png(sys.argv[2])
