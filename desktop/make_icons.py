#!/usr/bin/env python3
"""Draws the plotter's application icon: a sun over a chart line on a dark
rounded square. One set of shapes gives both the scalable SVG and the PNGs
of the hicolor sizes, so the two cannot drift apart. The output depends on
nothing but this file (and zlib), so running it again gives the same files.

usage: make_icons.py OUTPUT_DIR
  writes OUTPUT_DIR/hicolor/scalable/apps/ID.svg and
  OUTPUT_DIR/hicolor/NxN/apps/ID.png for every size below
"""
import math
import os
import struct
import sys
import zlib

ICON_ID = "org.heliox.hlx202w"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
VIEW = 256.0  # the shapes are drawn on a 256 x 256 square

BACKGROUND = (0x1D, 0x3B, 0x6E)
SUN = (0xFF, 0xC2, 0x1A)
LINE = (0x8C, 0xE9, 0x7A)

SUN_CENTRE = (96.0, 96.0)
SUN_RADIUS = 44.0
RAY_FROM, RAY_TO, RAY_WIDTH = 62.0, 84.0, 18.0
CHART = ((30.0, 222.0), (76.0, 194.0), (114.0, 212.0), (160.0, 166.0),
         (194.0, 186.0), (228.0, 132.0))
CHART_WIDTH = 20.0
CORNER = 44.0
MARGIN = 8.0


def rays():
    out = []
    cx, cy = SUN_CENTRE
    for k in range(8):
        a = k * math.pi / 4
        out.append(((cx + RAY_FROM * math.cos(a), cy + RAY_FROM * math.sin(a)),
                    (cx + RAY_TO * math.cos(a), cy + RAY_TO * math.sin(a))))
    return out


def hex_colour(c):
    return "#%02x%02x%02x" % c


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def svg():
    ray_lines = "\n".join(
        '    <line x1="%s" y1="%s" x2="%s" y2="%s"/>' % (fmt(a[0]), fmt(a[1]), fmt(b[0]), fmt(b[1]))
        for a, b in rays())
    points = " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in CHART)
    size = VIEW - 2 * MARGIN
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by desktop/make_icons.py; edit that file, not this one. -->
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <rect x="{fmt(MARGIN)}" y="{fmt(MARGIN)}" width="{fmt(size)}" height="{fmt(size)}" rx="{fmt(CORNER)}" fill="{hex_colour(BACKGROUND)}"/>
  <g stroke="{hex_colour(SUN)}" stroke-width="{fmt(RAY_WIDTH)}" stroke-linecap="round">
{ray_lines}
  </g>
  <circle cx="{fmt(SUN_CENTRE[0])}" cy="{fmt(SUN_CENTRE[1])}" r="{fmt(SUN_RADIUS)}" fill="{hex_colour(SUN)}"/>
  <polyline points="{points}" fill="none" stroke="{hex_colour(LINE)}" stroke-width="{fmt(CHART_WIDTH)}" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
"""


def in_rounded_rect(x, y):
    lo, hi = MARGIN, VIEW - MARGIN
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + CORNER), hi - CORNER)
    cy = min(max(y, lo + CORNER), hi - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def near_segment(x, y, a, b, half):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= half * half


def colour_at(x, y, ray_list, segments):
    """The colour of the topmost shape at (x, y), or None outside the icon."""
    for a, b in segments:
        if near_segment(x, y, a, b, CHART_WIDTH / 2):
            return LINE
    cx, cy = SUN_CENTRE
    if (x - cx) ** 2 + (y - cy) ** 2 <= SUN_RADIUS ** 2:
        return SUN
    for a, b in ray_list:
        if near_segment(x, y, a, b, RAY_WIDTH / 2):
            return SUN
    if in_rounded_rect(x, y):
        return BACKGROUND
    return None


def png(size):
    # Each pixel is the mean of a grid of samples (premultiplied), which is
    # what an anti-aliasing rasteriser does; small sizes get a finer grid.
    grid = 8 if size <= 64 else 4
    scale = VIEW / size
    ray_list = rays()
    segments = list(zip(CHART, CHART[1:]))
    raw = bytearray()
    for py in range(size):
        raw.append(0)
        for px in range(size):
            r = g = b = a = 0
            for sy in range(grid):
                y = (py + (sy + 0.5) / grid) * scale
                for sx in range(grid):
                    x = (px + (sx + 0.5) / grid) * scale
                    c = colour_at(x, y, ray_list, segments)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            n = grid * grid
            if a == 0:
                raw += b"\0\0\0\0"
            else:
                raw += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    out += chunk(b"IEND", b"")
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-3])
    root = os.path.join(sys.argv[1], "hicolor")
    scalable = os.path.join(root, "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    with open(os.path.join(scalable, ICON_ID + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg())
    for size in SIZES:
        folder = os.path.join(root, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, ICON_ID + ".png"), "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
