/*
 * Checks that a HostClock made from a text stands still at the time written there, and that a text
 * in another form fails in now() and not while the clock is made.
 */
#include "system/date/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "support/failure_of.h"

namespace sys {
namespace {

TEST(HostClockTest, ATestTimeStopsTheClockThere) {
  struct Case {
    const char* text;
    LocalTime time;
  } cases[] = {
      {"2027-01-09T03:30", {{2027, 1, 9}, 3, 30, 0}},
      {"2028-02-29T23:59", {{2028, 2, 29}, 23, 59, 0}},  // a leap day
      {"2000-02-29T00:00", {{2000, 2, 29}, 0, 0, 0}},
      {"1999-12-31T12:05", {{1999, 12, 31}, 12, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HostClock clock{std::string(c.text)};
    // Both calls must read the same time, with second 0 because the form has none.
    for (int twice = 0; twice < 2; ++twice) {
      LocalTime now = clock.now();
      EXPECT_EQ(now.date.year, c.time.date.year);
      EXPECT_EQ(now.date.month, c.time.date.month);
      EXPECT_EQ(now.date.day, c.time.date.day);
      EXPECT_EQ(now.hour, c.time.hour);
      EXPECT_EQ(now.minute, c.time.minute);
      EXPECT_EQ(now.second, 0);
    }
  }
}

TEST(HostClockTest, ATestTimeOfAnotherFormIsAFailure) {
  // Besides wrong shapes these hold days the calendar lacks: 1900 is divisible by 100 but not by
  // 400, so it has no 29 February, unlike 2000 above.
  for (const char* text :
       {"", "2027-01-09", "2027-01-09 03:30", "2027-1-09T03:30", "2027-01-09T03:30:00",
        "2027-13-01T00:00", "2027-00-01T00:00", "2027-02-29T00:00", "1900-02-29T00:00",
        "2027-04-31T00:00", "2027-01-00T00:00", "2027-01-09T24:00", "2027-01-09T03:60",
        "0000-01-01T00:00", "2027-01-09T03:3x"}) {
    HostClock clock{std::string(text)};
    EXPECT_EQ(testing_support::failureOf([&] { clock.now(); }),
              std::string("ZELVORIN_TEST_NOW \"") + text +
                  "\" is not a local time written YYYY-MM-DDTHH:MM");
  }
}

}  // namespace
}  // namespace sys
