// The cell interface of a console that shows no ECMA-48 (a Windows console whose virtual-terminal
// processing cannot be switched on): rows of cells, each a character and a colour attribute, and
// the cursor. The console draws its screen model through it; tests record what it is given.
#pragma once

#include <cstdint>
#include <vector>

namespace sys {

struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attribute = 0x07;  // the PC's colour bits: background * 16 + foreground
  bool operator==(const ConsoleCell&) const = default;
};

class CellConsole {
 public:
  virtual ~CellConsole() = default;
  // Shows `cells` on row `row` (1 to 25) from column `column` (1 to 80) on.
  virtual void writeCells(int row, int column, const std::vector<ConsoleCell>& cells) = 0;
  // Puts the cursor at row `row`, column `column` (1 to 80).
  virtual void moveCursor(int row, int column) = 0;
};

}  // namespace sys
