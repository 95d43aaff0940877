// Turns the difference between what the terminal shows and what the screen model holds into
// ECMA-48 bytes: cursor moves, SGR colours and the changed cells, with the cursor left where the
// model has it; and the screen as plain text, for standard output that is not a terminal.
#pragma once

#include <string>

#include "system/console/glyphs.h"
#include "system/console/screen.h"

namespace sys {

// Bytes that bring a terminal showing `shown` to `model`. With `full`, the terminal's content is
// unknown and the whole screen is painted. Cells are written with `glyphs`.
std::string renderScreen(const Screen& shown, const Screen& model, bool full, Glyphs glyphs);

// The screen as plain text for a log: rows 1 to 25 with `glyphs`, each without its trailing blanks
// and ended by LF, without the empty rows after the last one that holds anything. No escape
// sequence, no colour.
std::string plainScreen(const Screen& screen, Glyphs glyphs);

// The SGR parameters for a PC attribute byte, as in "0;97;40" or "0;5;94;41".
std::string sgrForAttribute(std::uint8_t attribute);

}  // namespace sys
