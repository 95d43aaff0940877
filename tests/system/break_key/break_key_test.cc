/*
 * Raises a real SIGINT in the test process and follows it from the pending flag to the failure
 * thrown by a service and on to the cleared state.
 */
#include "system/break_key/break_key.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "support/fake_services.h"
#include "support/host.h"
#include "system/failure.h"

namespace {

TEST(BreakKeyTest, TheSignalIsNoticedByTheNextService) {
  if (testing_support::hostIsWindows()) {
    GTEST_SKIP() << "the break key is a console control event on Windows, and under Wine "
                    "GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT) fails";
  }
  testing_support::FakeServices fx;
  sys::installBreakHandler();
  // The handler has to be installed by now, since SIGINT would otherwise end the process.
  raise(SIGINT);
  EXPECT_TRUE(sys::breakPending());
  try {
    fx.console.writeText("x");
    fx.files.openForWriting(1, "out.txt");
    FAIL() << "the break was not noticed";
  } catch (const sys::Failure& failure) {
    EXPECT_EQ(failure.kind(), sys::Failure::Kind::kBreak);
  }
  sys::clearBreak();
  EXPECT_NO_THROW(sys::checkBreak());
}

}  // namespace
