#!/usr/bin/env python3
"""Draws the Orbisto icon: a 32 x 32 one-bit picture in the program's own look (the globe of the
world map with a great-circle route between two markers), in the window's LCD colours, written as
an SVG (one square per ink pixel) and as PNG files at the usual sizes, scaled by whole factors.

Usage: icongen.py OUTPUT_DIR
"""
import math
import os
import struct
import sys
import zlib

SIZE = 32
PAPER = (0xC8, 0xD2, 0xB4)
INK = (0x1E, 0x28, 0x30)
PNG_SIZES = (16, 32, 48, 64, 128, 256)


def draw():
    ink = [[0] * SIZE for _ in range(SIZE)]

    def plot(x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            ink[y][x] = 1

    cx, cy, r = 15.5, 15.5, 13.5
    # The globe: its outline and, dotted, the equator and one meridian, so the route stands out.
    steps = 720
    for i in range(steps):
        t = 2 * math.pi * i / steps
        plot(round(cx + r * math.cos(t)), round(cy + r * math.sin(t)))
    for x in range(round(cx - r) + 2, round(cx + r) - 1, 2):
        plot(x, 20)
    for i in range(0, steps, 24):
        t = 2 * math.pi * i / steps
        plot(round(cx + 0.45 * r * math.cos(t)), round(cy + r * math.sin(t)))
    # The route: a solid great-circle arc, two pixels thick, between the two markers.
    a, b = (8, 22), (23, 12)
    for i in range(0, 201):
        t = i / 200
        x = a[0] + (b[0] - a[0]) * t
        y = a[1] + (b[1] - a[1]) * t - 6 * math.sin(math.pi * t)
        if max(abs(x - a[0]), abs(y - a[1])) < 3.5 or max(abs(x - b[0]), abs(y - b[1])) < 3.5:
            continue  # the markers stay open around their city
        plot(round(x), round(y))
        plot(round(x), round(y) + 1)
    # From and To as the map marks them: a hollow box around the city.
    for (x, y) in (a, b):
        for d in range(-2, 3):
            plot(x + d, y - 2)
            plot(x + d, y + 2)
            plot(x - 2, y + d)
            plot(x + 2, y + d)
        plot(x, y)
    return ink


def png(path, ink, scale):
    side = SIZE * scale
    raw = bytearray()
    for y in range(side):
        raw.append(0)
        for x in range(side):
            raw.extend(INK if ink[y // scale][x // scale] else PAPER)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def svg(path, ink):
    rects = "".join(f'<rect x="{x}" y="{y}" width="1" height="1"/>'
                    for y in range(SIZE) for x in range(SIZE) if ink[y][x])
    with open(path, "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {SIZE} {SIZE}" '
                  f'width="256" height="256" shape-rendering="crispEdges">'
                  f'<rect width="{SIZE}" height="{SIZE}" fill="#{"%02x%02x%02x" % PAPER}"/>'
                  f'<g fill="#{"%02x%02x%02x" % INK}">{rects}</g></svg>\n')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    ink = draw()
    for size in PNG_SIZES:
        # 16 and 48 are not whole multiples of 32: 16 from the design's 2 x 2 blocks, 48 at 3/2
        # by nearest neighbour.
        os.makedirs(os.path.join(out, f"{size}x{size}"), exist_ok=True)
        path = os.path.join(out, f"{size}x{size}", "orbisto.png")
        if size % SIZE == 0:
            png(path, ink, size // SIZE)
        elif size < SIZE:
            # Smaller than the design: a pixel is ink when any pixel of its block is, so the
            # outline and the route stay whole instead of losing every other pixel.
            k = SIZE // size
            scaled = [[int(any(ink[y * k + j][x * k + i] for j in range(k) for i in range(k)))
                       for x in range(size)] for y in range(size)]
            png_any(path, scaled, size)
        else:
            scaled = [[ink[y * SIZE // size][x * SIZE // size] for x in range(size)]
                      for y in range(size)]
            png_any(path, scaled, size)
    svg(os.path.join(out, "orbisto.svg"), ink)


def png_any(path, pixels, side):
    global SIZE
    saved = SIZE
    SIZE = side
    try:
        png(path, pixels, 1)
    finally:
        SIZE = saved


if __name__ == "__main__":
    main()
