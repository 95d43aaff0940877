#!/usr/bin/env python3
"""Makes the example WWIV 5 board's file areas: config.json, and in its data folder dirs.json and
one .dir file per area, 144-byte records (uploadsrec) laid out byte by byte as WWIV keeps them,
the header record first. No binary is kept in the tree.

    make_store.py [FOLDER]     (default: out/ beside this script)

FOLDER is the BBS folder: config.json and data/."""

import json
import os
import struct
import sys

# (filename, name, mask, files); each file: (8.3 name, downloads). A mask of 0x80 marks an area
# offline (a CD-ROM not mounted): its files are still listed.
AREAS = [
    ("sysop", "Sysop uploads", 0, [
        ("DOOM19S.ZIP", 412),
        ("WOLF3D14.ZIP", 377),
        ("PKZ204G.EXE", 505),
        ("DUKE3D13.ZIP", 351),
        ("SCORCH12.ZIP", 260),
        ("JAZZ1.ZIP", 199),
        ("HEXEN.ZIP", 187),
        ("HERETIC.ZIP", 176),
        ("RAPTOR.ZIP", 150),
        ("SKIFREE.ZIP", 121),
        ("BLAKE.ZIP", 117),
        ("ELITE.ZIP", 98),
    ]),
    ("bbsutil", "BBS utilities", 0, [
        ("WWIV55.ZIP", 131),
        ("LORD402.ZIP", 244),
        ("README", 3),                   # no extension
        ("TW2002.ZIP", 231),
        ("ARJ241A.EXE", 333),
        ("LHA213.EXE", 201),
        ("QEDIT3.ZIP", 166),
        ("4DOS55.ZIP", 158),
        ("TELIX351.ZIP", 147),
        ("ZMODEM.ZIP", 111),
        ("M\u00d6BIUS.ZIP", 109),         # code page 437, as WWIV keeps names
        ("LIST95.ZIP", 94),
    ]),
    ("cdrom", "CD-ROM", 0x80, [
        ("KEEN4E.ZIP", 298),
        ("TOPHITS.ZIP", 65535),          # the most a uint16 holds
        ("NETHACK.ZIP", 88),
        ("DESQVIEW.ZIP", 76),
        ("SHEZ.ZIP", 71),
        ("ANSIDRAW.ZIP", 55),
        ("UUCODE.ZIP", 44),
        ("CIVNET.ZIP", 0),
    ]),
]


def aligned(name):
    """The name as WWIV keeps it: upper case, padded with blanks to 8.3."""
    base, _, extension = name.upper().partition(".")
    return base.ljust(8) + "." + extension.ljust(3)


def upload(filename, downloads, number):
    record = bytearray(144)
    record[0:len(filename)] = filename.encode("cp437")   # filename char[13]
    record[13:13 + 6] = b"A file"                         # description char[59]
    record[72:80] = b"05/%02d/24" % (1 + number)          # date char[9]
    record[81:81 + 8] = b"SYSOP #1"                       # upby char[37]
    struct.pack_into("<H", record, 128, downloads)        # numdloads
    struct.pack_into("<H", record, 134, 0)                # mask
    struct.pack_into("<I", record, 136, 1714561200 + 86400 * number)  # daten
    struct.pack_into("<I", record, 140, 100000 + 7919 * number)       # numbytes
    return bytes(record)


def header(files):
    record = bytearray(144)
    record[0:8] = b"|MARKER|"
    struct.pack_into("<I", record, 140, files)
    return bytes(record)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(
        os.path.abspath(__file__)), "out")
    data = os.path.join(folder, "data")
    os.makedirs(data, exist_ok=True)
    config = {"config": {"header": {"signature": "WWIV", "config_revision_number": 3,
                                    "written_by_wwiv_num_version": 550},
                         "systemname": "Example BBS", "sysopname": "Sysop",
                         "datadir": "data/", "gfilesdir": "gfiles/", "dloadsdir": "dloads/"}}
    with open(os.path.join(folder, "config.json"), "w") as out:
        json.dump(config, out, indent=4)
    dirs = {"version": 1, "dirs": [
        {"name": name, "filename": filename, "path": "dloads/%s/" % filename,
         "acs": "user.sl >= 10", "download_acs": "", "maxfiles": 500, "mask": mask}
        for filename, name, mask, _ in AREAS]}
    with open(os.path.join(data, "dirs.json"), "w") as out:
        json.dump(dirs, out, indent=4)
    for filename, _, _, files in AREAS:
        with open(os.path.join(data, filename + ".dir"), "wb") as out:
            out.write(header(len(files)))
            for number, (name, downloads) in enumerate(files):
                out.write(upload(aligned(name), downloads, number))


if __name__ == "__main__":
    main()
