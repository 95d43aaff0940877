// The command line of the program: --help and --version show their text and end; a wrong option
// ends the run with its message and the usage line before anything is shown or touched; the
// configuration file is found as typed first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

const std::string kUsage = "usage: zelvorin [OPTION]... CONFIG-FILE";

TEST(CommandLineTest, HelpAndVersionShowTheirTextAndTouchNothing) {
  struct Case {
    std::vector<std::string> arguments;
    std::string firstLine;
  } cases[] = {
      {{"--help"}, kUsage},
      {{"-h"}, kUsage},
      {{"--help", "cfg.txt"}, kUsage},
      {{"--version"}, "zelvorin 1.2"},
      {{"-V", "cfg.txt"}, "zelvorin 1.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    TempDir dir;
    ProgramResult result = runZelvorin(dir.path(), c.arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    std::string out = result.standardOutput;
    EXPECT_EQ(out.substr(0, out.find(errorLineEnd())), c.firstLine);
    EXPECT_TRUE(out.ends_with(errorLineEnd()));
    EXPECT_EQ(out.find('\x1b'), std::string::npos);  // no screen
    if (c.firstLine == kUsage) {
      for (const char* option : {"--help", "--version"}) {
        EXPECT_NE(out.find(option), std::string::npos) << option;
      }
    } else {
      EXPECT_EQ(out, c.firstLine + errorLineEnd());
    }
    EXPECT_TRUE(directoryContents(dir.path()).empty());
  }
}

TEST(CommandLineTest, AWrongOptionEndsTheRunWithItsMessageAndTheUsageLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--frob", "cfg.txt"}, "unknown option \"--frob\""},
      {{"-q", "cfg.txt"}, "unknown option \"-q\""},
      {{"--version=2", "cfg.txt"}, "the option \"--version\" takes no value"},
      {{"--help", "--help"}, "the option \"--help\" is given twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempDir dir;
    writeFile(dir / "cfg.txt", configText("files.lst", "Heading", "ansi.bbs", "plain.bbs"));
    writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}}));
    auto before = directoryContents(dir.path());
    ProgramResult result = runZelvorin(dir.path(), c.arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, errorLine("zelvorin: " + c.message) + errorLine(kUsage));
    EXPECT_EQ(directoryContents(dir.path()), before);
  }
}

TEST(CommandLineTest, TheConfigurationFileIsFoundAsTypedFirst) {
  if (hostIsWindows()) GTEST_SKIP() << "Windows keeps no two names that differ only in case";
  TempDir dir;
  // Two configurations whose names differ only in case, each naming a listing of its own.
  writeFile(dir / "topdl.cfg", configText("lower.lst", "Heading", "ansi.bbs", "plain.bbs"));
  writeFile(dir / "TOPDL.CFG", configText("upper.lst", "Heading", "ansi.bbs", "plain.bbs"));
  writeFile(dir / "lower.lst", listingOf({{"LOWER.ZIP", "5"}}));
  writeFile(dir / "upper.lst", listingOf({{"UPPER.ZIP", "5"}}));
  struct Case {
    std::vector<std::string> arguments;
    std::string ranked;  // the name the bulletin holds
  } cases[] = {
      {{"topdl.cfg"}, "LOWER.ZIP"},
      {{"TOPDL.CFG"}, "UPPER.ZIP"},
      // No file is spelled so: the command tail, upper-cased, is found.
      {{"Topdl.cfg"}, "UPPER.ZIP"},
      {{"--", "topdl.cfg"}, "LOWER.ZIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ProgramResult result = runZelvorin(dir.path(), c.arguments);
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_NE(readFile(dir / "plain.bbs").find(c.ranked), std::string::npos);
  }
}

}  // namespace
