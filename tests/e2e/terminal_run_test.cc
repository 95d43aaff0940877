// The built program in a real 80x25 terminal: what the operator sees, what it leaves on disk and
// its exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "support/tmux_pane.h"

namespace {

using namespace testing_support;

// Runs the built program inside a tmux pane and checks three things against exact expectations:
// the screen, the files in its directory and its exit status. A test writes a listing and a
// configuration file into `run`, starts the program there and waits for it to exit before it reads
// the final screen; the Ctrl-C and named pipe tests also act while it is still running. Rows are
// numbered from 1 in the tests' tables and loops but from 0 in rows() and cells(), hence the many
// `row - 1`. Text is compared through rows(), colours and single glyphs through cells().
const std::string kTitle = "Zelvorin (V 1.2) By the Zelvorin developers";

// The colours a terminal shows for the PC colours the program uses (ANSI numbering, bright = +8).
constexpr int kLightBlue = 12, kLightRed = 9, kYellow = 11, kBrightWhite = 15, kRed = 1;

// Two directories keep the pane's files and the captured standard error out of the program's
// current directory, so what is found in `run` comes from the test or the program. Each test gets
// a fresh pair.
class TerminalRunTest : public ::testing::Test {
 protected:
  TempDir work;  // the terminal's own files
  TempDir run;   // the program's current directory

  // Runs zelvorin with `arguments` in an 80x25 pane, standard error to run/../stderr.
  std::unique_ptr<TmuxPane> start(const std::string& arguments, const std::string& env = "") {
    // The order matters: `env` follows `-u COMSPEC`, so a test can put its own COMSPEC back after
    // the inherited one is dropped. Standard error goes to a file in `work`, so messages never mix
    // with the screen rows under test.
    std::string command = "env -u COMSPEC LANG=C.UTF-8 " + env + " " +
                          shellQuote(zelvorinBinary()) + " " + arguments + " 2>" +
                          shellQuote(work / "stderr");
    return std::make_unique<TmuxPane>(work.path(), run.path(), command);
  }
  std::string standardError() { return readFile(work / "stderr"); }

  // Counts LF bytes, so a last line without a line end is not counted and an empty file gives 0.
  static int lines(const std::string& bytes) {
    return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
  }
};

TEST_F(TerminalRunTest, ConfigurationFailuresLeaveTheTerminalAsItWasAndTouchNoFile) {
  const std::string usage = "usage: zelvorin [OPTION]... CONFIG-FILE\n";
  // Each message is the whole of standard error. The usage line follows when no configuration file
  // is named or it cannot be opened, but not when the file was read and found too short. The last
  // case has four lines by LF alone, yet fails because only CR LF ends a line.
  struct Case {
    std::string arguments;
    std::string config;  // written to cfg.txt when not empty
    std::string message;
  } cases[] = {
      {"", "", "zelvorin: no configuration file given\n" + usage},
      // The name as the sysop typed it.
      {"missing.cfg", "",
       "zelvorin: cannot open configuration file \"missing.cfg\"" +
           lookedFor(run.path(), "MISSING.CFG") + ": No such file or directory\n" + usage},
      {"cfg.txt", "files.lst\r\nHeading\r\nansi.bbs\r\n",
       "zelvorin: configuration file \"cfg.txt\" has fewer than four lines\n"},
      {"cfg.txt", "files.lst\nHeading\nansi.bbs\nplain.bbs\n",
       "zelvorin: configuration file \"cfg.txt\" has fewer than four lines; its lines "
       "must end with CR LF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir terminal;
    // Work files of an earlier run: a run that gets past its configuration deletes file1.dat, so
    // finding both unchanged shows that this one stopped before that.
    writeFile(run / "file1.dat", "\"OLD\",1\r\n");
    writeFile(run / "file4.dat", "\"TOP\",9\r\n");
    if (!c.config.empty()) writeFile(run / "cfg.txt", c.config);
    // Taken after the configuration file is written, so the comparison below sees only what the
    // program did.
    auto before = directoryContents(run.path());
    // What the shell showed before the run stays: only the message would appear.
    std::string command = "echo the shell before the run; env -u COMSPEC LANG=C.UTF-8 " +
                          shellQuote(zelvorinBinary()) + " " + c.arguments + " 2>" +
                          shellQuote(terminal / "stderr");
    TmuxPane pane(terminal.path(), run.path(), command);
    EXPECT_EQ(pane.waitForExit(), 1);
    std::vector<std::string> rows = pane.rows();
    EXPECT_EQ(rows[0], "the shell before the run");
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(rows[row - 1], "") << row;
    EXPECT_EQ(readFile(terminal / "stderr"), c.message);
    EXPECT_EQ(directoryContents(run.path()), before);
    // Lets the next case start without this one's configuration; where none was written there is
    // nothing to remove.
    std::remove((run / "cfg.txt").c_str());
  }
}

TEST_F(TerminalRunTest, AMissingListingShowsTheTitleAndRowsThreeAndFive) {
  writeFile(run / "cfg.txt", configText("nothere.lst", "Heading", "ansi.bbs", "plain.bbs"));
  for (std::string name : {"file1.dat", "file2.dat", "file3.dat"}) writeFile(run / name, "old");
  writeFile(run / "file4.dat", "\"KEPT\",3\r\n");
  auto pane = start("cfg.txt");
  ASSERT_EQ(pane->waitForExit(), 1);
  PaneScreen screen = pane->cells();
  EXPECT_EQ(TmuxPane::rowText(screen, 1).substr(0, kTitle.size()), kTitle);
  EXPECT_EQ(screen[0][0].foreground, kBrightWhite);
  EXPECT_EQ(pane->rows()[2], "Killing old data files.....");
  EXPECT_EQ(screen[2][0].foreground, kLightRed);
  EXPECT_EQ(pane->rows()[4], "Analyzing file listing.....");
  EXPECT_EQ(screen[4][0].foreground, kLightRed);
  for (int row = 6; row <= 25; ++row) EXPECT_EQ(pane->rows()[row - 1], "") << row;
  EXPECT_EQ(standardError(), "zelvorin: cannot open listing \"nothere.lst\"" +
                                 lookedFor(run.path(), "nothere.lst") +
                                 ": No such file or directory\n");
  // The old work files go before the listing is opened, so a missing listing still costs these
  // three. file4.dat is not among them and keeps its bytes.
  for (std::string name : {"file1.dat", "file2.dat", "file3.dat"}) {
    EXPECT_FALSE(fileExists(run / name)) << name;
  }
  EXPECT_EQ(readFile(run / "file4.dat"), "\"KEPT\",3\r\n");
}

TEST_F(TerminalRunTest, AFourthLineWithoutLineEndIsReadWholeAndTheRunGoesOn) {
  writeFile(run / "files.lst", listingOf({{"A.ZIP", "3"}}));
  // Three CR LF pairs and then text up to the end of the file: the rest counts as the fourth line.
  // The blank in the name shows that it is not cut at a word.
  writeFile(run / "cfg.txt", "files.lst\r\nHeading\r\nansi.bbs\r\nplain bulletin.bbs");
  auto pane = start("cfg.txt");
  EXPECT_EQ(pane->waitForExit(), 0);
  EXPECT_EQ(standardError(), "");
  EXPECT_TRUE(fileExists(run / "plain bulletin.bbs"));
}

TEST_F(TerminalRunTest, ATypicalRunShowsEveryProgressRowInItsColour) {
  writeFile(run / "files.lst", typicalListing());
  // The plain bulletin's directory is missing, so the run ends right after the ranking with
  // every progress row still on the screen.
  writeFile(run / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "nodir/plain.bbs"));
  auto pane = start("cfg.txt");
  ASSERT_EQ(pane->waitForExit(), 1);
  std::vector<std::string> rows = pane->rows();
  PaneScreen screen = pane->cells();
  struct Row {
    int row;
    std::string text;
    int foreground;
  } expected[] = {
      {1, kTitle, kBrightWhite},
      {3, "Killing old data files.....", kLightRed},
      {5, "Analyzing file listing.....", kLightRed},
      {7, "Downloaded files found =  350", kYellow},
      {9, "Working .....", kLightBlue},
      {10, "Percent Complete .....  100", kLightBlue},
      {15, "Thinning files.....", kLightRed},
      {20, "        1 file(s) copied", kLightRed},
  };
  for (const Row& r : expected) {
    EXPECT_EQ(rows[r.row - 1], r.text) << "row " << r.row;
    // The colour is read at the first character that is not blank: the "1 file(s) copied" row
    // begins with eight blanks, so there it is cell 8.
    std::size_t first = rows[r.row - 1].find_first_not_of(' ');
    EXPECT_EQ(screen[r.row - 1][first].foreground, r.foreground) << "row " << r.row;
  }
  for (int row : {2, 4, 6, 8, 11, 12, 13, 14, 16, 17, 18, 19, 21}) {
    EXPECT_EQ(rows[row - 1], "") << "row " << row;
  }
  EXPECT_EQ(standardError(), "zelvorin: cannot create plain bulletin \"nodir/plain.bbs\"" +
                                 lookedFor(run.path(), "nodir/plain.bbs") +
                                 ": the folder \"nodir\" does not exist\n");
  // The work files as a finished analysis leaves them.
  EXPECT_EQ(lines(readFile(run / "file1.dat")), 180);
  EXPECT_EQ(readFile(run / "file2.dat"), readFile(run / "file1.dat"));
  EXPECT_FALSE(fileExists(run / "file3.dat"));
  EXPECT_EQ(lines(readFile(run / "file4.dat")), 30);
}

TEST_F(TerminalRunTest, CtrlCWhileTheCopyRunsEndsWithBreakAndKeepsTheWorkFiles) {
  writeFile(run / "files.lst", typicalListing());
  writeFile(run / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
  std::string comspec = work / "slow-comspec.sh";
  // The program calls this as COMSPEC /C "copy SOURCE TARGET". The unquoted $2 splits that line
  // into words, so after `set` $2 is the source and $3 the target. The marker file is written
  // before the sleep, which leaves a long gap in which to interrupt.
  writeFile(comspec, "#!/bin/sh\necho started > " + shellQuote(work / "started") +
                         "\nsleep 20\nset -- $2\ncp \"$2\" \"$3\"\n");
  chmod(comspec.c_str(), 0755);
  auto pane = start("cfg.txt", "COMSPEC=" + shellQuote(comspec));
  // Waits up to 500 x 20 ms = 10 seconds for the marker; a key sent earlier would interrupt some
  // other stage than the copy.
  for (int i = 0; i < 500 && !fileExists(work / "started"); ++i) usleep(20000);
  ASSERT_TRUE(fileExists(work / "started"));
  pane->sendKeys("C-c");
  // 130 is 128 + 2, the shell's status for a program ended by SIGINT.
  EXPECT_EQ(pane->waitForExit(10), 130);
  // Row 20, where "1 file(s) copied" stands when the copy succeeds.
  EXPECT_EQ(pane->rows()[19], "*Break*");
  EXPECT_EQ(standardError(), "");
  EXPECT_EQ(lines(readFile(run / "file1.dat")), 350);  // the copy never took place
  EXPECT_EQ(lines(readFile(run / "file2.dat")), 180);
  EXPECT_FALSE(fileExists(run / "plain.bbs"));
  EXPECT_FALSE(fileExists(run / "zelvorin.dat"));
}

TEST_F(TerminalRunTest, ThePreviewShowsTheColourTableWithBoxGlyphs) {
  writeFile(run / "files.lst", typicalListing());
  writeFile(run / "cfg.txt", configText("files.lst", "Top downloads", "ansi.bbs", "plain.bbs"));
  auto pane = start("cfg.txt");
  ASSERT_EQ(pane->waitForExit(), 0);
  std::vector<std::string> rows = pane->rows();
  PaneScreen screen = pane->cells();
  EXPECT_EQ(rows[1], "  Top downloads");
  EXPECT_EQ(screen[1][2].foreground, kBrightWhite);
  // substr counts bytes, not columns: one blank and three glyphs of 3 bytes each make 10.
  EXPECT_EQ(rows[2].substr(0, 10), " \u250C\u2500\u2500");  // " ┌──" from column 2
  EXPECT_EQ(screen[2][1].foreground, kLightBlue);
  EXPECT_EQ(screen[3][1].glyph, "\u2502");
  EXPECT_EQ(screen[3][1].foreground, kLightBlue);
  // 27 columns but 31 bytes: a blank, 24 ASCII characters and two frame glyphs of 3 bytes each.
  EXPECT_EQ(TmuxPane::rowText(screen, 4).substr(0, 31), " \u2502   FILENAME       # DL  \u2502");
  EXPECT_EQ(screen[3][6].foreground, kBrightWhite);  // "F" of FILENAME
  EXPECT_EQ(screen[3][6].background, kRed);
  // A blank cell ahead of the word: the red fills the header, not just its letters.
  EXPECT_EQ(screen[3][3].background, kRed);
  // Ten rows in three columns hold the 30 records of file4.dat. Cell 26 is the line between the
  // first two columns: frame at 1, then 24 cells of content.
  for (int row = 6; row <= 15; ++row) {
    EXPECT_EQ(screen[row - 1][3].foreground, kYellow) << row;
    EXPECT_EQ(screen[row - 1][26].glyph, "\u2502") << row;
  }
  EXPECT_EQ(rows[15].substr(0, 4), " \u2514");  // └
  EXPECT_EQ(rows[17], "  " + kTitle);
  EXPECT_EQ(screen[17][2].foreground, 7);  // the normal attributes, light grey
  // The work files as a complete run leaves them.
  EXPECT_EQ(lines(readFile(run / "file1.dat")), 180);
  EXPECT_TRUE(fileExists(run / "file2.dat"));
  EXPECT_FALSE(fileExists(run / "file3.dat"));
  EXPECT_EQ(lines(readFile(run / "file4.dat")), 30);
  EXPECT_EQ(lines(readFile(run / "zelvorin.dat")), 19);
}

TEST_F(TerminalRunTest, OutsideUtf8TheTerminalGetsNoByteAbove0x7E) {
  writeFile(run / "files.lst", typicalListing());
  writeFile(run / "cfg.txt", configText("files.lst", "Top downloads", "ansi.bbs", "plain.bbs"));
  struct Case {
    const char* what;
    const char* env;
  } cases[] = {
      {"LANG=C", "-u LC_ALL -u LC_CTYPE LANG=C"},
      {"no LANG", "-u LC_ALL -u LC_CTYPE -u LANG"},
      {"Latin-1", "-u LC_ALL -u LC_CTYPE LANG=de_DE.ISO-8859-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir terminal;
    // Built here rather than with start(), because env takes `-u` only ahead of the first
    // NAME=value and start() puts LANG first. LC_ALL and LC_CTYPE are dropped since either would
    // override LANG.
    std::string command = std::string("env -u COMSPEC ") + c.env + " " +
                          shellQuote(zelvorinBinary()) + " cfg.txt 2>" +
                          shellQuote(terminal / "stderr");
    TmuxPane pane(terminal.path(), run.path(), command);
    ASSERT_EQ(pane.waitForExit(), 0);
    std::vector<std::string> rows = pane.rows();
    for (const std::string& row : rows) {
      // Read as unsigned char, since bytes from 0x80 up would be negative in a signed char and
      // pass the comparison.
      for (unsigned char ch : row) ASSERT_LE(ch, 0x7E) << row;
    }
    // The preview's frame in ASCII stand-ins, whole, with nothing of the progress rows left.
    EXPECT_EQ(rows[1], "  Top downloads");
    std::string run24(24, '-');
    // One blank, four corners or joints and 3 x 24 dashes: 77 columns, the width the rows below
    // are held to.
    EXPECT_EQ(rows[2], " +" + run24 + "+" + run24 + "+" + run24 + "+");
    EXPECT_EQ(rows[3].substr(0, 27), " |   FILENAME       # DL  |");
    for (int row = 6; row <= 15; ++row) {
      EXPECT_EQ(rows[row - 1].size(), 77u) << row;
      EXPECT_EQ(rows[row - 1][1], '|') << row;
      EXPECT_EQ(rows[row - 1][76], '|') << row;
    }
    // 74 is 3 x 24 plus the two places where the column lines would meet the frame; the bottom
    // edge has no joints there.
    EXPECT_EQ(rows[15], " +" + std::string(74, '-') + "+");
    EXPECT_EQ(rows[17], "  " + kTitle);
    EXPECT_EQ(readFile(terminal / "stderr"), "");
  }
}

TEST_F(TerminalRunTest, ASlowListingShowsTheProgressWhileTheProgramWaits) {
  // The listing is a named pipe that gets one file and then nothing for as long as the test
  // holds it open.
  ASSERT_EQ(mkfifo((run / "files.lst").c_str(), 0644), 0);
  writeFile(run / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
  auto pane = start("cfg.txt");
  int fd = -1;
  for (int i = 0; i < 500 && fd < 0; ++i) {
    // Without O_NONBLOCK this open would block until a reader came, and hang the test if none did.
    // With it, the open fails at once while the pipe has no reader, and the loop tries again for
    // up to 10 seconds.
    fd = open((run / "files.lst").c_str(), O_WRONLY | O_NONBLOCK);  // fails until it is opened
    if (fd < 0) usleep(20000);
  }
  ASSERT_GE(fd, 0) << "the program never opened its listing";
  std::string file = entryLine("ROCKET.ZIP") + "\r\n" + downloadLine("37") + "\r\n";
  ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
  // The pipe is still open, so the program has seen no end of file: the count must reach the
  // screen while it waits for more input.
  EXPECT_TRUE(pane->waitForText("Downloaded files found =  1", 10));
  std::vector<std::string> rows = pane->rows();
  EXPECT_EQ(rows[0], kTitle);
  EXPECT_EQ(rows[2], "Killing old data files.....");
  EXPECT_EQ(rows[4], "Analyzing file listing.....");
  // Closing the only writing end gives the program its end of file, without which it would not
  // finish.
  close(fd);
  EXPECT_EQ(pane->waitForExit(), 0);
}

}  // namespace
