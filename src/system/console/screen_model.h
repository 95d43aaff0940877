// The console rules on a Screen: clearing, colours, cursor placement, writing text with the
// column-81 and fresh-row rules, line ends and the scrolling of rows 1 to 24.
#pragma once

#include <string_view>

#include "system/console/screen.h"

namespace sys {

// Every cell of rows 1 to 25 becomes a blank in the current colours; the cursor goes home.
void clearScreen(Screen& screen);

// Foreground 0 to 31, background 0 to 15; anything else is a Failure.
void setColor(Screen& screen, int foreground, int background);

// Row 1 to 25, column 1 to 80; anything else is a Failure.
void locate(Screen& screen, int row, int column);

// Writes one text item at the cursor in the current colours. When the item is longer than the
// columns left on the row and the cursor is not in column 1, a line end comes first.
void writeText(Screen& screen, std::string_view text);

// writeText, then the console line end.
void writeLine(Screen& screen, std::string_view text);

// Cursor to column 1 of the next row; on row 24 or 25, rows 1 to 24 scroll up first and the
// cursor goes to row 24.
void lineEnd(Screen& screen);

// Puts one byte at the cursor (moving off column 81 first) and advances the cursor.
void putCharacter(Screen& screen, unsigned char character);

// Rows 1 to 24 move up by one; row 24 becomes blank in the current colours.
void scrollTextArea(Screen& screen);

}  // namespace sys
