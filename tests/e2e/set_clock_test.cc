// The clock of a whole run, set for tests through the environment: the SAUCE records take its
// date, and a time of another form ends the run with a message.
#include <gtest/gtest.h>

#include <string>

#include "support/host.h"
#include "support/listing_builder.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

using namespace testing_support;

TEST(SetClockTest, TheEnvironmentSetsTheRunsDate) {
  TempDir dir;
  writeFile(dir / "files.lst", listingOf({{"ROCKET.ZIP", "37"}, {"GAME.ARJ", "5"}}));
  writeFile(dir / "cfg.txt", configText("files.lst", "Top", "top.ans", "top.asc"));
  ProgramResult result =
      runZelvorin(dir.path(), {"--sauce", "cfg.txt"}, {{"ZELVORIN_TEST_NOW", "2027-01-09T03:30"}});
  ASSERT_EQ(result.exitStatus, 0) << result.standardError;
  for (const char* name : {"top.asc", "top.ans"}) {
    std::string bytes = readFile(dir / name);
    ASSERT_GT(bytes.size(), 128u) << name;
    // The record's date, CCYYMMDD, 82 bytes into its 128.
    EXPECT_EQ(bytes.substr(bytes.size() - 128 + 82, 8), "20270109") << name;
  }

  result = runZelvorin(dir.path(), {"cfg.txt"}, {{"ZELVORIN_TEST_NOW", "2027-01-09 03:30"}});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.standardError,
            errorLine("zelvorin: ZELVORIN_TEST_NOW \"2027-01-09 03:30\" is not a local time "
                      "written YYYY-MM-DDTHH:MM"));
}

}  // namespace
