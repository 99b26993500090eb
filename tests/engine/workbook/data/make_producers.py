#!/usr/bin/python3
"""Writes the workbooks the reader's tests read, with the producers Chinese offices meet:
openpyxl, XlsxWriter (shared strings and constant_memory's inline strings) and LibreOffice
(a CSV converted by `soffice --headless --convert-to xlsx`). Run from this folder:
    /usr/bin/python3 make_producers.py
Needs Debian's python3-openpyxl, python3-xlsxwriter and libreoffice-calc-nogui."""

import datetime
import os
import shutil
import subprocess
import tempfile

import openpyxl
import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))

# Row 2 to 5 of the first sheet; row 3 stays empty.
DATE = datetime.date(2024, 3, 5)
DATETIME = datetime.datetime(2024, 3, 5, 14, 30, 15)
TIME = datetime.time(8, 5, 9)
HEADER = ["姓名", "电话", "金额", "日期", "时间", "已付", "备注"]


def openpyxl_book():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "客户"
    sheet.append(HEADER)
    sheet.append(["张三", 13900001111, 1234.5, DATE, DATETIME, True, "北京,朝阳"])
    sheet.append([])
    sheet.append(["李四", None, 0.1 + 0.2, datetime.date(1900, 2, 28), TIME, False, '说"好"'])
    sheet.append(["王五", "=C2*2", "#N/A", None, None, None, "第一行\n第二行"])
    sheet["H5"] = "  前后空格 "
    sheet["D2"].number_format = "yyyy-mm-dd"
    sheet["E2"].number_format = "yyyy-mm-dd hh:mm:ss"
    sheet["D4"].number_format = "yyyy/m/d"
    sheet["E4"].number_format = "h:mm:ss"
    hidden = book.create_sheet("隐藏")
    hidden.append(["只在隐藏表", 42])
    hidden.sheet_state = "hidden"
    book.save(os.path.join(HERE, "openpyxl.xlsx"))


def xlsxwriter_book(name, options):
    book = xlsxwriter.Workbook(os.path.join(HERE, name), options)
    date = book.add_format({"num_format": "yyyy-mm-dd"})
    stamp = book.add_format({"num_format": "yyyy-mm-dd hh:mm:ss"})
    chinese_date = book.add_format({"num_format": 31})  # yyyy"年"m"月"d"日", built in
    time = book.add_format({"num_format": "[h]:mm:ss"})
    bold = book.add_format({"bold": True})
    sheet = book.add_worksheet("客户")
    sheet.write_row(0, 0, HEADER)
    sheet.write_string(1, 0, "张三")
    sheet.write_number(1, 1, 13900001111)
    sheet.write_number(1, 2, 1234.5)
    sheet.write_datetime(1, 3, DATETIME.replace(hour=0, minute=0, second=0), date)
    sheet.write_datetime(1, 4, DATETIME, stamp)
    sheet.write_boolean(1, 5, True)
    sheet.write_string(1, 6, "北京,朝阳")
    sheet.write_string(3, 0, "李四")
    sheet.write_number(3, 2, 0.1 + 0.2)
    sheet.write_datetime(3, 3, datetime.datetime(1900, 2, 28), chinese_date)
    sheet.write_number(3, 4, (8 * 3600 + 5 * 60 + 9) / 86400, time)
    sheet.write_boolean(3, 5, False)
    sheet.write_string(3, 6, '说"好"')
    if options.get("constant_memory"):
        sheet.write_string(4, 0, "王五")
    else:
        sheet.write_rich_string(4, 0, "王", bold, "五")
    sheet.write_formula(4, 1, "=C2*2", None, 2469)
    sheet.write_formula(4, 2, "=NA()", None, "#N/A")
    sheet.write_string(4, 6, "第一行\r\n第二行")
    sheet.write_string(4, 7, "  前后空格 ")
    hidden = book.add_worksheet("隐藏")
    hidden.write_row(0, 0, ["只在隐藏表", 42])
    hidden.hide()
    book.close()


def libreoffice_book():
    work = tempfile.mkdtemp()
    try:
        csv = os.path.join(work, "libreoffice.csv")
        with open(csv, "w", encoding="utf-8", newline="") as out:
            out.write("姓名,电话,金额,日期,已付,备注\r\n")
            out.write('张三,13900001111,1234.5,2024-03-05,TRUE,"北京,朝阳"\r\n')
            out.write(",,,,,\r\n")
            out.write('李四,,0.3,2000-02-29,FALSE,"说""好"""\r\n')
            out.write('王五,-42,1.5E-7,,,"第一行\n第二行"\r\n')
        # Comma-separated, double quotes, UTF-8 (76), from line 1, special numbers detected.
        subprocess.run(["soffice", "--headless", "--infilter=CSV:44,34,76,1,,1033,false,true,false,false,true",
                        "--convert-to", "xlsx", "--outdir", work, csv],
                       check=True, stdout=subprocess.DEVNULL, env=dict(os.environ, HOME=work))
        shutil.copy(os.path.join(work, "libreoffice.xlsx"), os.path.join(HERE, "libreoffice.xlsx"))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    openpyxl_book()
    xlsxwriter_book("xlsxwriter.xlsx", {})
    xlsxwriter_book("xlsxwriter-1904.xlsx", {"date_1904": True})
    xlsxwriter_book("xlsxwriter-constant-memory.xlsx", {"constant_memory": True})
    libreoffice_book()
