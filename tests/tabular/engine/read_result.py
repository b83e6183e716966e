#!/usr/bin/python3
"""Reads a result file of a tabular run with Python's csv module and
compares its cells with the expected ones.

usage: read_result.py RESULT EXPECTED SEPARATOR ENCLOSER
EXPECTED holds one line per row, its cells hex-encoded UTF-8 separated by
blanks ("-" for an empty cell). ENCLOSER "" means none."""
import csv
import sys

result, expected, separator, encloser = sys.argv[1:5]
separator = bytes.fromhex(separator).decode()
encloser = bytes.fromhex(encloser).decode() if encloser else ""

with open(expected, encoding="utf-8") as f:
    want = [[bytes.fromhex(c).decode() if c != "-" else "" for c in line.split()] for line in f.read().splitlines()]

with open(result, newline="", encoding="utf-8") as f:
    if encloser:
        reader = csv.reader(f, delimiter=separator, quotechar=encloser, doublequote=True, strict=True)
    else:
        reader = csv.reader(f, delimiter=separator, quoting=csv.QUOTE_NONE, strict=True)
    got = list(reader)

if got != want:
    for i, (g, w) in enumerate(zip(got, want)):
        if g != w:
            print("row", i, "read", g, "expected", w)
    if len(got) != len(want):
        print("rows read", len(got), "expected", len(want))
    sys.exit(1)
print("rows", len(got), "read back alike")
