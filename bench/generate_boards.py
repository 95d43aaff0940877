#!/usr/bin/env python3
"""Writes the boards of today's board packages for the benchmark, each with FILES files and the
configuration file that runs it (CR LF, naming the board as ..\\NAME, so the program runs one level
below OUT-DIR):

  files-bbs   a folder of file areas, 1,000 files to an area, each area's FILES.BBS in one of three
              counter styles (ProBoard's [N], MPF's [N] after the size, Maximus's ( N) after size
              and date), about one file in two with a continuation line, one in twenty without a
              counter; about 110 bytes per file
  synchronet  the JSON list that jsexec filelist -all -desc -json writes (4-space indentation), in
              directories of 1,000 files, a file never downloaded without times_downloaded, about
              one name in ten longer than 12 bytes and one in fifty with code page 437 bytes;
              about 330 bytes per file
  enigma      ENiGMA's file database: the board's tables (without the full-text index, which the
              reading never touches), each file with a dl_count (text, some as '3.0', one in fifty
              with none), a byte_size and an uploader; 1,000 files to an area
  mystic      a Mystic 1.10 board: mystic.dat, data/fbases.dat and a .dir of 121-byte records per
              area of 1,000 files, about one name in ten longer than 12 bytes, one file in fifty
              flagged deleted
  wwiv        a WWIV 5 board: config.json, data/dirs.json and a .dir of 144-byte records (after
              the header) per area of 1,000 files, names padded to 8.3, counts at most 65,535
  talisman    a Talisman data folder: fileconfs.toml, one conference's TOML of every area, and an
              SQLite database of its files per area of 10,000 files, names as paths in UTF-8
  ra2         a RemoteAccess 2 file base folder: HDR/FDB<n>.HDR of 194-byte records per area of
              1,000 files, counts at most 65,535, one file in fifty flagged deleted

Counts follow the listing benchmark's longtail distribution (about half the files at 0). The
output is fixed by the format, the number of files and the seed.

  generate_boards.py FORMAT FILES --out-dir DIR
"""

import argparse
import json
import os
import random
import sqlite3
import struct
import sys

AREA_SIZE = 1000
# Each Talisman area is an SQLite database of its own: a board of many files has fewer, larger
# areas than a folder of FILES.BBS would have.
TALISMAN_AREA_SIZE = 10000
STEMS = ("DOOM", "WOLF", "DUKE", "PKZ", "ARJ", "LHA", "QEDIT", "TELIX", "ZMODEM", "GAME", "UTIL",
         "ANSI", "DOOR", "TERM", "FONT", "MOD", "GIF", "PCX", "SRC", "TXT")
EXTENSIONS = (".ZIP", ".ARJ", ".LZH", ".EXE", ".TXT", ".GIF")
WORDS = ("new", "utility", "full", "with", "dos", "vga", "best", "editor", "tool", "free",
         "archive", "shareware", "menu", "color", "source", "game", "door", "terminal", "sound")


def count(rng):
    # P(count >= k) = (k + 1) ** -1.1, capped at 99,999, as the listing benchmark's longtail.
    u = 1.0 - rng.random()
    return min(int(u ** (-1 / 1.1)) - 1, 99_999)


def name(rng, i):
    stem = rng.choice(STEMS)
    return f"{stem}{i % 10 ** (8 - len(stem)):0{8 - len(stem)}d}"[:8] + rng.choice(EXTENSIONS)


def description(rng):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 7)))


def files_bbs(rng, files, out):
    os.makedirs(out, exist_ok=True)
    for area in range((files + AREA_SIZE - 1) // AREA_SIZE):
        folder = os.path.join(out, f"AREA{area:04d}")
        os.makedirs(folder, exist_ok=True)
        style = area % 3
        lines = []
        for i in range(area * AREA_SIZE, min(files, (area + 1) * AREA_SIZE)):
            n, c, size = name(rng, i), count(rng), rng.randint(1000, 9_999_999)
            counter = "" if rng.random() < 0.05 else (
                f"[{c:02d}]" if style == 0 else f"[{c}]" if style == 1 else f"({c:3d})")
            if style == 0:
                lines.append(f"{n:<12}  {counter} {description(rng)}")
            elif style == 1:
                lines.append(f"{n} {size} {counter} {description(rng)}")
            else:
                lines.append(f"{n:<12} {size:>8} 06-11-91 {counter} {description(rng)}")
            if rng.random() < 0.5:
                lines.append(" " * 31 + description(rng))
        with open(os.path.join(folder, "FILES.BBS"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("cp437"))


def synchronet(rng, files, out):
    with open(out, "wb") as f:
        f.write(b"[")
        for i in range(files):
            n = name(rng, i)
            if rng.random() < 0.1:
                n = f"{description(rng).replace(' ', '-')}-{i}.tar.gz"
            elif rng.random() < 0.02:
                n = n[:3] + "\x82" + n[4:]
            directory = f"main_area{i // AREA_SIZE:04d}"
            entry = {"name": n, "vpath": f"main/area{i // AREA_SIZE:04d}/{n}", "from": "Sysop",
                     "desc": description(rng), "size": rng.randint(1000, 9_999_999),
                     "time": 1_600_000_000 + i, "added": 1_600_000_100 + i}
            c = count(rng)
            if c > 0:
                entry["last_downloaded"] = 1_700_000_000 + i
                entry["times_downloaded"] = c
            entry["crc32"] = rng.getrandbits(32)
            entry["dir"] = directory
            text = json.dumps(entry, indent=4, ensure_ascii=False)
            f.write((("," if i else "") + "\n    " + text.replace("\n", "\n    ")).encode("latin-1"))
        f.write(b"\n]\n")


def enigma(rng, files, out, schema):
    if os.path.exists(out):
        os.remove(out)
    db = sqlite3.connect(out)
    script = open(schema).read()
    # The full-text index and its triggers are left out: the reading never touches them.
    kept = []
    skip = False
    for line in script.splitlines():
        if line.startswith("CREATE VIRTUAL TABLE") or line.startswith("CREATE TRIGGER"):
            skip = True
        if not skip:
            kept.append(line)
        if skip and line.rstrip().endswith(";") and (line.startswith(")") or line.startswith("END")):
            skip = False
    db.executescript("\n".join(kept))
    db.execute("PRAGMA journal_mode = DELETE")
    file_rows, meta_rows = [], []
    for i in range(1, files + 1):
        area = f"area{(i - 1) // AREA_SIZE:04d}"
        file_rows.append((i, area, f"{rng.getrandbits(64):016x}", name(rng, i), "main",
                          description(rng), "2024-05-01T12:00:00.000-06:00"))
        if rng.random() >= 0.02:
            c = count(rng)
            meta_rows.append((i, "dl_count", f"{c}.0" if rng.random() < 0.1 else str(c)))
        meta_rows.append((i, "byte_size", str(rng.randint(1000, 9_999_999))))
        meta_rows.append((i, "upload_by_username", "sysop"))
    db.executemany("INSERT INTO file (file_id, area_tag, file_sha256, file_name, storage_tag, desc,"
                   " upload_timestamp) VALUES (?, ?, ?, ?, ?, ?, ?)", file_rows)
    db.executemany("INSERT INTO file_meta VALUES (?, ?, ?)", meta_rows)
    db.commit()
    db.execute("PRAGMA journal_mode = WAL")
    db.close()


def pascal(text, size):
    data = text.encode("cp437")[:size]
    return bytes([len(data)]) + data + bytes(size - len(data))


def long_or_short(rng, i):
    """A name of 8.3, about one in ten longer than 12 bytes, one in fifty with a CP437 byte."""
    n = name(rng, i)
    if rng.random() < 0.1:
        return f"{description(rng).replace(' ', '-')}-{i}.tar.gz"
    if rng.random() < 0.02:
        return n[:3] + "\u00e9" + n[4:]
    return n


def area_files(files, size=AREA_SIZE):
    """(area, first file, files) of each area of `size` files."""
    for area in range((files + size - 1) // size):
        first = area * size
        yield area, first, min(files, first + size) - first


def mystic(rng, files, out):
    data = os.path.join(out, "data")
    os.makedirs(data, exist_ok=True)
    config = bytearray(5282)
    config[0:9] = pascal("1.10 A11", 8)
    config[98:179] = pascal("data/", 80)
    with open(os.path.join(out, "mystic.dat"), "wb") as f:
        f.write(config)
    with open(os.path.join(data, "fbases.dat"), "wb") as bases:
        for area, first, count_ in area_files(files):
            base = bytearray(495)
            struct.pack_into("<H", base, 0, area + 1)
            base[2:43] = pascal(f"Area {area}", 40)
            base[104:145] = pascal(f"area{area:04d}", 40)
            bases.write(base)
            with open(os.path.join(data, f"area{area:04d}.dir"), "wb") as f:
                for i in range(first, first + count_):
                    record = bytearray(121)
                    record[0:71] = pascal(long_or_short(rng, i), 70)
                    struct.pack_into("<l", record, 71, rng.randint(1000, 9_999_999))
                    record[79:110] = pascal("Sysop", 30)
                    record[110] = 0x04 if rng.random() < 0.02 else 0
                    struct.pack_into("<l", record, 111, count(rng))
                    f.write(record)


def wwiv(rng, files, out):
    data = os.path.join(out, "data")
    os.makedirs(data, exist_ok=True)
    with open(os.path.join(out, "config.json"), "w") as f:
        json.dump({"config": {"systemname": "Benchmark BBS", "datadir": "data/"}}, f)
    dirs = []
    for area, first, count_ in area_files(files):
        dirs.append({"name": f"Area {area}", "filename": f"area{area:04d}", "mask": 0})
        with open(os.path.join(data, f"area{area:04d}.dir"), "wb") as f:
            header = bytearray(144)
            header[0:8] = b"|MARKER|"
            struct.pack_into("<I", header, 140, count_)
            f.write(header)
            for i in range(first, first + count_):
                base, _, extension = name(rng, i).partition(".")
                record = bytearray(144)
                record[0:12] = (base.ljust(8) + "." + extension.ljust(3)).encode("ascii")
                record[13:19] = b"A file"
                struct.pack_into("<H", record, 128, min(count(rng), 65535))
                struct.pack_into("<I", record, 140, rng.randint(1000, 9_999_999))
                f.write(record)
    with open(os.path.join(data, "dirs.json"), "w") as f:
        json.dump({"version": 1, "dirs": dirs}, f)


def talisman(rng, files, out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "fileconfs.toml"), "w") as f:
        f.write('[[fileconf]]\nname = "All"\nconfig = "fb_all"\nsec_level = 10\n')
    with open(os.path.join(out, "fb_all.toml"), "w") as conference:
        for area, first, count_ in area_files(files, TALISMAN_AREA_SIZE):
            conference.write(f'[[filearea]]\nname = "Area {area}"\ndatabase = "area{area:04d}"\n'
                             f'file_path = "/talisman/files/area{area:04d}"\n\n')
            path = os.path.join(out, f"area{area:04d}.sqlite3")
            if os.path.exists(path):
                os.remove(path)
            db = sqlite3.connect(path)
            db.execute("CREATE TABLE files(id INTEGER PRIMARY KEY, filename TEXT, filesize INTEGER,"
                       " dlcount INTEGER, uldate INTEGER, ulname TEXT, descr TEXT)")
            db.executemany("INSERT INTO files (filename, filesize, dlcount, uldate, ulname, descr)"
                           " VALUES (?, ?, ?, ?, ?, ?)",
                           [(f"/talisman/files/area{area:04d}/{long_or_short(rng, i)}",
                             rng.randint(1000, 9_999_999), count(rng), 1_700_000_000 + i, "sysop",
                             description(rng)) for i in range(first, first + count_)])
            db.commit()
            db.close()


def ra2(rng, files, out):
    hdr = os.path.join(out, "HDR")
    os.makedirs(hdr, exist_ok=True)
    for area, first, count_ in area_files(files):
        with open(os.path.join(hdr, f"FDB{area + 1}.HDR"), "wb") as f:
            for i in range(first, first + count_):
                record = bytearray(194)
                record[0:13] = pascal(name(rng, i), 12)
                struct.pack_into("<l", record, 13, rng.randint(1000, 9_999_999))
                record[21:57] = pascal("Sysop", 35)
                struct.pack_into("<H", record, 69, min(count(rng), 65535))
                record[71] = 0x01 if rng.random() < 0.02 else 0
                f.write(record)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("format", choices=("files-bbs", "synchronet", "enigma", "mystic", "wwiv",
                                           "talisman", "ra2"))
    parser.add_argument("files", type=int)
    parser.add_argument("--out-dir", default=".")
    args = parser.parse_args()
    rng = random.Random(f"{args.format}-{args.files}")
    here = os.path.dirname(os.path.abspath(__file__))
    board = {"synchronet": f"synchronet-{args.files}.json",
             "enigma": f"enigma-{args.files}.sqlite3"}.get(args.format, f"{args.format}-{args.files}")
    path = os.path.join(args.out_dir, board)
    if args.format == "synchronet":
        synchronet(rng, args.files, path)
    elif args.format == "enigma":
        enigma(rng, args.files, path, os.path.join(here, "..", "examples", "enigma", "schema.sql"))
    else:
        {"files-bbs": files_bbs, "mystic": mystic, "wwiv": wwiv, "talisman": talisman,
         "ra2": ra2}[args.format](rng, args.files, path)
    cfg = os.path.join(args.out_dir, f"{args.format}-{args.files}.cfg")
    with open(cfg, "wb") as f:
        f.write(f"..\\{board}\r\n  Top 30 downloads on The Benchmark BBS\r\ntopdl.ans\r\n"
                f"topdl.asc\r\n".encode("ascii"))
    print(path)


if __name__ == "__main__":
    sys.exit(main())
