// Today's boards' examples run as their make demo-... targets run them, in a fresh folder: the
// Synchronet file list and the ProBoard folder of areas; the SAUCE record; and what the options
// refuse, before the screen is cleared, with everything left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"
#include "system/date/local_date.h"

namespace {

using namespace testing_support;

// Splits at CR LF only; a lone LF stays inside its line. A CR LF at the very end adds no empty
// line, but text after the last one counts as a line: "a\r\nb" gives two lines, "a\r\n" one, and
// empty input none.
std::vector<std::string> crlfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The table cell of a place as the bulletins write it: the name in 18 columns, the count in 5.
std::string cell(const std::string& name, const std::string& count) {
  // The name may have at most 18 bytes and the count 5, or the subtraction wraps round and the
  // string constructor throws. "PKZ204G.EXE" with "505" gets 7 blanks after the name and 2 after
  // the count, 23 bytes in all. Long names must be passed already shortened.
  return name + std::string(18 - name.size(), ' ') + count + std::string(5 - count.size(), ' ');
}

// The records of "file1.dat" in the working folder `folder`.
int records(const std::string& folder) {
  std::string bytes = readFile(folder + "/file1.dat");
  // Each record ends with a line feed, so counting those counts the records.
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// A copy of examples/NAME in a fresh folder, with the working folder out/ made.
std::string copyExample(const TempDir& dir, const std::string& name) {
  std::string example = dir / name;
  // The test works on a copy, so the program's output never lands in the source tree.
  std::filesystem::copy(std::string(ZELVORIN_SOURCE_DIR) + "/examples/" + name, example,
                        std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(example + "/out");  // left by make demo-...
  std::filesystem::create_directory(example + "/out");
  return example;
}

TEST(BoardExamplesTest, TheSynchronetListGivesItsTop30) {
  TempDir dir;
  std::string example = copyExample(dir, "synchronet");
  // The program runs inside out/, so the configuration is reached through "..", and the bulletins
  // and file1.dat are written to out/.
  ProgramResult result =
      runZelvorin(example + "/out", {"--from", "synchronet", "--marks", "more", "../topdl.cfg"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  std::vector<std::string> plain = crlfLines(readFile(example + "/out/topdl.asc"));
  std::vector<std::string> colour = crlfLines(readFile(example + "/out/topdl.ans"));
  // --marks more: no "@MOREON@" line; Synchronet pauses at "@MORE@".
  ASSERT_EQ(plain.size(), 18u);
  // The default marks give 19 plain and 20 colour lines; without "@MOREON@" each has one fewer.
  ASSERT_EQ(colour.size(), 19u);
  EXPECT_EQ(plain[0].find("Top 30 downloads on The Dusty Modem BBS (Synchronet)"), 8u);
  EXPECT_EQ(plain[16], "@MORE@");
  EXPECT_TRUE(colour.back().ends_with("@MORE@"));
  // Places 1, 2 and 6 of the list's 32 downloaded files; the long names shortened to their first
  // 8 bytes, "~" and their last 8; the directories' files read in the list's order; CP437 names
  // as they are.
  EXPECT_NE(plain[4].find(cell("PKZ204G.EXE", "505")), std::string::npos) << plain[4];
  // Without the "@MOREON@" line place 1 stands in plain[4], so place k of the first table column
  // is in plain[k + 3]: place 2 here, and place 6 in plain[9].
  EXPECT_NE(plain[5].find(cell("DOOM19S.ZIP", "412")), std::string::npos) << plain[5];
  EXPECT_NE(plain[9].find(cell("Commande~cons.zip", "298")), std::string::npos) << plain[9];
  std::string all = readFile(example + "/out/topdl.asc");
  EXPECT_NE(all.find(cell("T\x82TRIS.ZIP", "139")), std::string::npos);
  // The literal is split because the B after "\x94" is a hex digit and would become part of the
  // escape.
  EXPECT_NE(all.find(cell("M\x94"
                          "BIUS.ZIP",
                          "109")),
            std::string::npos);
  EXPECT_NE(all.find(cell("Star-Con~ters.zip", "84")), std::string::npos);
  EXPECT_EQ(all.find("CIVNET"), std::string::npos);  // never downloaded
  EXPECT_EQ(records(example + "/out"), 36);          // every file of the list, never downloaded too

  // One directory left out by its code.
  ProgramResult games = runZelvorin(
      example + "/out", {"--from", "synchronet", "--exclude-area", "*_GAMES", "../topdl.cfg"});
  ASSERT_EQ(games.exitStatus, 0) << games.standardError;
  // The second run uses the same folder and writes its files anew, so the game that was second
  // before must be gone from the bulletin, and file1.dat shrinks from 36 records to 16.
  EXPECT_EQ(readFile(example + "/out/topdl.asc").find("DOOM19S.ZIP"), std::string::npos);
  EXPECT_EQ(records(example + "/out"), 16);
}

TEST(BoardExamplesTest, TheSynchronetListComesThroughAPipe) {
  TempDir dir;
  // "KYBD:" in place of a listing name makes the program read the list from its standard input.
  writeFile(dir / "cfg.txt", configText("KYBD:", "Heading", "ansi.bbs", "plain.bbs"));
  ProgramOptions options;
  options.directory = dir.path();
  options.arguments = {"--from", "synchronet", "cfg.txt"};
  options.inputPipe = true;
  RunningProgram program(zelvorinBinary(), options);
  program.writeInput(
      readFile(std::string(ZELVORIN_SOURCE_DIR) + "/examples/synchronet/filelist.json"));
  // The input is closed before the wait: a program that reads to the end of its input would
  // otherwise go on waiting, and the test with it.
  program.closeInput();
  ProgramResult result = program.wait();
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  // The same first place and the same 36 records as when the list is read from its file.
  EXPECT_NE(readFile(dir / "plain.bbs").find(cell("PKZ204G.EXE", "505")), std::string::npos);
  EXPECT_EQ(records(dir.path()), 36);
}

TEST(BoardExamplesTest, TheProBoardAreasGiveTheirTop30WithoutTheBoardsOwnLists) {
  TempDir dir;
  std::string example = copyExample(dir, "proboard");
  // NOTOPS.CTL lies beside the configuration, so its path too is given from out/.
  ProgramResult result =
      runZelvorin(example + "/out", {"--from", "files-bbs", "--exclude-from", "../NOTOPS.CTL",
                                     "--marks", "none", "../topdl.cfg"});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  std::string bytes = readFile(example + "/out/TOPFILES.ASC");
  std::vector<std::string> plain = crlfLines(bytes);
  std::vector<std::string> colour = crlfLines(readFile(example + "/out/TOPFILES.ANS"));
  // --marks none: neither mark; the colour bulletin's last line keeps its cursor and reset.
  ASSERT_EQ(plain.size(), 17u);
  // The plain bulletin loses both mark lines, 19 less 2. The colour bulletin loses only its first
  // line, because its last one also moves the cursor and resets the colours.
  ASSERT_EQ(colour.size(), 19u);
  // With the marks gone, no other text of this bulletin has an "@", so one search covers both
  // marks.
  EXPECT_EQ(bytes.find('@'), std::string::npos);
  EXPECT_EQ(colour.back(), "\x1b[20H\x1b[0m");
  // Each area's counter style: ProBoard's [412], Maximus's (505) and /b ( 201), MPF's [147].
  EXPECT_NE(plain[4].find(cell("PKZ204G.EXE", "505")), std::string::npos) << plain[4];
  EXPECT_NE(plain[5].find(cell("DOOM19S.ZIP", "412")), std::string::npos) << plain[5];
  EXPECT_NE(bytes.find(cell("LHA213.EXE", "201")), std::string::npos);
  EXPECT_NE(bytes.find(cell("TELIX351.ZIP", "147")), std::string::npos);
  EXPECT_NE(bytes.find(cell("SKIFREE.ZIP", "4")), std::string::npos);
  EXPECT_NE(bytes.find(cell("T\x82TRIS.ZIP", "139")), std::string::npos);
  // NOTOPS.CTL leaves out the board's own lists and ads, which would top the list.
  for (const char* name : {"ALLFILES", "NEWFILES", "BBSLIST", "BBSAD"}) {
    EXPECT_EQ(bytes.find(name), std::string::npos) << name;
  }
  // Files left out by a pattern are missing from the records too, not just from the bulletin.
  EXPECT_EQ(records(example + "/out"), 16);
}

TEST(BoardExamplesTest, WithSauceBothBulletinsEndWithTheirRecord) {
  TempDir dir;
  std::string example = copyExample(dir, "proboard");
  // The date is taken before and after the run, since midnight may fall between the two; the
  // record may carry either one.
  sys::LocalDate before = sys::localDate();
  ProgramResult result =
      runZelvorin(example + "/out", {"--from=files-bbs", "--sauce", "../topdl.cfg"});
  sys::LocalDate after = sys::localDate();
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  auto dateOf = [](const sys::LocalDate& d) {
    char text[16];
    // Year, month and day in eight digits, the form of a SAUCE date: 3 January 2027 is "20270103".
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return std::string(text);
  };
  for (const char* name : {"TOPFILES.ASC", "TOPFILES.ANS"}) {
    SCOPED_TRACE(name);
    std::string bytes = readFile(example + "/out/" + name);
    // The record takes 128 bytes and the Ctrl-Z before it one more. A shorter file must stop the
    // test here, as the subtractions below would wrap round.
    ASSERT_GT(bytes.size(), 129u);
    std::string record = bytes.substr(bytes.size() - 128);
    EXPECT_EQ(bytes[bytes.size() - 129], '\x1A');
    EXPECT_EQ(record.substr(0, 7), "SAUCE00");
    // The title field has 35 bytes starting at byte 7, and this text fills it exactly.
    EXPECT_EQ(record.substr(7, 35), "Top 30 downloads on The Dusty Modem");
    // The date follows the title, author and group fields: 7 + 35 + 20 + 20 = 82.
    std::string date = record.substr(82, 8);
    EXPECT_TRUE(date == dateOf(before) || date == dateOf(after)) << date;
    // The lines, with the default marks, before the Ctrl-Z.
    EXPECT_EQ(crlfLines(bytes.substr(0, bytes.size() - 129)).size(),
              std::string(name).ends_with("ASC") ? 19u : 20u);
  }
  // The preview copy is there to be shown on the screen, and it gets no record even with --sauce.
  EXPECT_EQ(readFile(example + "/out/zelvorin.dat").find("SAUCE"), std::string::npos);
}

TEST(BoardExamplesTest, WhatTheOptionsRefuseEndsTheRunBeforeTheScreenIsCleared) {
  const std::string usage = "usage: zelvorin [OPTION]... CONFIG-FILE";
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
    // True for faults in the options themselves, which are followed by the usage line; a file or
    // folder that cannot be used gets its message alone.
    bool usageLine;
  } cases[] = {
      {{"--from", "wildcat"},
       "the option \"--from\" takes listing, files-bbs, synchronet, enigma, mystic, wwiv, "
       "talisman or ra2, not \"wildcat\"",
       true},
      {{"--marks", "pause"},
       "the option \"--marks\" takes moreon, more or none, not \"pause\"",
       true},
      {{"--exclude-area", "games"},
       "the option \"--exclude-area\" needs --from files-bbs, synchronet, enigma, mystic, wwiv, "
       "talisman or ra2: the listing has no file areas",
       true},
      {{"--exclude-from", "NOTOPS.CTL"},
       "cannot open pattern file \"NOTOPS.CTL\"" + lookedFor("DIR", "NOTOPS.CTL") + ": " +
           testing_support::reasonText(ENOENT),
       false},
      {{"--from", "files-bbs"}, "no FILES.BBS in folder \"board\"", false},
      {{"--from", "synchronet"},
       "cannot open the file list \"board\": " + testing_support::reasonText(EISDIR),
       false},
  };
  // Each case is copied because its message may be changed: "DIR" stands for the temporary folder,
  // whose name is known only once the folder is made.
  for (Case c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    if (std::size_t at = c.message.find("DIR"); at != std::string::npos) {
      c.message.replace(at, 3, shownHost(dir.path()));
    }
    // The empty folder serves two cases: with files-bbs it has no FILES.BBS, and with synchronet
    // it is a folder where a file is expected, hence EISDIR.
    std::filesystem::create_directory(dir / "board");
    writeFile(dir / "cfg.txt", configText("board", "Heading", "ansi.bbs", "plain.bbs"));
    // Taken after the setup and before the run, so that whatever the program creates, changes or
    // removes shows as a difference.
    auto before = directoryContents(dir.path());
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("cfg.txt");
    ProgramResult result = runZelvorin(dir.path(), arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");  // no screen, not even the title
    EXPECT_EQ(result.standardError,
              errorLine("zelvorin: " + c.message) + (c.usageLine ? errorLine(usage) : ""));
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

TEST(BoardExamplesTest, WithoutAFileToRankTheOldBulletinsStay) {
  TempDir dir;
  std::filesystem::create_directories(dir / "board/games");
  // The one line is a remark and not a file entry, so the area is read but there is nothing to
  // rank.
  writeFile(dir / "board/games/FILES.BBS", "- No files yet\r\n");
  writeFile(dir / "cfg.txt", configText("board", "Heading", "ansi.bbs", "plain.bbs"));
  writeFile(dir / "plain.bbs", "old");
  ProgramResult result = runZelvorin(dir.path(), {"--from", "files-bbs", "cfg.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, errorLine("zelvorin: no files in FILES.BBS \"board\""));
  // The run fails before it replaces a bulletin, so callers keep seeing the last good one.
  EXPECT_EQ(readFile(dir / "plain.bbs"), "old");
}

TEST(BoardExamplesTest, TheWindowsProgramSaysItCannotReadTalismansFileAreas) {
  if (!hostIsWindows()) GTEST_SKIP() << "the POSIX program reads them (package_examples_test.cc)";
  TempDir dir;
  std::filesystem::create_directory(dir / "data");
  // An empty file is enough, as the expected message is about the build and not about what the
  // file holds.
  writeFile(dir / "data/fileconfs.toml", "");
  writeFile(dir / "cfg.txt", configText("data", "Heading", "ansi.bbs", "plain.bbs"));
  ProgramResult result = runZelvorin(dir.path(), {"--from", "talisman", "cfg.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  // The refusal must come before the screen is cleared, like those of the options above.
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: this build of zelvorin cannot read Talisman's file areas "
                      "(--from talisman): it was made without SQLite; run the Linux program on "
                      "the board's data folder"));
}

TEST(BoardExamplesTest, TheWindowsProgramSaysItCannotReadEnigmasDatabase) {
  if (!hostIsWindows()) GTEST_SKIP() << "the POSIX program reads it (enigma_example_test.cc)";
  TempDir dir;
  writeFile(dir / "file.sqlite3", "");
  // For enigma the configuration names the database file itself, where talisman takes the data
  // folder.
  writeFile(dir / "cfg.txt", configText("file.sqlite3", "Heading", "ansi.bbs", "plain.bbs"));
  ProgramResult result = runZelvorin(dir.path(), {"--from", "enigma", "cfg.txt"});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: this build of zelvorin cannot read ENiGMA's file database "
                      "(--from enigma): it was made without SQLite; run the Linux program on the "
                      "board's database"));
}

}  // namespace
