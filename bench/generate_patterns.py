#!/usr/bin/env python3
"""Writes a pattern file for --exclude-from as a counter tool's NOTOPS.CTL is kept, grown large:
LINES plain lines (no wildcard, each a prefix of the names it leaves out), CR LF, of 5 to 16
bytes, nearly all naming files no board of the benchmark holds, and one in a thousand the start
of a name that generate_boards.py and generate_listing.py give (a stem and four digits), so that
some files are left out. The output is fixed by the number of lines.

  generate_patterns.py LINES --out FILE
"""

import argparse
import random
import sys

STEMS = ("DOOM", "WOLF", "DUKE", "PKZ", "ARJ", "LHA", "GAME", "UTIL")
OTHERS = ("NOPE", "ZZTOP", "QWERTY", "XYZZY", "PLUGH", "FOOBAR", "SPAM", "EGGS")
EXTENSIONS = ("", "", ".ZIP", ".ARJ", ".LZH")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lines", type=int)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    rng = random.Random(f"patterns-{args.lines}")
    seen = set()
    lines = []
    while len(lines) < args.lines:
        if rng.random() < 0.001:
            line = f"{rng.choice(STEMS)}{rng.randrange(10 ** 4):04d}"
        else:
            line = (rng.choice(OTHERS) + str(rng.randrange(10 ** 7)))[:rng.randint(5, 12)]
            line += rng.choice(EXTENSIONS)
        if line not in seen:
            seen.add(line)
            lines.append(line)
    with open(args.out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("ascii"))
    print(args.out)


if __name__ == "__main__":
    sys.exit(main())
