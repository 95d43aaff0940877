#!/usr/bin/env python3
"""Writes a board file listing for the benchmark, and the configuration file that runs it.

Two shapes; every line ends with CR LF, and after each file comes a download line, 31 blanks and
"# Downloads:". A count of five digits follows the colon directly, as boards print it when the
column is full, so that the five characters after the colon read the whole number; shorter counts
follow one blank.

  board   (the default) as real boards' listings are: per file an entry line (name padded to 12,
          size in 8 columns, date MM-DD-YY, 20 to 45 characters of description: 52 to 77
          characters), one to three description lines indented 32, and about one file in 20 with
          an indented continuation line of more than 50 characters starting with "- " (an entry
          line with an empty name to the program); area headings framed by lines of 78 dashes
          every 500 to 4,600 files. About 220 bytes and 3.6 lines per file.
  simple  a title, area headings underlined with "=", per file an entry line (size in 9 columns,
          a description of 36 to 44 characters: 70 to 77 bytes), zero to three continuation lines
          indented 31 and starting with "| ", and about one file in 2,048 with a hyphenated
          continuation line. About 205 bytes per file.

Count distributions:
  longtail  Pareto-like (alpha 1.1): about half the files at 0, a few at up to 99,999
  uniform   every count from 0 to 99,999 equally likely
  near5000  every count from 4,900 to 5,100 equally likely
  zero      every count 0: a board whose files have no downloads yet, all tied

The output is fixed by the distribution, the number of files and the seed, so the same arguments
give the same bytes on every machine. The files go to OUT-DIR as SHAPE-DIST-FILES.lst and
SHAPE-DIST-FILES.cfg; the configuration names the listing as "..\\SHAPE-DIST-FILES.lst", so the
program is run from a directory one level below OUT-DIR (the bench does so), unless
--config-listing says otherwise.
"""

import argparse
import os
import random
import sys

DISTRIBUTIONS = ("longtail", "uniform", "near5000", "zero")
SHAPES = ("board", "simple")
MIN_FILES = 1
MAX_FILES = 10_000_000
MAX_COUNT = 99_999

STEMS = (
    "ARJ", "BAS", "BBS", "CHES", "CHK", "DIR", "DSK", "DUKE", "FDM", "GAME", "LHA", "MAIL",
    "MOD", "PCX", "PKZ", "POV", "QB", "QED", "ROCK", "SND", "SRC", "TETR", "TILE", "TLX", "UTL",
    "VGA", "WOLF", "XCP", "ZMD", "FONT", "ANSI", "DOOR", "TERM", "PAK", "ICON", "FAX",
)
EXTENSIONS = (".ZIP", ".ARJ", ".LZH", ".EXE", ".ARC", ".PAK", ".TXT", ".GIF")
WORDS = (
    "new", "utility", "full", "with", "dos", "vga", "bugs", "best", "editor", "tool", "the",
    "free", "support", "archive", "shareware", "menu", "color", "source", "upgrade", "player",
    "viewer", "fixes", "small", "fast", "version", "registered", "update", "for", "game", "door",
    "terminal", "sound", "driver", "files", "disk", "cache", "mouse", "modem", "printer", "ansi",
    "graphics", "chess", "adventure", "manager", "compiler", "library", "and", "of", "a", "v2.1",
)
AREAS = (
    "Utilities", "Games", "Communications", "Programming", "Graphics", "Sound and Music",
    "Text Files", "BBS Doors", "Windows", "Archivers", "Business", "Education",
)
TITLE = "The Benchmark BBS - File Listing"

POOL = 1 << 12  # sizes of the precomputed pools of names, sizes, dates and descriptions
NAMES = 1 << 16


def words_to_length(rng, low, high):
    """Random words joined by blanks, cut to a length between low and high."""
    length = rng.randint(low, high)
    text = ""
    while len(text) < length:
        text += (" " if text else "") + rng.choice(WORDS)
    return text[:length].rstrip() or "file"


def make_pools(rng):
    names = []
    for _ in range(NAMES):
        stem = rng.choice(STEMS)
        digits = 8 - len(stem)
        number = str(rng.randrange(10 ** rng.randint(1, digits)))
        names.append((stem + number + rng.choice(EXTENSIONS)).ljust(12).encode("ascii"))
    # Sizes spread evenly on a log scale from 1 KB to 4 MB, right-aligned in 9 columns.
    sizes = [str(int(1024 * 4096 ** rng.random())).rjust(9).encode("ascii") for _ in range(POOL)]
    tails = []
    for _ in range(POOL):
        date = "%02d-%02d-%02d" % (rng.randint(1, 12), rng.randint(1, 28), rng.randint(88, 99))
        tails.append(("  " + date + "  " + words_to_length(rng, 36, 44) + "\r\n").encode("ascii"))
    indent = " " * 31
    continuations = [
        (indent + "| " + words_to_length(rng, 30, 42) + "\r\n").encode("ascii") for _ in range(POOL)
    ]
    # A continued description that begins with a hyphen and is long enough to count as an entry
    # line: the download line after it belongs to a file with an empty name.
    hyphenated = [
        (" " * 24 + "- " + words_to_length(rng, 53, 60) + "\r\n").encode("ascii") for _ in range(64)
    ]
    downloads = []
    for count in range(MAX_COUNT + 1):
        gap = "" if count >= 10_000 else " "
        downloads.append((indent + "# Downloads:" + gap + str(count) + "\r\n").encode("ascii"))
    return names, sizes, tails, continuations, hyphenated, downloads


def count_drawer(distribution, rng):
    random_ = rng.random
    if distribution == "longtail":
        # P(count >= k) = (k + 1) ** -1.1
        exponent = -1 / 1.1

        def draw():
            return min(MAX_COUNT, int((1.0 - random_()) ** exponent) - 1)

    elif distribution == "uniform":

        def draw():
            return int(random_() * (MAX_COUNT + 1))

    elif distribution == "near5000":

        def draw():
            return 4900 + int(random_() * 201)

    else:

        def draw():
            return 0

    return draw


def area_heading(number, rng):
    text = "  Area %d - %s" % (number, rng.choice(AREAS))
    return ("\r\n" + text + "\r\n  " + "=" * (len(text) - 2) + "\r\n\r\n").encode("ascii")


def write_files(path, files, rng, first, area_files, heading, append_file):
    """Writes the bytes `first`, then `files` files, each one's lines appended by
    `append_file(chunk)`, with an area heading `heading(number, rng)` before each run of
    rng.randint(*area_files) files."""
    chunk = [first] if first else []
    area = 0
    until_area = 0
    with open(path, "wb") as out:
        for _ in range(files):
            if until_area == 0:
                area += 1
                until_area = rng.randint(*area_files)
                chunk.append(heading(area, rng))
            until_area -= 1
            append_file(chunk)
            if len(chunk) >= 65536:
                out.write(b"".join(chunk))
                chunk.clear()
        out.write(b"".join(chunk))


def write_simple_listing(path, distribution, files, seed):
    rng = random.Random(seed * 10 + DISTRIBUTIONS.index(distribution))
    names, sizes, tails, continuations, hyphenated, downloads = make_pools(rng)
    draw = count_drawer(distribution, rng)
    bits = rng.getrandbits
    title = " " * 17 + TITLE
    first = ("\r\n" + title + "\r\n" + " " * 17 + "=" * len(TITLE) + "\r\n\r\n").encode("ascii")

    def append_file(chunk):
        r = bits(64)
        chunk.append(names[r & 0xFFFF] + sizes[(r >> 16) & 0xFFF] + tails[(r >> 28) & 0xFFF])
        # Continuation lines: none 30 %, one 40 %, two 20 %, three 10 % of the entries.
        extra = (r >> 40) & 0x3FF
        lines = 0 if extra < 307 else 1 if extra < 717 else 2 if extra < 922 else 3
        if lines:
            chunk.append(continuations[(r >> 50) & 0xFFF])
            for _ in range(lines - 1):
                chunk.append(continuations[bits(12)])
        if (r >> 62) == 0 and bits(9) == 0:  # about one entry in 2,048
            chunk.append(hyphenated[bits(6)])
        chunk.append(downloads[draw()])

    write_files(path, files, rng, first, (100, 3000), area_heading, append_file)


def make_board_pools(rng):
    names = [
        (rng.choice(STEMS) + str(rng.randrange(10 ** rng.randint(1, 4))) + rng.choice(EXTENSIONS))
        .ljust(12)
        .encode("ascii")
        for _ in range(NAMES)
    ]
    # Sizes spread evenly on a log scale from 1 KB to 4 MB, right-aligned in 8 columns.
    sizes = [str(int(1024 * 4096 ** rng.random())).rjust(8).encode("ascii") for _ in range(POOL)]
    tails = []
    for _ in range(POOL):
        date = "%02d-%02d-%02d" % (rng.randint(1, 12), rng.randint(1, 28), rng.randint(88, 99))
        tails.append(("  " + date + "  " + words_to_length(rng, 20, 45) + "\r\n").encode("ascii"))
    indent = " " * 32
    descriptions = [
        (indent + words_to_length(rng, 20, 40) + "\r\n").encode("ascii") for _ in range(POOL)
    ]
    # A continued description that begins with "- " and is long enough to count as an entry
    # line: the download line after it belongs to a file with an empty name.
    hyphenated = [
        (indent + "- " + words_to_length(rng, 50, 58) + "\r\n").encode("ascii") for _ in range(64)
    ]
    downloads = []
    for count in range(MAX_COUNT + 1):
        gap = "" if count >= 10_000 else " "
        downloads.append((" " * 31 + "# Downloads:" + gap + str(count) + "\r\n").encode("ascii"))
    return names, sizes, tails, descriptions, hyphenated, downloads


def board_area_heading(number, rng):
    rule = "-" * 78
    text = ("Area %d: %s" % (number, rng.choice(AREAS))).center(78).rstrip()
    return ("\r\n" + rule + "\r\n" + text + "\r\n" + rule + "\r\n\r\n").encode("ascii")


def write_board_listing(path, distribution, files, seed):
    rng = random.Random(seed * 10 + DISTRIBUTIONS.index(distribution) + 5)
    names, sizes, tails, descriptions, hyphenated, downloads = make_board_pools(rng)
    draw = count_drawer(distribution, rng)
    bits = rng.getrandbits

    def append_file(chunk):
        r = bits(64)
        chunk.append(names[r & 0xFFFF] + sizes[(r >> 16) & 0xFFF] + tails[(r >> 28) & 0xFFF])
        # Description lines: one 55 %, two 35 %, three 10 % of the files.
        extra = (r >> 40) & 0x3FF
        chunk.append(descriptions[(r >> 50) & 0xFFF])
        if extra >= 563:
            chunk.append(descriptions[bits(12)])
            if extra >= 922:
                chunk.append(descriptions[bits(12)])
        if bits(10) < 51:  # about one file in 20
            chunk.append(hyphenated[bits(6)])
        chunk.append(downloads[draw()])

    write_files(path, files, rng, b"", (500, 4600), board_area_heading, append_file)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("distribution", choices=DISTRIBUTIONS)
    parser.add_argument("files", type=int, help="number of files (download lines), 1 to 10,000,000")
    parser.add_argument("--shape", choices=SHAPES, default="board", help="listing shape")
    parser.add_argument("--out-dir", default=".", help="directory for the two files")
    parser.add_argument("--seed", type=int, default=1994)
    parser.add_argument("--config-listing", help="listing path written into the configuration")
    args = parser.parse_args()
    if not MIN_FILES <= args.files <= MAX_FILES:
        parser.error("files must lie between %d and %d" % (MIN_FILES, MAX_FILES))

    os.makedirs(args.out_dir, exist_ok=True)
    base = "%s-%s-%d" % (args.shape, args.distribution, args.files)
    listing = os.path.join(args.out_dir, base + ".lst")
    config = os.path.join(args.out_dir, base + ".cfg")
    # Written under temporary names and renamed at the end, so that an interrupted run never
    # leaves a listing that looks complete.
    write = write_board_listing if args.shape == "board" else write_simple_listing
    write(listing + ".part", args.distribution, args.files, args.seed)
    listing_in_config = args.config_listing or "..\\" + base + ".lst"
    with open(config + ".part", "wb") as out:
        lines = [listing_in_config, "Top 30 downloads - %s, %d files" % (args.distribution,
                                                                          args.files),
                 "topdl.ans", "topdl.asc"]
        out.write("".join(line + "\r\n" for line in lines).encode("ascii"))
    os.replace(config + ".part", config)
    os.replace(listing + ".part", listing)
    print(listing)


if __name__ == "__main__":
    sys.exit(main())
