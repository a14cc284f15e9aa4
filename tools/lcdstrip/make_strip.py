#!/usr/bin/env python3
"""Draws the LCD character strip and writes it as a PNG.

The strip is 226 x 50 pixels: two rows 25 pixels high. Each row holds 14 wide
cells (14 x 25: digits 0-9, minus, blank, A, P) and then 6 narrow cells (5 x 25:
full stop lit/dark, colon lit/dark, comma lit/dark). Row 0 shows the lit
segments in white and the unlit ones as a one-pixel checkerboard of grey 192;
row 25 shows the lit segments only. Everything else is black.

Usage: make_strip.py [output.png]   (default: src/resources/lcd/strip.png)
Only the standard library is used.
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 226, 50
ROW_H = 25
WIDE_W, NARROW_W = 14, 5
NARROW_X0 = 14 * WIDE_W

BLACK, WHITE, GREY = 0, 255, 192

# Segment shapes inside a 14 x 25 wide cell, as sets of (x, y). The segments
# are three pixels thick with bevelled ends, so that neighbouring segments meet
# on a diagonal gap like on a real display, and stay solid when scaled down.
def _hseg(y_mid):
    """Horizontal segment centred on row y_mid, running between the verticals."""
    pts = set()
    for dy, (x0, x1) in ((-1, (5, 8)), (0, (4, 9)), (1, (5, 8))):
        for x in range(x0, x1 + 1):
            pts.add((x, y_mid + dy))
    return pts


def _vseg(x_mid, y0, y1):
    """Vertical segment centred on column x_mid from row y0 to y1 (inclusive)."""
    pts = set()
    for dx in (-1, 0, 1):
        inset = 0 if dx == 0 else 1
        for y in range(y0 + inset, y1 - inset + 1):
            pts.add((x_mid + dx, y))
    return pts


LEFT, RIGHT = 2, 11
TOP, MID, BOTTOM = 2, 12, 22
SEGMENTS = {
    "a": _hseg(TOP),
    "b": _vseg(RIGHT, TOP + 1, MID - 1),
    "c": _vseg(RIGHT, MID + 1, BOTTOM - 1),
    "d": _hseg(BOTTOM),
    "e": _vseg(LEFT, MID + 1, BOTTOM - 1),
    "f": _vseg(LEFT, TOP + 1, MID - 1),
    "g": _hseg(MID),
}

WIDE_CELLS = [
    "abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg",
    "g",        # 10 minus
    "",         # 11 blank
    "abcefg",   # 12 A
    "abefg",    # 13 P
]

# Narrow cells, 5 x 25: the marks as sets of (x, y).
def _dot(y_top):
    return {(x, y) for x in (1, 2, 3) for y in (y_top, y_top + 1, y_top + 2)}


STOP = _dot(BOTTOM - 1)
COLON = _dot(7) | _dot(15)
COMMA = _dot(1) | {(2, 4), (1, 5)}
NARROW_CELLS = [(STOP, True), (STOP, False), (COLON, True), (COLON, False), (COMMA, True), (COMMA, False)]


def draw():
    px = [[BLACK] * WIDTH for _ in range(HEIGHT)]

    def put(x0, y0, pts, lit, with_unlit):
        for (x, y) in pts:
            if lit:
                px[y0 + y][x0 + x] = WHITE
            elif with_unlit and (x0 + x + y0 + y) % 2 == 0:
                px[y0 + y][x0 + x] = GREY

    for row, with_unlit in ((0, True), (ROW_H, False)):
        for k, lit_segs in enumerate(WIDE_CELLS):
            for name, pts in SEGMENTS.items():
                put(k * WIDE_W, row, pts, name in lit_segs, with_unlit)
        for k, (pts, lit) in enumerate(NARROW_CELLS):
            put(NARROW_X0 + k * NARROW_W, row, pts, lit, with_unlit)
    return px


def write_png(path, px):
    raw = b"".join(b"\x00" + bytes(v for p in line for v in (p, p, p)) for line in px)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "src", "resources", "lcd", "strip.png")
    out = sys.argv[1] if len(sys.argv) > 1 else default
    write_png(out, draw())
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
