#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the exit button's glyph: a 21 x 21, 16-colour, uncompressed BMP file.

A dark cyan arrow pointing to the lower left, shaded in navy where its edge
faces right or down, lit in cyan where it faces only left or up, and casting
a black shadow, on silver. Silver is also the lower-left pixel, the button's transparent
colour.

    scripts/make_glyph.py [OUTPUT] [--indent N]

writes the file (default tests/data/exit_glyph.bmp) and prints its bytes as a
layout value, `{` hex lines `}`, with N spaces before each line (default 6,
a property of a control on a form), ready to paste after `Glyph.Data = `.
"""

import argparse
import pathlib
import struct
import sys

SIZE = 21
BYTES_PER_LINE = 32

# The standard 16-colour VGA palette as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, TEAL, SILVER, CYAN = 0, 4, 6, 7, 14

# The arrow's corner: its head is the right triangle whose legs run up and to
# the right from here, its shaft the band along the diagonal to the upper right.
CORNER_X, CORNER_Y = 2, 18
HEAD_LEG = 10
SHAFT_HALF_WIDTH = 2
SHAFT_END = 14  # x - y at the shaft's upper-right end


def in_arrow(x, y):
    if not (0 <= x < SIZE and 0 <= y < SIZE):
        return False
    head = x >= CORNER_X and y <= CORNER_Y and (x - CORNER_X) + (CORNER_Y - y) <= HEAD_LEG
    along = x - y
    shaft = (abs(x + y - (CORNER_X + CORNER_Y)) <= SHAFT_HALF_WIDTH
             and CORNER_X - CORNER_Y + HEAD_LEG <= along <= SHAFT_END)
    return head or shaft


def draw():
    """Rows top to bottom, each a list of palette indices."""
    pixels = [[SILVER] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if in_arrow(x, y):
                if not in_arrow(x + 1, y) or not in_arrow(x, y + 1):
                    pixels[y][x] = NAVY
                elif not in_arrow(x - 1, y) or not in_arrow(x, y - 1):
                    pixels[y][x] = CYAN
                else:
                    pixels[y][x] = TEAL
            elif in_arrow(x - 1, y - 1):
                pixels[y][x] = BLACK
    return pixels


def bmp(pixels):
    row_bytes = (SIZE * 4 + 31) // 32 * 4
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    image = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytearray(row_bytes)
        for x, index in enumerate(row):
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        image += line
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(image), 0, 0, 16, 16)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    return header + info + palette + bytes(image)


def layout_value(data, indent):
    lines = [data[i:i + BYTES_PER_LINE].hex().upper() for i in range(0, len(data), BYTES_PER_LINE)]
    return "{" + "".join("\n" + " " * indent + line for line in lines) + "}"


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", nargs="?", default=root / "tests" / "data" / "exit_glyph.bmp")
    parser.add_argument("--indent", type=int, default=6)
    args = parser.parse_args()
    data = bmp(draw())
    pathlib.Path(args.output).write_bytes(data)
    sys.stdout.write(layout_value(data, args.indent) + "\n")


if __name__ == "__main__":
    main()
