// The scan's fast path, portable and vector, leaves what reading every line with readLine leaves:
// "file1.dat", the screen, the count, the forecast and the failure, on random listings read
// through buffers of many sizes, also when the break key comes during any read or any write of
// "file1.dat" fails.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "listing/lines/line_scan.h"
#include "listing/listing_scanner.h"
#include "run/screen/progress_screen.h"
#include "support/fake_services.h"
#include "support/random_listing.h"
#include "support/reader_run.h"
#include "system/break_key/break_key.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/files/files.h"

namespace {

using listing::LineScanPath;
using testing_support::Operation;

// Restores the scan's own choice of path when it goes.
class PathChoice {
 public:
  PathChoice() : chosen_(listing::lineScanPath()) {}
  ~PathChoice() { listing::chooseLineScanPath(chosen_); }
  PathChoice(const PathChoice&) = delete;
  PathChoice& operator=(const PathChoice&) = delete;

 private:
  LineScanPath chosen_;
};

struct Outcome {
  std::string failure;  // "" when the scan ended normally
  float found = 0;
  std::string records;
  sys::Screen screen;
  float forecastRecords = 0;
  bool saturates = false;
  std::vector<std::string> kept;  // "name,count" of what the forecast keeps
  int reads = 0;
  int writes = 0;
};

// The scan by `path`; the break key comes during read `breakAtRead` and writing fails at write
// `failAtWrite` (0: never).
Outcome scanWith(LineScanPath path, const std::string& listing, std::size_t bufferSize,
                 int breakAtRead, int failAtWrite = 0) {
  EXPECT_TRUE(listing::chooseLineScanPath(path));
  Outcome outcome;
  testing_support::FakeServices run(bufferSize);
  testing_support::writeFile(run.path("files.lst"), listing);
  if (breakAtRead > 0) run.fileSystem.hookAt(Operation::kRead, breakAtRead, sys::noteBreak);
  if (failAtWrite > 0) run.fileSystem.failAt(Operation::kWrite, failAtWrite, ENOSPC);
  rank::ThinningForecast forecast;
  try {
    outcome.found = testing_support::scanListing(run, "FILES.LST", &forecast);
  } catch (const sys::Failure& failure) {
    outcome.failure = failure.kind() == sys::Failure::Kind::kBreak ? "*Break*" : failure.message();
  }
  sys::clearBreak();
  // As the end of a run closes them, so that "file1.dat" holds what reached it.
  run.files.closeAll();
  // A listing that starts as UTF-16 text is refused before "file1.dat" is made.
  outcome.records = testing_support::fileExists(run.path("file1.dat"))
                        ? testing_support::readFile(run.path("file1.dat"))
                        : "(no file1.dat)";
  outcome.screen = run.console.screen();
  outcome.forecastRecords = forecast.recordCount();
  outcome.saturates = forecast.saturates();
  if (forecast.recordCount() > 200 && !forecast.saturates()) {
    for (const auto& record : forecast.kept(forecast.finalThreshold(1))) {
      outcome.kept.push_back(record.name + "," + std::to_string(record.count));
    }
  }
  outcome.reads = run.fileSystem.calls(Operation::kRead);
  outcome.writes = run.fileSystem.calls(Operation::kWrite);
  return outcome;
}

void expectSame(const Outcome& fast, const Outcome& longWay) {
  EXPECT_EQ(fast.failure, longWay.failure);
  EXPECT_EQ(fast.found, longWay.found);
  EXPECT_EQ(fast.records, longWay.records);
  EXPECT_TRUE(fast.screen == longWay.screen) << "the screens differ";
  EXPECT_EQ(fast.forecastRecords, longWay.forecastRecords);
  EXPECT_EQ(fast.saturates, longWay.saturates);
  EXPECT_EQ(fast.kept, longWay.kept);
}

std::vector<LineScanPath> fastPaths() { return listing::availableLineScanPaths(); }

TEST(ListingScannerPaths, TheFastPathLeavesWhatReadingEveryLineLeaves) {
  PathChoice restore;
  std::mt19937 random(2214);
  for (int round = 0; round < 120; ++round) {
    int oddPercent = std::vector<int>{0, 1, 5, 20, 60}[round % 5];
    std::string listing =
        testing_support::randomListing(random, 20 + random() % 600, oddPercent, round % 4 == 0);
    std::size_t bufferSize =
        std::vector<std::size_t>{16, 61, 512, 4096, 5000, 1 << 16, 1 << 18}[random() % 7];
    SCOPED_TRACE(testing::Message() << "round " << round << ", buffer " << bufferSize);
    Outcome longWay = scanWith(LineScanPath::kNone, listing, bufferSize, 0);
    for (LineScanPath path : fastPaths()) {
      SCOPED_TRACE(listing::nameOf(path));
      expectSame(scanWith(path, listing, bufferSize, 0), longWay);
      if (longWay.reads > 1) {
        int breakAt = 1 + static_cast<int>(random() % static_cast<unsigned>(longWay.reads));
        SCOPED_TRACE(testing::Message() << "break during read " << breakAt);
        expectSame(scanWith(path, listing, bufferSize, breakAt),
                   scanWith(LineScanPath::kNone, listing, bufferSize, breakAt));
      }
      if (longWay.writes > 0) {
        int failAt = 1 + static_cast<int>(random() % static_cast<unsigned>(longWay.writes));
        SCOPED_TRACE(testing::Message() << "write " << failAt << " fails");
        expectSame(scanWith(path, listing, bufferSize, 0, failAt),
                   scanWith(LineScanPath::kNone, listing, bufferSize, 0, failAt));
      }
    }
    if (testing::Test::HasFailure()) return;
  }
}

// A break can come at any moment, in the middle of the lines the fast path takes from a buffer
// too: whenever it comes, row 7 shows the number of records that "file1.dat" holds, as reading
// line by line leaves it.
TEST(ListingScannerPaths, ABreakAtAnyMomentLeavesRow7AgreeingWithFile1) {
  sys::installBreakHandler();
  PathChoice restore;
  std::mt19937 random(1994);
  std::string listing = testing_support::randomListing(random, 40000, 0, false);
  std::vector<LineScanPath> paths = fastPaths();
  paths.push_back(LineScanPath::kNone);
  for (LineScanPath path : paths) {
    ASSERT_TRUE(listing::chooseLineScanPath(path));
    // How long a whole scan takes this way, so that the breaks come while it goes on.
    auto scanTime = [&listing] {
      testing_support::FakeServices run(1 << 16);
      testing_support::writeFile(run.path("files.lst"), listing);
      auto start = std::chrono::steady_clock::now();
      testing_support::scanListing(run, "FILES.LST");
      return std::chrono::steady_clock::now() - start;
    }();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(scanTime).count() + 1;
    for (int trial = 0; trial < 20; ++trial) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(path) << ", trial " << trial);
      testing_support::FakeServices run(1 << 16);
      testing_support::writeFile(run.path("files.lst"), listing);
      auto delay = std::chrono::microseconds(random() % static_cast<unsigned long>(micros));
      pthread_t scanning = pthread_self();
      std::thread breaker([delay, scanning] {
        std::this_thread::sleep_for(delay);
        pthread_kill(scanning, SIGINT);
      });
      try {
        testing_support::scanListing(run, "FILES.LST");
      } catch (const sys::Failure& failure) {
        EXPECT_EQ(failure.kind(), sys::Failure::Kind::kBreak);
      }
      breaker.join();
      sys::clearBreak();
      run.files.closeAll();
      // A break that comes before the scan has created it leaves none.
      std::string records = testing_support::fileExists(run.path("file1.dat"))
                                ? testing_support::readFile(run.path("file1.dat"))
                                : "";
      std::size_t count = 0;
      for (std::size_t at = records.find("\r\n"); at != std::string::npos;
           at = records.find("\r\n", at + 2)) {
        ++count;
      }
      const std::string label(run::kDownloadsFound.text);
      const int counterColumn = 1 + static_cast<int>(label.size());
      const sys::Screen& screen = run.console.screen();
      std::string row7 = run.trimmedRow(7);
      if (count > 0) {
        EXPECT_EQ(row7, label + " " + std::to_string(count));
        // The cursor after the count; reading line by line, a break may also come between
        // placing the cursor and writing the count.
        bool after = screen.row == 8 && screen.column == 1;
        bool before =
            path == LineScanPath::kNone && screen.row == 7 && screen.column == counterColumn;
        EXPECT_TRUE(after || before) << screen.row << ", " << screen.column;
      } else {
        // A break before the first count; reading line by line, it may come once the label is
        // written.
        bool labelOnly = path == LineScanPath::kNone && row7 + " " == label;
        EXPECT_TRUE(row7.empty() || labelOnly) << row7;
        EXPECT_TRUE(screen.row < 7 ||
                    (screen.row == 7 && (screen.column == 1 || screen.column == counterColumn)))
            << screen.row << ", " << screen.column;
      }
    }
  }
}

}  // namespace
