#include "system/console/ecma48_interpreter.h"

#include <algorithm>
#include <array>
#include <utility>

#include "system/console/screen_model.h"

namespace sys {
namespace {

// The PC colour of each ANSI colour (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kPcColourOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Longer parameter strings are not sequences this driver knows; they are swallowed whole.
constexpr std::size_t kMaxParameterBytes = 64;
constexpr int kMaxParameterValue = 9999;

// The numeric parameters of a control sequence; a missing one is 0.
struct Parameters {
  std::array<int, 16> values{};
  int count = 0;
  bool valid = true;  // false when the text holds anything but digits and ";"

  int get(int index) const { return index < count ? values[index] : 0; }
  // The parameter, with 0 and a missing one standing for `fallback`.
  int getOr(int index, int fallback) const {
    int value = get(index);
    return value == 0 ? fallback : value;
  }
};

Parameters parse(const std::string& text) {
  Parameters result;
  int index = 0;  // parameters past the sixteenth are ignored
  for (char c : text) {
    if (c == ';') {
      ++index;
    } else if (c >= '0' && c <= '9') {
      if (index < static_cast<int>(result.values.size())) {
        int& value = result.values[index];
        value = std::min(value * 10 + (c - '0'), kMaxParameterValue);
      }
    } else {
      result.valid = false;
    }
  }
  result.count = std::min(index + 1, static_cast<int>(result.values.size()));
  return result;
}

// Blanks the cells with index `from` (inclusive) to `to` (exclusive) in the current colours.
void erase(Screen& screen, int from, int to) {
  std::fill(screen.cells.begin() + from, screen.cells.begin() + to, Cell{' ', screen.attribute()});
}

// Down one row in the same column, scrolling the text area from row 24 or 25.
void lineFeed(Screen& screen) {
  if (screen.row >= kTextRows) {
    scrollTextArea(screen);
    screen.row = kTextRows;
  } else {
    ++screen.row;
  }
}

}  // namespace

void Ecma48Interpreter::begin(const Screen& screen) {
  state_ = State::kText;
  parameters_.clear();
  int foreground = screen.foreground;
  blink_ = foreground >= 16;
  foreground &= 0x0F;
  bold_ = foreground >= 8;
  ansiForeground_ = foreground & 0x07;
  ansiBackground_ = screen.background & 0x07;
  reverse_ = false;
  concealed_ = false;
}

void Ecma48Interpreter::feed(Screen& screen, std::string_view bytes) {
  for (unsigned char c : bytes) {
    switch (state_) {
      case State::kEscape:
        if (c == '[') {
          parameters_.clear();
          state_ = State::kCsi;
        } else if (c != 0x1B) {
          state_ = State::kText;  // an escape sequence this driver does not know
        }
        continue;
      case State::kCsi:
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::kText;
          execute(screen, static_cast<char>(c));
        } else if (c >= 0x20 && c <= 0x3F) {
          if (parameters_.size() < kMaxParameterBytes) {
            parameters_ += static_cast<char>(c);
          } else {
            parameters_ = "?";  // too long: swallowed at its final byte
          }
        } else if (c == 0x1B) {
          state_ = State::kEscape;
        } else {
          state_ = State::kText;  // CAN, SUB or any other byte cancels the sequence
        }
        continue;
      case State::kText:
        break;
    }
    switch (c) {
      case '\r':
        screen.column = 1;
        break;
      case '\n':
        lineFeed(screen);
        break;
      case '\b':
        if (screen.column > 1) --screen.column;
        break;
      case '\t':
        screen.column = std::min(kColumns + 1, ((screen.column - 1) / 8 + 1) * 8 + 1);
        break;
      case '\a':
        break;
      case 0x1B:
        state_ = State::kEscape;
        break;
      default:
        putCharacter(screen, c);
    }
  }
}

void Ecma48Interpreter::execute(Screen& screen, char final) {
  Parameters p = parse(parameters_);
  if (!p.valid) return;  // private or intermediate bytes: not a sequence this driver knows
  int shownColumn = std::min(screen.column, kColumns);
  int cursor = (screen.row - 1) * kColumns + screen.column - 1;  // column 81: the next row's start
  int rowStart = (screen.row - 1) * kColumns;
  switch (final) {
    case 'H':
    case 'f':
      screen.row = std::clamp(p.getOr(0, 1), 1, kRows);
      screen.column = std::clamp(p.getOr(1, 1), 1, kColumns);
      break;
    case 'A':
      screen.row = std::max(1, screen.row - p.getOr(0, 1));
      screen.column = shownColumn;
      break;
    case 'B':
      screen.row = std::min(kRows, screen.row + p.getOr(0, 1));
      screen.column = shownColumn;
      break;
    case 'C':
      screen.column = std::min(kColumns, shownColumn + p.getOr(0, 1));
      break;
    case 'D':
      screen.column = std::max(1, shownColumn - p.getOr(0, 1));
      break;
    case 'J':
      if (p.get(0) == 0) {
        erase(screen, cursor, kRows * kColumns);
      } else if (p.get(0) == 1) {
        erase(screen, 0, rowStart + shownColumn);
      } else if (p.get(0) == 2) {
        erase(screen, 0, kRows * kColumns);
        screen.row = 1;
        screen.column = 1;
      }
      break;
    case 'K':
      if (p.get(0) == 0) {
        erase(screen, cursor, rowStart + kColumns);
      } else if (p.get(0) == 1) {
        erase(screen, rowStart, rowStart + shownColumn);
      } else if (p.get(0) == 2) {
        erase(screen, rowStart, rowStart + kColumns);
      }
      break;
    case 'm':
      applySgr(screen);
      break;
    case 's':
      savedRow_ = screen.row;
      savedColumn_ = screen.column;
      break;
    case 'u':
      screen.row = savedRow_;
      screen.column = savedColumn_;
      break;
    default:
      break;  // swallowed
  }
}

void Ecma48Interpreter::applySgr(Screen& screen) {
  Parameters p = parse(parameters_);
  for (int i = 0; i < p.count; ++i) {
    int value = p.values[i];
    if (value == 0) {
      bold_ = blink_ = reverse_ = concealed_ = false;
      ansiForeground_ = 7;
      ansiBackground_ = 0;
    } else if (value == 1) {
      bold_ = true;
    } else if (value == 5) {
      blink_ = true;
    } else if (value == 7) {
      reverse_ = true;
    } else if (value == 8) {
      concealed_ = true;
    } else if (value >= 30 && value <= 37) {
      ansiForeground_ = kPcColourOfAnsi[value - 30];
    } else if (value == 39) {
      ansiForeground_ = 7;
    } else if (value >= 40 && value <= 47) {
      ansiBackground_ = kPcColourOfAnsi[value - 40];
    } else if (value == 49) {
      ansiBackground_ = 0;
    }
  }
  int foreground = ansiForeground_;
  int background = ansiBackground_;
  if (reverse_) std::swap(foreground, background);
  if (bold_) foreground += 8;
  if (concealed_) foreground = background;
  if (blink_) foreground += 16;
  screen.foreground = foreground;
  screen.background = background;
}

}  // namespace sys
