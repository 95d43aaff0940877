// A board under a DOS emulator: its C: drive is a host folder (ZELVORIN_DRIVE_C), and its own
// configuration, written with C:\ paths, is used as it is. A drive letter without a variable is
// dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

// Runs the whole program on DOS-style configurations and checks it from outside, by exit status,
// exact standard error and the files left behind. Each test builds a fresh temporary folder,
// writes or copies a listing and a configuration there, and starts the program with that folder or
// one inside it as its working folder. Where a C: path is used, ZELVORIN_DRIVE_C names a
// sub-folder, so output written to C: is read back from there. Files are compared mostly by their
// count of LF bytes, so a last line without a line end would not be counted.
int lines(const std::string& bytes) {
  return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
}

TEST(DosBoardTest, TheShippedBoardRunsWithItsOwnConfiguration) {
  TempDir dir;
  std::string drive = dir / "c";
  // The run writes bulletins into its drive, so it gets a copy and the source tree stays as it
  // was.
  std::filesystem::copy(std::string(ZELVORIN_SOURCE_DIR) + "/examples/dos/c", drive,
                        std::filesystem::copy_options::recursive);
  // With old bulletins still in the copy, the reads after the run could succeed though it had
  // written none. Removing a file that is not there is no error.
  std::filesystem::remove(drive + "/BBS/BULLETIN/TOPDL.ANS");  // left by make demo-dos
  std::filesystem::remove(drive + "/BBS/BULLETIN/TOPDL.ASC");
  std::string config = readFile(drive + "/BBS/ZELVORIN.CFG");
  ASSERT_EQ(config.rfind("C:\\BBS\\FILES\\FILES.LST\r\n", 0), 0u);
  std::filesystem::create_directory(dir / "work");

  // The working folder lies beside the drive, not in it, so C:\BBS\ZELVORIN.CFG can be found only
  // as BBS/ZELVORIN.CFG under the mapped folder.
  ProgramResult result =
      runZelvorin(dir / "work", {"C:\\BBS\\ZELVORIN.CFG"}, {{"ZELVORIN_DRIVE_C", drive}});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  std::string plain = readFile(drive + "/BBS/BULLETIN/TOPDL.ASC");
  std::string colour = readFile(drive + "/BBS/BULLETIN/TOPDL.ANS");
  EXPECT_EQ(lines(plain), 19);
  EXPECT_EQ(plain.rfind("@MOREON@\r\n", 0), 0u);
  EXPECT_EQ(lines(colour), 20);
  EXPECT_EQ(readFile(drive + "/BBS/ZELVORIN.CFG"), config);  // unchanged
  // The work files and the preview lie in the working folder.
  EXPECT_EQ(lines(readFile(dir / "work/zelvorin.dat")), 19);
  EXPECT_EQ(lines(readFile(dir / "work/file4.dat")), 30);
}

TEST(DosBoardTest, DriveLettersAreMappedOrDropped) {
  TempDir dir;
  std::string drive = dir / "c";
  std::filesystem::create_directories(drive + "/BBS");
  writeFile(drive + "/BBS/files.lst", listingOf({{"ROCKET.ZIP", "37"}}));
  // For the case "D:FILES.LST": without its letter the name is relative, and leads to this file in
  // the run's own folder.
  writeFile(dir / "files.lst", listingOf({{"HERE.ZIP", "3"}}));
  struct Case {
    const char* what;
    std::string listing;
    int exitStatus;
    // The whole of standard error, compared exactly; empty when the run ends well.
    std::string message;
    bool dropped = false;  // a drive letter without a variable, which Windows keeps
  } cases[] = {
      {"a mapped drive, found without regard to case", "C:\\BBS\\FILES.LST", 0, ""},
      {"a mapped drive's current folder is its root", "c:bbs\\files.lst", 0, ""},
      {"a file missing on a mapped drive", "C:\\BBS\\NOTHERE.LST", 1,
       errorLine("zelvorin: cannot open listing \"C:\\BBS\\NOTHERE.LST\" (" +
                 shownHost(drive + "/BBS/NOTHERE.LST") +
                 "): " + testing_support::reasonText(ENOENT))},
      {"a drive without a variable is dropped", "D:FILES.LST", 0, "", true},
      {"a drive without a variable, from the root", "E:\\NOWHERE\\FILES.LST", 1,
       errorLine("zelvorin: cannot open listing \"E:\\NOWHERE\\FILES.LST\" (/NOWHERE/FILES.LST): "
                 "the folder \"/NOWHERE\" does not exist (E: is not mapped; set "
                 "ZELVORIN_DRIVE_E to the folder that stands for E:)"),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.dropped && hostIsWindows()) continue;
    // The plain bulletin goes to the mapped drive's root in every case, so output paths are tested
    // along with the listing's.
    writeFile(dir / "cfg.txt", configText(c.listing, "Heading", "ansi.bbs", "C:\\PLAIN.BBS"));
    ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"}, {{"ZELVORIN_DRIVE_C", drive}});
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(result.standardError, c.message);
    if (c.exitStatus == 0) {
      // A listing of one file gives the same 19 lines as the shipped board.
      EXPECT_EQ(lines(readFile(drive + "/PLAIN.BBS")), 19);
    }
  }
}

TEST(DosBoardTest, AConfigurationSavedWithAByteOrderMarkIsRead) {
  TempDir dir;
  writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}}));
  writeFile(dir / "cfg.txt",
            "\xEF\xBB\xBF" + configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
  ProgramResult result = runZelvorin(dir.path(), {"cfg.txt"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.standardError, "");
  EXPECT_EQ(lines(readFile(dir / "plain.bbs")), 19);
  // Anywhere else such bytes belong to the line, and a message shows them.
  writeFile(dir / "cfg.txt", "\xEF\xBB\xBF" + configText("\xEF\xBB\xBF"
                                                         "nothere.lst",
                                                         "Heading", "a", "p"));
  // Of the two marks at the start, the first is passed over and the second stays in the listing's
  // name, so the message shows the three bytes once, as escapes.
  result = runZelvorin(dir.path(), {"cfg.txt"});
  // In code page 437 the bytes EF, BB and BF are the characters U+2229, U+2557 and U+2510, which
  // the Windows path must show; elsewhere the path shows the same escapes as the name.
  EXPECT_EQ(
      result.standardError,
      errorLine(std::string("zelvorin: cannot open listing \"\\xEF\\xBB\\xBFnothere.lst\"") + " (" +
                shownHost(dir.path()) +
                // Windows' names are Unicode: the host path holds the characters of those bytes.
                (hostIsWindows() ? "\\\u2229\u2557\u2510" : "/\\xEF\\xBB\\xBF") + "nothere.lst)" +
                ": " + testing_support::reasonText(ENOENT)));
}

}  // namespace
