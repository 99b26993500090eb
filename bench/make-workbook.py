#!/usr/bin/python3
"""Makes the workbook lumvex-workbook-bench times: a million records of the benchmark's GBK
corpus (bench/data/corpus-gbk.csv, made by bench/compare.sh) when it is there, else a million
records made here of the same kind, saved as .xlsx by XlsxWriter with shared strings, and then,
with --libreoffice, re-saved by LibreOffice as Excel users' files often are.

    /usr/bin/python3 bench/make-workbook.py OUT.xlsx [--libreoffice]"""

import csv
import os
import random
import shutil
import subprocess
import sys
import tempfile

import xlsxwriter

ROWS = 1_000_000
HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "data", "corpus-gbk.csv")


def records():
    if os.path.exists(CORPUS):
        with open(CORPUS, encoding="gbk", errors="replace", newline="") as source:
            for n, row in enumerate(csv.reader(source)):
                if n == ROWS:
                    return
                yield row
        return
    rng = random.Random(7)
    surnames = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
    given = "伟芳娜敏静丽强磊军洋勇艳杰涛明超秀霞平刚桂英华"
    cities = ["北京市朝阳区", "上海市浦东新区", "广州市天河区", "深圳市南山区", "成都市武侯区"]
    states = ["正常", "已冻结", "待审核", "已注销"]
    for n in range(ROWS):
        yield [str(100000 + n), rng.choice(surnames) + rng.choice(given) + rng.choice(given),
               "1%010d" % rng.randrange(10**10), rng.choice(cities) + "%d号" % rng.randrange(1, 999),
               "%.2f" % (rng.random() * 100000), rng.choice(states),
               "2024-%02d-%02d" % (rng.randrange(1, 13), rng.randrange(1, 29))]


def main():
    out = sys.argv[1]
    book = xlsxwriter.Workbook(out, {"strings_to_numbers": True})
    sheet = book.add_worksheet("记录")
    for n, row in enumerate(records()):
        sheet.write_row(n, 0, row)
    book.close()
    if "--libreoffice" in sys.argv[2:]:
        work = tempfile.mkdtemp()
        try:
            subprocess.run(["soffice", "--headless", "--convert-to", "xlsx", "--outdir", work, out],
                           check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, HOME=work))
            shutil.move(os.path.join(work, os.path.basename(out)), out)
        finally:
            shutil.rmtree(work)


if __name__ == "__main__":
    main()
