#!/usr/bin/env python3
"""Writes the golden bulletins beside this script: for each sample top list (NAME.top: the heading
on its first line, then the 30 places, each an 18-byte name cell followed by the text of its
count, one place a line), the plain bulletin (NAME.asc), the colour bulletin (NAME.ans) and the preview copy
(NAME.dat) that the program must write for it, with the default paging marks and no SAUCE record.

The bytes are put together here from the bulletins' line tables, written down afresh as data; the
program's code is neither run nor read. See README in this folder.

    make_golden.py    (writes the files; git diff then shows any change)
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

ESC = b"\x1b"
CRLF = b"\r\n"

# Code page 437 box bytes.
BAR = b"\xb3"      # |
DASH = b"\xc4"     # -
TOP_LEFT, TOP_TEE, TOP_RIGHT = b"\xda", b"\xc2", b"\xbf"
MID_LEFT, CROSS, MID_RIGHT = b"\xc3", b"\xc5", b"\xb4"
BOTTOM_LEFT, BOTTOM_RIGHT = b"\xc0", b"\xd9"

BOX_TOP = TOP_LEFT + DASH * 24 + TOP_TEE + DASH * 24 + TOP_TEE + DASH * 24 + TOP_RIGHT
BOX_SEPARATOR = MID_LEFT + DASH * 24 + CROSS + DASH * 24 + CROSS + DASH * 24 + MID_RIGHT
BOX_BOTTOM = BOTTOM_LEFT + DASH * 74 + BOTTOM_RIGHT  # no tees under the column bars
COLUMN_HEADING = b" " * 3 + b"FILENAME" + b" " * 7 + b"# DL" + b" " * 2
CREDIT_TEXT = b"Zelvorin (V 1.2) By " + b"the Zelvorin developers"


def csi(text):
    return ESC + b"[" + text.encode("ascii")


def cell(places, place):
    """The 23-byte table cell of `place`, with every control byte (0x00 to 0x1F, 0x7F) of its name
    as a blank: its name cell, then its count left-aligned in 5 columns; a longer count ends in
    the 23rd column and takes the columns it needs from the end of the name cell, so that the
    name, at least one blank and the count fill the 23, the name shortened to R bytes where it
    must be: its first max(1, R - 9) bytes, "~" and its last min(8, R - 2) bytes."""
    name, count = places[place]
    assert len(name) == 18 and 1 <= len(count) <= 13
    if len(count) <= 5:
        text = name + padded(count, 5)
    else:
        room = 22 - len(count)
        kept = name.rstrip(b" ")
        if len(kept) > room:
            kept = kept[:max(1, room - 9)] + b"~" + kept[-min(8, room - 2):]
        text = padded(kept, 23 - len(count)) + count
    assert len(text) == 23
    return bytes(0x20 if b < 0x20 or b == 0x7F else b for b in text)


def plain_lines(heading, places):
    lines = [
        b"@MOREON@",
        b"  " + heading,
        b" " + BOX_TOP,
        b" " + BAR + (COLUMN_HEADING + BAR) * 3,
        b" " + BOX_SEPARATOR,
    ]
    # Table row r holds places r, r + 10 and r + 20: each column reads downwards.
    for r in range(1, 11):
        lines.append(b" " + BAR + b" " + cell(places, r) + BAR + b" " + cell(places, r + 10) +
                     BAR + b" " + cell(places, r + 20) + BAR)
    lines += [
        b" " + BOX_BOTTOM,
        b"  " + CREDIT_TEXT,
        b"@MORE@",
        b"",
    ]
    widths = [8, 2 + len(heading)] + [77] * 14 + [22 + len(b"the Zelvorin developers"), 6, 0]
    assert [len(line) for line in lines] == widths
    return lines


def colour_lines(heading, places):
    heading_columns = b""
    for _ in range(3):
        heading_columns += (csi("41m") + b"   " + csi("37m") + COLUMN_HEADING[3:] +
                            csi("34;40m") + BAR)
    lines = [
        b"@MOREON@",
        csi("40m") + csi("2J"),
        csi("2H") + csi("1;37m") + b"  " + heading,
        csi("3H") + csi("1C") + csi("0;1;34m") + BOX_TOP,
        csi("4H") + b" " + BAR + heading_columns,
        csi("5H") + b" " + BOX_SEPARATOR,
    ]
    for r in range(1, 11):
        screen_row = r + 5
        line = csi("%dH" % screen_row) + b" " + BAR + b" "
        line += csi("33m") + cell(places, r) + csi("34m") + BAR + b" "
        line += csi("33m") + cell(places, r + 10) + csi("34m") + BAR + b" "
        line += csi("33m") + cell(places, r + 20) + csi("34m") + BAR
        lines.append(line)
    lines += [
        csi("16H") + b" " + BOX_BOTTOM,
        csi("17H"),
        csi("18H") + b"  " + csi("0m") + CREDIT_TEXT,
        csi("20H") + csi("0m") + b"@MORE@",
    ]
    widths = ([8, 9, 13 + len(heading), 93, 135, 81] + [111] * 4 + [112] * 6 +
              [82, 5, 31 + len(b"the Zelvorin developers"), 15])
    assert [len(line) for line in lines] == widths
    return lines


def preview_lines(heading, places):
    """Lines 2 to 19 of the colour bulletin, then a line that only resets the attributes."""
    return colour_lines(heading, places)[1:19] + [csi("0m")]


def joined(lines):
    return b"".join(line + CRLF for line in lines)


# ---- The samples ------------------------------------------------------------------------------

def padded(text, width):
    assert len(text) <= width
    return text + b" " * (width - len(text))


def full_places():
    """30 ranked files, each with its own name and count; place 7 a name of the full 12 bytes."""
    places = {}
    for p in range(1, 31):
        places[p] = (padded(b"FILE%02d.ZIP" % p, 18), b"%d" % (9000 - 97 * p))
    places[7] = (padded(b"ABCDEFGH.LZH", 18), places[7][1])
    return places


def blank_places():
    """No ranked file: a name cell of 18 blanks and the count "0"."""
    return {p: (b" " * 18, b"0") for p in range(1, 31)}


def few_places():
    """Four ranked files: a six-digit count shown whole, a fractional count and an empty name."""
    places = blank_places()
    places[1] = (padded(b"BIGONE.LZH", 18), b"123456")
    places[2] = (padded(b"ROCKET.ZIP", 18), b"37")
    places[3] = (padded(b"GAME.ARJ", 18), b"2.5")
    places[4] = (b" " * 18, b"1")
    return places


def long_places():
    """Names of today's boards (up to 17 bytes) beside counts of 5 to 13 characters: each count
    whole, the name shortened where the name, a blank and the count would not fit."""
    places = blank_places()
    rows = [
        (b"linux-ke~1.tar.xz", b"4.294967E+09"),  # 12: the name to 10 bytes
        (b"linux-ke~2.tar.xz", b"16777216"),      # 8: to 14
        (b"Commande~en-4.zip", b"1234567"),       # 7: to 15
        (b"enigma-b~0.5.0.7z", b"123456"),        # 6: to 16, one byte off the name
        (b"SIXTEEN-BYTES.ZI", b"999999"),         # 16 bytes fit beside 6 characters
        (b"TINY.ZIP", b"-8.407791E-45"),         # 13: a name of 9 bytes or fewer stays whole
        (b"BIGONE.LZH", b"-1.234567E+07"),       # 13: to 9, its first byte, "~" and 7 more
        (b"ABCDEFGH.LZH", b"1E+30"),              # 5: placed as ever
        (b"SEVENTEEN-BYTES.Z", b"12345"),         # 17 bytes and a blank beside 5
        (b"CTRL\x01LONGNAME.ZIP", b"100000"),     # shortened, then its control byte a blank
    ]
    for p, (name, count) in enumerate(rows, start=1):
        places[p] = (padded(name, 18), count)
    places[11] = (b" " * 18, b"12345678901")  # an empty name beside 11 characters
    return places


SAMPLES = [
    ("full", b"Top 30 downloads this week", full_places()),
    ("few", b"", few_places()),
    ("blank", b"=" * 150 + b" END", blank_places()),
    ("bytes", b"\x1b[5mHOT\xff \xb3\x01 files", full_places()),
    ("long", b"Top 30 of today's boards", long_places()),
]


def main():
    for name, heading, places in SAMPLES:
        assert b"\n" not in heading and b"\r" not in heading
        top = heading + b"\n" + b"".join(places[p][0] + places[p][1] + b"\n" for p in range(1, 31))
        outputs = {
            ".top": top,
            ".asc": joined(plain_lines(heading, places)),
            ".ans": joined(colour_lines(heading, places)),
            ".dat": joined(preview_lines(heading, places)),
        }
        for extension, data in outputs.items():
            with open(os.path.join(HERE, name + extension), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
