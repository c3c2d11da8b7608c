"""Small picture files that declare a large picture: a run-length BMP of a
few coded rows, a baseline JPEG of 16 x 16 pixels whose frame header says
another size, or a GIF whose whole first frame of that size lies on a
logical screen of 2 x 2. All are well-formed to the header checks; a
decoder works as long as the declared size (the GIF's frame) asks.

    declared_size.py bmp|jpeg|gif WIDTH HEIGHT OUT
"""
import pathlib
import struct
import subprocess
import sys
import tempfile

CODED_ROWS = 64


def run_length_bmp(width, height):
    rows = b""
    for _ in range(min(height, CODED_ROWS)):
        left = width
        while left > 0 and len(rows) < 900:
            run = min(left, 255)
            rows += bytes([run, 1])
            left -= run
        rows += b"\x00\x00"  # end of line
    rows += b"\x00\x01"  # end of the picture: the rest stays the first colour
    palette = b"\xff\xff\xff\x00" + b"\x00\x00\xff\x00"
    pixels_at = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(rows), 2835, 2835, 2, 0)
    return b"BM" + struct.pack("<IHHI", pixels_at + len(rows), 0, 0, pixels_at) + info + palette + rows


def baseline_jpeg(width, height):
    with tempfile.TemporaryDirectory() as folder:
        small = pathlib.Path(folder) / "small.jpg"
        subprocess.run(["/usr/bin/convert", "-size", "16x16", "xc:red", "-interlace", "none", str(small)], check=True)
        data = bytearray(small.read_bytes())
    at = data.index(b"\xff\xc0")  # the baseline frame header: length, precision, height, width
    struct.pack_into(">HH", data, at + 5, height, width)
    return bytes(data)


def frame_past_screen(width, height):
    with tempfile.TemporaryDirectory() as folder:
        whole = pathlib.Path(folder) / "whole.gif"
        subprocess.run(["/usr/bin/convert", "-size", f"{width}x{height}", "xc:red", str(whole)], check=True)
        data = bytearray(whole.read_bytes())
    struct.pack_into("<HH", data, 6, 2, 2)  # the logical screen
    return bytes(data)


def main():
    kind, width, height, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), pathlib.Path(sys.argv[4])
    makers = {"bmp": run_length_bmp, "jpeg": baseline_jpeg, "gif": frame_past_screen}
    out.write_bytes(makers[kind](width, height))


if __name__ == "__main__":
    main()
