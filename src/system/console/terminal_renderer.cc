#include "system/console/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace sys {
namespace {

// The SGR colour digit of each PC colour 0 to 7 (black, blue, green, cyan, red, magenta, brown,
// light grey): 30 + digit for a foreground, 40 + digit for a background.
constexpr char kAnsiDigitOfPc[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

// Builds the bytes for the terminal while keeping track of its cursor and attribute.
class Painter {
 public:
  Painter(std::string& out, Glyphs glyphs) : out_(out), glyphs_(glyphs) {}

  // The terminal's cursor is at (row, column); row 0 means unknown.
  void assumeCursor(int row, int column) {
    row_ = row;
    column_ = column;
  }

  void moveTo(int row, int column) {
    if (row == row_ && column == column_) return;
    out_ += "\x1b[";
    out_ += std::to_string(row);
    out_ += ';';
    out_ += std::to_string(column);
    out_ += 'H';
    row_ = row;
    column_ = column;
  }

  void paint(int row, int column, const Cell& cell) {
    moveTo(row, column);
    if (cell.attribute != attribute_) {
      out_ += "\x1b[";
      out_ += sgrForAttribute(cell.attribute);
      out_ += 'm';
      attribute_ = cell.attribute;
    }
    out_ += glyphOf(cell.character, glyphs_);
    // Terminals differ in where the cursor stands after the last column; the next move says.
    if (column == kColumns) {
      row_ = 0;
    } else {
      ++column_;
    }
  }

 private:
  std::string& out_;
  Glyphs glyphs_;
  int row_ = 0;
  int column_ = 0;
  int attribute_ = -1;  // unknown
};

}  // namespace

std::string sgrForAttribute(std::uint8_t attribute) {
  std::string sgr = "0";
  if (attribute & 0x80) sgr += ";5";
  int foreground = attribute & 0x0F;
  sgr += foreground >= 8 ? ";9" : ";3";
  sgr += kAnsiDigitOfPc[foreground & 0x07];
  sgr += ";4";
  sgr += kAnsiDigitOfPc[(attribute >> 4) & 0x07];
  return sgr;
}

std::string renderScreen(const Screen& shown, const Screen& model, bool full, Glyphs glyphs) {
  std::string out;
  Painter painter(out, glyphs);
  if (full) {
    out += "\x1b[H\x1b[0m\x1b[2J";
    painter.assumeCursor(1, 1);
  } else {
    // The terminal's cursor may have moved since: a command's own output or the echo of a key.
    painter.assumeCursor(0, 0);
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = model.at(row, column);
      if (full || cell != shown.at(row, column)) painter.paint(row, column, cell);
    }
  }
  painter.moveTo(model.row, std::min(model.column, kColumns));
  return out;
}

std::string plainScreen(const Screen& screen, Glyphs glyphs) {
  std::string rows[kRows];
  int last = 0;  // the last row that holds anything
  for (int row = 1; row <= kRows; ++row) {
    std::string& text = rows[row - 1];
    for (int column = 1; column <= kColumns; ++column) {
      text += glyphOf(screen.at(row, column).character, glyphs);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) last = row;
  }
  std::string out;
  for (int row = 1; row <= last; ++row) {
    out += rows[row - 1];
    out += '\n';
  }
  return out;
}

}  // namespace sys
