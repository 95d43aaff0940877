// How a screen cell's code-page-437 byte is shown: as its glyph in UTF-8, or as one ASCII
// stand-in under a locale whose character set is not UTF-8.
#pragma once

#include <string_view>

namespace sys {

enum class Glyphs {
  kUtf8,   // each byte as the UTF-8 of its CP437 glyph
  kAscii,  // each byte as one byte from 0x20 to 0x7E
};

// The UTF-8 text of the CP437 glyph of `byte` (0x20 to 0x7E as themselves, 0x00 as a blank).
std::string_view cp437ToUtf8(unsigned char byte);

// The ASCII stand-in of `byte`: 0x20 to 0x7E as themselves; box corners, tees and crosses as "+",
// horizontal lines as "-", vertical ones as "|"; shades and blocks as "#"; letters with marks as
// their base letter; control bytes (0x00 to 0x1F, 0x7F) as a blank; anything else as "?".
char asciiStandIn(unsigned char byte);

// The bytes that show `byte` with `glyphs`.
std::string_view glyphOf(unsigned char byte, Glyphs glyphs);

// True when the locale (LC_ALL, else LC_CTYPE, else LANG) names the UTF-8 character set.
bool localeIsUtf8();

// The glyphs for this locale: UTF-8 when LC_ALL, else LC_CTYPE, else LANG names that character
// set, ASCII stand-ins otherwise (C, POSIX, unset, Latin-1, ...).
Glyphs localeGlyphs();

}  // namespace sys
