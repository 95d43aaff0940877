#include "system/console/screen_model.h"

#include <gtest/gtest.h>

#include <string>

#include "system/failure.h"

namespace sys {
namespace {

// The characters of `row` from `column` on, `length` of them.
std::string rowText(const Screen& screen, int row, int column = 1, int length = kColumns) {
  std::string text;
  for (int c = column; c < column + length; ++c)
    text += static_cast<char>(screen.at(row, c).character);
  return text;
}

std::string failureOf(void (*operation)(Screen&, int, int), int a, int b) {
  Screen screen;
  try {
    operation(screen, a, b);
  } catch (const Failure& failure) {
    return failure.message();
  }
  return "";
}

TEST(ScreenModelTest, StartsAndClearsInLightGreyOnBlack) {
  Screen screen;
  EXPECT_EQ(screen.foreground, 7);
  EXPECT_EQ(screen.background, 0);
  screen.at(3, 4) = Cell{'x', 0x1E};
  locate(screen, 10, 20);
  clearScreen(screen);
  for (const Cell& cell : screen.cells) EXPECT_EQ(cell, (Cell{' ', 0x07}));
  EXPECT_EQ(screen.row, 1);
  EXPECT_EQ(screen.column, 1);

  setColor(screen, 30, 9);  // 14 blinking; only the low three bits of the background show
  clearScreen(screen);
  EXPECT_EQ(screen.at(25, 80), (Cell{' ', 0x9E}));
}

TEST(ScreenModelTest, SetColorAcceptsItsRangesOnly) {
  EXPECT_EQ(failureOf(setColor, 0, 0), "");
  EXPECT_EQ(failureOf(setColor, 31, 15), "");
  EXPECT_EQ(failureOf(setColor, 32, 0), "colour out of range: foreground 32, background 0");
  EXPECT_EQ(failureOf(setColor, -1, 0), "colour out of range: foreground -1, background 0");
  EXPECT_EQ(failureOf(setColor, 15, 16), "colour out of range: foreground 15, background 16");
  EXPECT_EQ(failureOf(setColor, 15, -1), "colour out of range: foreground 15, background -1");
}

TEST(ScreenModelTest, LocateAcceptsRow25AndColumn80Only) {
  EXPECT_EQ(failureOf(locate, 25, 1), "");
  EXPECT_EQ(failureOf(locate, 1, 80), "");
  EXPECT_EQ(failureOf(locate, 0, 1), "cursor position out of range: row 0, column 1");
  EXPECT_EQ(failureOf(locate, 26, 1), "cursor position out of range: row 26, column 1");
  EXPECT_EQ(failureOf(locate, 1, 0), "cursor position out of range: row 1, column 0");
  EXPECT_EQ(failureOf(locate, 1, 81), "cursor position out of range: row 1, column 81");
}

TEST(ScreenModelTest, WritesInTheCurrentColours) {
  Screen screen;
  setColor(screen, 14, 0);
  locate(screen, 7, 1);
  writeText(screen, "Downloaded files found = ");
  EXPECT_EQ(rowText(screen, 7, 1, 25), "Downloaded files found = ");
  EXPECT_EQ(screen.at(7, 1).attribute, 0x0E);
  EXPECT_EQ(screen.column, 26);
  setColor(screen, 12, 0);
  writeLine(screen, "42");
  EXPECT_EQ(screen.at(7, 26), (Cell{'4', 0x0C}));
  EXPECT_EQ(screen.at(7, 1).attribute, 0x0E);  // cells already written keep their colours
  EXPECT_EQ(screen.row, 8);
  EXPECT_EQ(screen.column, 1);
}

TEST(ScreenModelTest, EightyCharactersThenLineEndMoveOneRowOnly) {
  Screen screen;
  locate(screen, 3, 1);
  writeText(screen, std::string(80, 'x'));
  EXPECT_EQ(screen.row, 3);
  EXPECT_EQ(screen.column, 81);
  lineEnd(screen);
  EXPECT_EQ(screen.row, 4);
  EXPECT_EQ(screen.column, 1);
  EXPECT_EQ(rowText(screen, 4), std::string(80, ' '));

  // The next character after column 80 goes to the next row.
  locate(screen, 5, 1);
  writeText(screen, std::string(80, 'y'));
  writeText(screen, "z");
  EXPECT_EQ(screen.at(6, 1).character, 'z');
  EXPECT_EQ(screen.row, 6);
  EXPECT_EQ(screen.column, 2);
}

TEST(ScreenModelTest, ItemThatDoesNotFitStartsOnAFreshRow) {
  struct Case {
    int column;
    int length;
    int startRow;  // where the item's first character lands
    int startColumn;
  } cases[] = {
      {26, 55, 7, 26},  // exactly the 55 columns left: stays
      {26, 56, 8, 1},   // one more: a line end first
      {80, 1, 7, 80},   // one column left, one character
      {80, 2, 8, 1},    //
      {1, 100, 7, 1},   // from column 1 no line end, even when it is too long
  };
  for (const Case& c : cases) {
    Screen screen;
    locate(screen, 7, c.column);
    writeText(screen, std::string(c.length, 'a'));
    EXPECT_EQ(screen.at(c.startRow, c.startColumn).character, 'a')
        << "column " << c.column << ", length " << c.length;
    if (c.startRow == 8 && c.column != 1) {
      EXPECT_EQ(screen.at(7, c.column).character, ' ');
    }
  }

  // At column 81 any item starts on the next row.
  Screen screen;
  locate(screen, 7, 1);
  writeText(screen, std::string(80, 'x'));
  writeText(screen, "12");
  EXPECT_EQ(rowText(screen, 8, 1, 3), "12 ");
}

// Fills rows 1 to 25 with the letters A to Y.
Screen lettered() {
  Screen screen;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      screen.at(row, column).character = static_cast<std::uint8_t>('A' + row - 1);
    }
  }
  return screen;
}

TEST(ScreenModelTest, LineEndOnRow24ScrollsRows1To24) {
  Screen screen = lettered();
  setColor(screen, 14, 1);
  locate(screen, 24, 40);
  lineEnd(screen);
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 1);
  EXPECT_EQ(rowText(screen, 1), std::string(80, 'B'));
  EXPECT_EQ(rowText(screen, 23), std::string(80, 'X'));
  EXPECT_EQ(rowText(screen, 24), std::string(80, ' '));
  EXPECT_EQ(screen.at(24, 1).attribute, 0x1E);  // blank in the current colours
  EXPECT_EQ(rowText(screen, 25), std::string(80, 'Y'));
  EXPECT_EQ(screen.at(25, 1).attribute, 0x07);

  locate(screen, 23, 1);
  lineEnd(screen);  // row 23: no scrolling
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(rowText(screen, 1), std::string(80, 'B'));
}

TEST(ScreenModelTest, Row25NeverScrollsAndLineEndThereGoesToRow24) {
  Screen screen = lettered();
  locate(screen, 25, 1);
  writeText(screen, "abc");
  lineEnd(screen);
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 1);
  EXPECT_EQ(rowText(screen, 25, 1, 4), "abcY");
  EXPECT_EQ(rowText(screen, 1), std::string(80, 'B'));
  EXPECT_EQ(rowText(screen, 24), std::string(80, ' '));

  // Writing past column 80 of row 25 scrolls too and goes on in row 24.
  locate(screen, 25, 1);
  writeText(screen, std::string(80, 'z'));
  writeText(screen, "!");
  EXPECT_EQ(rowText(screen, 25), std::string(80, 'z'));
  EXPECT_EQ(screen.at(24, 1).character, '!');
  EXPECT_EQ(rowText(screen, 1), std::string(80, 'C'));
}

}  // namespace
}  // namespace sys
