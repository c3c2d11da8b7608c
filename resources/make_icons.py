#!/usr/bin/env python3
"""Draws the player's cursor and icons and writes them beside this script:
link.cur (1003), play.ico (1004), stop.ico (1005) and zembo.ico (group "A").
Run it again after changing a drawing; the files it writes are committed."""
import os
import struct

SIZE = 32
HERE = os.path.dirname(os.path.abspath(__file__))

# The link's pointing hand. X black, o white, anything else transparent; the
# fingertip's middle pixel (6, 0) is the hot spot.
HAND = [
    ".....XXX",
    "....XoooX",
    "....XoooX",
    "....XoooX",
    "....XoooX",
    "....XoooXXXX",
    "....XoooXoooXXXX",
    "....XoooXoooXoooXXX",
    "....XoooXoooXoooXooX",
    ".XX.XoooXoooXoooXooX",
    "XooXXoooXoooXoooXooX",
    "XoooXooooooooooooooX",
    ".XooXooooooooooooooX",
    ".XoooooooooooooooooX",
    "..XooooooooooooooooX",
    "..XooooooooooooooooX",
    "...XoooooooooooooooX",
    "...XooooooooooooooX",
    "....XooooooooooooX",
    "....XooooooooooooX",
    ".....XooooooooooX",
    ".....XXXXXXXXXXXX",
]
HAND_HOT_SPOT = (6, 0)

# The program icon's question mark, drawn on a navy disc.
QUESTION_MARK = [
    "...XXXXXXXX...",
    "..XXXXXXXXXX..",
    ".XXXX....XXXX.",
    ".XXX......XXX.",
    "..........XXX.",
    ".........XXXX.",
    "........XXXX..",
    ".......XXXX...",
    "......XXXX....",
    ".....XXXX.....",
    ".....XXX......",
    ".....XXX......",
    "..............",
    "..............",
    ".....XXX......",
    ".....XXX......",
    ".....XXX......",
]
QUESTION_MARK_AT = (9, 7)

# The 16 colours of the program icon (R, G, B), in the usual VGA order.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, WHITE, YELLOW = 0, 4, 15, 11
LIGHT_GREY = (192, 192, 192)


def pack_rows(pixels, bits):
    """Bottom-up rows of palette indices (or mask bits), each padded to 4 bytes."""
    data = bytearray()
    for row in reversed(pixels):
        value, count, packed = 0, 0, bytearray()
        for p in row:
            value = (value << bits) | p
            count += bits
            if count == 8:
                packed.append(value)
                value, count = 0, 0
        while len(packed) % 4:
            packed.append(0)
        data += packed
    return bytes(data)


def image(colour_indices, transparent, palette, bits):
    """One icon or cursor image: header, palette, XOR bitmap, AND mask."""
    xor = pack_rows(colour_indices, bits)
    mask = pack_rows(transparent, 1)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, bits, 0, len(xor) + len(mask), 0, 0, 0, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colours + xor + mask


def write_file(name, kind, picture, colour_count, field1, field2):
    """kind 1 icon (field1, field2 = planes, bits), 2 cursor (the hot spot)."""
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, colour_count, 0, field1, field2, len(picture), 6 + 16)
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(directory + entry + picture)


def grid(fill):
    return [[fill for _ in range(SIZE)] for _ in range(SIZE)]


def cursor_from_drawing(drawing):
    colours, transparent = grid(0), grid(1)
    for y, line in enumerate(drawing):
        for x, ch in enumerate(line):
            if ch in "Xo":
                transparent[y][x] = 0
                colours[y][x] = 1 if ch == "o" else 0
    return colours, transparent


def two_colour_icon(is_black):
    """Black shape on a light grey ground, all opaque."""
    colours = [[1 if is_black(x, y) else 0 for x in range(SIZE)] for y in range(SIZE)]
    return image(colours, grid(0), [LIGHT_GREY, (0, 0, 0)], 1)


# The play and stop buttons are 20 x 20 and 20 x 19 with a default-button
# frame and show the middle of the 32 x 32 icon: each symbol stays inside the
# middle 12 x 12 pixels (10 to 21 both ways).
SYMBOL_AREA = range(10, 22)


def play_triangle(x, y):
    # Points right: 12 rows high, its base at x 12, its tip at x 20.
    distance = abs(y - 15.5)
    return 10 <= y <= 21 and 12 <= x <= 12 + (6 - distance) * 1.5


def stop_square(x, y):
    # 8 x 8, with light grey round it so that it reads as a square, not a block.
    return 12 <= x <= 19 and 12 <= y <= 19


def program_icon():
    colours, transparent = grid(BLACK), grid(1)
    for y in range(SIZE):
        for x in range(SIZE):
            distance = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
            if distance <= 15.5:
                transparent[y][x] = 0
                colours[y][x] = WHITE if distance > 14 else NAVY
    left, top = QUESTION_MARK_AT
    for dy, line in enumerate(QUESTION_MARK):
        for dx, ch in enumerate(line):
            if ch == "X":
                colours[top + dy][left + dx] = YELLOW
    return image(colours, transparent, VGA, 4)


def check_symbol(is_black):
    for y in range(SIZE):
        for x in range(SIZE):
            if is_black(x, y) and not (x in SYMBOL_AREA and y in SYMBOL_AREA):
                raise SystemExit(f"{is_black.__name__} draws ({x}, {y}), outside the middle 12 x 12 pixels")


def main():
    check_symbol(play_triangle)
    check_symbol(stop_square)
    colours, transparent = cursor_from_drawing(HAND)
    write_file("link.cur", 2, image(colours, transparent, [(0, 0, 0), (255, 255, 255)], 1), 2, *HAND_HOT_SPOT)
    write_file("play.ico", 1, two_colour_icon(play_triangle), 2, 1, 1)
    write_file("stop.ico", 1, two_colour_icon(stop_square), 2, 1, 1)
    write_file("zembo.ico", 1, program_icon(), 16, 1, 4)


if __name__ == "__main__":
    main()
