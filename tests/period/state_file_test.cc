/*
 * Checks the text that carries download counts from one run to the next. A run goes through
 * afterRun: the old bytes are parsed, a PeriodTally built on them takes the board's files in
 * order, and it then writes the new bytes. Feeding one run's output to the next shows that what
 * was written reads back, since an unchanged board must add a snapshot line with nothing under it.
 * The remaining tests call the readers directly, one for the exact text of each failure, the other
 * to hold the one-pass line reader to the results of the general one.
 */
#include "period/state_file.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "period/period_tally.h"
#include "period/state_lines.h"
#include "support/failure_of.h"
#include "support/temp_dir.h"

namespace period {
namespace {

using testing_support::failureOf;
using namespace std::string_literals;

// Already in its double quotes, since the expected messages below hold it exactly as it stands
// here.
const std::string kShown = "\"TOPDL.STA\"";

// One row of a board. Rows may share area and name; their order then tells the copies apart, so
// the second README.TXT of a board is written as #2.
struct File {
  std::string area;
  std::string name;
  Count count;
};

// The state after a run at `now` over `board`, from `before` (empty: no state file yet).
std::string afterRun(const std::string& before, LocalTime now, std::optional<int> days,
                     const std::vector<File>& board, std::vector<Count>* gains = nullptr) {
  // Empty bytes must not reach parseState, which fails on them with "it is empty"; a first run
  // starts from a blank StateFile instead.
  PeriodTally tally(before.empty() ? StateFile(kShown) : parseState(before, kShown), now, days);
  for (const File& file : board) {
    Count gain = tally.take(file.area, file.name, file.count);
    if (gains != nullptr) gains->push_back(gain);
  }
  // Asked for only after the whole board was taken, because a file of the old state that was not
  // taken is written as gone.
  return tally.nextStateBytes();
}

TEST(StateFileTest, WritesTheFirstSnapshotWholeAndThenOnlyWhatChanged) {
  // A listing without areas, with two files of one name and names holding a double quote, a
  // tab, a backslash, a CR and a code page 437 letter.
  std::vector<File> board = {{"", "DOOM.ZIP", 5},    {"", "README.TXT", 2},
                             {"", "README.TXT", 7},  {"", "SAY \"HI\".ZIP", 1},
                             {"", "TAB\tNAME", 0},   {"", "A\\B.ZIP", 3},
                             {"", "CAF\x90.ZIP", 4}, {"", "BAD\rNAME", 0}};
  std::string first = afterRun("", {{2027, 1, 3}, 3, 30, 0}, std::nullopt, board);
  // The first copy of a name carries no number and the second carries #2. The double quote and the
  // backslash get a backslash, the tab and the CR become \x09 and \x0D, and byte 90 stays as it
  // is.
  std::string firstSnapshot =
      "snapshot 2027-01-03 03:30\n"
      "\"DOOM.ZIP\" 5\n"
      "\"README.TXT\" 2\n"
      "\"README.TXT\" #2 7\n"
      "\"SAY \\\"HI\\\".ZIP\" 1\n"
      "\"TAB\\x09NAME\" 0\n"
      "\"A\\\\B.ZIP\" 3\n"
      "\"CAF\x90.ZIP\" 4\n"
      "\"BAD\\x0DNAME\" 0\n";
  // With no period asked for and no earlier state, the longest period is written as 0.
  EXPECT_EQ(first, "zelvorin state 1\nlongest-period 0\n" + firstSnapshot + "end\n");

  // Index 2 is the second README.TXT, so its change must land on #2 and leave the first copy
  // alone. Index 5 is A\B.ZIP; it is erased after the two edits, which therefore still use the
  // original positions.
  board[0].count = 6;
  board[2].count = 9;
  board.erase(board.begin() + 5);
  board.push_back({"", "NEW.ZIP", 1});
  std::vector<Count> gains;
  std::string second = afterRun(first, {{2027, 1, 4}, 3, 30, 0}, 7, board, &gains);
  // The first snapshot stays untouched and the new one lists only differences: the changed and new
  // files in board order, then the missing one as gone. README.TXT, still at 2, has no line.
  EXPECT_EQ(second, "zelvorin state 1\nlongest-period 7\n" + firstSnapshot +
                        "snapshot 2027-01-04 03:30\n"
                        "\"DOOM.ZIP\" 6\n"
                        "\"README.TXT\" #2 9\n"
                        "\"NEW.ZIP\" 1\n"
                        "\"A\\\\B.ZIP\" gone\n"
                        "end\n");
  // One gain per row taken: 6 - 5 = 1 for DOOM.ZIP, 9 - 7 = 2 for the second README.TXT, and the
  // full count of 1 for NEW.ZIP, which the old state did not know. The erased file has no entry.
  EXPECT_EQ(gains, (std::vector<Count>{1, 0, 2, 0, 0, 0, 0, 1}));
}

TEST(StateFileTest, TheExampleOfTheFormatsPageHoldsTheBoardItSays) {
  std::string page =
      testing_support::readFile(std::string(ZELVORIN_SOURCE_DIR) + "/docs/state-file.md");
  std::string example;
  std::size_t at = page.find("## An example");
  // `at` stays on the LF before the line in hand, so page[at + 1] is that line's first character.
  // The example ends at the first line that does not start with a blank, an empty line included.
  for (at = page.find("\n    ", at); at != std::string::npos && page[at + 1] == ' ';
       at = page.find('\n', at + 1)) {
    // Skips the LF and the four blanks of the indent and keeps the line's own LF. For "\n
    // end\n" with `at` at 0, the next LF is at 8, so 8 - 0 - 4 = 4 characters are taken from 5:
    // "end" and its LF.
    example += page.substr(at + 5, page.find('\n', at + 1) - at - 4);
  }
  std::string next = afterRun(example, {{2027, 1, 6}, 3, 30, 0}, 7,
                              {{"GAMES", "DOOM.ZIP", 123},
                               {"GAMES", "KEEN.ZIP", 0},
                               {"GAMES", "DUKE3D.ZIP", 5},
                               {"UTILS", "README.TXT", 103},
                               {"UTILS", "PKZIP.EXE", 60}});
  // Cuts the closing "end" and its LF, 4 characters, and puts an empty snapshot in their place. A
  // count above that differed from what the page's snapshots add up to would put a line into it.
  EXPECT_EQ(next, example.substr(0, example.size() - 4) + "snapshot 2027-01-06 03:30\nend\n");
}

TEST(StateFileTest, EveryByteOfANameReadsBackAsItself) {
  std::vector<File> board;
  for (int byte = 0; byte < 256; ++byte) {
    // Each byte is tried alone as an area and after an X as a file name, which also gives every
    // row an area of its own.
    board.push_back({std::string(1, static_cast<char>(byte)), "X"s + static_cast<char>(byte), 1});
  }
  std::string all;
  for (int byte = 255; byte >= 0; --byte) all += static_cast<char>(byte);
  board.push_back({all, all, 2});
  std::string first = afterRun("", {{2027, 1, 3}, 3, 30, 0}, std::nullopt, board);
  std::string second = afterRun(first, {{2027, 1, 4}, 3, 30, 0}, std::nullopt, board);
  // The expected tail is 31 characters long: an LF, 25 for the snapshot line, its LF, and 4 for
  // the end line. A name that came back altered would put lines between the two.
  EXPECT_EQ(second.substr(second.size() - 31), "\nsnapshot 2027-01-04 03:30\nend\n");
}

TEST(StateFileTest, ReadsWhatAnEditorMayLeave) {
  // CR LF line ends, blank lines, runs of blanks and tabs, escapes in either case and of any
  // byte, #1, and no LF after the end line.
  std::string edited =
      "zelvorin state 1\r\n\r\nlongest-period  30\r\n"
      "  snapshot\t2027-01-03   03:30 \r\n"
      "area \"GAMES\"\r\n"
      "\"DOOM.ZIP\"  #1\t5  \r\n"
      "\"\\x41\\x62c.ZIP\" 7\r\n"
      "\r\nend";
  // The escapes \x41 and \x62 stand for A and b, so the second name must match Abc.ZIP.
  std::string next = afterRun(edited, {{2027, 1, 4}, 3, 30, 0}, std::nullopt,
                              {{"GAMES", "DOOM.ZIP", 5}, {"GAMES", "Abc.ZIP", 7}});
  EXPECT_EQ(next.substr(next.find("snapshot 2027-01-04")), "snapshot 2027-01-04 03:30\nend\n");
  // The run asks for no period, yet the 30 already in the file is kept, now written with a single
  // blank.
  EXPECT_NE(next.find("longest-period 30\n"), std::string::npos);
}

TEST(StateFileTest, ReadingFailsNamingTheFileAndTheLine) {
  const std::string head = "zelvorin state 1\nlongest-period 7\nsnapshot 2027-01-03 03:30\n";
  const std::string line4 = "line 4 of the state file \"TOPDL.STA\"";
  struct Case {
    std::string bytes;
    std::string message;
  };
  // Each message is compared whole. A file cut off inside a name is reported as lacking its end
  // line, not as a bad name. A long first line is shown up to 40 characters, then dots. The bytes
  // with NULs need the s suffix, as a plain literal would stop at the first NUL.
  const Case cases[] = {
      {"", "\"TOPDL.STA\" is not a state file: it is empty"},
      {"PK\x03\x04\x14\0\0\0"s,
       "\"TOPDL.STA\" is not a state file: line 1 is \"PK\\x03\\x04\\x14\\x00\\x00\\x00\", not "
       "\"zelvorin state 1\""},
      {"\xEF\xBB\xBFzelvorin state 1\nlongest-period 7\nend\n",
       "\"TOPDL.STA\" is not a state file: line 1 is \"\\xEF\\xBB\\xBFzelvorin state 1\", not "
       "\"zelvorin state 1\""},
      {std::string(100, 'x'), "\"TOPDL.STA\" is not a state file: line 1 is \"" +
                                  std::string(40, 'x') + "\"..., not \"zelvorin state 1\""},
      {"zelvorin state 2\nwhatever comes in version 2\n",
       "the state file \"TOPDL.STA\" is of version 2; this program reads version 1"},
      {head + "\"DOOM.ZIP\" 5\n",
       "the state file \"TOPDL.STA\" ends at line 4 without its \"end\" line (was it cut "
       "short?)"},
      {head + "\"DOOM.ZIP\" 5\n\"KEEN.Z",
       "the state file \"TOPDL.STA\" ends at line 5 without its \"end\" line (was it cut "
       "short?)"},
      {"zelvorin state 1\nsnapshot 2027-01-03 03:30\nend\n",
       "line 2 of the state file \"TOPDL.STA\" is \"snapshot 2027-01-03 03:30\" where "
       "\"longest-period DAYS\" belongs"},
      {"zelvorin state 1\nlongest-period week\nend\n",
       "line 2 of the state file \"TOPDL.STA\": the longest period \"week\" is not a whole "
       "number of days of 0 or more"},
      {"zelvorin state 1\nlongest-period 36526\nend\n",
       "line 2 of the state file \"TOPDL.STA\": the longest period \"36526\" is more than 36525 "
       "days"},
      {"zelvorin state 1\nlongest-period 7\n\"DOOM.ZIP\" 5\nend\n",
       "line 3 of the state file \"TOPDL.STA\": a file line before any snapshot"},
      {"zelvorin state 1\nlongest-period 7\narea \"GAMES\"\nend\n",
       "line 3 of the state file \"TOPDL.STA\": an area line before any snapshot"},
      {head + "snapshot 2027-01-02 23:59\nend\n",
       line4 + ": the snapshot of 2027-01-02 23:59 is dated before the one of 2027-01-03 03:30 "
               "on line 3"},
      {head + "snapshot 2027-02-30 03:30\nend\n",
       line4 + ": \"2027-02-30 03:30\" is not a date and time of the form YYYY-MM-DD HH:MM"},
      {head + "snapshot 2027-01-04 3:30\nend\n",
       line4 + ": \"2027-01-04 3:30\" is not a date and time of the form YYYY-MM-DD HH:MM"},
      {head + "DOOM.ZIP 5\nend\n",
       line4 + " is not a snapshot, area, file or end line: \"DOOM.ZIP 5\""},
      {head + "zelvorin state 1\nend\n",
       line4 + " is not a snapshot, area, file or end line: \"zelvorin state 1\""},
      {head + "\"DOOM.ZIP 5\nend\n", line4 + ": the name's closing double quote is missing"},
      {head + "\"DO\\qM.ZIP\" 5\nend\n",
       line4 + ": the name holds \"\\q\", which is none of the escapes \\\\, \\\" and \\xHH"},
      {head + "\"DO\\x4GM.ZIP\" 5\nend\n",
       line4 + ": the name holds \"\\x4G\", which is none of the escapes \\\\, \\\" and \\xHH"},
      {head + "\"SAY \"\"HI\"\".ZIP\" 5\nend\n",
       line4 + ": after the name's closing double quote comes \"\"HI\"\".ZIP\" 5\"; a double "
               "quote inside a name is written \\\""},
      {head + "\"DOOM.ZIP\"\nend\n", line4 + ": the count is missing after the name"},
      {head + "\"DOOM.ZIP\" -3\nend\n",
       line4 + ": the count \"-3\" is not a whole number of 0 or more"},
      {head + "\"DOOM.ZIP\" 2.5\nend\n",
       line4 + ": the count \"2.5\" is not a whole number of 0 or more"},
      {head + "\"DOOM.ZIP\" lots\nend\n",
       line4 + ": the count \"lots\" is not a whole number of 0 or more"},
      {head + "\"DOOM.ZIP\" 9223372036854775808\nend\n",
       line4 + ": the count \"9223372036854775808\" is more than 9223372036854775807"},
      {head + "\"DOOM.ZIP\" 5 downloads\nend\n", line4 + ": after the count comes \"downloads\""},
      {head + "\"DOOM.ZIP\" #0 5\nend\n",
       line4 + ": the copy number \"#0\" is not a whole number of 1 or more"},
      {head + "area GAMES\nend\n", line4 + ": the area line has no name in double quotes"},
      {head + "area \"GAMES\" \"UTILS\"\nend\n",
       line4 + ": after the area's name comes \"\"UTILS\"\""},
      {head + "area \"GAMES\"\n\"DOOM.ZIP\" 5\n\"KEEN.ZIP\" 1\n\"DOOM.ZIP\" 6\nend\n",
       "line 7 of the state file \"TOPDL.STA\": \"DOOM.ZIP\" of area \"GAMES\" is listed twice "
       "in the snapshot of line 3"},
      {head + "end\n\"DOOM.ZIP\" 5\nend\n",
       "line 5 of the state file \"TOPDL.STA\": nothing may follow the end line (line 4)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureOf([&] { parseState(c.bytes, kShown); }), c.message) << c.bytes;
  }
}

TEST(StateFileTest, LinesReadInOnePassReadAsTheGeneralReaderReadsThem) {
  // Lines made of the bytes that decide how a line reads, each read both ways where the one-pass
  // reader takes it.
  const std::string pieces[] = {"\"",
                                "\\",
                                " ",
                                "\t",
                                "\r",
                                "\n",
                                "0",
                                "7",
                                "12",
                                "#",
                                "A",
                                "DOOM.ZIP",
                                "\x90",
                                "area ",
                                "area \"",
                                "gone",
                                "-",
                                "99999999999999999999",
                                std::string(1, '\0')};
  // A fixed seed makes the same lines on every run, so a failure can be repeated.
  std::mt19937 random(28);
  int read = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string bytes = random() % 2 ? "\"" : "area \"";
    for (int n = random() % 8; n > 0; --n) bytes += pieces[random() % std::size(pieces)];
    if (random() % 2) bytes += "\" " + std::to_string(random() % 1000);
    if (random() % 4) bytes += "\n\"NEXT\" 1\n";
    PlainLine plain;
    // The one-pass reader may turn down a line, and that is no failure here; only the lines it
    // accepts must agree with the general reader.
    if (!readPlainLine(bytes, 0, plain)) continue;
    ++read;
    std::string scratch;
    StateLine line = readStateLine(std::string_view(bytes).substr(0, bytes.find('\n')), scratch);
    ASSERT_EQ(line.kind, plain.area ? StateLine::Kind::kArea : StateLine::Kind::kFile) << bytes;
    ASSERT_EQ(line.problem, "") << bytes;
    ASSERT_EQ(line.name, plain.name) << bytes;
    // `next` is where the following line starts: in a text beginning "A" 7 with both quotes, the
    // LF is at 5 and `next` is 6. Without an LF, find gives npos and the sum wraps to 0.
    ASSERT_EQ(plain.next, bytes.find('\n') + 1) << bytes;
    if (!plain.area) {
      // PlainLine is not asked for a copy number, so a file line it accepts has to be a first
      // copy.
      ASSERT_EQ(line.copy, 1) << bytes;
      ASSERT_EQ(line.count, plain.count) << bytes;
    }
  }
  // Keeps the loop from passing emptily: if nearly all of the 200000 lines were turned down, the
  // checks above would hardly run.
  EXPECT_GT(read, 10000);
}

}  // namespace
}  // namespace period
