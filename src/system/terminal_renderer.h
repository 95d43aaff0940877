// Turns the difference between what the terminal shows and what the screen model holds into
// ECMA-48 bytes: cursor moves, SGR colours and the changed cells, with the cursor left where the
// model has it.
#pragma once

#include <string>

#include "system/screen.h"

namespace sys {

// Bytes that bring a terminal showing `shown` to `model`. With `full`, the terminal's content is
// unknown and the whole screen is painted. With `utf8`, cells are written as the UTF-8 of their
// CP437 glyph; otherwise the bytes go unchanged.
std::string renderScreen(const Screen& shown, const Screen& model, bool full, bool utf8);

// The SGR parameters for a PC attribute byte, as in "0;97;40" or "0;5;94;41".
std::string sgrForAttribute(std::uint8_t attribute);

// The UTF-8 text of the CP437 glyph of `byte` (0x20 to 0x7E as themselves).
std::string_view cp437ToUtf8(unsigned char byte);

}  // namespace sys
