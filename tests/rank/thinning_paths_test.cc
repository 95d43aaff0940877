// The thinning loop's two paths, every pass and straight to the last pass, leave the same files
// and the same screen.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "rank/listing_scanner.h"
#include "rank/thinning.h"
#include "support/fake_services.h"
#include "support/listing_builder.h"
#include "system/failure.h"

namespace {

using testing_support::fileExists;
using testing_support::readFile;
using testing_support::writeFile;

struct Outcome {
  std::optional<std::string> file1, file2, file3;
  sys::Screen screen;
  float thinThreshold = 0;
  std::string failure;
};

Outcome thin(const std::string& listing, bool forecastPath) {
  testing_support::FakeServices fx(1 << 12);
  writeFile(fx.path("files.lst"), listing);
  Outcome outcome;
  float thinThreshold = 1;
  try {
    rank::ThinningForecast forecast;
    rank::scanListing(fx.services(), "files.lst", forecastPath ? &forecast : nullptr);
    rank::thinRecords(fx.services(), thinThreshold, forecastPath ? &forecast : nullptr);
  } catch (const sys::Failure& failure) {
    outcome.failure = failure.message();
  }
  for (auto [name, slot] : {std::pair{"file1.dat", &outcome.file1},
                            {"file2.dat", &outcome.file2},
                            {"file3.dat", &outcome.file3}}) {
    if (fileExists(fx.path(name))) *slot = readFile(fx.path(name));
  }
  outcome.screen = fx.console.screen();
  outcome.thinThreshold = thinThreshold;
  return outcome;
}

// A listing of `files` entries with counts drawn from `count`, names now and then holding
// blanks or double quotes, and a few download lines with no entry line before them.
template <typename Count>
std::string randomListing(std::mt19937& random, int files, Count count) {
  std::string listing;
  const char* names[] = {"A.ZIP", "ROCKET.ZIP", "SAY\"HI\".ARJ", "  SPACE.ZIP", "GAME.ARJ"};
  for (int i = 0; i < files; ++i) {
    std::string name = names[random() % 5] + std::to_string(i % 97);
    if (random() % 50 != 0) listing += testing_support::entryLine(name) + "\r\n";
    listing += testing_support::downloadLine(count(random)) + "\r\n";
  }
  return listing;
}

TEST(ThinningPaths, LeaveTheSameFilesAndScreen) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 60; ++round) {
    int files = 150 + static_cast<int>(random() % 500);
    int spread = 1 + static_cast<int>(random() % 60);
    std::string listing;
    switch (round % 4) {
      case 0:  // whole counts
        listing = randomListing(random, files, [&](std::mt19937& r) {
          return std::to_string(static_cast<int>(r() % spread));
        });
        break;
      case 1:  // long-tailed: many small, a few large
        listing = randomListing(random, files, [&](std::mt19937& r) {
          int c = static_cast<int>(r() % 100) < 80 ? static_cast<int>(r() % 3)
                                                   : static_cast<int>(r() % (spread * 3));
          return std::to_string(c);
        });
        break;
      case 2:  // fractions, negatives and texts that are no numbers
        listing = randomListing(random, files, [&](std::mt19937& r) {
          const char* odd[] = {"2.5", "-3", "x", "", "1E1", ".5", "&H1F", "7!"};
          if (r() % 4 == 0) return std::string(odd[r() % 8]);
          return std::to_string(static_cast<int>(r() % spread));
        });
        break;
      case 3:  // everything alike
        listing =
            randomListing(random, files, [&](std::mt19937&) { return std::to_string(spread); });
        break;
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(files) + " files");
    Outcome everyPass = thin(listing, false);
    Outcome lastPass = thin(listing, true);
    EXPECT_EQ(lastPass.failure, everyPass.failure);
    EXPECT_EQ(lastPass.file1, everyPass.file1);
    EXPECT_EQ(lastPass.file2, everyPass.file2);
    EXPECT_EQ(lastPass.file3, everyPass.file3);
    EXPECT_TRUE(lastPass.screen == everyPass.screen);
    EXPECT_EQ(lastPass.thinThreshold, everyPass.thinThreshold);
  }
}

TEST(ThinningPaths, ASaturatedLoopFailsAtOnce) {
  std::mt19937 random(7);
  std::string listing =
      randomListing(random, 201, [](std::mt19937&) { return std::string("2E7"); });
  Outcome outcome = thin(listing, true);
  EXPECT_EQ(outcome.failure, "more than 200 files have more than 16777215 downloads");
}

}  // namespace
