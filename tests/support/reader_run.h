// Runs a reading of the board's counts in a test's services as a run does: the records handed to
// the run's sink, which writes "file1.dat" (file number 2) and counts them on the progress screen,
// everything closed as the end of a run closes it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "listing/board_formats.h"
#include "listing/exclusions/exclusions.h"
#include "listing/record_sink.h"
#include "rank/ranking.h"
#include "rank/thinning_forecast.h"
#include "support/fake_services.h"

namespace testing_support {

struct ReaderOutcome {
  std::string failure;  // the message the reading ended with; "" when it ended normally
  float found = 0;      // the files counted
  std::string records;  // the bytes of "file1.dat"
  std::string row7;     // trimmed
};

// Runs `read`, one of the readers of other boards' files, into the run's sink (begun as "the
// board"), leaving out what `exclusions` name; gives what it left.
ReaderOutcome runReader(FakeServices& run, const std::function<void(listing::RecordSink&)>& read,
                        const listing::Exclusions* exclusions = nullptr);

// Checks a board's store with `check` (a format's check, as its row of the formats table gives
// it) and reads it as a run reads its board, into the run's sink, leaving out what `exclusions`
// name; gives what it left ("file1.dat" made afresh). A failure of the check is the outcome's
// failure too.
ReaderOutcome readStore(FakeServices& run,
                        const std::function<std::unique_ptr<listing::BoardStore>()>& check,
                        const listing::Exclusions* exclusions = nullptr);

// Reads the listing `path` as a run reads its board (rows 5 and 7, "file1.dat"), telling
// `forecast` and `preload` of every record and leaving out what `exclusions` name; gives the
// number of records.
float scanListing(FakeServices& run, const std::string& path,
                  rank::ThinningForecast* forecast = nullptr,
                  const listing::Exclusions* exclusions = nullptr,
                  std::vector<std::string>* warnings = nullptr,
                  rank::RankTablePreload* preload = nullptr);

// The record line of `name` and `count` as "file1.dat" holds it: "NAME",COUNT CR LF.
std::string recordLine(const std::string& name, const std::string& count);

}  // namespace testing_support
