// The screen drawn on a console without ECMA-48 (a legacy Windows console) through its cell
// interface, recorded: each cell its code page 437 glyph in the colours of its attribute, only the
// cells that changed drawn again, the cursor where the model has it, and no byte written as text.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "system/console/cell_renderer.h"
#include "system/console/console.h"

namespace sys {
namespace {

// A cell console that keeps what it was given: its cells, its cursor and each write.
class RecordingCells : public CellConsole {
 public:
  struct Write {
    int row, column;
    std::size_t count;
  };

  void writeCells(int row, int column, const std::vector<ConsoleCell>& cells) override {
    writes.push_back({row, column, cells.size()});
    for (std::size_t i = 0; i < cells.size(); ++i) at(row, column + static_cast<int>(i)) = cells[i];
  }
  void moveCursor(int row, int column) override {
    cursorRow = row;
    cursorColumn = column;
  }
  ConsoleCell& at(int row, int column) { return cells[(row - 1) * kColumns + (column - 1)]; }

  std::array<ConsoleCell, kRows * kColumns> cells{};
  std::vector<Write> writes;
  int cursorRow = 0, cursorColumn = 0;
};

class CellSink : public TerminalSink {
 public:
  void write(std::string_view data) override { bytes.append(data); }
  CellConsole* cells() override { return &recording; }
  RecordingCells recording;
  std::string bytes;
};

TEST(CellConsoleTest, CellsShowTheGlyphsAndColoursOfTheModel) {
  CellSink sink;
  Console console(sink, Console::Output::kCells, Glyphs::kUtf8);
  EXPECT_TRUE(console.showsTerminal());
  console.clearScreen();
  console.setColor(14, 0);  // yellow on black
  console.locate(3, 5);
  console.writeText("Top \xDA\xC4\xBF");  // a box's top: corner, line, corner
  console.setColor(16 + 12, 1);           // blinking light red on blue
  console.locate(25, 79);
  console.writeText("ab");  // to column 81
  console.flush();

  RecordingCells& cells = sink.recording;
  struct Case {
    int row, column;
    char16_t character;
    std::uint16_t attribute;
  } cases[] = {
      {1, 1, u' ', 0x07},       {3, 4, u' ', 0x07},      {3, 5, u'T', 0x0E},
      {3, 8, u' ', 0x0E},       {3, 9, u'\u250C', 0x0E}, {3, 10, u'\u2500', 0x0E},
      {3, 11, u'\u2510', 0x0E}, {3, 12, u' ', 0x07},     {25, 79, u'a', 0x1C},
      {25, 80, u'b', 0x1C},  // blink cannot be shown: colours only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    EXPECT_EQ(cells.at(c.row, c.column).character, c.character);
    EXPECT_EQ(cells.at(c.row, c.column).attribute, c.attribute);
  }
  EXPECT_EQ(cells.cursorRow, 25);
  EXPECT_EQ(cells.cursorColumn, 80);  // column 81 is not shown

  // A change draws only what changed; the end of the run writes nothing as text.
  cells.writes.clear();
  console.setColor(15, 0);
  console.locate(3, 6);
  console.writeText("x");
  console.flush();
  ASSERT_EQ(cells.writes.size(), 1u);
  EXPECT_EQ(cells.writes[0].row, 3);
  EXPECT_EQ(cells.writes[0].column, 6);
  EXPECT_EQ(cells.writes[0].count, 1u);
  EXPECT_EQ(cells.at(3, 6).character, u'x');
  EXPECT_EQ(cells.at(3, 6).attribute, 0x0F);
  EXPECT_EQ(cells.cursorRow, 3);
  EXPECT_EQ(cells.cursorColumn, 7);
  console.finish();
  EXPECT_EQ(sink.bytes, "");
}

TEST(CellConsoleTest, DrawingOnlyTheChangesLeavesWhatDrawingEverythingLeaves) {
  std::mt19937 random(21);
  for (int round = 0; round < 50; ++round) {
    CellSink sink;
    Console console(sink, Console::Output::kCells, Glyphs::kUtf8);
    console.clearScreen();
    for (int step = 0; step < 200; ++step) {
      switch (random() % 5) {
        case 0:
          console.locate(1 + random() % kRows, 1 + random() % kColumns);
          break;
        case 1:
          console.setColor(random() % 32, random() % 16);
          break;
        case 2: {
          std::string text;
          for (int n = random() % 12; n > 0; --n) text += static_cast<char>(0x20 + random() % 224);
          console.writeText(text);
          break;
        }
        case 3:
          console.lineEnd();
          break;
        default:
          console.flush();
      }
    }
    console.flush();
    RecordingCells whole;
    drawCells(Screen{}, console.screen(), true, whole);
    ASSERT_EQ(sink.recording.cells, whole.cells) << "round " << round;
    EXPECT_EQ(sink.recording.cursorRow, whole.cursorRow);
    EXPECT_EQ(sink.recording.cursorColumn, whole.cursorColumn);
  }
}

}  // namespace
}  // namespace sys
