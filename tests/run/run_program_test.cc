/*
 * Runs the whole program in-process and checks what each way of ending leaves behind: the exit
 * status, the text on standard error, the open files and the plain bulletin. SetUp writes a
 * listing and its configuration, and a test may then arrange a break, a failure or a signal at a
 * counted file operation before it calls runProgram. Because the hooks go by the number of reads
 * or writes, a change in how the program reads or writes its files moves the point where they
 * strike.
 */
#include "run/run_program.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <new>

#include "run/run_sequence.h"
#include "support/fake_services.h"
#include "support/host.h"
#include "system/break_key/break_key.h"
#include "system/console/console.h"

namespace {

using testing_support::Operation;
using testing_support::readFile;
using testing_support::writeFile;

class ErrorPolicyTest : public ::testing::Test {
 protected:
  testing_support::FakeServices fx;

  void SetUp() override {
    // The handler must be in place before a test presses the break key: on POSIX that raises
    // SIGINT, which by default would end the test process.
    sys::installBreakHandler();
    std::string listing;
    // The download counts run from 0 to 39, so no two files tie.
    for (int i = 0; i < 40; ++i) {
      listing += "FILE" + std::to_string(i) +
                 ".ZIP      12345  09-14-92  a file to rank here, with words\r\n";
      listing += "                               # Downloads: " + std::to_string(i) + "\r\n";
    }
    writeFile(fx.path("files.lst"), listing);
    writeFile(fx.path("cfg.txt"), "files.lst\r\nHeading\r\nansi.bbs\r\nplain.bbs\r\n");
  }
  // The pending break is not part of the fixture, so one left over would reach the next test.
  void TearDown() override { sys::clearBreak(); }
};

TEST_F(ErrorPolicyTest, ABreakWhileAServiceRunsEndsWithBreakAtTheCursorAndClosedFiles) {
  // The break key is pressed while the scanner reads the listing.
  fx.fileSystem.hookAt(Operation::kRead, 10, [] { testing_support::pressBreak(); });
  int status = run::runProgram(fx.services(), {"CFG.TXT"});
  // 128 plus 2, the number of SIGINT.
  EXPECT_EQ(status, 130);
  EXPECT_TRUE(fx.fileSystem.openDescriptors().empty());
  // The scan had begun: row 5's message, the cursor below it, "*Break*" there.
  EXPECT_EQ(fx.trimmedRow(5), "Analyzing file listing.....");
  int row = fx.console.screen().row;
  EXPECT_EQ(fx.row(row).substr(0, 7), "*Break*");
  EXPECT_FALSE(testing_support::fileExists(fx.path("plain.bbs")));
}

TEST_F(ErrorPolicyTest, AFailureEndsTheRunWithFilesClosedAndWhatWasWrittenKept) {
  writeFile(fx.path("plain.bbs"), "old bulletin");
  fx.fileSystem.failAt(Operation::kWrite, 8, ENOSPC);  // a write while the bulletins go out
  testing::internal::CaptureStderr();
  int status = run::runProgram(fx.services(), {"CFG.TXT"});
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(message.rfind("zelvorin: cannot write \"", 0), 0u) << message;
  EXPECT_EQ(message.find('\n'), message.size() - 1);  // one line
  EXPECT_TRUE(fx.fileSystem.openDescriptors().empty());
  EXPECT_EQ(readFile(fx.path("plain.bbs")), "old bulletin");
}

TEST_F(ErrorPolicyTest, ANormalEndIsSilentWithStatusZero) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(run::runProgram(fx.services(), {"CFG.TXT"}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(testing_support::fileExists(fx.path("plain.bbs")));
}

TEST_F(ErrorPolicyTest, AFailedAllocationEndsTheRunLikeAnyFailure) {
  writeFile(fx.path("plain.bbs"), "old bulletin");
  fx.fileSystem.hookAt(Operation::kRead, 3, [] { throw std::bad_alloc(); });
  testing::internal::CaptureStderr();
  int status = run::runProgram(fx.services(), {"CFG.TXT"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "zelvorin: out of memory\n");
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(fx.fileSystem.openDescriptors().empty());
  EXPECT_EQ(readFile(fx.path("plain.bbs")), "old bulletin");
}

TEST_F(ErrorPolicyTest, ASignalThatStopsTheRunSaysWhichAndGivesItsStatus) {
  for (int signal : {SIGTERM, testing_support::kSighup}) {
    // Each signal gets fresh services, so the count of reads starts again and no bulletin is left
    // from the round before. Their new folder becomes the current one, hence the copies of the
    // listing and the configuration.
    testing_support::FakeServices run;
    writeFile(run.path("files.lst"), readFile(fx.path("files.lst")));
    writeFile(run.path("cfg.txt"), readFile(fx.path("cfg.txt")));
    // The signal is noted directly and not raised, so the test needs no handler for it.
    run.fileSystem.hookAt(Operation::kRead, 3, [signal] { sys::noteSignal(signal); });
    testing::internal::CaptureStderr();
    int status = run::runProgram(run.services(), {"CFG.TXT"});
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        std::string("zelvorin: stopped by ") + (signal == SIGTERM ? "SIGTERM" : "SIGHUP") + "\n");
    // SIGTERM, 15, gives 143 and SIGHUP, 1, gives 129.
    EXPECT_EQ(status, 128 + signal);
    EXPECT_FALSE(sys::breakPending());
    EXPECT_TRUE(run.fileSystem.openDescriptors().empty());
    EXPECT_FALSE(testing_support::fileExists(run.path("plain.bbs")));
  }
}

}  // namespace
