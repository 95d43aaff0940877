// Draws the screen model on a cell console: the cells that differ from what it shows, a run of
// them on a row at a time, each as its code-page-437 glyph in the colours of its attribute, and
// the cursor where the model has it.
#pragma once

#include <cstdint>

#include "system/console/cell_console.h"
#include "system/console/screen.h"

namespace sys {

// Brings `console`, which shows `shown`, to `model`. With `full`, what it shows is unknown and
// every cell is drawn. The cursor in column 81 (after the last column) is shown in column 80.
void drawCells(const Screen& shown, const Screen& model, bool full, CellConsole& console);

// The cell attribute of a PC attribute byte: the same colour bits, without the blink bit, which
// such a console would show as a bright background.
std::uint16_t cellAttribute(std::uint8_t attribute);

}  // namespace sys
