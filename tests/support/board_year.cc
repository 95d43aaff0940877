/*
 * Draws the board's files from a seeded generator, lets a PeriodTally produce the state of the
 * first run, and then appends the later nights to that text line by line, without a tally for
 * each. One generator feeds names, counts and downloads in turn, so adding or moving a draw
 * changes the values drawn after it. Counts grow in place as the nights pass, which keeps the
 * appended lines and the returned counts in step.
 */
#include "support/board_year.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <unordered_set>

#include "period/period_tally.h"
#include "period/state_lines.h"

namespace testing_support {
namespace {

// About seven names in ten have 4 to 8 capital letters and a short extension; the rest join two to
// four words and a version, as in doom-tools-3.42.tar.gz.
std::string randomName(std::mt19937& random) {
  static const char* const kExtensions[] = {".ZIP", ".ARJ", ".LZH", ".EXE", ".TXT"};
  static const char* const kWords[] = {"linux",  "kernel", "doom",  "editor", "sound",
                                       "driver", "demo",   "tools", "source", "manual"};
  std::string name;
  if (random() % 10 < 7) {
    for (unsigned i = 0, n = 4 + random() % 5; i < n; ++i) name += 'A' + random() % 26;
    name += kExtensions[random() % 5];
  } else {
    for (unsigned i = 0, n = 2 + random() % 3; i < n; ++i) {
      name += kWords[random() % 10];
      name += '-';
    }
    name += std::to_string(random() % 10) + "." + std::to_string(random() % 100) + ".tar.gz";
  }
  return name;
}

// Counting in sys_days carries the date over month ends: run 31 falls on 1 February.
period::LocalTime night(int run) {
  period::LocalTime january{{2027, 1, 1}, 3, 30, 0};
  auto day = std::chrono::sys_days{std::chrono::year{2027} / 1 / 1} + std::chrono::days{run};
  std::chrono::year_month_day date{day};
  january.date.year = static_cast<int>(date.year());
  january.date.month = static_cast<int>(static_cast<unsigned>(date.month()));
  january.date.day = static_cast<int>(static_cast<unsigned>(date.day()));
  return january;
}

}  // namespace

// Needs at least one file, since downloads are picked from 0 to files - 1.
BoardYear boardYear(std::size_t files, int runs, int downloadsPerDay) {
  std::mt19937 random(28);
  BoardYear year;
  std::unordered_set<std::string> namesOfArea;
  for (std::size_t i = 0; i < files; ++i) {
    // Names have to differ only within their area, so the set is emptied at each new one.
    if (i % 1000 == 0) namesOfArea.clear();
    // Cutting the leading 1 keeps the zeros in front: file 2500 gives 1002 and so FILES002.
    year.areas.push_back("FILES" + std::to_string(1000 + i / 1000).substr(1));
    std::string name = randomName(random);
    while (!namesOfArea.insert(name).second) name = randomName(random);
    year.names.push_back(name);
    // Spread evenly over the orders of magnitude from 0 to 5,000.
    year.counts.push_back(static_cast<period::Count>(
        std::exp(std::uniform_real_distribution<double>(0, std::log(5001.0))(random)) - 1));
  }
  year.lastRun = night(0);
  period::PeriodTally first(period::StateFile("\"TOPDL.STA\""), year.lastRun, 7);
  for (std::size_t i = 0; i < files; ++i) first.take(year.areas[i], year.names[i], year.counts[i]);
  year.state = first.nextStateBytes();
  // Later snapshots go where the end line stood, and appendEndLine puts it back once after the
  // loop.
  year.state.resize(year.state.size() - 4);  // the end line comes after the last run

  // Each later run lists the files downloaded since the one before, in the board's order.
  std::uniform_int_distribution<std::size_t> pick(0, files - 1);
  std::vector<std::size_t> downloaded;
  for (int run = 1; run < runs; ++run) {
    downloaded.clear();
    for (int i = 0; i < downloadsPerDay; ++i) {
      downloaded.push_back(pick(random));
      year.counts[downloaded.back()] += 1;
    }
    // A file picked twice in a day has its count raised twice but is listed once. Sorting puts
    // equal picks side by side for unique and keeps the files of an area together, so each area
    // line is written once a run.
    std::sort(downloaded.begin(), downloaded.end());
    downloaded.erase(std::unique(downloaded.begin(), downloaded.end()), downloaded.end());
    year.lastRun = night(run);
    period::appendSnapshotLine(year.state, year.lastRun);
    std::string_view area;
    for (std::size_t i : downloaded) {
      if (year.areas[i] != area) {
        area = year.areas[i];
        period::appendAreaLine(year.state, area);
      }
      period::appendFileLine(year.state, year.names[i], 1, year.counts[i]);
    }
  }
  period::appendEndLine(year.state);
  return year;
}

}  // namespace testing_support
