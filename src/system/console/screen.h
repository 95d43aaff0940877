// The 25-row, 80-column text screen as plain data: cells of a code-page-437 byte and a PC colour
// attribute, the cursor, and the current colours. The console rules that change it live in
// screen_model.h; rendering it to a terminal lives in terminal_renderer.h.
#pragma once

#include <array>
#include <cstdint>

namespace sys {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kTextRows = 24;  // rows 1 to 24 scroll; row 25 never does

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;  // background * 16 + foreground, 0x80 for blink
  bool operator==(const Cell&) const = default;
};

struct Screen {
  std::array<Cell, kRows * kColumns> cells{};
  int row = 1;         // 1 to 25
  int column = 1;      // 1 to 81; 81 means "after the last column", not shown
  int foreground = 7;  // 0 to 31; 16 to 31 are 0 to 15 blinking
  int background = 0;  // 0 to 15; only the low three bits show

  Cell& at(int r, int c) { return cells[(r - 1) * kColumns + (c - 1)]; }
  const Cell& at(int r, int c) const { return cells[(r - 1) * kColumns + (c - 1)]; }

  // The attribute byte of the current colours.
  std::uint8_t attribute() const {
    int fg = foreground & 0x0F;
    int blink = foreground >= 16 ? 0x80 : 0;
    return static_cast<std::uint8_t>(blink | ((background & 0x07) << 4) | fg);
  }

  bool operator==(const Screen&) const = default;
};

}  // namespace sys
