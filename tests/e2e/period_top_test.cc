// The top of a period, run as a sysop runs it every night: a board of two file areas through a
// scripted fortnight (counts rising, a count reset, a file renamed, one added, one deleted, a
// README.TXT in each area), the weekly and monthly tops worked out by hand, the all-time top kept
// as it was, and the state files that are no state file, refused with one line and nothing
// changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

const std::string kOldColour = "OLD COLOUR\r\n";
const std::string kOldPlain = "OLD PLAIN\r\n";

// A FILES.BBS of (name, count) entries, counted as [N].
std::string filesBbs(const std::vector<std::pair<std::string, int>>& files) {
  std::string text;
  for (const auto& [name, count] : files) {
    text += name + " [" + std::to_string(count) + "] a file\r\n";
  }
  return text;
}

// The board on the night of January `day`, 2027 (1 to 15): DOOM.ZIP gains 10 a day; GAMES'
// README.TXT is fetched once on the 9th; UTILS' README.TXT gains 2 a day; PKZIP.EXE stands at 200
// until the sysop resets it on the 7th, and gains 3 a day from there (3 on the 7th); KEEN.ZIP
// (30 on the 1st, 1 a day) is renamed KEEN4.ZIP on the 10th, where it counts 40 and gains 1 a
// day; DUKE3D.ZIP comes on the 5th with 2 and gains 4 a day; ARJ.EXE (20) is deleted on the
// 12th.
void writeBoard(const TempDir& dir, int day) {
  std::vector<std::pair<std::string, int>> games = {{"DOOM.ZIP", 100 + 10 * (day - 1)},
                                                    {"README.TXT", day >= 9 ? 6 : 5}};
  if (day < 10) {
    games.push_back({"KEEN.ZIP", 30 + (day - 1)});
  } else {
    games.push_back({"KEEN4.ZIP", 40 + (day - 10)});
  }
  if (day >= 5) games.push_back({"DUKE3D.ZIP", 2 + 4 * (day - 5)});
  std::vector<std::pair<std::string, int>> utils = {{"README.TXT", 50 + 2 * (day - 1)},
                                                    {"PKZIP.EXE", day < 7 ? 200 : 3 * (day - 6)}};
  if (day < 12) utils.push_back({"ARJ.EXE", 20});
  std::filesystem::create_directories(dir / "PB/GAMES");
  std::filesystem::create_directories(dir / "PB/UTILS");
  writeFile(dir / "PB/GAMES/FILES.BBS", filesBbs(games));
  writeFile(dir / "PB/UTILS/FILES.BBS", filesBbs(utils));
}

// The lines of `text`, sorted: the records of both areas, whatever order the areas are read in.
std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The records "file1.dat" holds for the (name, count) pairs, sorted.
std::vector<std::string> records(const std::vector<std::pair<std::string, int>>& files) {
  std::string text;
  for (const auto& [name, count] : files) {
    text += "\"" + name + "\"," + std::to_string(count) + "\r\n";
  }
  return sortedLines(text);
}

std::string nightOf(int day, const std::string& time = "03:30") {
  return std::string("2027-01-") + (day < 10 ? "0" : "") + std::to_string(day) + "T" + time;
}

struct Night {
  int day;
  std::string time;
  int status;
  std::string errors;                               // standard error, LF between lines
  std::vector<std::pair<std::string, int>> counts;  // "file1.dat"'s records; none: no bulletin
};

// Runs `nights` in turn in the folder `folder` below `dir` with `arguments`, the board as
// writeBoard has it each night, checking what each run says and ranks.
void runNights(const TempDir& dir, const std::string& folder,
               const std::vector<std::string>& arguments, const std::vector<Night>& nights) {
  std::filesystem::create_directories(dir / folder);
  writeFile(dir / (folder + "/cfg.txt"), configText("../PB", "Top", "top.ans", "top.asc"));
  writeFile(dir / (folder + "/top.ans"), kOldColour);
  writeFile(dir / (folder + "/top.asc"), kOldPlain);
  std::vector<std::string> line = {"--from", "files-bbs"};
  line.insert(line.end(), arguments.begin(), arguments.end());
  line.push_back("cfg.txt");
  for (const Night& night : nights) {
    SCOPED_TRACE(folder + ", January " + std::to_string(night.day));
    writeBoard(dir, night.day);
    ProgramResult result =
        runZelvorin(dir / folder, line, {{"ZELVORIN_TEST_NOW", nightOf(night.day, night.time)}});
    EXPECT_EQ(result.exitStatus, night.status);
    EXPECT_EQ(result.standardError, outputLines(night.errors));
    if (night.counts.empty()) {
      EXPECT_EQ(readFile(dir / (folder + "/top.asc")), kOldPlain);
      EXPECT_EQ(readFile(dir / (folder + "/top.ans")), kOldColour);
    } else {
      EXPECT_EQ(sortedLines(readFile(dir / (folder + "/file1.dat"))), records(night.counts));
    }
  }
}

std::string goesBack(int days, int period) {
  return "zelvorin: warning: the state file goes back " + std::to_string(days) +
         (days == 1 ? " day" : " days") + ", not " + std::to_string(period) + "; this top covers " +
         (days == 1 ? "that day" : "those " + std::to_string(days) + " days") + "\n";
}

TEST(PeriodTopTest, AFortnightOfNightlyRunsRanksTheWeeksAndTheMonthsDownloads) {
  TempDir dir;
  const std::string started =
      "zelvorin: started the state file \"TOPDL.STA\"; the top of the period begins with the "
      "next run\n";
  std::vector<Night> week = {
      {1, "03:30", 0, started, {}},
      {2,
       "03:30",
       0,
       goesBack(1, 7),
       {{"DOOM.ZIP", 10},
        {"README.TXT", 0},
        {"KEEN.ZIP", 1},
        {"README.TXT", 2},
        {"PKZIP.EXE", 0},
        {"ARJ.EXE", 0}}},
      {3,
       "03:30",
       0,
       goesBack(2, 7),
       {{"DOOM.ZIP", 20},
        {"README.TXT", 0},
        {"KEEN.ZIP", 2},
        {"README.TXT", 4},
        {"PKZIP.EXE", 0},
        {"ARJ.EXE", 0}}},
      {4,
       "03:30",
       0,
       goesBack(3, 7),
       {{"DOOM.ZIP", 30},
        {"README.TXT", 0},
        {"KEEN.ZIP", 3},
        {"README.TXT", 6},
        {"PKZIP.EXE", 0},
        {"ARJ.EXE", 0}}},
      // DUKE3D.ZIP was not on the board on the 1st: it gained its whole count.
      {5,
       "03:30",
       0,
       goesBack(4, 7),
       {{"DOOM.ZIP", 40},
        {"README.TXT", 0},
        {"KEEN.ZIP", 4},
        {"DUKE3D.ZIP", 2},
        {"README.TXT", 8},
        {"PKZIP.EXE", 0},
        {"ARJ.EXE", 0}}},
      {6,
       "03:30",
       0,
       goesBack(5, 7),
       {{"DOOM.ZIP", 50},
        {"README.TXT", 0},
        {"KEEN.ZIP", 5},
        {"DUKE3D.ZIP", 6},
        {"README.TXT", 10},
        {"PKZIP.EXE", 0},
        {"ARJ.EXE", 0}}},
      // PKZIP.EXE was reset: 3 is less than its 200 then, so it gained nothing ...
      {7,
       "03:30",
       0,
       goesBack(6, 7),
       {{"DOOM.ZIP", 60},
        {"README.TXT", 0},
        {"KEEN.ZIP", 6},
        {"DUKE3D.ZIP", 10},
        {"README.TXT", 12},
        {"PKZIP.EXE", 0},
        {"ARJ.EXE", 0}}},
      // ... and counts on from 3. The run of the 1st is a week old: no warning.
      {8,
       "03:30",
       0,
       "",
       {{"DOOM.ZIP", 70},
        {"README.TXT", 0},
        {"KEEN.ZIP", 7},
        {"DUKE3D.ZIP", 14},
        {"README.TXT", 14},
        {"PKZIP.EXE", 3},
        {"ARJ.EXE", 0}}},
      {9,
       "03:30",
       0,
       "",
       {{"DOOM.ZIP", 70},
        {"README.TXT", 1},
        {"KEEN.ZIP", 7},
        {"DUKE3D.ZIP", 18},
        {"README.TXT", 14},
        {"PKZIP.EXE", 6},
        {"ARJ.EXE", 0}}},
      // KEEN.ZIP renamed: a new file, which counts whole.
      {10,
       "03:30",
       0,
       "",
       {{"DOOM.ZIP", 70},
        {"README.TXT", 1},
        {"KEEN4.ZIP", 40},
        {"DUKE3D.ZIP", 22},
        {"README.TXT", 14},
        {"PKZIP.EXE", 9},
        {"ARJ.EXE", 0}}},
      {11,
       "03:30",
       0,
       "",
       {{"DOOM.ZIP", 70},
        {"README.TXT", 1},
        {"KEEN4.ZIP", 41},
        {"DUKE3D.ZIP", 26},
        {"README.TXT", 14},
        {"PKZIP.EXE", 12},
        {"ARJ.EXE", 0}}},
      // ARJ.EXE deleted: gone from the records. From the 5th on, DUKE3D.ZIP gains over its 2.
      {12,
       "03:30",
       0,
       "",
       {{"DOOM.ZIP", 70},
        {"README.TXT", 1},
        {"KEEN4.ZIP", 42},
        {"DUKE3D.ZIP", 28},
        {"README.TXT", 14},
        {"PKZIP.EXE", 15}}},
      // No run on the 13th and 14th. Weeks are counted in calendar days, so the run of the 8th at
      // 03:30 is a week before one of the 15th at 00:05.
      {15,
       "00:05",
       0,
       "",
       {{"DOOM.ZIP", 70},
        {"README.TXT", 1},
        {"KEEN4.ZIP", 45},
        {"DUKE3D.ZIP", 28},
        {"README.TXT", 14},
        {"PKZIP.EXE", 21}}},
  };
  runNights(dir, "week", {"--state", "TOPDL.STA", "--period", "week"}, week);

  // The month over fewer nights: each counts from the 1st, the oldest snapshot. This state never
  // saw PKZIP.EXE at 3: on the 8th it has fallen from 200 to 6, and counts on from 6.
  std::vector<Night> month = {
      {1, "03:30", 0, started, {}},
      {3,
       "03:30",
       0,
       goesBack(2, 30),
       {{"DOOM.ZIP", 20},
        {"README.TXT", 0},
        {"KEEN.ZIP", 2},
        {"README.TXT", 4},
        {"PKZIP.EXE", 0},
        {"ARJ.EXE", 0}}},
      {8,
       "03:30",
       0,
       goesBack(7, 30),
       {{"DOOM.ZIP", 70},
        {"README.TXT", 0},
        {"KEEN.ZIP", 7},
        {"DUKE3D.ZIP", 14},
        {"README.TXT", 14},
        {"PKZIP.EXE", 0},
        {"ARJ.EXE", 0}}},
      {15,
       "03:30",
       0,
       goesBack(14, 30),
       {{"DOOM.ZIP", 140},
        {"README.TXT", 1},
        {"KEEN4.ZIP", 45},
        {"DUKE3D.ZIP", 42},
        {"README.TXT", 28},
        {"PKZIP.EXE", 21}}},
  };
  runNights(dir, "month", {"--state=TOPDL.STA", "--period=month"}, month);

  // The weekly top of the 15th, as the bulletin places it: most downloads first.
  std::string plain = readFile(dir / "week/top.asc");
  std::size_t at = 0;
  for (const char* name : {"DOOM.ZIP", "KEEN4.ZIP", "DUKE3D.ZIP", "PKZIP.EXE", "README.TXT"}) {
    std::size_t found = plain.find(name, at);
    EXPECT_NE(found, std::string::npos) << name;
    at = found;
  }
}

TEST(PeriodTopTest, AStateWithoutAPeriodRanksAllTimeCountsAsARunWithoutIt) {
  TempDir dir;
  std::vector<std::pair<std::string, int>> allTime;
  for (int day : {1, 2, 12}) {
    SCOPED_TRACE(day);
    writeBoard(dir, day);
    std::filesystem::create_directories(dir / "plain");
    std::filesystem::create_directories(dir / "kept");
    writeFile(dir / "plain/cfg.txt", configText("../PB", "Top", "top.ans", "top.asc"));
    writeFile(dir / "kept/cfg.txt", configText("../PB", "Top", "top.ans", "top.asc"));
    std::map<std::string, std::string> now = {{"ZELVORIN_TEST_NOW", nightOf(day)}};
    ProgramResult without = runZelvorin(dir / "plain", {"--from", "files-bbs", "cfg.txt"}, now);
    ProgramResult with =
        runZelvorin(dir / "kept", {"--from", "files-bbs", "--state", "TOPDL.STA", "cfg.txt"}, now);
    ASSERT_EQ(without.exitStatus, 0) << without.standardError;
    ASSERT_EQ(with.exitStatus, 0) << with.standardError;
    EXPECT_EQ(with.standardError, "");
    EXPECT_EQ(with.standardOutput, without.standardOutput);
    for (const char* name : {"top.ans", "top.asc", "file1.dat", "file4.dat", "zelvorin.dat"}) {
      EXPECT_EQ(readFile(dir / ("kept/" + std::string(name))),
                readFile(dir / ("plain/" + std::string(name))))
          << name;
    }
  }
  // The state was kept all along, so a switch to a period has its week at once.
  writeBoard(dir, 13);
  ProgramResult result = runZelvorin(
      dir / "kept", {"--from", "files-bbs", "--state", "TOPDL.STA", "--period", "week", "cfg.txt"},
      {{"ZELVORIN_TEST_NOW", nightOf(13)}});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  // The baseline is the 2nd, the last snapshot a week or more before the 13th; PKZIP.EXE fell
  // from 200 to 18 by the 12th, and counts on from 18.
  EXPECT_EQ(sortedLines(readFile(dir / "kept/file1.dat")), records({{"DOOM.ZIP", 110},
                                                                    {"README.TXT", 1},
                                                                    {"KEEN4.ZIP", 43},
                                                                    {"DUKE3D.ZIP", 34},
                                                                    {"README.TXT", 22},
                                                                    {"PKZIP.EXE", 3}}));
}

TEST(PeriodTopTest, FilesLeftOutAreStillKnownToTheState) {
  TempDir dir;
  writeFile(dir / "cfg.txt", configText("PB", "Top", "top.ans", "top.asc"));
  auto run = [&](int day, const std::vector<std::string>& more) {
    writeBoard(dir, day);
    std::vector<std::string> arguments = {"--from", "files-bbs", "--state", "TOPDL.STA"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back("cfg.txt");
    ProgramResult result =
        runZelvorin(dir.path(), arguments, {{"ZELVORIN_TEST_NOW", nightOf(day)}});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  };
  run(1, {});
  run(2, {"--exclude-area", "UTILS", "--exclude", "readme.*"});
  EXPECT_EQ(sortedLines(readFile(dir / "file1.dat")),
            records({{"DOOM.ZIP", 110}, {"KEEN.ZIP", 31}}));
  // The baseline is the 2nd, when UTILS and both README.TXT were left out of the top but not
  // taken for gone: they gain over their counts of the 2nd, not their whole counts.
  run(9, {"--period", "week"});
  EXPECT_EQ(sortedLines(readFile(dir / "file1.dat")), records({{"DOOM.ZIP", 70},
                                                               {"README.TXT", 1},
                                                               {"KEEN.ZIP", 7},
                                                               {"DUKE3D.ZIP", 18},
                                                               {"README.TXT", 14},
                                                               {"PKZIP.EXE", 0},
                                                               {"ARJ.EXE", 0}}));
}

TEST(PeriodTopTest, AStateFileThatIsNoneEndsTheRunBeforeTheScreenWithNothingChanged) {
  const std::string usage = "usage: zelvorin [OPTION]... CONFIG-FILE";
  const std::string good =
      "zelvorin state 1\nlongest-period 7\nsnapshot 2027-01-07 03:30\n\"ROCKET.ZIP\" 30\n"
      "\"GAME.ARJ\" 5\nsnapshot 2027-01-08 03:30\n\"ROCKET.ZIP\" 33\nend\n";
  struct Case {
    const char* what;
    std::string state;  // the state file's bytes; empty: none
    std::vector<std::string> arguments;
    std::string errors;  // standard error, LF between lines
  } cases[] = {
      {"not a state file",
       "PK\x03\x04\nrest\n",
       {"--state", "TOPDL.STA", "--period", "week"},
       "zelvorin: \"TOPDL.STA\" is not a state file: line 1 is \"PK\\x03\\x04\", not "
       "\"zelvorin state 1\"\n"},
      {"a later version",
       "zelvorin state 2\nlongest-period 7\nend\n",
       {"--state", "TOPDL.STA"},
       "zelvorin: the state file \"TOPDL.STA\" is of version 2; this program reads version 1\n"},
      {"cut short",
       good.substr(0, good.find("end\n")),
       {"--state", "TOPDL.STA", "--period", "week"},
       "zelvorin: the state file \"TOPDL.STA\" ends at line 7 without its \"end\" line (was it "
       "cut short?)\n"},
      {"a count edited into nonsense",
       "zelvorin state 1\nlongest-period 7\nsnapshot 2027-01-07 03:30\n\"ROCKET.ZIP\" -3\nend\n",
       {"--state", "TOPDL.STA", "--period", "week"},
       "zelvorin: line 4 of the state file \"TOPDL.STA\": the count \"-3\" is not a whole number "
       "of 0 or more\n"},
      {"snapshots out of order",
       "zelvorin state 1\nlongest-period 7\nsnapshot 2027-01-07 03:30\n\"ROCKET.ZIP\" 30\n"
       "snapshot 2027-01-06 03:30\nend\n",
       {"--state", "TOPDL.STA", "--period", "week"},
       "zelvorin: line 5 of the state file \"TOPDL.STA\": the snapshot of 2027-01-06 03:30 is "
       "dated before the one of 2027-01-07 03:30 on line 3\n"},
      {"a snapshot after the run's time (the clock set back)",
       good,
       {"--state", "TOPDL.STA", "--period", "week"},
       "zelvorin: the state file \"TOPDL.STA\" holds a snapshot of 2027-01-08 03:30, after this "
       "run's time\n"},
      {"a period without a state",
       "",
       {"--period", "week"},
       "zelvorin: the option \"--period\" needs --state FILE, where the runs keep the counts that "
       "the period's downloads are counted from\n" +
           usage + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}, {"GAME.ARJ", "5"}}));
    writeFile(dir / "cfg.txt", configText("files.lst", "Top", "top.ans", "top.asc"));
    writeFile(dir / "top.ans", kOldColour);
    writeFile(dir / "top.asc", kOldPlain);
    if (!c.state.empty()) writeFile(dir / "TOPDL.STA", c.state);
    auto before = directoryContents(dir.path());
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("cfg.txt");
    ProgramResult result =
        runZelvorin(dir.path(), arguments, {{"ZELVORIN_TEST_NOW", "2027-01-08T03:29"}});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");  // no screen, not even the title
    EXPECT_EQ(result.standardError, outputLines(c.errors));
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

TEST(PeriodTopTest, AStateFileThatIsNoFileIsRefused) {
  TempDir dir;
  writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}}));
  writeFile(dir / "cfg.txt", configText("files.lst", "Top", "top.ans", "top.asc"));
  std::filesystem::create_directory(dir / "TOPDL.STA");
  auto before = directoryContents(dir.path());
  ProgramResult result = runZelvorin(dir.path(), {"--state", "TOPDL.STA", "cfg.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: the state file \"TOPDL.STA\" is not a regular file; it is "
                      "written only as a file, replaced together with the bulletins"));
  EXPECT_EQ(directoryContents(dir.path()), before);
}

}  // namespace
