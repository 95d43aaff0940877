// A small terminal for tests: applies the bytes the renderer sends (CUP, SGR, ED and text, in
// UTF-8 or single bytes) to a Screen, so a test can check that the terminal ends up showing the
// model. Bytes a renderer must never send (line ends, text past column 80) are test failures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "system/console/screen.h"
#include "system/console/terminal_renderer.h"

namespace sys {

class TerminalParser {
 public:
  // `start` is what the terminal shows before the bytes arrive, its cursor included.
  TerminalParser(const Screen& start, bool utf8) : screen_(start), utf8_(utf8) {
    screen_.column = std::min(screen_.column, kColumns);
    for (int byte = 255; byte >= 1; --byte) glyphs_[std::string(cp437ToUtf8(byte))] = byte;
  }

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      unsigned char c = bytes[i];
      if (c == 0x1B) {
        i = sequence(bytes, i);
      } else if (utf8_) {
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        std::string glyph(bytes.substr(i, length));
        auto found = glyphs_.find(glyph);
        if (found == glyphs_.end()) {
          ADD_FAILURE() << "not a CP437 glyph at byte " << i;
        } else {
          put(found->second);
        }
        i += length;
      } else {
        put(c);
        ++i;
      }
    }
  }

  // The cells and the cursor (column 1 to 80) the terminal shows.
  const Screen& screen() const { return screen_; }

 private:
  std::size_t sequence(std::string_view bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ADD_FAILURE() << "escape without [ at byte " << i;
      return i + 1;
    }
    std::size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] == ';' || (bytes[end] >= '0' && bytes[end] <= '9'))) {
      ++end;
    }
    if (end == bytes.size()) {
      ADD_FAILURE() << "unfinished sequence at byte " << i;
      return end;
    }
    std::vector<int> p;
    std::string_view text = bytes.substr(i + 2, end - i - 2);
    std::size_t start = 0;
    while (true) {
      std::size_t semicolon = text.find(';', start);
      std::string_view part = text.substr(start, semicolon - start);
      p.push_back(part.empty() ? 0 : std::stoi(std::string(part)));
      if (semicolon == std::string_view::npos) break;
      start = semicolon + 1;
    }
    switch (bytes[end]) {
      case 'H':
        screen_.row = p[0] == 0 ? 1 : p[0];
        screen_.column = p.size() < 2 || p[1] == 0 ? 1 : p[1];
        EXPECT_TRUE(screen_.row <= kRows && screen_.column <= kColumns);
        pendingWrap_ = false;
        break;
      case 'J':
        EXPECT_EQ(p[0], 2);
        screen_.cells.fill(Cell{0, 0});  // the terminal's own blank, never a model cell
        break;
      case 'm':
        sgr(p);
        break;
      default:
        ADD_FAILURE() << "unexpected final byte " << bytes[end];
    }
    return end + 1;
  }

  // Sets the colours as a terminal does, with the PC colour numbers the SGR colours stand for.
  void sgr(const std::vector<int>& p) {
    static const std::map<int, int> pcOf = {{0, 0}, {4, 1}, {2, 2}, {6, 3},
                                            {1, 4}, {5, 5}, {3, 6}, {7, 7}};
    for (int value : p) {
      if (value == 0) {
        foreground_ = background_ = -1;
        blink_ = false;
      } else if (value == 5) {
        blink_ = true;
      } else if (value >= 30 && value <= 37) {
        foreground_ = pcOf.at(value - 30);
      } else if (value >= 90 && value <= 97) {
        foreground_ = pcOf.at(value - 90) + 8;
      } else if (value >= 40 && value <= 47) {
        background_ = pcOf.at(value - 40);
      } else {
        ADD_FAILURE() << "unexpected SGR " << value;
      }
    }
  }

  void put(int byte) {
    if (!utf8_ && (byte < 0x20 || byte >= 0x7F)) ADD_FAILURE() << "byte outside ASCII " << byte;
    if (pendingWrap_) ADD_FAILURE() << "text past column 80 on row " << screen_.row;
    if (foreground_ < 0 || background_ < 0) ADD_FAILURE() << "text before its colours";
    int attribute = (blink_ ? 0x80 : 0) | background_ << 4 | foreground_;
    screen_.at(screen_.row, screen_.column) =
        Cell{static_cast<std::uint8_t>(byte), static_cast<std::uint8_t>(attribute)};
    if (screen_.column == kColumns) {
      pendingWrap_ = true;
    } else {
      ++screen_.column;
    }
  }

  Screen screen_;
  bool utf8_;
  std::map<std::string, int> glyphs_;
  int foreground_ = -1;  // unknown until an SGR sets it
  int background_ = -1;
  bool blink_ = false;
  bool pendingWrap_ = false;
};

// Expects the terminal to show the model: the same cells, the cursor where the model has it
// (column 81 shown in column 80).
inline void expectShows(const Screen& terminal, const Screen& model) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (terminal.at(row, column) == model.at(row, column)) continue;
      ADD_FAILURE() << "first difference at row " << row << ", column " << column << ": shows "
                    << int(terminal.at(row, column).character) << "/"
                    << int(terminal.at(row, column).attribute) << ", model has "
                    << int(model.at(row, column).character) << "/"
                    << int(model.at(row, column).attribute);
      return;
    }
  }
  EXPECT_EQ(terminal.row, model.row);
  EXPECT_EQ(terminal.column, std::min(model.column, kColumns));
}

}  // namespace sys
