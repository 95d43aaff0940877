/*
 * Checks the renderer mainly by its effect: a TerminalParser takes the bytes of renderScreen() and
 * must end with the model's cells and cursor. Random screens go through full renders and
 * differences, once with UTF-8 glyphs and once with ASCII ones, and asShown() works out what each
 * terminal should then hold. Exact bytes are compared where the amount sent or the absence of
 * control bytes matters. The remaining tests hold the colour codes, the glyph tables and the plain
 * text of a screen to written-out values.
 */
#include "system/console/terminal_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "system/console/glyphs.h"
#include "system/console/screen_model.h"
#include "system/console/terminal_parser.h"

namespace sys {
namespace {

// A screen of varied characters (every byte value) and attributes.
Screen randomScreen(std::mt19937& random) {
  std::uniform_int_distribution<int> byte(0, 255);
  Screen screen;
  for (Cell& cell : screen.cells) {
    cell.character = static_cast<std::uint8_t>(byte(random));
    cell.attribute = static_cast<std::uint8_t>(byte(random));
  }
  screen.row = 1 + byte(random) % kRows;
  // With 80 columns this gives 1 to 81, one past the last cell, which is where the cursor stands
  // after column 80 was written.
  screen.column = 1 + byte(random) % (kColumns + 1);
  return screen;
}

// The screen as a terminal shows it with `glyphs`: the zero byte as a blank, and without UTF-8
// every byte as its ASCII stand-in.
Screen asShown(Screen screen, Glyphs glyphs) {
  for (Cell& cell : screen.cells) {
    if (glyphs == Glyphs::kAscii) {
      cell.character = static_cast<std::uint8_t>(asciiStandIn(cell.character));
    } else if (cell.character == 0) {
      cell.character = ' ';
    }
  }
  return screen;
}

// A terminal of unknown content: nothing on it looks like a model cell.
Screen unknownTerminal() {
  Screen screen;
  // asShown() leaves no zero character, so a cell that a full render skips keeps one that the
  // expected screen has nowhere.
  screen.cells.fill(Cell{0, 0});
  screen.row = 13;
  screen.column = 40;
  return screen;
}

TEST(TerminalRendererTest, FullRenderPaintsEveryCell) {
  std::mt19937 random(1);
  for (Glyphs glyphs : {Glyphs::kUtf8, Glyphs::kAscii}) {
    Screen model = randomScreen(random);
    model.row = 25;
    model.column = 81;
    TerminalParser terminal(unknownTerminal(), glyphs == Glyphs::kUtf8);
    // The first screen is random and not what the terminal holds: a full render has to send every
    // cell without relying on it.
    terminal.feed(renderScreen(randomScreen(random), model, true, glyphs));
    expectShows(terminal.screen(), asShown(model, glyphs));
  }
}

TEST(TerminalRendererTest, DifferenceBringsTheTerminalToTheModel) {
  std::mt19937 random(2);
  std::uniform_int_distribution<int> cell(0, kRows * kColumns - 1);
  for (Glyphs glyphs : {Glyphs::kUtf8, Glyphs::kAscii}) {
    for (int round = 0; round < 20; ++round) {
      Screen shown = randomScreen(random);
      Screen model = randomScreen(random);
      Screen changed = shown;  // a few cells of the model, including the corners
      for (int i : {0, 79, 1920, 1999}) changed.cells[i] = model.cells[i];
      // Round 0 changes the corners alone, round 19 draws 190 more cells; one drawn twice takes
      // the same model cell again.
      for (int n = 0; n < round * 10; ++n) {
        int i = cell(random);
        changed.cells[i] = model.cells[i];
      }
      changed.row = model.row;
      changed.column = model.column;
      TerminalParser terminal(asShown(shown, glyphs), glyphs == Glyphs::kUtf8);
      terminal.feed(renderScreen(shown, changed, false, glyphs));
      expectShows(terminal.screen(), asShown(changed, glyphs));
    }
  }
}

TEST(TerminalRendererTest, SendsOnlyWhatChanged) {
  Screen shown;
  shown.row = 7;
  shown.column = 27;
  // Only the cursor is placed: a command or a key's echo may have moved the terminal's.
  EXPECT_EQ(renderScreen(shown, shown, false, Glyphs::kUtf8), "\x1b[7;27H");

  Screen model = shown;
  model.at(7, 26) = Cell{'5', 0x0E};
  std::string bytes = renderScreen(shown, model, false, Glyphs::kUtf8);
  EXPECT_EQ(bytes, "\x1b[7;26H\x1b[0;93;40m5");  // the cursor is already where the model has it

  model.column = 81;
  // A position cannot name column 81 on a terminal of 80 columns; writing column 80 is what brings
  // the cursor there, so the model changes that cell.
  model.at(7, 80) = Cell{'x', 0x0E};
  TerminalParser terminal(shown, true);
  terminal.feed(renderScreen(shown, model, false, Glyphs::kUtf8));
  expectShows(terminal.screen(), model);
}

// The low four bits are the character's colour, bits 4 to 6 the background and bit 7 blinking. The
// PC counts blue as 1 and red as 4, SGR the other way round, so 0xC9 is blinking (5), bright blue
// (94) on red (41). The leading 0 clears what an earlier attribute set.
TEST(TerminalRendererTest, SgrFollowsThePcPalette) {
  struct Case {
    int attribute;
    const char* sgr;
  } cases[] = {
      {0x0F, "0;97;40"},   {0x0C, "0;91;40"}, {0x0E, "0;93;40"}, {0x09, "0;94;40"},
      {0x07, "0;37;40"},   {0x00, "0;30;40"}, {0x01, "0;34;40"}, {0x02, "0;32;40"},
      {0x03, "0;36;40"},   {0x04, "0;31;40"}, {0x05, "0;35;40"}, {0x06, "0;33;40"},
      {0x08, "0;90;40"},   {0x0A, "0;92;40"}, {0x0B, "0;96;40"}, {0x0D, "0;95;40"},
      {0x70, "0;30;47"},   {0x1E, "0;93;44"}, {0x36, "0;33;46"}, {0xC9, "0;5;94;41"},
      {0x8F, "0;5;97;40"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sgrForAttribute(static_cast<std::uint8_t>(c.attribute)), c.sgr) << c.attribute;
  }
}

TEST(TerminalRendererTest, Cp437GlyphsInUtf8) {
  EXPECT_EQ(cp437ToUtf8(0xDA), "\u250C");
  EXPECT_EQ(cp437ToUtf8(0xC4), "\u2500");
  EXPECT_EQ(cp437ToUtf8(0xB3), "\u2502");
  EXPECT_EQ(cp437ToUtf8(0xBF), "\u2510");
  EXPECT_EQ(cp437ToUtf8(0xDB), "\u2588");
  EXPECT_EQ(cp437ToUtf8(0x81), "\u00FC");
  EXPECT_EQ(cp437ToUtf8(0xE1), "\u00DF");
  EXPECT_EQ(cp437ToUtf8(0xFF), "\u00A0");
  EXPECT_EQ(cp437ToUtf8(0x7F), "\u2302");
  EXPECT_EQ(cp437ToUtf8(0x01), "\u263A");
  EXPECT_EQ(cp437ToUtf8(0x00), " ");
  for (int c = 0x20; c <= 0x7E; ++c) EXPECT_EQ(cp437ToUtf8(c), std::string(1, char(c)));
  std::set<std::string_view> glyphs;
  // Byte 0 shares its blank with 0x20, so the count starts at 1. The set keeps views, which need
  // the glyph's text to outlive the call.
  for (int c = 1; c <= 255; ++c) glyphs.insert(cp437ToUtf8(c));
  EXPECT_EQ(glyphs.size(), 255u);
}

TEST(TerminalRendererTest, WithoutUtf8NoByteAbove0x7EAndNoControlByteIsSent) {
  Screen model;
  model.at(1, 1).character = 0x00;
  // Sent as they are, a line feed would move the cursor and 0x1B would begin a sequence.
  model.at(1, 2).character = 0x0A;
  model.at(1, 3).character = 0x1B;
  model.at(1, 4).character = 0xDA;
  std::string bytes = renderScreen(Screen{}, model, false, Glyphs::kAscii);
  EXPECT_EQ(bytes, "\x1b[1;1H\x1b[0;37;40m   +\x1b[1;1H");
}

TEST(GlyphsTest, AsciiStandIns) {
  struct Case {
    int byte;
    char shown;
  } cases[] = {
      {'A', 'A'},  {' ', ' '},  {'~', '~'},                             // themselves
      {0xDA, '+'}, {0xC2, '+'}, {0xC5, '+'}, {0xBF, '+'}, {0xC9, '+'},  // corners, tees, crosses
      {0xC4, '-'}, {0xCD, '-'}, {0xB3, '|'}, {0xBA, '|'},               // lines
      {0xB0, '#'}, {0xB2, '#'}, {0xDB, '#'}, {0xDF, '#'},               // shades and blocks
      {0x80, 'C'}, {0x81, 'u'}, {0x82, 'e'}, {0x8E, 'A'}, {0xA4, 'n'},  // letters with marks
      {0x00, ' '}, {0x0A, ' '}, {0x1B, ' '}, {0x1F, ' '}, {0x7F, ' '},  // control bytes
      {0xE1, '?'}, {0x9C, '?'}, {0xF8, '?'},                            // anything else
  };
  for (const Case& c : cases) EXPECT_EQ(asciiStandIn(c.byte), c.shown) << c.byte;
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_GE(asciiStandIn(byte), 0x20) << byte;
    EXPECT_LE(asciiStandIn(byte), 0x7E) << byte;
  }
}

TEST(TerminalRendererTest, PlainScreenIsTheRowsWithoutTrailingBlanks) {
  Screen screen;
  clearScreen(screen);
  auto put = [&](int row, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      screen.at(row, 1 + static_cast<int>(i)).character = static_cast<std::uint8_t>(text[i]);
    }
  };
  put(1, "Title   ");
  put(3, " \xDA\xC4\xBF");
  // The length is given because the literal would otherwise end at its first zero byte; both zeros
  // count among the 78 blanks.
  put(5, std::string("x\0\0", 3));
  screen.at(5, 80).character = '!';
  EXPECT_EQ(plainScreen(screen, Glyphs::kAscii),
            "Title\n\n +-+\n\nx" + std::string(78, ' ') + "!\n");
  // 18 bytes: 5 for the title, 2 line ends, a blank, three glyphs of 3 bytes each and a line end.
  EXPECT_EQ(plainScreen(screen, Glyphs::kUtf8).substr(0, 18), "Title\n\n \u250C\u2500\u2510\n");
  clearScreen(screen);
  EXPECT_EQ(plainScreen(screen, Glyphs::kUtf8), "");
}

}  // namespace
}  // namespace sys
