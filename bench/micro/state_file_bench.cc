// The state file of a board of 100,000 files after a year of nightly runs (about 2.9 MB): read,
// and a run with a period of 7 days over it (reading it, the gain of every file in the board's
// order, and the pieces of the state file that the run writes).
#include <benchmark/benchmark.h>

#include "period/period_tally.h"
#include "support/board_year.h"

namespace {

const testing_support::BoardYear& year() {
  static const testing_support::BoardYear kYear = testing_support::boardYear(100000, 365, 50);
  return kYear;
}

// The board at the run after the year.
const testing_support::BoardYear& nextNight() {
  static const testing_support::BoardYear kNext = testing_support::boardYear(100000, 366, 50);
  return kNext;
}

void BM_ReadState(benchmark::State& state) {
  const std::string& bytes = year().state;
  for (auto _ : state) {
    period::StateFile read = period::parseState(bytes, "\"TOPDL.STA\"");
    benchmark::DoNotOptimize(read.snapshots().data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadState)->Unit(benchmark::kMillisecond);

void BM_RunOverAYear(benchmark::State& state) {
  const std::string& bytes = year().state;
  const testing_support::BoardYear& board = nextNight();
  for (auto _ : state) {
    period::PeriodTally tally(period::parseState(bytes, "\"TOPDL.STA\""), board.lastRun, 7);
    period::Count total = 0;
    for (std::size_t i = 0; i < board.names.size(); ++i) {
      total += tally.take(board.areas[i], board.names[i], board.counts[i]);
    }
    std::size_t size = 0;
    for (std::string_view part : tally.nextState()) size += part.size();
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(size);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * board.names.size()));
}
BENCHMARK(BM_RunOverAYear)->Unit(benchmark::kMillisecond);

}  // namespace
