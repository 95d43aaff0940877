#include "system/console/cell_renderer.h"

#include <algorithm>
#include <vector>

#include "system/cp437.h"

namespace sys {

std::uint16_t cellAttribute(std::uint8_t attribute) {
  return static_cast<std::uint16_t>(attribute & 0x7F);
}

void drawCells(const Screen& shown, const Screen& model, bool full, CellConsole& console) {
  std::vector<ConsoleCell> run;
  for (int row = 1; row <= kRows; ++row) {
    int column = 1;
    while (column <= kColumns) {
      if (!full && model.at(row, column) == shown.at(row, column)) {
        ++column;
        continue;
      }
      int first = column;
      run.clear();
      for (; column <= kColumns && (full || model.at(row, column) != shown.at(row, column));
           ++column) {
        const Cell& cell = model.at(row, column);
        run.push_back({glyphOfCp437(cell.character), cellAttribute(cell.attribute)});
      }
      console.writeCells(row, first, run);
    }
  }
  console.moveCursor(model.row, std::min(model.column, kColumns));
}

}  // namespace sys
