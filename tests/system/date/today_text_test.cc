/*
 * Checks that dates are written month, day, year with leading zeros, both for given numbers and
 * for the host's clock.
 */
#include "system/date/today_text.h"

#include <gtest/gtest.h>

namespace sys {
namespace {

TEST(TodayTextTest, WritesMonthDayYear) {
  EXPECT_EQ(dateText(2001, 1, 3), "01-03-2001");
  EXPECT_EQ(dateText(2001, 3, 1), "03-01-2001");
  EXPECT_EQ(dateText(1999, 12, 31), "12-31-1999");
}

TEST(TodayTextTest, TodayIsTenBytes) {
  HostClock clock;
  std::string today = todayText(clock);
  // Ends the test on another length, as the positions read below need all ten bytes.
  ASSERT_EQ(today.size(), 10u);
  EXPECT_EQ(today[2], '-');
  EXPECT_EQ(today[5], '-');
  int month = std::stoi(today.substr(0, 2));
  int day = std::stoi(today.substr(3, 2));
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_GE(std::stoi(today.substr(6)), 2000);
}

}  // namespace
}  // namespace sys
