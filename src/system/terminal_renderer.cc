#include "system/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace sys {
namespace {

// The SGR colour digit of each PC colour 0 to 7 (black, blue, green, cyan, red, magenta, brown,
// light grey): 30 + digit for a foreground, 40 + digit for a background.
constexpr char kAnsiDigitOfPc[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

// The Unicode code point of each CP437 glyph; 0x00 is shown as a blank.
constexpr char16_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  //
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  //
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  //
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

std::string utf8Of(char16_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

const std::array<std::string, 256>& utf8Table() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> result;
    for (int i = 0; i < 256; ++i) result[i] = utf8Of(kCp437[i]);
    return result;
  }();
  return table;
}

// Builds the bytes for the terminal while keeping track of its cursor and attribute.
class Painter {
 public:
  Painter(std::string& out, bool utf8) : out_(out), utf8_(utf8) {}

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
    unsigned char c = cell.character;
    if (utf8_) {
      out_ += cp437ToUtf8(c);
    } else {
      out_ += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
    }
    // Terminals differ in where the cursor stands after the last column; the next move says.
    if (column == kColumns) {
      row_ = 0;
    } else {
      ++column_;
    }
  }

 private:
  std::string& out_;
  bool utf8_;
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

std::string_view cp437ToUtf8(unsigned char byte) { return utf8Table()[byte]; }

std::string renderScreen(const Screen& shown, const Screen& model, bool full, bool utf8) {
  std::string out;
  Painter painter(out, utf8);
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

}  // namespace sys
