#include "system/console/screen_model.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "system/failure.h"

namespace sys {

void clearScreen(Screen& screen) {
  screen.cells.fill(Cell{' ', screen.attribute()});
  screen.row = 1;
  screen.column = 1;
}

void setColor(Screen& screen, int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    fail("colour out of range: foreground " + std::to_string(foreground) + ", background " +
         std::to_string(background));
  }
  screen.foreground = foreground;
  screen.background = background;
}

void locate(Screen& screen, int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    fail("cursor position out of range: row " + std::to_string(row) + ", column " +
         std::to_string(column));
  }
  screen.row = row;
  screen.column = column;
}

void scrollTextArea(Screen& screen) {
  auto first = screen.cells.begin();
  std::copy(first + kColumns, first + kTextRows * kColumns, first);
  std::fill(first + (kTextRows - 1) * kColumns, first + kTextRows * kColumns,
            Cell{' ', screen.attribute()});
}

void lineEnd(Screen& screen) {
  if (screen.row >= kTextRows) {
    scrollTextArea(screen);
    screen.row = kTextRows;
  } else {
    ++screen.row;
  }
  screen.column = 1;
}

void putCharacter(Screen& screen, unsigned char character) {
  if (screen.column > kColumns) lineEnd(screen);
  screen.at(screen.row, screen.column) = Cell{character, screen.attribute()};
  ++screen.column;
}

void writeText(Screen& screen, std::string_view text) {
  // An item that does not fit on the rest of the row starts on a fresh row.
  if (screen.column != 1 && text.size() > static_cast<std::size_t>(kColumns + 1 - screen.column)) {
    lineEnd(screen);
  }
  if (text.empty()) return;
  std::size_t room = static_cast<std::size_t>(kColumns + 1 - screen.column);
  if (text.size() <= room) {
    // The common case: the item fits on the row, so no byte moves the cursor to another row.
    Cell* cell = &screen.at(screen.row, screen.column);
    std::uint8_t attribute = screen.attribute();
    if constexpr (std::endian::native == std::endian::little && sizeof(Cell) == 2) {
      // Built in a local buffer, which nothing aliases, then copied: a loop the compiler can
      // widen. A cell is its byte followed by its attribute.
      std::uint16_t built[kColumns];
      for (std::size_t i = 0; i < text.size(); ++i) {
        built[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(text[i]) | attribute << 8);
      }
      std::memcpy(static_cast<void*>(cell), built, text.size() * sizeof(Cell));
    } else {
      for (unsigned char c : text) *cell++ = Cell{c, attribute};
    }
    screen.column += static_cast<int>(text.size());
    return;
  }
  for (unsigned char c : text) putCharacter(screen, c);
}

void writeLine(Screen& screen, std::string_view text) {
  writeText(screen, text);
  lineEnd(screen);
}

}  // namespace sys
