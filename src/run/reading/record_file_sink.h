// The records of a reading of the board as the run takes them: each file told first, where a
// state is kept from run to run, to the tally of the period (by its area and whole name, left out
// or not, so that a file left out is not taken for gone), which gives the count it is ranked by;
// the files and areas the exclusions name left out (matched against the whole names), the others
// written to "file1.dat" (file number 2) with their names as the table shows them, told to the
// thinning forecast, the ranking table's preload (and, where an output names them, the keeper of
// the ranked files' areas) and counted in the run's progress.
//
// Where the thinning loop goes straight to its last pass (the built-in interpreter), a reader
// may hand on the counts first: the forecast then learns from them which files that pass keeps,
// and only those come by name; "file1.dat" gets them, which the pass then leaves there, and the
// forecast holds them named. Where the loop would read "file1.dat" back, or where something
// beside the work files wants every file's name (the ranked files' areas, the state kept from
// run to run, wantEveryName()), every file comes by name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/exclusions/exclusions.h"
#include "listing/record_sink.h"
#include "period/period_tally.h"
#include "progress/progress.h"
#include "rank/ranked_areas.h"
#include "rank/ranking.h"
#include "rank/thinning_forecast.h"

namespace sys {
class Files;
class WriteStream;
}  // namespace sys

namespace run {

class RecordFileSink final : public listing::RecordSink {
 public:
  // `exclusions`, `forecast`, `areas`, `preload` and `tally` may be null: nothing left out,
  // nothing foreseen, no area kept, nothing taken ahead into the ranking table, no state kept.
  // With `countsFirst` (the thinning runs through the built-in interpreter), counts are taken
  // first where `forecast` is given, no file is left out by its name and every name is not wanted
  // (no `areas`, no `tally`, no wantEveryName()). With a tally every area is read, its files told
  // to the tally before those left out are passed over.
  RecordFileSink(sys::Files& files, progress::Progress& progress,
                 const listing::Exclusions* exclusions = nullptr,
                 rank::ThinningForecast* forecast = nullptr, rank::RankedAreas* areas = nullptr,
                 rank::RankTablePreload* preload = nullptr, bool countsFirst = false,
                 period::PeriodTally* tally = nullptr);
  ~RecordFileSink() override;

  // Every file is to come by name and count, whatever the thinning will keep: for whatever
  // keeps each file of the board beside the work files. Called before the reading begins.
  void wantEveryName() { everyName_ = true; }

  // Creates "file1.dat".
  void begin(std::string source) override;
  bool takesArea(std::string_view area) override;
  // The count of files found may lag while a reader takes many at once. It is brought up to date
  // before a count is read that may fail, and before a record that might fill the buffer of
  // "file1.dat" (which may then wait or fail) is written.
  bool take(std::string_view name, const listing::Count& count, std::string_view area) override;
  void catchUp() override;
  // Closes "file1.dat".
  void finish() override;

  bool takesCountsFirst() override;
  float takeCount(const listing::Count& count) override;
  std::optional<float> endCounts() override;
  void dropCounts() override;

  // A count as the state keeps it: a whole number of 0 or more (the digits the reader had, or
  // the number cut to its whole part; less than 0 is 0).
  static period::Count wholeCount(const listing::Count& count);

  // The files taken so far.
  float count() const { return found_; }
  // Whether the counts came first and then only the names of the files the last pass keeps.
  bool tookNamesOfKeptOnly() const { return namesFrom_.has_value(); }
  // The store read, as begin() was told it.
  const std::string& source() const { return source_; }

 private:
  sys::Files& files_;
  progress::Progress& progress_;
  const listing::Exclusions* names_;  // null when no file is left out by its name
  const listing::Exclusions* areas_;  // null when no area is left out
  rank::ThinningForecast* forecast_;
  rank::RankedAreas* rankedAreas_;
  rank::RankTablePreload* preload_;
  period::PeriodTally* tally_;
  // Whether the exclusions leave out area `area` (which the last call remembers).
  bool leavesOutArea(std::string_view area);
  // take() where a state is kept.
  bool takeCounted(std::string_view name, const listing::Count& count, std::string_view area);
  // Writes the record of a file taken.
  bool write(std::string_view name, const listing::Count& count, std::string_view area);

  sys::WriteStream* out_ = nullptr;
  std::string source_;
  // The last area asked about and whether it is taken: a board's files come area by area.
  std::string area_;
  bool areaKnown_ = false;
  bool areaTaken_ = true;
  float found_ = 0;
  float shown_ = 0;  // the count the progress was last told

  // Counts first: allowed (unless every name is wanted); the forecast of the counts while they
  // come; the least count of the files then taken by name (none before), and those files.
  bool countsFirst_;
  bool everyName_ = false;
  std::unique_ptr<rank::ThinningForecast> counts_;
  std::optional<float> namesFrom_;
  std::vector<rank::ThinningForecast::Record> named_;
};

}  // namespace run
