// The Windows program end to end on what only Windows has: reserved device names, the read-only
// attribute, bulletins held open by another process, COMSPEC (cmd.exe's COPY and TYPE done
// within, any other interpreter run through pipes, a batch file through the system's cmd.exe),
// drive letters kept, names made UTF-16, one run per folder, and CR LF at the end of each line on
// standard output and standard error. Standard output is a pipe, so the last screen comes as
// plain text.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/windows_run.h"
#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// ---- Names ----

TEST_F(WindowsRunTest, ReservedDeviceNamesAreDevicesNotAvailable) {
  struct Case {
    std::string listing, plain;
    std::string message;
  } cases[] = {
      {"files.lst", "NUL", "cannot create plain bulletin \"NUL\": device not available"},
      {"files.lst", "con.bbs", "cannot create plain bulletin \"con.bbs\": device not available"},
      {"files.lst", "COM1", "cannot create plain bulletin \"COM1\": device not available"},
      {"files.lst", "sub\\Lpt9.txt",
       "cannot create plain bulletin \"sub\\Lpt9.txt\": device not available"},
      {"NUL", "plain.bbs", "cannot open listing \"NUL\": device not available"},
      {"aux.lst", "plain.bbs", "cannot open listing \"aux.lst\": device not available"},
      {"C:\\PRN", "plain.bbs", "cannot open listing \"C:\\PRN\": device not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing + " " + c.plain);
    writeOldOutput();
    writeConfig(c.listing, "ansi.bbs", c.plain);
    ProgramResult result = run();
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, errorLine("zelvorin: " + c.message));
    expectOldOutput();
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
  }
}

TEST_F(WindowsRunTest, APathWithADriveLetterIsKeptAndAMappedDriveGoesFirst) {
  // The working folder's own path, C:\...\, written out in full.
  std::filesystem::create_directories(dir / "c/BBS");
  writeFile(dir / "c/BBS/files.lst", listingOf({{"MAPPED.ZIP", "5"}}));
  std::filesystem::create_directory(dir / "work");
  std::string full = backslashed(dir.path());
  ASSERT_EQ(full[1], ':');
  writeFile(dir / "cfg.txt",
            configText(full + "\\FILES.LST", "Heading", full + "\\TOP.ANS", full + "\\Top.Asc"));
  ProgramResult result = runZelvorin(dir / "work", {full + "\\cfg.txt"});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(lines(readFile(dir / "Top.Asc")), 19);
  EXPECT_NE(readFile(dir / "Top.Asc").find("ROCKET.ZIP"), std::string::npos);
  EXPECT_EQ(lines(readFile(dir / "work/zelvorin.dat")), 19);

  // The same drive mapped to a folder: its names are found there.
  writeFile(dir / "c/BBS/cfg.txt",
            configText("C:\\BBS\\FILES.LST", "Heading", "C:\\BBS\\TOP.ANS", "c:bbs\\top.asc"));
  result = runZelvorin(dir / "work", {"C:\\BBS\\CFG.TXT"}, {{"ZELVORIN_DRIVE_C", dir / "c"}});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_NE(readFile(dir / "c/BBS/top.asc").find("MAPPED.ZIP"), std::string::npos);
  // A file missing there is named with the folder it was looked for in.
  result = runZelvorin(dir / "work", {"C:\\BBS\\NOTHERE.CFG"}, {{"ZELVORIN_DRIVE_C", dir / "c"}});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: cannot open configuration file \"C:\\BBS\\NOTHERE.CFG\" (" +
                      shownHost(dir / "c") +
                      "\\BBS\\NOTHERE.CFG): " + testing_support::reasonText(ENOENT)) +
                errorLine("usage: zelvorin [OPTION]... CONFIG-FILE"));
}

TEST_F(WindowsRunTest, Cp437NamesBecomeTheSystemsUtf16Names) {
  // "\x8E" is A with diaeresis, "\x82" e with acute, "\x81" u with diaeresis in code page 437.
  std::filesystem::path folder = std::filesystem::path(dir.path());
  {
    std::ofstream out(folder / u"L\u00C4ST.LST", std::ios::binary);
    out << smallListing();
  }
  writeConfig("l\x8Est.lst", "ansi.bbs", "pl\x82\x81.bbs");
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / u"pl\u00E9\u00FC.bbs"));
}

TEST_F(WindowsRunTest, TheEnvironmentsFoldersAreCp437AsWell) {
  // A drive mapped to a folder, and an interpreter in a folder, named with e acute ("\x82").
  std::filesystem::path folder = std::filesystem::path(dir.path());
  std::filesystem::create_directories(folder / u"dr\u00E9/BBS");
  std::filesystem::copy_file(folder / "files.lst", folder / u"dr\u00E9/BBS/FILES.LST");
  std::filesystem::create_directory(folder / u"caf\u00E9");
  std::filesystem::copy_file(std::filesystem::path(kTestComspec), folder / u"caf\u00E9/hook.exe");
  writeFile(dir / "files.lst", typicalListing());  // thinned: the copy is a command
  writeConfig("C:\\BBS\\FILES.LST", "ansi.bbs", "plain.bbs");
  ProgramResult result = run({{"ZELVORIN_DRIVE_C", dir / "dr\x82"}});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_NE(readFile(dir / "plain.bbs").find("TILES.ARC"), std::string::npos);
  writeConfig("files.lst", "ansi.bbs", "plain.bbs");
  result = run({{"COMSPEC", dir / "caf\x82/hook.exe"}, {"TEST_COMSPEC_LOG", dir / "hook.log"}});
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_TRUE(readFile(dir / "hook.log").ends_with(" /C \"type zelvorin.dat\"\r\n"));
}

TEST_F(WindowsRunTest, NamesThatDifferOnlyInCaseAreOneFile) {
  writeConfig("files.lst", "top.bbs", "TOP.BBS");  // neither there yet
  auto before = directoryContents(dir.path());
  ProgramResult result = run();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: the plain bulletin \"TOP.BBS\" is the same file as the colour "
                      "bulletin \"top.bbs\""));
  EXPECT_EQ(directoryContents(dir.path()), before);
}

// ---- Files that cannot be written or replaced ----

TEST_F(WindowsRunTest, AReadOnlyFileIsNeitherWrittenNorReplaced) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"file1.dat", "zelvorin: cannot create \"file1.dat\": the file is read-only"},
      {"plain.bbs", "zelvorin: cannot create plain bulletin \"plain.bbs\": the file is read-only"},
      {"ansi.bbs", "zelvorin: cannot create colour bulletin \"ansi.bbs\": the file is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir other;
    writeFile(other / "files.lst", smallListing());
    writeFile(other / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    writeFile(other / "ansi.bbs", kOldAnsi);
    writeFile(other / "plain.bbs", kOldPlain);
    writeFile(other / c.file, "READ ONLY\r\n");
    ASSERT_TRUE(SetFileAttributesA((other / c.file).c_str(), FILE_ATTRIBUTE_READONLY));
    ProgramResult result = runZelvorin(other.path(), {"cfg.txt"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError, errorLine(c.message));
    EXPECT_EQ(readFile(other / c.file), "READ ONLY\r\n");
    EXPECT_TRUE(readOnly(other / c.file));
    EXPECT_EQ(readFile(other / "plain.bbs"),
              c.file == std::string("plain.bbs") ? "READ ONLY\r\n" : kOldPlain);
    EXPECT_EQ(readFile(other / "ansi.bbs"),
              c.file == std::string("ansi.bbs") ? "READ ONLY\r\n" : kOldAnsi);
  }
}

TEST_F(WindowsRunTest, ABulletinHeldOpenPastTheRetryTimeEndsTheRunAndLosesNothing) {
  // The colour bulletin is put in place after the plain one, which goes back to its old bytes.
  writeOldOutput();
  NodeHolding node(dir / "ansi.bbs");
  ASSERT_TRUE(node.holds());
  auto start = Clock::now();
  ProgramResult result = run();
  double seconds = secondsSince(start);
  node.release();
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError, errorLine("zelvorin: cannot write colour bulletin \"ansi.bbs\": "
                                            "the file is in use by another process"));
  EXPECT_GE(seconds, 10.0);
  expectOldOutput();
  EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
}

TEST_F(WindowsRunTest, ABulletinReleasedWithinTheRetryTimeIsReplaced) {
  writeOldOutput();
  NodeHolding node(dir / "plain.bbs");
  ASSERT_TRUE(node.holds());
  double seconds = 0;
  ProgramResult result = runReleasingAfterTwoSeconds(node, seconds);
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_GE(seconds, 2.0);
  EXPECT_LT(seconds, 10.0);
  expectNewOutput();
  EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
}

// ---- COMSPEC ----

// The progress rows of a run in `folder` that thinned its records once and ended for want of the
// plain bulletin's folder, as the last screen shows them.
void expectThinnedAndStopped(const ProgramResult& result, const std::string& folder) {
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(
      result.standardError,
      errorLine("zelvorin: cannot create plain bulletin \"nodir/plain.bbs\"" +
                lookedFor(folder, "nodir/plain.bbs") + ": the folder \"nodir\" does not exist"));
  std::vector<std::string> rows = screenRows(result.standardOutput);
  EXPECT_EQ(rows[0], "Zelvorin (V 1.2) By the Zelvorin developers");
  EXPECT_EQ(rows[2], "Killing old data files.....");
  EXPECT_EQ(rows[4], "Analyzing file listing.....");
  EXPECT_EQ(rows[6], "Downloaded files found =  350");
  EXPECT_EQ(rows[8], "Working .....");
  EXPECT_EQ(rows[9], "Percent Complete .....  100");
  EXPECT_EQ(rows[14], "Thinning files.....");
  EXPECT_EQ(rows[19], "        1 file(s) copied");
  EXPECT_EQ(rows[20], "");
}

TEST_F(WindowsRunTest, ComspecEndingInCmdExeRunsTheBuiltInCopyAndType) {
  writeFile(dir / "files.lst", typicalListing());
  // The last part is what counts: such an interpreter is never started, so it need not exist.
  for (std::string comspec :
       {std::string("C:\\windows\\system32\\cmd.exe"), dir / "nowhere/CMD.EXE"}) {
    SCOPED_TRACE(comspec);
    writeConfig("files.lst", "ansi.bbs", "nodir/plain.bbs");
    expectThinnedAndStopped(run({{"COMSPEC", comspec}}), dir.path());
    EXPECT_EQ(lines(readFile(dir / "file1.dat")), 180);
    writeConfig("files.lst", "ansi.bbs", "plain.bbs");
    ProgramResult result = run({{"COMSPEC", comspec}});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    expectNewOutput();
    // The preview, typed: its table from row 2 on, the credit on row 18.
    std::vector<std::string> rows = screenRows(result.standardOutput);
    EXPECT_EQ(rows[1], "  Top downloads");
    EXPECT_EQ(rows[17], "  Zelvorin (V 1.2) By the Zelvorin developers");
  }
}

TEST_F(WindowsRunTest, AnyOtherComspecRunsThroughPipesAsComspecSlashCLine) {
  writeFile(dir / "files.lst", typicalListing());
  std::string log = dir / "comspec.log";
  const std::string quotedComspec = "\"" + backslashed(kTestComspec) + "\"";
  // Its report reaches the screen from standard output and from standard error alike; its exit
  // status is not looked at.
  for (const char* report : {"stdout", "stderr"}) {
    SCOPED_TRACE(report);
    std::remove(log.c_str());
    writeConfig("files.lst", "ansi.bbs", "nodir/plain.bbs");
    expectThinnedAndStopped(run({{"COMSPEC", backslashed(kTestComspec)},
                                 {"TEST_COMSPEC_LOG", log},
                                 {"TEST_COMSPEC_REPORT", report}}),
                            dir.path());
    EXPECT_EQ(readFile(log), quotedComspec + " /C \"copy file2.dat file1.dat\"\r\n");
    EXPECT_EQ(lines(readFile(dir / "file1.dat")), 180);
  }
  // A whole run: the copy and the preview's type, whose bytes show the table.
  std::remove(log.c_str());
  writeConfig("files.lst", "ansi.bbs", "plain.bbs");
  ProgramResult builtIn = run();
  ProgramResult external = run({{"COMSPEC", backslashed(kTestComspec)}, {"TEST_COMSPEC_LOG", log}});
  EXPECT_EQ(external.exitStatus, 0) << external.standardError;
  EXPECT_EQ(readFile(log), quotedComspec + " /C \"copy file2.dat file1.dat\"\r\n" + quotedComspec +
                               " /C \"type zelvorin.dat\"\r\n");
  // The same screen; the second run's last line says that it found the same table.
  const std::string same =
      "\"ansi.bbs\" and \"plain.bbs\" left as they were: the table has not "
      "changed\r\n";
  std::string builtInScreen = builtIn.standardOutput;
  std::size_t replaced = builtInScreen.rfind("\"ansi.bbs\" and \"plain.bbs\" replaced\r\n");
  ASSERT_NE(replaced, std::string::npos) << builtInScreen;
  EXPECT_EQ(external.standardOutput, builtInScreen.substr(0, replaced) + same);
  expectNewOutput();
}

TEST_F(WindowsRunTest, AComspecThatDoesNothingEndsTheThinning) {
  writeOldOutput();
  writeFile(dir / "files.lst", typicalListing());
  ProgramResult result = run({{"COMSPEC", backslashed(kTestComspec)}, {"TEST_COMSPEC_IDLE", "1"}});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: copying file2.dat over file1.dat through COMSPEC \"" +
                      backslashed(kTestComspec) + "\" had no effect"));
  EXPECT_EQ(lines(readFile(dir / "file1.dat")), 350);
  expectOldOutput();
}

TEST_F(WindowsRunTest, AComspecThatCannotBeStartedEndsTheRunAtItsCommand) {
  writeFile(dir / "not-a-program.exe", "MZ? no: plain text\r\n");
  std::string comspec = dir / "not-a-program.exe";
  writeOldOutput();
  writeFile(dir / "files.lst", typicalListing());
  ProgramResult result = run({{"COMSPEC", comspec}});
  EXPECT_EQ(result.exitStatus, 1);
  const std::string what = "zelvorin: cannot start command interpreter \"" + comspec + "\": ";
  EXPECT_EQ(result.standardError.rfind(what, 0), 0u) << result.standardError;
  EXPECT_GT(result.standardError.size(), what.size() + 2);  // a reason
  // The system's text with its place-holders filled in, not "%1 is not a valid ...".
  EXPECT_EQ(result.standardError.find('%'), std::string::npos) << result.standardError;
  EXPECT_EQ(result.standardError.find("\r\n"), result.standardError.size() - 2)
      << result.standardError;  // one line
  EXPECT_EQ(lines(readFile(dir / "file1.dat")), 350);
  EXPECT_EQ(lines(readFile(dir / "file2.dat")), 180);
  expectOldOutput();
  EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
}

TEST_F(WindowsRunTest, AComspecThatNamesNoFileFailsBeforeTheScreenIsCleared) {
  std::string comspec = dir / "nowhere/shell.exe";
  writeOldOutput();
  auto before = directoryContents(dir.path());
  ProgramResult result = run({{"COMSPEC", comspec}});
  EXPECT_EQ(result.exitStatus, 1);
  const std::string what = "zelvorin: COMSPEC \"" + comspec + "\" cannot be run: ";
  EXPECT_EQ(result.standardError.rfind(what, 0), 0u) << result.standardError;
  EXPECT_GT(result.standardError.size(), what.size() + 2);  // a reason
  EXPECT_EQ(result.standardError.find("\r\n"), result.standardError.size() - 2)
      << result.standardError;  // one line
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(directoryContents(dir.path()), before);
}

TEST_F(WindowsRunTest, ABatchFileAsComspecRunsThroughTheSystemsCmdExe) {
  // The hook gets "/C" and the command line as its first two arguments, and carries the line out.
  writeFile(dir / "files.lst", typicalListing());
  for (const char* name : {"hook.bat", "Hook.CMD"}) {
    SCOPED_TRACE(name);
    std::remove((dir / "hook.log").c_str());
    writeFile(dir / name, "@echo off\r\necho [%~1] [%~2]>>hook.log\r\n%~2\r\n");
    writeConfig("files.lst", "ansi.bbs", "nodir/plain.bbs");
    ProgramResult result = run({{"COMSPEC", backslashed(dir / name)}});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              errorLine("zelvorin: cannot create plain bulletin \"nodir/plain.bbs\"" +
                        lookedFor(dir.path(), "nodir/plain.bbs") +
                        ": the folder \"nodir\" does not exist"));
    EXPECT_EQ(readFile(dir / "hook.log"), "[/C] [copy file2.dat file1.dat]\r\n");
    EXPECT_EQ(lines(readFile(dir / "file1.dat")), 180);
  }
}

// ---- One run per working folder ----

TEST_F(WindowsRunTest, ASecondRunInTheSameFolderFailsAtOnceAndTouchesNothing) {
  // The first run reads its listing from the keyboard, a pipe that the test holds, while it holds
  // the folder.
  writeConfig("KYBD:", "ansi.bbs", "plain.bbs");
  writeOldOutput();
  ProgramOptions options;
  options.directory = dir.path();
  options.arguments = {"cfg.txt"};
  options.inputPipe = true;
  RunningProgram first(zelvorinBinary(), options);
  // The listing's first bytes, which tell its text from UTF-16 before file1.dat is made.
  std::string listing = smallListing();
  std::size_t firstLine = listing.find("\r\n") + 2;
  EXPECT_TRUE(first.writeInput(listing.substr(0, firstLine)));
  for (int i = 0; i < 500 && !fileExists(dir / "file1.dat"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fileExists(dir / "file1.dat")) << "the first run never began its scan";
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  auto before = directoryContents(dir.path());
  ProgramResult second = runZelvorin(dir.path(), {"cfg.txt"});
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_EQ(second.standardError, errorLine("zelvorin: another run is working in this folder"));
  EXPECT_EQ(second.standardOutput, "");
  EXPECT_EQ(directoryContents(dir.path()), before);

  EXPECT_TRUE(first.writeInput(listing.substr(firstLine)));
  first.closeInput();
  ProgramResult result = first.wait();
  EXPECT_EQ(result.exitStatus, 0) << result.standardError;
  expectNewOutput();
  // The folder is free again, and the lock left no file.
  writeConfig("files.lst", "ansi.bbs", "plain.bbs");
  EXPECT_EQ(run().exitStatus, 0);
  std::set<std::string> names;
  for (const auto& [name, bytes] : directoryContents(dir.path())) names.insert(name);
  EXPECT_EQ(names, (std::set<std::string>{"ansi.bbs", "cfg.txt", "file1.dat", "file4.dat",
                                          "files.lst", "plain.bbs", "zelvorin.dat"}));
}

// ---- Standard output and standard error ----

TEST_F(WindowsRunTest, EachLineOnStandardErrorEndsWithCrLf) {
  ProgramResult result = runZelvorin(dir.path(), {});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            "zelvorin: no configuration file given\r\nusage: zelvorin [OPTION]... CONFIG-FILE\r\n");
  EXPECT_EQ(result.standardOutput, "");
}

TEST_F(WindowsRunTest, ALogOfStandardOutputAndErrorHasCrLfLineEndsThroughout) {
  // As Task Scheduler's ">last.log 2>&1" makes it: the last screen, then the message.
  writeConfig("files.lst", "ansi.bbs", "nodir/plain.bbs");
  ProgramOptions options;
  options.directory = dir.path();
  options.arguments = {"cfg.txt"};
  options.outputFile = dir / "last.log";
  options.errorsToOutputFile = true;
  ProgramResult result = runZelvorin(options);
  EXPECT_EQ(result.exitStatus, 1);
  std::string log = readFile(dir / "last.log");
  EXPECT_TRUE(log.starts_with("Zelvorin (V 1.2) By the Zelvorin developers\r\n\r\n")) << log;
  EXPECT_TRUE(log.ends_with("\r\nzelvorin: cannot create plain bulletin \"nodir/plain.bbs\"" +
                            lookedFor(dir.path(), "nodir/plain.bbs") +
                            ": the folder \"nodir\" does not exist\r\n"))
      << log;
  for (std::size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && log[at - 1] == '\r') << "a line end without CR at byte " << at;
  }
}

}  // namespace
