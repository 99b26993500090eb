#!/usr/bin/env python3
"""Reads workbooks back with openpyxl, as a spreadsheet user's tools would.

  workbook_rows.py dump FILE
      Each sheet as "sheet NAME frozen=CELL", then each row as a JSON list of its cell values
      (null for an empty cell), the cells' openpyxl data types and b/- for bold or not.
  workbook_rows.py prefix EXPECTED FILE...
      EXPECTED holds one JSON list of cell values a line. For each FILE one line: "missing" when
      there is no file, "bad: WHY" when it is no sound zip or workbook or its rows are not the
      first rows of EXPECTED in order (over all sheets; empty cells after a row's last value do
      not count), else "ok N" with the number of rows.
"""
import json
import os
import sys
import zipfile

import openpyxl


def trimmed(values):
    """The values without the empty cells after the last one (read-only sheets pad rows or not)."""
    values = list(values)
    while values and values[-1] is None:
        values.pop()
    return values


def row_values(row):
    return [cell.value for cell in row]


def dump(path):
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        print("sheet %s frozen=%s" % (sheet.title, sheet.freeze_panes))
        for row in sheet.iter_rows():
            types = "".join(cell.data_type if cell.value is not None else "-" for cell in row)
            bold = "".join("b" if cell.font.b else "-" for cell in row)
            print(json.dumps(row_values(row), ensure_ascii=False), types, bold)


def prefix(expected_path, paths):
    with open(expected_path, encoding="utf-8") as f:
        expected = [json.loads(line) for line in f]
    for path in paths:
        if not os.path.exists(path):
            print("missing")
            continue
        try:
            with zipfile.ZipFile(path) as archive:
                broken = archive.testzip()
            if broken is not None:
                print("bad: CRC of " + broken)
                continue
            book = openpyxl.load_workbook(path, read_only=True)
            n = 0
            verdict = None
            for sheet in book.worksheets:
                for row in sheet.iter_rows(values_only=True):
                    values = trimmed(row)
                    if n >= len(expected) or values != trimmed(expected[n]):
                        verdict = "bad: row %d is %r" % (n, values[:1])
                        break
                    n += 1
                if verdict:
                    break
            print(verdict or "ok %d" % n)
        except Exception as e:  # any failure to read is the verdict
            print("bad: %s" % type(e).__name__)


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    else:
        prefix(sys.argv[2], sys.argv[3:])
