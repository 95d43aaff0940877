// The Windows program under Wine beside this host's program: on the shipped boards it writes the
// same bulletins, preview and work files, byte for byte, and the same last screen. make
// test-windows runs these tests; it names the Windows program and Wine's loader
// (ZELVORIN_WINDOWS_PROGRAM, ZELVORIN_WINE) and keeps one wineserver for the prefix it sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Runs `binary` (through `wrapper`, for Wine) in `directory` on `config`, with the environment
// of a UTF-8 locale, whose last screen both programs write in UTF-8.
ProgramResult runBoard(const std::string& binary, const std::vector<std::string>& wrapper,
                       const std::string& directory, const std::string& config,
                       const std::map<std::string, std::string>& environment) {
  ProgramOptions options;
  options.directory = directory;
  options.arguments = {config};
  options.environment = environment;
  options.environment["LANG"] = "C.UTF-8";
  options.wrapper = wrapper;
  return runZelvorinAt(binary, options);
}

TEST(WindowsProgramTest, WritesTheBytesOfThisHostsProgram) {
  std::string windowsProgram = variable("ZELVORIN_WINDOWS_PROGRAM");
  std::string wine = variable("ZELVORIN_WINE");
  if (windowsProgram.empty() || wine.empty()) {
    GTEST_SKIP() << "make test-windows runs this test with the Windows program and Wine";
  }
  // Wine's own variables reach the Windows program's run.
  std::map<std::string, std::string> wineEnvironment;
  for (const char* name : {"WINEPREFIX", "WINESERVER", "WINEDEBUG", "WINEDLLOVERRIDES", "HOME"}) {
    if (!variable(name).empty()) wineEnvironment[name] = variable(name);
  }
  const std::string source = ZELVORIN_SOURCE_DIR;
  struct Board {
    const char* what;
    std::string tree;       // copied for each program
    std::string directory;  // the working folder, below the copy
    std::string config;
    bool mapsDriveC;        // ZELVORIN_DRIVE_C is the copy's c/ folder
    std::string bulletins;  // the folder of the bulletins, below the copy
  } boards[] = {
      {"the demo", source + "/examples/demo", "out", "../demo.cfg", false, "out"},
      {"the DOS board, its C: drive a folder", source + "/examples/dos", "work",
       "C:\\BBS\\ZELVORIN.CFG", true, "c/BBS/BULLETIN"},
  };
  for (const Board& board : boards) {
    SCOPED_TRACE(board.what);
    TempDir linuxCopy, windowsCopy;
    std::map<std::string, ProgramResult> results;
    for (const TempDir* copy : {&linuxCopy, &windowsCopy}) {
      std::filesystem::copy(board.tree, copy->path(), std::filesystem::copy_options::recursive);
      for (const std::string& left : {board.directory, board.bulletins}) {
        // What earlier runs of make demo or demo-dos left in the tree goes.
        std::filesystem::create_directories(*copy / left);
        for (const char* name : {"TOPDL.ANS", "TOPDL.ASC", "topdl.ans", "topdl.asc"}) {
          std::filesystem::remove(*copy / (left + "/" + name));
        }
      }
      bool windows = copy == &windowsCopy;
      std::map<std::string, std::string> environment =
          windows ? wineEnvironment : std::map<std::string, std::string>{};
      // Under Wine the Unix root is drive Z:.
      if (board.mapsDriveC) environment["ZELVORIN_DRIVE_C"] = (windows ? "Z:" : "") + *copy / "c";
      results[windows ? "windows" : "linux"] =
          windows
              ? runBoard(windowsProgram, {wine}, *copy / board.directory, board.config, environment)
              : runBoard(zelvorinBinary(), {}, *copy / board.directory, board.config, environment);
    }
    const ProgramResult& linuxRun = results["linux"];
    const ProgramResult& windowsRun = results["windows"];
    ASSERT_EQ(linuxRun.exitStatus, 0) << linuxRun.standardError;
    EXPECT_EQ(windowsRun.exitStatus, 0) << windowsRun.standardError;
    EXPECT_EQ(windowsRun.standardError, "");
    // The last screen, whose lines end with CR LF on Windows.
    std::string windowsScreen = windowsRun.standardOutput;
    for (std::size_t at; (at = windowsScreen.find("\r\n")) != std::string::npos;) {
      windowsScreen.erase(at, 1);
    }
    EXPECT_EQ(std::count(windowsRun.standardOutput.begin(), windowsRun.standardOutput.end(), '\n'),
              std::count(windowsRun.standardOutput.begin(), windowsRun.standardOutput.end(), '\r'));
    EXPECT_EQ(windowsScreen, linuxRun.standardOutput);
    // The work files, the preview and, on the demo, the bulletins.
    auto linuxFiles = directoryContents(linuxCopy / board.directory);
    EXPECT_EQ(directoryContents(windowsCopy / board.directory), linuxFiles);
    EXPECT_EQ(linuxFiles.count("zelvorin.dat") + linuxFiles.count("file4.dat"), 2u);
    if (board.bulletins != board.directory) {
      EXPECT_EQ(directoryContents(windowsCopy / board.bulletins),
                directoryContents(linuxCopy / board.bulletins));
    }
  }
}

}  // namespace
