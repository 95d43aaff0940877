#include <gtest/gtest.h>

#include <string>

#include "period/period_tally.h"
#include "support/board_year.h"

namespace period {
namespace {

TEST(StateSizeTest, ABoardOf100000FilesAfterAYearOf50DownloadsADayKeepsUnder5MB) {
  testing_support::BoardYear year = testing_support::boardYear(100000, 365, 50);
  ::testing::Test::RecordProperty("state_bytes", std::to_string(year.state.size()));
  EXPECT_LT(year.state.size(), 5'000'000u);

  // What the next run writes is what the made-up year would have it write.
  testing_support::BoardYear next = testing_support::boardYear(100000, 366, 50);
  PeriodTally tally(parseState(year.state, "\"TOPDL.STA\""), next.lastRun, 7);
  for (std::size_t i = 0; i < next.names.size(); ++i) {
    tally.take(next.areas[i], next.names[i], next.counts[i]);
  }
  EXPECT_TRUE(tally.nextStateBytes() == next.state);
}

}  // namespace
}  // namespace period
