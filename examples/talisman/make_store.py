#!/usr/bin/env python3
"""Makes the example Talisman board's data folder: fileconfs.toml, one TOML file per file
conference, and one SQLite database per file area with the table "files" as Talisman makes it.
No binary is kept in the tree.

    make_store.py [FOLDER]     (default: out/data beside this script)"""

import os
import sqlite3
import sys

CONFERENCES = """\
# File conferences of the example board
[[fileconf]]
name = "General"
config = "fb_general"
sec_level = 10

[[fileconf]]
name = "Retro"
config = "fb_retro"
sec_level = 10
"""

GENERAL = """\
[[filearea]]
name = "Uploads"
database = "uploads"
file_path = "/talisman/files/uploads"
download_sec_level = 10

[[filearea]]
name = "Not set up yet"
database = ""
file_path = ""
"""

RETRO = """\
[[filearea]]
name = "Games"
database = "games"
file_path = "/talisman/files/games"
download_sec_level = 10
"""

# database: [(filename, downloads)] in the order of upload.
FILES = {
    "uploads": [
        ("/talisman/files/uploads/PKZ204G.EXE", 505),
        ("/talisman/files/uploads/Caf\u00e9-M\u00fcsik-Tracker.zip", 3),
        ("/talisman/files/uploads/linux-kernel-6.1.tar.xz", 88),
        ("/talisman/files/uploads/ARJ241A.EXE", 333),
        ("/talisman/files/uploads/LHA213.EXE", 201),
        ("/talisman/files/uploads/qedit-3.0.zip", 166),
        ("/talisman/files/uploads/4DOS55.ZIP", 158),
        ("/talisman/files/uploads/TELIX351.ZIP", 147),
        ("/talisman/files/uploads/ZMODEM.ZIP", 111),
        ("/talisman/files/uploads/M\u00f6bius.zip", 109),
        ("/talisman/files/uploads/LIST95.ZIP", 94),
        ("/talisman/files/uploads/DESQVIEW.ZIP", 76),
        ("/talisman/files/uploads/SHEZ.ZIP", 71),
        ("/talisman/files/uploads/ANSIDRAW.ZIP", 55),
        ("/talisman/files/uploads/never-downloaded.txt", 0),
    ],
    "games": [
        ("/talisman/files/games/DOOM19S.ZIP", 412),
        ("/talisman/files/games/wolf3d-1.4-shareware.zip", 377),
        ("/talisman/files/games/T\u00e9tris-fran\u00e7ais.zip", 139),
        ("/talisman/files/games/LORD402.ZIP", 244),
        ("/talisman/files/games/DUKE3D13.ZIP", 351),
        ("/talisman/files/games/Commander Keen 4.zip", 298),
        ("/talisman/files/games/SCORCH12.ZIP", 260),
        ("/talisman/files/games/TW2002.ZIP", 231),
        ("/talisman/files/games/JAZZ1.ZIP", 199),
        ("/talisman/files/games/HEXEN.ZIP", 187),
        ("/talisman/files/games/HERETIC.ZIP", 176),
        ("/talisman/files/games/RAPTOR.ZIP", 150),
        ("/talisman/files/games/SKIFREE.ZIP", 121),
        ("/talisman/files/games/BLAKE.ZIP", 117),
        ("/talisman/files/games/ELITE.ZIP", 98),
        ("/talisman/files/games/NETHACK.ZIP", 88),
        # No code page 437 form: shown as "?".
        ("/talisman/files/games/\u65e5\u672c.zip", 12),
    ],
}

SCHEMA = ("CREATE TABLE files(id INTEGER PRIMARY KEY, filename TEXT, filesize INTEGER, "
          "dlcount INTEGER, uldate INTEGER, ulname TEXT, descr TEXT)")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(
        os.path.abspath(__file__)), "out", "data")
    os.makedirs(folder, exist_ok=True)
    for name, text in (("fileconfs.toml", CONFERENCES), ("fb_general.toml", GENERAL),
                       ("fb_retro.toml", RETRO)):
        with open(os.path.join(folder, name), "w", encoding="utf-8") as out:
            out.write(text)
    for database, files in FILES.items():
        path = os.path.join(folder, database + ".sqlite3")
        if os.path.exists(path):
            os.remove(path)
        connection = sqlite3.connect(path)
        connection.execute(SCHEMA)
        for number, (filename, downloads) in enumerate(files):
            connection.execute(
                "INSERT INTO files (filename, filesize, dlcount, uldate, ulname, descr)"
                " VALUES (?, ?, ?, ?, ?, ?)",
                (filename, 100000 + 7919 * number, downloads, 1714561200 + 86400 * number,
                 "sysop", "A file"))
        connection.commit()
        connection.close()


if __name__ == "__main__":
    main()
