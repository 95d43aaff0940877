#!/usr/bin/env python3
"""Makes the example Mystic 1.10 board's file bases: mystic.dat, and in its data folder
fbases.dat and one .dir file of 121-byte records per file base, laid out byte by byte as Mystic
1.10 keeps them (packed records, little-endian, Pascal strings). No binary is kept in the tree.

    make_store.py [FOLDER]     (default: out/ beside this script)

FOLDER gets mystic.dat and data/. DataPath is the data folder's full path, as Mystic's installer
writes it (or data/, taken from the folder of mystic.dat, where the full path would not fit)."""

import os
import struct
import sys

# (FileName, Name, files); each file: (name, downloads, flags). Flags: 01 offline, 04 deleted,
# 08 failed, 10 free.
BASES = [
    ("games", "Games", [
        ("DOOM19S.ZIP", 412, 0),
        ("WOLF3D14.ZIP", 377, 0),
        ("LORD402.ZIP", 244, 0),
        ("KEEN4E.ZIP", 298, 0x01),       # offline: still listed, so ranked
        ("DOOM12S.ZIP", 450, 0x04),      # deleted: replaced by 1.9
        ("DUKE3D13.ZIP", 351, 0x08),     # failed its upload check
        ("SCORCH12.ZIP", 260, 0),
        ("TW2002.ZIP", 231, 0),
        ("JAZZ1.ZIP", 199, 0),
        ("HEXEN.ZIP", 187, 0),
        ("HERETIC.ZIP", 176, 0),
        ("RAPTOR.ZIP", 150, 0),
        ("T\u00e9TRIS.ZIP", 139, 0),      # code page 437, as Mystic keeps names
        ("SKIFREE.ZIP", 121, 0),
        ("BLAKE.ZIP", 117, 0),
        ("ELITE.ZIP", 98, 0),
        ("NETHACK.ZIP", 88, 0),
        ("CIVNET.ZIP", 0, 0),
    ]),
    ("utils", "Utilities", [
        ("PKZ204G.EXE", 505, 0x10),      # free
        ("ARJ241A.EXE", 333, 0),
        ("LHA213.EXE", 201, 0),
        ("QEDIT3.ZIP", 166, 0),
        ("4DOS602.ZIP", 61, 0),
        ("TELIX351.ZIP", 147, 0),
        ("TM400.ZIP", 131, 0),
        ("ZMODEM.ZIP", 111, 0),
        ("M\u00f6BIUS.ZIP", 109, 0),
        ("LIST95.ZIP", 94, 0),
        ("DESQVIEW.ZIP", 76, 0),
        ("SHEZ.ZIP", 71, 0),
    ]),
    ("demos", "Demo scene", [
        ("SECOND_REALITY_BY_FUTURE_CREW.ZIP", 139, 0),
        ("UNREAL2.ZIP", 77, 0),
        ("PANIC.ZIP", 66, 0),
        ("MARS.ZIP", 52, 0),
    ]),
]


def pascal(text, size):
    data = text.encode("cp437")
    assert len(data) <= size
    return bytes([len(data)]) + data + bytes(size - len(data))


def dos_time(year, month, day, hour=12, minute=0):
    return ((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5)


def mystic_dat(data_path):
    record = bytearray(5282)
    record[0:9] = pascal("1.10 A11", 8)
    record[98:179] = pascal(data_path, 80)
    return bytes(record)


def file_base(index, file_name, name):
    record = bytearray(495)
    struct.pack_into("<H", record, 0, index)
    record[2:43] = pascal(name, 40)
    record[104:145] = pascal(file_name, 40)
    record[373:454] = pascal("/mystic/files/%s/" % file_name, 80)
    return bytes(record)


def file_list(name, downloads, flags, number):
    record = bytearray(121)
    record[0:71] = pascal(name, 70)
    struct.pack_into("<l", record, 71, 100000 + 7919 * number)               # Size
    struct.pack_into("<l", record, 75, dos_time(1994, 1 + number % 12, 10))  # DateTime
    record[79:110] = pascal("Sysop", 30)                                     # Uploader
    record[110] = flags
    struct.pack_into("<l", record, 111, downloads)
    record[115] = 0                                                          # Rating
    struct.pack_into("<l", record, 116, 0)                                   # DescPtr
    record[120] = 0                                                          # DescLines
    return bytes(record)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(
        os.path.abspath(__file__)), "out")
    data = os.path.join(folder, "data")
    os.makedirs(data, exist_ok=True)
    full = os.path.abspath(data) + os.sep
    data_path = full if len(full.encode("cp437", "replace")) <= 80 else "data" + os.sep
    with open(os.path.join(folder, "mystic.dat"), "wb") as out:
        out.write(mystic_dat(data_path))
    with open(os.path.join(data, "fbases.dat"), "wb") as out:
        for index, (file_name, name, _) in enumerate(BASES, 1):
            out.write(file_base(index, file_name, name))
    for file_name, _, files in BASES:
        with open(os.path.join(data, file_name + ".dir"), "wb") as out:
            for number, (name, downloads, flags) in enumerate(files):
                out.write(file_list(name, downloads, flags, number))


if __name__ == "__main__":
    main()
