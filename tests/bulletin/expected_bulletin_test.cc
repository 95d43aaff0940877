// The bulletins that the end-to-end tests put together for their own top lists are, for the
// golden samples, the golden files' bytes.
#include "bulletin/expected_bulletin.h"

#include <gtest/gtest.h>

#include "bulletin/golden_bulletins.h"

namespace {

TEST(ExpectedBulletinTest, GivesTheGoldenBytes) {
  for (const golden::Sample& sample : golden::samples()) {
    SCOPED_TRACE(sample.what);
    expected_bulletin::Places places;
    for (int place = 1; place <= rank::kTopCount; ++place) {
      places.name[place] = std::string(sample.topList[place].name.text());
      places.count[place] = sample.topList[place].count;
    }
    EXPECT_EQ(expected_bulletin::crlfJoined(expected_bulletin::plainLines(sample.heading, places)),
              sample.plain);
    EXPECT_EQ(expected_bulletin::crlfJoined(expected_bulletin::ansiLines(sample.heading, places)),
              sample.colour);
  }
}

}  // namespace
