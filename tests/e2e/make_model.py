"""Writes the small worksheets of the end-to-end tests of what names hold:
a WK1 whose names SALES (A1..A3), RATE (B1) and NOWHERE (no range) come
before its cells or after them, with a dated number, a fixed number, a
label, a percentage and at C5 the formula @SUM(SALES)-RATE; and a variant
with a formula of a byte code no program writes.

Usage: make_model.py DIRECTORY"""
import struct
import sys


def record(kind, body):
    return struct.pack("<HH", kind, len(body)) + body


def name(text, c1, r1, c2, r2):
    return record(0x0B, text.encode().ljust(16, b"\0") + struct.pack("<HHHH", c1, r1, c2, r2))


def header(column, row, format_byte=0xFF):
    return struct.pack("<BHH", format_byte, column, row)


def number(column, row, value, format_byte):
    return record(0x0E, header(column, row, format_byte) + struct.pack("<d", value))


def label(column, row, text):
    return record(0x0F, header(column, row) + text.encode() + b"\0")


def formula(column, row, value, code):
    return record(0x10, header(column, row) + struct.pack("<dH", value, len(code)) + code)


def cell(column, row):
    return b"\x01" + struct.pack("<HH", column, row)


def cells_range(c1, r1, c2, r2):
    return b"\x02" + struct.pack("<HHHH", c1, r1, c2, r2)


BOF = record(0x00, struct.pack("<H", 0x0406))
EOF = record(0x01, b"")
NAMES = name("SALES", 0, 0, 0, 2) + name("RATE", 1, 0, 1, 0) + name("NOWHERE", 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF)
CELLS = (number(0, 0, 31260, 0xF2) + number(0, 1, 12.5, 0x02) + label(0, 2, "^North") + number(1, 0, 0.05, 0xB2)
         + formula(2, 4, 31272.45, cells_range(0, 0, 0, 2) + b"\x50\x01" + cell(1, 0) + b"\x0a\x03"))

folder = sys.argv[1]
with open(f"{folder}/MODEL.WK1", "wb") as out:
    out.write(BOF + NAMES + name("TOTAL", 2, 4, 2, 4) + CELLS + EOF)
with open(f"{folder}/LATE.WK1", "wb") as out:
    out.write(BOF + CELLS + NAMES + EOF)
with open(f"{folder}/ODD.WK1", "wb") as out:
    out.write(BOF + name("ODD", 3, 0, 3, 0) + formula(3, 0, 7, b"\xfe\x03") + EOF)
with open(f"{folder}/CUT.WK1", "wb") as out:
    out.write((BOF + NAMES + CELLS)[:-10])
