/*
 * Raises a real SIGINT with the break handler installed, then checks that a service call throws
 * the break as a failure and that clearing it lets later checks pass.
 */
#include "text/break_key.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "support/fake_services.h"
#include "text/failure.h"

namespace {

TEST(BreakKeyTest, TheSignalIsNoticedByTheNextService) {
  testing_support::FakeServices fx;
  text::installBreakHandler();
  raise(SIGINT);
  EXPECT_TRUE(text::breakPending());
  try {
    // Either of these two calls may be the one that throws.
    fx.console.writeText("x");
    fx.files.openForWriting(1, "out.txt");
    FAIL() << "the break was not noticed";
  } catch (const text::Failure& failure) {
    EXPECT_EQ(failure.kind(), text::Failure::Kind::kBreak);
  }
  text::clearBreak();
  EXPECT_NO_THROW(text::checkBreak());
}

}  // namespace
