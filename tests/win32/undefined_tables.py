"""Copies a JPEG whose scan selects Huffman tables it never defines, every
segment length kept: its headers and structure read well, the decoder
refuses it.

    undefined_tables.py IN.jpg OUT.jpg
"""
import sys

data = bytearray(open(sys.argv[1], "rb").read())
at = data.find(b"\xff\xda")
if at < 0:
    sys.exit("no scan")
components = data[at + 4]
for c in range(components):
    data[at + 6 + 2 * c] = 0x33  # DC and AC table 3
open(sys.argv[2], "wb").write(data)
