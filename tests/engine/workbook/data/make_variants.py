#!/usr/bin/python3
"""Writes the hostile workbooks of the reader's tests, and the odd but sound ones, from
xlsxwriter.xlsx (made by make_producers.py) with Python's own zipfile. Run from this folder:
    /usr/bin/python3 make_variants.py"""

import os
import re
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BASE = os.path.join(HERE, "xlsxwriter.xlsx")
SHEET = "xl/worksheets/sheet1.xml"
STRINGS = "xl/sharedStrings.xml"


def parts():
    with zipfile.ZipFile(BASE) as book:
        return [(info.filename, book.read(info.filename)) for info in book.infolist()]


def write(name, changes=None, compression=zipfile.ZIP_DEFLATED, stream=None, **options):
    """The base workbook with some parts' bytes changed by changes[part](bytes)."""
    changes = changes or {}
    target = stream or open(os.path.join(HERE, name), "wb")
    with zipfile.ZipFile(target, "w", compression, **options) as book:
        for part, data in parts():
            book.writestr(part, changes.get(part, lambda d: d)(data))
    if stream is None:
        target.close()
    return os.path.join(HERE, name)


def replace(old, new):
    return lambda data: data.replace(old.encode(), new.encode(), 1)


def patch_directory(path, part, field_offset, value):
    """Overwrites a 32-bit field of a part's central directory entry."""
    data = bytearray(open(path, "rb").read())
    at = 0
    while True:
        at = data.index(b"PK\x01\x02", at)
        length = struct.unpack_from("<H", data, at + 28)[0]
        if data[at + 46:at + 46 + length] == part.encode():
            struct.pack_into("<I", data, at + field_offset, value)
            break
        at += 4
    open(path, "wb").write(data)


class Unseekable:
    """A file zipfile cannot seek back in, so it writes data descriptors after each part."""

    def __init__(self, path):
        self.out = open(path, "wb")
        self.written = 0

    def write(self, data):
        self.written += len(data)
        return self.out.write(data)

    def tell(self):
        return self.written

    def flush(self):
        self.out.flush()

    def close(self):
        self.out.close()


def compound_file(path, names):
    """An OLE compound file (version 3, 512-byte sectors) whose directory holds a root entry and
    one stream of 4,096 bytes for each name, as a password-protected Office package has."""
    sector = 512
    data_sectors = 8 * len(names)
    fat = [0xFFFFFFFD, 0xFFFFFFFE]  # the table itself; the directory, one sector
    for n in range(len(names)):
        first = 2 + 8 * n
        fat += [first + i + 1 for i in range(7)] + [0xFFFFFFFE]
    fat += [0xFFFFFFFF] * (sector // 4 - len(fat))
    header = bytearray(sector)
    header[0:8] = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"
    struct.pack_into("<HHHH", header, 0x18, 0x3E, 3, 0xFFFE, 9)
    struct.pack_into("<H", header, 0x20, 6)
    struct.pack_into("<IIIIIII", header, 0x2C, 1, 1, 0, 0x1000, 0xFFFFFFFE, 0, 0xFFFFFFFE)
    struct.pack_into("<I", header, 0x48, 0)
    header[0x4C:0x4C + 4 * 109] = struct.pack("<I", 0) + b"\xFF" * (4 * 108)

    def entry(name, kind, start, size, child=0xFFFFFFFF, right=0xFFFFFFFF):
        raw = bytearray(128)
        encoded = (name + "\0").encode("utf-16-le")
        raw[0:len(encoded)] = encoded
        struct.pack_into("<HBB", raw, 0x40, len(encoded), kind, 1)
        struct.pack_into("<III", raw, 0x44, 0xFFFFFFFF, right, child)
        struct.pack_into("<IQ", raw, 0x74, start, size)
        return bytes(raw)

    directory = entry("Root Entry", 5, 0xFFFFFFFE, 0, child=1)
    for n, name in enumerate(names):
        right = n + 2 if n + 1 < len(names) else 0xFFFFFFFF
        directory += entry(name, 2, 2 + 8 * n, 4096, right=right)
    directory += bytes(128) * (4 - 1 - len(names))
    with open(path, "wb") as out:
        out.write(header)
        out.write(struct.pack("<%dI" % (sector // 4), *fat))
        out.write(directory)
        out.write(os.urandom(sector * data_sectors))


if __name__ == "__main__":
    # Hostile.
    write("dtd.xlsx", {SHEET: replace(
        "<worksheet",
        '<!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;">]><worksheet')})
    write("undeclared-entity.xlsx", {STRINGS: replace("<t>张三</t>", "<t>张三&nbsp;</t>")})
    write("past-xfd.xlsx", {SHEET: replace('r="C2"', 'r="XFE2"')})
    write("shared-string-missing.xlsx", {SHEET: replace("<v>7</v>", "<v>99</v>")})
    # Stored, so that one changed digit changes nothing but the CRC.
    path = write("bad-crc.xlsx", compression=zipfile.ZIP_STORED)
    data = open(path, "rb").read()
    open(path, "wb").write(data.replace(b"13900001111", b"13900001112", 1))
    path = write("past-end.xlsx")
    patch_directory(path, SHEET, 20, 0x7FFFFFF0)  # its compressed size
    path = write("longer-than-directory.xlsx")
    patch_directory(path, SHEET, 24, 100)  # its inflated size
    # 20 MiB of white space between two rows inflate from some 20 KiB.
    write("bomb.xlsx", {SHEET: replace("</row>", "</row>" + " " * (20 << 20))})
    compound_file(os.path.join(HERE, "encrypted.xlsx"),
                  ["EncryptionInfo", "EncryptedPackage"])
    compound_file(os.path.join(HERE, "compound.xls"), ["Workbook"])

    # Sound, if odd: every directory field in its zip64 form; data descriptors; prefixed names,
    # single quotes, CDATA and character references.
    zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = 0, 0
    path = write("zip64.xlsx", allowZip64=True)
    # zipfile keeps the classic record's fields where they fit; a big archive's do not.
    data = bytearray(open(path, "rb").read())
    end = data.rfind(b"PK\x05\x06")
    struct.pack_into("<HHII", data, end + 8, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF)
    open(path, "wb").write(data)
    zipfile.ZIP64_LIMIT, zipfile.ZIP_FILECOUNT_LIMIT = (1 << 31) - 1, (1 << 16) - 1
    stream = Unseekable(os.path.join(HERE, "data-descriptors.xlsx"))
    write("data-descriptors.xlsx", stream=stream)
    stream.close()

    def prefixed(data):
        text = data.decode()
        text = re.sub(r"<(/?)([A-Za-z]+)([ />])", r"<\1x:\2\3", text)
        text = text.replace('xmlns="', 'xmlns:x="')
        text = text.replace('r="B2"', "r='B2'")
        return text.encode()

    def cdata(data):
        text = prefixed(data).decode()
        text = text.replace("<x:t>张三</x:t>", "<x:t><![CDATA[张]]>&#x4E09;</x:t>")
        text = text.replace("<x:t>李四</x:t>", "<x:t>&#26446;<![CDATA[四]]></x:t>")
        return text.encode()

    write("prefixed.xlsx", {SHEET: prefixed, STRINGS: cdata, "xl/workbook.xml": prefixed,
                            "xl/styles.xml": prefixed})
