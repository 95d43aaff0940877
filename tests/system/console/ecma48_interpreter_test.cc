/*
 * Feeds byte strings to the interpreter and checks the cursor, colours and cells they leave on a
 * Screen. begin comes before feed, because it takes the screen's colours as the starting
 * attributes. After that feed may be called repeatedly, and the interpreter keeps its attributes
 * and any unfinished sequence between calls. Tests go through run unless they need split input or
 * a screen filled beforehand.
 */
#include "system/console/ecma48_interpreter.h"

#include <gtest/gtest.h>

#include <string>

#include "system/console/screen_model.h"

namespace sys {
namespace {

// The default position is clear of all edges, so a single step in any direction shows without
// clamping; cases about an edge give their own start.
struct Start {
  int row = 5;
  int column = 10;
  int foreground = 7;
  int background = 0;
};

// Runs `bytes` through a fresh interpreter begun on a screen with the `start` cursor and colours.
Screen run(std::string_view bytes, Start start = {}) {
  Screen screen;
  screen.row = start.row;
  screen.column = start.column;
  screen.foreground = start.foreground;
  screen.background = start.background;
  Ecma48Interpreter interpreter;
  interpreter.begin(screen);
  interpreter.feed(screen, bytes);
  return screen;
}

// Tab stops are at columns 1, 9, 17 and so on up to 73: from 10 a tab goes to 17, and from 9 it
// also goes to 17, never staying on its stop. A missing or zero parameter counts as 1, so ESC [ ;
// 7 H goes to row 1 and ESC [ 0 C moves one column.
TEST(Ecma48InterpreterTest, MovesTheCursor) {
  struct Case {
    const char* bytes;
    int row, column;
    Start start{};
  } cases[] = {
      {"\r", 5, 1},
      {"\n", 6, 10},  // LF keeps the column
      {"\b", 5, 9},
      {"\b", 5, 1, {5, 1}},
      {"\t", 5, 17},
      {"\t", 5, 9, {5, 1}},
      {"\t", 5, 17, {5, 9}},
      {"\t", 5, 81, {5, 75}},  // past the last stop: after column 80
      {"\a", 5, 10},
      {"\x1b[H", 1, 1},
      {"\x1b[12;34H", 12, 34},
      {"\x1b[12;34f", 12, 34},
      {"\x1b[3f", 3, 1},
      {"\x1b[;7H", 1, 7},
      {"\x1b[0;0H", 1, 1},
      {"\x1b[99;200H", 25, 80},  // clamped to the screen
      {"\x1b[A", 4, 10},
      {"\x1b[3A", 2, 10},
      {"\x1b[9A", 1, 10},
      {"\x1b[B", 6, 10},
      {"\x1b[30B", 25, 10},
      {"\x1b[C", 5, 11},
      {"\x1b[0C", 5, 11},
      {"\x1b[100C", 5, 80},
      {"\x1b[3D", 5, 7},
      {"\x1b[20D", 5, 1},
      {"\x1b[2J", 1, 1},  // erasing the screen homes the cursor
      {"\x1b[s\x1b[20;30H\x1b[u", 5, 10},
      {"ab", 5, 12},
      {"\x1b[?25lx", 5, 11},  // unknown sequences are swallowed
      {"\x1b[6nx", 5, 11},
      {"\x1b"
       "cx",
       5, 11},
  };
  for (const Case& c : cases) {
    Screen screen = run(c.bytes, c.start);
    // PrintToString escapes the control bytes, so a failing case can be read in the output and
    // does not act on the terminal.
    EXPECT_EQ(screen.row, c.row) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(screen.column, c.column) << testing::PrintToString(std::string(c.bytes));
  }
}

// SGR and the PC number their colours differently: red is 1 in SGR and 4 on the PC, blue 4 and 1.
// Bold adds 8 to the foreground and blink 16, so 1;5;31 gives 4 + 8 + 16 = 28. Reverse swaps the
// base colours before bold is added: 1;7 turns 7 on 0 into 0 on 7, then 8 on 7. Concealed text
// takes the background as its foreground.
TEST(Ecma48InterpreterTest, SgrMapsOntoPcColours) {
  struct Case {
    const char* bytes;
    int foreground, background;
    // Colours in force before the first byte. They are split into the same parts: 28 is red with
    // bold and blink, so SGR 32 gives 2 + 8 + 16 = 26. Of background 9 only the low three bits
    // count, which leaves 1.
    Start start{};
  } cases[] = {
      {"\x1b[0;1;34m", 9, 0},  // bold blue: light blue
      {"\x1b[41m", 7, 4},      // red background
      {"\x1b[1m\x1b[33m", 14, 0},
      {"\x1b[33;1m", 14, 0},
      {"\x1b[33m", 6, 0},  // yellow without bold is brown
      {"\x1b[31m", 4, 0},
      {"\x1b[32m", 2, 0},
      {"\x1b[35m", 5, 0},
      {"\x1b[36m", 3, 0},
      {"\x1b[37;40m", 7, 0},
      {"\x1b[30;47m", 0, 7},
      {"\x1b[44m", 7, 1},
      {"\x1b[46m", 7, 3},
      {"\x1b[1;37;44m", 15, 1},
      {"\x1b[7m", 0, 7},  // reverse
      {"\x1b[1;7m", 8, 7},
      {"\x1b[5m", 23, 0},  // blink
      {"\x1b[1;5;31m", 28, 0},
      {"\x1b[8m", 0, 0},  // concealed
      {"\x1b[8;33;44m", 1, 1},
      {"\x1b[31;41m\x1b[39m", 7, 4},
      {"\x1b[31;41m\x1b[49m", 4, 0},
      {"\x1b[1;5;7;31;46m\x1b[0m", 7, 0},
      {"\x1b[1;31m\x1b[m", 7, 0},  // no parameter is 0
      {"\x1b[22;31m", 4, 0},       // unknown parameters are ignored
      // The driver starts from the screen's colours.
      {"\x1b[34m", 9, 0, {5, 10, 14, 0}},
      {"\x1b[32m", 26, 1, {5, 10, 28, 1}},
      {"\x1b[42m", 12, 2, {5, 10, 12, 0}},
      {"\x1b[1m", 15, 1, {5, 10, 7, 9}},
  };
  for (const Case& c : cases) {
    Screen screen = run(c.bytes, c.start);
    EXPECT_EQ(screen.foreground, c.foreground) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(screen.background, c.background) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(Ecma48InterpreterTest, PutsTextInTheCurrentColours) {
  // The sequence takes up no cell, so B lands right beside A. Its attribute 0x1E is background 1
  // in the high digit and foreground 14 in the low one.
  Screen screen = run("A\x1b[1;33;44mB\x01\xDA");
  EXPECT_EQ(screen.at(5, 10), (Cell{'A', 0x07}));
  EXPECT_EQ(screen.at(5, 11), (Cell{'B', 0x1E}));
  EXPECT_EQ(screen.at(5, 12), (Cell{0x01, 0x1E}));  // other control bytes are characters
  EXPECT_EQ(screen.at(5, 13), (Cell{0xDA, 0x1E}));
}

TEST(Ecma48InterpreterTest, SequencesMaySplitAcrossFeeds) {
  Screen screen;
  Ecma48Interpreter interpreter;
  interpreter.begin(screen);
  // Joined, the pieces are ESC [1;34m, x, ESC [3;5H. The cuts fall after ESC, after [, inside the
  // number 34 and before the final byte, so a parser that dropped its state at any of them would
  // print stray characters or miss the colour or the move.
  for (std::string_view piece : {"\x1b", "[", "1;3", "4", "m", "x\x1b[", "3;", "5H"}) {
    interpreter.feed(screen, piece);
  }
  EXPECT_EQ(screen.at(1, 1), (Cell{'x', 0x09}));
  EXPECT_EQ(screen.row, 3);
  EXPECT_EQ(screen.column, 5);
}

TEST(Ecma48InterpreterTest, LineFeedScrollsRows1To24) {
  // "end" fills columns 7 to 9 of row 24 and leaves the cursor in column 10. The line feed then
  // scrolls instead of moving down and keeps that column.
  Screen screen = run("top\x1b[25;1Hlow\x1b[24;7Hend\n");
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.column, 10);
  EXPECT_EQ(screen.at(23, 7).character, 'e');  // row 24 moved up
  EXPECT_EQ(screen.at(4, 10).character, 't');  // and row 5 with it
  EXPECT_EQ(screen.at(25, 1).character, 'l');  // row 25 stays

  // From row 25 a line feed goes up to row 24, again in the same column.
  screen = run("\x1b[25;3H\nx");
  EXPECT_EQ(screen.row, 24);
  EXPECT_EQ(screen.at(24, 3).character, 'x');
}

TEST(Ecma48InterpreterTest, ErasesInTheCurrentColours) {
  Screen filled;
  // '#' in 0x07 differs from an erased cell in both character and colour, so a cell missed or
  // erased by mistake is noticed.
  filled.cells.fill(Cell{'#', 0x07});
  struct Case {
    const char* bytes;
    // Both ends are included, and the cursor's own cell is erased in every form. The index is (5 -
    // 1) * 80 + (10 - 1) = 329, and row 5 covers 320 to 399.
    int firstBlank, lastBlank;  // cell indices, from row 5 column 10 = index 329
  } cases[] = {
      {"\x1b[J", 329, 1999}, {"\x1b[0J", 329, 1999}, {"\x1b[1J", 0, 329},   {"\x1b[2J", 0, 1999},
      {"\x1b[K", 329, 399},  {"\x1b[1K", 320, 329},  {"\x1b[2K", 320, 399},
  };
  for (const Case& c : cases) {
    Screen screen = filled;
    screen.row = 5;
    screen.column = 10;
    Ecma48Interpreter interpreter;
    interpreter.begin(screen);
    // Sets only the background, so blanks must come out as 0x17: background 1, foreground 7. The
    // same interpreter has to take the next feed, as it holds this colour.
    interpreter.feed(screen, "\x1b[44m");
    interpreter.feed(screen, c.bytes);
    for (int i = 0; i < kRows * kColumns; ++i) {
      Cell expected = i >= c.firstBlank && i <= c.lastBlank ? Cell{' ', 0x17} : Cell{'#', 0x07};
      // ASSERT ends the test at the first wrong cell, where EXPECT could report up to 2000.
      ASSERT_EQ(screen.cells[i], expected)
          << testing::PrintToString(std::string(c.bytes)) << " cell " << i;
    }
  }
}

}  // namespace
}  // namespace sys
