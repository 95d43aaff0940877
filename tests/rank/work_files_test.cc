/*
 * Checks the clearing of the work files at the start of a run, through fake services that log file
 * operations and capture the screen. The date line exists only between a file's creation and its
 * deletion, so tests read it from a hook on the first remove. Other tests compare the logged calls
 * in order, and the state left when one file cannot be written.
 */
#include "rank/work_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "support/fake_services.h"
#include "system/console/console.h"
#include "system/failure.h"

namespace {

using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

// Today as MM-DD-YYYY.
std::string today() {
  std::time_t now = std::time(nullptr);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%m-%d-%Y", std::localtime(&now));
  return buffer;
}

class WorkFilesTest : public ::testing::Test {
 protected:
  testing_support::FakeServices fx;
};

TEST(WorkFilesClearing, ClearsTheFirstThreeWhetherOrNotTheyExistedAndLeavesFile4) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "all four present" : "none present");
    // Fresh services for each pass, so the first remove counted by the hook below is this pass's
    // own and no files carry over.
    testing_support::FakeServices run;
    if (present) {
      for (const char* name : {"file1.dat", "file2.dat", "file3.dat", "file4.dat"}) {
        writeFile(run.path(name), std::string("old ") + name + "\r\n");
      }
    }
    std::string dateLine;
    // The hook runs before the remove takes effect, when "file1.dat" is already written and
    // closed; after the clearing there would be nothing to read.
    run.fileSystem.hookAt(testing_support::Operation::kRemove, 1,
                          [&] { dateLine = readFile(run.path("file1.dat")); });

    rank::clearWorkFiles(run.services(), run.progress);

    for (const char* name : {"file1.dat", "file2.dat", "file3.dat"}) {
      EXPECT_FALSE(fileExists(run.path(name))) << name;
    }
    // Neither made nor deleted: it exists afterwards exactly when it did before.
    EXPECT_EQ(fileExists(run.path("file4.dat")), present);
    if (present) {
      EXPECT_EQ(readFile(run.path("file4.dat")), "old file4.dat\r\n");
    }
    std::string expected = "\"";
    expected += today();
    EXPECT_EQ(dateLine, expected + "\"\r\n");
    EXPECT_EQ(run.trimmedRow(3), "Killing old data files.....");
    EXPECT_EQ(run.foregroundAt(3, 1), 12);
    EXPECT_EQ(run.console.screen().row, 4);
    EXPECT_TRUE(run.fileSystem.openDescriptors().empty());
  }
}

TEST_F(WorkFilesTest, TheDateLineIsTheClocksDate) {
  // A fixed date with a one-digit month and day shows the zero padding: January 9 must give
  // "01-09-2027".
  fx.clock.set({{2027, 1, 9}, 3, 30, 0});
  std::string dateLine;
  fx.fileSystem.hookAt(testing_support::Operation::kRemove, 1,
                       [&] { dateLine = readFile(fx.path("file1.dat")); });
  rank::clearWorkFiles(fx.services(), fx.progress);
  EXPECT_EQ(dateLine, "\"01-09-2027\"\r\n");
}

TEST_F(WorkFilesTest, EachFileIsCreatedGivenADateLineClosedAndDeletedInTurn) {
  rank::clearWorkFiles(fx.services(), fx.progress);
  std::vector<std::string> expected;
  for (const char* name : {"file1.dat", "file2.dat", "file3.dat"}) {
    for (const char* operation : {"open-write ", "write ", "close ", "remove "}) {
      // Twelve entries, from "open-write file1.dat" to "remove file3.dat"; one file is finished
      // before the next is opened.
      expected.push_back(operation + std::string(name));
    }
  }
  // The calls that create, write, close and delete them (looking at them is no step of its own).
  std::vector<std::string> calls;
  for (const std::string& entry : fx.fileSystem.log()) {
    if (entry.find(".dat") != std::string::npos && !entry.starts_with("status ") &&
        !entry.starts_with("link-status ")) {
      calls.push_back(entry);
    }
  }
  EXPECT_EQ(calls, expected);
}

TEST_F(WorkFilesTest, AReadOnlyFile2StopsTheClearingThere) {
  for (const char* name : {"file1.dat", "file2.dat", "file3.dat"}) {
    writeFile(fx.path(name), std::string("old ") + name);
  }
  // Must follow the loop above, which still has to write the file.
  chmod(fx.path("file2.dat").c_str(), 0444);
  try {
    rank::clearWorkFiles(fx.services(), fx.progress);
    // FAIL returns from the test, so the checks after the catch run only when the clearing threw.
    FAIL() << "no failure";
  } catch (const sys::Failure& failure) {
    EXPECT_NE(failure.message().find("file2.dat"), std::string::npos) << failure.message();
  }
  EXPECT_FALSE(fileExists(fx.path("file1.dat")));
  // Old bytes intact: the refused open truncated nothing, and "file3.dat" was never reached.
  EXPECT_EQ(readFile(fx.path("file2.dat")), "old file2.dat");
  EXPECT_EQ(readFile(fx.path("file3.dat")), "old file3.dat");
  EXPECT_EQ(fx.trimmedRow(3), "Killing old data files.....");
}

}  // namespace
