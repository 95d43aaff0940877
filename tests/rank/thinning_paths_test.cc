// The thinning loop's two paths, every pass and straight to the last pass, leave the same files
// and the same screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "listing/listing_scanner.h"
#include "rank/thinning.h"
#include "support/fake_services.h"
#include "support/listing_builder.h"
#include "support/reader_run.h"
#include "system/console/console.h"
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
  bool forecastHeldLastPass = false;  // the forecast held what the last pass kept
};

// Scans `listing` and thins it, from the threshold `start`, by every pass or by the forecast,
// which holds at most `most` records for a last pass that keeps more than 200.
Outcome thin(const std::string& listing, bool forecastPath, float start = 1,
             std::size_t most = std::size_t{1} << 18) {
  testing_support::FakeServices fx(1 << 12);
  writeFile(fx.path("files.lst"), listing);
  Outcome outcome;
  rank::Thinning thinning(fx.services(), fx.progress, start);
  try {
    rank::ThinningForecast forecast(most);
    testing_support::scanListing(fx, "files.lst", forecastPath ? &forecast : nullptr);
    thinning.thin(forecastPath ? &forecast : nullptr);
    outcome.forecastHeldLastPass = forecastPath && forecast.holdsKept(thinning.threshold());
  } catch (const sys::Failure& failure) {
    outcome.failure = failure.message();
  }
  for (auto [name, slot] : {std::pair{"file1.dat", &outcome.file1},
                            {"file2.dat", &outcome.file2},
                            {"file3.dat", &outcome.file3}}) {
    if (fileExists(fx.path(name))) *slot = readFile(fx.path(name));
  }
  outcome.screen = fx.console.screen();
  outcome.thinThreshold = thinning.threshold();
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

int lines(const std::optional<std::string>& file) {
  return file ? static_cast<int>(std::count(file->begin(), file->end(), '\n')) : 0;
}

// The shortcut's outcome against every pass's: the same failure, work files, screen and threshold.
void expectSame(const Outcome& lastPass, const Outcome& everyPass) {
  EXPECT_EQ(lastPass.failure, everyPass.failure);
  EXPECT_EQ(lastPass.file1, everyPass.file1);
  EXPECT_EQ(lastPass.file2, everyPass.file2);
  EXPECT_EQ(lastPass.file3, everyPass.file3);
  EXPECT_TRUE(lastPass.screen == everyPass.screen);
  EXPECT_EQ(lastPass.thinThreshold, everyPass.thinThreshold);
}

TEST(ThinningPaths, LeaveTheSameFilesAndScreen) {
  std::mt19937 random(20261222);
  // How many records the forecast may hold for a last pass that keeps more than 200: now and then
  // too few, so that the pass reads "file1.dat" back.
  std::mt19937 bounds(20270104);
  int stoppedAfterPasses = 0, stoppedBeforeAnyPass = 0, lastPassHeld = 0, lastPassRead = 0;
  for (int round = 0; round < 105; ++round) {
    int files = 150 + static_cast<int>(random() % 500);
    int spread = 1 + static_cast<int>(random() % 60);
    std::string listing;
    switch (round % 7) {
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
      case 4: {  // a young board: a few popular files, hundreds tied low, many at 0 or 1
        int popular = static_cast<int>(random() % 45);
        int tied = 150 + static_cast<int>(random() % 400);
        int tie = 2 + static_cast<int>(random() % 3);
        files = popular + tied + static_cast<int>(random() % 800);
        listing = randomListing(random, files, [&](std::mt19937& r) {
          auto pick = static_cast<int>(r() % static_cast<unsigned>(files));
          if (pick < popular) return std::to_string(tie + 5 + static_cast<int>(r() % 90));
          if (pick < popular + tied) return std::to_string(tie);
          return std::to_string(r() % 2);
        });
        break;
      }
      case 5: {  // more than 200 files tied at the top, with a few below them
        int top = 3 + static_cast<int>(random() % 40);
        listing = randomListing(random, files + 60, [&](std::mt19937& r) {
          return std::to_string(r() % 10 < 8 ? top : static_cast<int>(r() % top));
        });
        break;
      }
      case 6:  // a board whose files have no downloads yet
        listing = randomListing(random, files + 60, [](std::mt19937&) { return std::string("0"); });
        break;
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(files) + " files");
    std::size_t most = bounds() % 2 == 0 ? std::size_t{1} << 18 : 4 + bounds() % 600;
    Outcome everyPass = thin(listing, false);
    Outcome lastPass = thin(listing, true, 1, most);
    expectSame(lastPass, everyPass);
    // Where the loop stopped before a pass that would have kept fewer than 30 records.
    if (everyPass.failure.empty() && lines(everyPass.file1) > 200) {
      ++(everyPass.file2 ? stoppedAfterPasses : stoppedBeforeAnyPass);
      if (everyPass.file2) ++(lastPass.forecastHeldLastPass ? lastPassHeld : lastPassRead);
    }
  }
  // The rounds took both ways of stopping short, with and without passes before, and the last
  // pass of the first way both from what the forecast held and from "file1.dat".
  EXPECT_GT(stoppedAfterPasses, 5);
  EXPECT_GT(stoppedBeforeAnyPass, 5);
  EXPECT_GT(lastPassHeld, 5);
  EXPECT_GT(lastPassRead, 5);
}

// Counts about the largest whole number the threshold can reach (16,777,216), so that the loop,
// started a few passes below it, either ends there or saturates.
TEST(ThinningPaths, LeaveTheSameFilesAndScreenWhereTheLoopSaturates) {
  std::mt19937 random(20261224);
  for (int round = 0; round < 30; ++round) {
    int files = 200 + static_cast<int>(random() % 300);
    float start = 16777216.0f - static_cast<float>(1 + random() % 30);
    int share = 70 + static_cast<int>(random() % 31);  // percent of files with a count that large
    std::string listing = randomListing(random, files, [&](std::mt19937& r) {
      if (static_cast<int>(r() % 100) >= share) return std::to_string(r() % 1000);
      // Four characters after the blank, as the count field takes five.
      const char* large[] = {"16E6", "17E6", "2E7", "3E9", "1E8"};
      return std::string(large[r() % 5]);
    });
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(files) + " files");
    Outcome everyPass = thin(listing, false, start);
    Outcome lastPass = thin(listing, true, start);
    expectSame(lastPass, everyPass);
  }
}

TEST(ThinningPaths, ASaturatedLoopFailsWithoutEveryPassButLeavesWhatTheyWould) {
  std::mt19937 random(7);
  std::string listing = randomListing(
      random, 250, [](std::mt19937& r) { return std::string(r() % 5 == 0 ? "3" : "2E7"); });
  Outcome outcome = thin(listing, true);
  EXPECT_EQ(outcome.failure, "more than 200 files have more than 16777215 downloads");
  // The records with counts of 16,777,216 or more, in both files, and the copy's report.
  ASSERT_TRUE(outcome.file1.has_value());
  EXPECT_EQ(outcome.file1, outcome.file2);
  EXPECT_EQ(outcome.file1->find(",3\r\n"), std::string::npos);
  int kept = static_cast<int>(std::count(outcome.file1->begin(), outcome.file1->end(), '\n'));
  EXPECT_GT(kept, 200);
  EXPECT_EQ(outcome.thinThreshold, 16777216.0f);
  std::string row20, row15;
  for (int column = 1; column <= 24; ++column) {
    row20 += static_cast<char>(outcome.screen.at(20, column).character);
  }
  for (int column = 1; column <= 19; ++column) {
    row15 += static_cast<char>(outcome.screen.at(15, column).character);
  }
  EXPECT_EQ(row20, "        1 file(s) copied");
  EXPECT_EQ(row15, "Thinning files.....");
}

}  // namespace
