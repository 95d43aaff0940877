// The program as a nightly job runs it: standard output to a log file or a pipe, under a UTF-8
// locale, LANG=C or no LANG at all. The log holds the last screen as plain lines (with the host's
// line ends, CR LF on Windows), no escape sequence, and outside UTF-8 no byte above 0x7E; then
// what a good run did (the files read, the bulletins replaced or left as they were), or a
// failure's message.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

const std::string kCredit = "Zelvorin (V 1.2) By the Zelvorin developers";

// The locales a job may run under: the environment set and the variables left out.
struct Locale {
  const char* what;
  std::map<std::string, std::string> set;
  std::vector<std::string> unset;
  bool utf8;
};

// Whether the log gets UTF-8 glyphs under `locale`: on Windows always, whatever the locale.
bool utf8Log(const Locale& locale) { return locale.utf8 || hostIsWindows(); }

std::vector<Locale> locales() {
  return {
      {"a UTF-8 locale", {{"LANG", "C.UTF-8"}}, {}, true},
      {"LANG=C", {{"LANG", "C"}}, {}, false},
      {"no LANG", {}, {"LANG", "LC_ALL", "LC_CTYPE"}, false},
  };
}

std::string repeat(const std::string& piece, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += piece;
  return text;
}

// The preview's table as the final screen shows it, row by row (rows 1 to 18), with the box
// characters as `utf8` glyphs or ASCII stand-ins. Places 1 to 3 hold the three files of the
// listing, the others a blank name and the count 0. The preview's screen clearing has taken the
// progress rows away.
std::string expectedLog(const std::string& heading, bool utf8) {
  std::string corner = utf8 ? "\u250C" : "+", tee = utf8 ? "\u252C" : "+",
              topRight = utf8 ? "\u2510" : "+", left = utf8 ? "\u251C" : "+",
              cross = utf8 ? "\u253C" : "+", right = utf8 ? "\u2524" : "+",
              bottomLeft = utf8 ? "\u2514" : "+", bottomRight = utf8 ? "\u2518" : "+",
              line = utf8 ? "\u2500" : "-", bar = utf8 ? "\u2502" : "|";
  std::string run = repeat(line, 24);
  std::vector<std::string> rows(19);
  rows[2] = "  " + heading;
  rows[3] = " " + corner + run + tee + run + tee + run + topRight;
  rows[4] = " " + bar + repeat("   FILENAME       # DL  " + bar, 3);
  rows[5] = " " + left + run + cross + run + cross + run + right;
  const std::string names[] = {"TILES.ARC", "ROCKET.ZIP", "DEMO.ZIP"};
  // "# Downloads:", a blank and 12345 count 12345: digits that run on past the five characters
  // after the colon are read whole.
  const std::string counts[] = {"12345", "37   ", "9    "};
  for (int r = 1; r <= 10; ++r) {
    std::string row = " " + bar;
    for (int place = r; place <= r + 20; place += 10) {
      std::string name = place <= 3 ? names[place - 1] : "";
      std::string count = place <= 3 ? counts[place - 1] : "0    ";
      name.resize(18, ' ');
      row += " " + name + count + bar;
    }
    rows[r + 5] = row;
  }
  rows[16] = " " + bottomLeft + repeat(line, 74) + bottomRight;
  rows[18] = "  " + kCredit;
  std::string log;
  for (int row = 1; row <= 18; ++row) log += rows[row] + "\n";
  return log;
}

class NightlyLogTest : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    writeFile(dir / "files.lst",
              listingOf({{"ROCKET.ZIP", "37"}, {"TILES.ARC", "12345"}, {"DEMO.ZIP", "9"}}));
  }

  // Runs the program with standard output to a log file (or a pipe), standard error too.
  std::string runToLog(const Locale& locale, bool pipe, int expectedStatus) {
    ProgramOptions options;
    options.directory = dir.path();
    options.arguments = {"cfg.txt"};
    options.environment = locale.set;
    options.unset = locale.unset;
    if (!pipe) {
      options.outputFile = dir / "log";
      options.errorsToOutputFile = true;
    }
    ProgramResult result = runZelvorin(options);
    EXPECT_EQ(result.exitStatus, expectedStatus);
    return pipe ? result.standardOutput + result.standardError : readFile(dir / "log");
  }

  static void expectPlain(const std::string& log, bool utf8) {
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << "an escape sequence in the log";
    if (!utf8) {
      for (unsigned char c : log) {
        ASSERT_TRUE(c == '\n' || c == '\r' || (c >= 0x20 && c <= 0x7E))
            << "byte " << int(c) << " in the log";
      }
    }
  }
};

TEST_F(NightlyLogTest, ALogHoldsTheLastScreenAsPlainLines) {
  writeFile(dir / "cfg.txt", configText("files.lst", "Top downloads", "ansi.bbs", "plain.bbs"));
  bool first = true;
  for (const Locale& locale : locales()) {
    for (bool pipe : {false, true}) {
      SCOPED_TRACE(std::string(locale.what) + (pipe ? ", a pipe" : ", a file"));
      std::string log = runToLog(locale, pipe, 0);
      expectPlain(log, utf8Log(locale));
      // The first run makes the bulletins; each later one finds the same table.
      std::string did = first ? "\"ansi.bbs\" and \"plain.bbs\" replaced"
                              : "\"ansi.bbs\" and \"plain.bbs\" left as they were: the table "
                                "has not changed";
      first = false;
      EXPECT_EQ(log, outputLines(expectedLog("Top downloads", utf8Log(locale)) +
                                 "zelvorin: 3 files read from \"files.lst\"; " + did + "\n"));
    }
  }
}

TEST_F(NightlyLogTest, ItsLastLineSaysWhatTheRunDidWithTheBulletins) {
  writeFile(dir / "cfg.txt", configText("files.lst", "Top downloads", "ansi.bbs", "plain.bbs"));
  auto lastLine = [&] {
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    const std::string& out = result.standardOutput;
    return out.substr(out.rfind("zelvorin: "));
  };
  const std::string read = "zelvorin: 3 files read from \"files.lst\"; ";
  EXPECT_EQ(lastLine(), outputLines(read + "\"ansi.bbs\" and \"plain.bbs\" replaced\n"));
  EXPECT_EQ(lastLine(), outputLines(read + "\"ansi.bbs\" and \"plain.bbs\" left as they were: the "
                                           "table has not changed\n"));
  writeFile(dir / "ansi.bbs", "edited by hand\r\n");
  EXPECT_EQ(lastLine(),
            outputLines(read + "\"ansi.bbs\" replaced, \"plain.bbs\" left as it was\n"));
  // A bulletin that is no regular file is written directly.
  if (!hostIsWindows()) {
    writeFile(dir / "cfg.txt", configText("files.lst", "Top downloads", "ansi.bbs", "/dev/null"));
    EXPECT_EQ(lastLine(),
              outputLines(read + "\"ansi.bbs\" left as it was, \"/dev/null\" written\n"));
  }
}

TEST_F(NightlyLogTest, AFailureLeavesTheScreenInTheLogAndThenItsMessage) {
  writeFile(dir / "cfg.txt", configText("nothere.lst", "Top downloads", "ansi.bbs", "plain.bbs"));
  for (const Locale& locale : locales()) {
    for (bool pipe : {false, true}) {
      SCOPED_TRACE(std::string(locale.what) + (pipe ? ", a pipe" : ", a file"));
      std::string log = runToLog(locale, pipe, 1);
      expectPlain(log, utf8Log(locale));
      EXPECT_EQ(log,
                outputLines(kCredit +
                            "\n\nKilling old data files.....\n\nAnalyzing file listing.....\n") +
                    errorLine("zelvorin: cannot open listing \"nothere.lst\"" +
                              lookedFor(dir.path(), "nothere.lst") + ": " +
                              testing_support::reasonText(ENOENT)));
    }
  }
}

TEST_F(NightlyLogTest, ARunThatFailsBeforeItsTitleWritesOnlyItsMessage) {
  writeFile(dir / "cfg.txt", "files.lst\r\nTop downloads\r\n");
  for (const Locale& locale : locales()) {
    SCOPED_TRACE(locale.what);
    EXPECT_EQ(runToLog(locale, false, 1),
              errorLine("zelvorin: configuration file \"cfg.txt\" has fewer than four lines"));
  }
}

}  // namespace
