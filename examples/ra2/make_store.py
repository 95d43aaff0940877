#!/usr/bin/env python3
"""Makes the example RemoteAccess 2.50 board's file database: FILES.RA, the list of file areas
(168-byte records), and the file base folder's HDR\\FDB<n>.HDR, one per area, of 194-byte records
laid out byte by byte as RemoteAccess keeps them (packed, little-endian, Pascal strings). No binary
is kept in the tree.

    make_store.py [FOLDER]     (default: out/ beside this script)

FOLDER gets FILES.RA and the file base folder FDB/ (HDR/ inside it)."""

import os
import struct
import sys

# (area number, name, files); each file: (name, downloads, attributes). Attributes: 01 deleted,
# 02 unlisted, 04 free, 08 not available, 10 locked, 20 missing/offline.
AREAS = [
    (1, "Uploads", [
        ("PKZ204G.EXE", 505, 0x04),     # free
        ("DOOM12S.ZIP", 450, 0x01),     # deleted
        ("DOOM19S.ZIP", 412, 0),
        ("RA250.ZIP", 131, 0),
        ("ARJ241A.EXE", 333, 0),
        ("LHA213.EXE", 201, 0),
        ("QEDIT3.ZIP", 166, 0),
        ("4DOS55.ZIP", 158, 0),
        ("ZMODEM.ZIP", 111, 0),
        ("LIST95.ZIP", 94, 0),
        ("SHEZ.ZIP", 71, 0x02),         # unlisted, still a file
    ]),
    (2, "Games", [
        ("WOLF3D14.ZIP", 377, 0),
        ("KEEN4E.ZIP", 298, 0x20),      # missing from its folder, still listed
        ("LORD402.ZIP", 244, 0),
        ("DUKE3D13.ZIP", 351, 0),
        ("SCORCH12.ZIP", 260, 0),
        ("TW2002.ZIP", 231, 0),
        ("JAZZ1.ZIP", 199, 0),
        ("HEXEN.ZIP", 187, 0),
        ("HERETIC.ZIP", 176, 0),
        ("RAPTOR.ZIP", 150, 0),
        ("T\u00e9TRIS.ZIP", 139, 0),     # code page 437, as RemoteAccess keeps names
        ("SKIFREE.ZIP", 121, 0),
        ("BLAKE.ZIP", 117, 0),
        ("ELITE.ZIP", 98, 0),
        ("NETHACK.ZIP", 88, 0),
    ]),
    (10, "Utilities", [
        ("TELIX351.ZIP", 65535, 0),     # the most a Word holds
        ("M\u00d6BIUS.ZIP", 109, 0),
        ("DESQVIEW.ZIP", 76, 0),
        ("ANSIDRAW.ZIP", 55, 0),
        ("UUCODE.ZIP", 44, 0),
        ("GONE.ZIP", 99, 0x01),         # deleted
        ("CIVNET.ZIP", 0, 0),
    ]),
]


def pascal(text, size):
    data = text.encode("cp437")
    assert len(data) <= size
    return bytes([len(data)]) + data + bytes(size - len(data))


def dos_time(year, month, day, hour=12, minute=0):
    return ((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5)


def area_record(number, name):
    record = bytearray(168)
    struct.pack_into("<H", record, 0, number)
    record[4:45] = pascal(name, 40)
    record[46:87] = pascal("C:\\RA\\FILES\\%d\\" % number, 40)
    return bytes(record)


def header(name, downloads, attributes, number):
    record = bytearray(194)
    record[0:13] = pascal(name, 12)
    struct.pack_into("<l", record, 13, 100000 + 7919 * number)          # Size
    struct.pack_into("<l", record, 17, 0x1234567 * (number + 1) & 0x7FFFFFFF)  # CRC32
    record[21:57] = pascal("Sysop", 35)                                 # Uploader
    struct.pack_into("<l", record, 57, dos_time(1996, 3, 1 + number))   # UploadDate
    struct.pack_into("<l", record, 61, dos_time(1995, 12, 1 + number))  # FileDate
    struct.pack_into("<l", record, 65, dos_time(1997, 1, 1 + number))   # LastDL
    struct.pack_into("<H", record, 69, downloads)                       # TimesDL
    record[71] = attributes
    return bytes(record)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(
        os.path.abspath(__file__)), "out")
    hdr = os.path.join(folder, "FDB", "HDR")
    os.makedirs(hdr, exist_ok=True)
    with open(os.path.join(folder, "FILES.RA"), "wb") as out:
        for number, name, _ in AREAS:
            out.write(area_record(number, name))
    for number, _, files in AREAS:
        with open(os.path.join(hdr, "FDB%d.HDR" % number), "wb") as out:
            for index, (name, downloads, attributes) in enumerate(files):
                out.write(header(name, downloads, attributes, index))


if __name__ == "__main__":
    main()
