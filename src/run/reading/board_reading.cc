/*
 * Merges the pattern files into its own copy of the exclusions and obtains the store from the
 * format, then reads that store through a RecordFileSink that lives for one call. The constructor
 * must succeed first, since the reading uses the store and the exclusions it leaves behind.
 */
#include "run/reading/board_reading.h"

#include "run/reading/record_file_sink.h"
#include "system/commands/command_interpreter.h"
#include "system/failure.h"

namespace run {

// `format` is kept by reference, so it must outlive this object.
BoardReading::BoardReading(sys::Services& services, const listing::BoardFormat& format,
                           listing::Exclusions exclusions,
                           const std::vector<std::string>& patternFiles, const std::string& path)
    : format_(format), exclusions_(std::move(exclusions)) {
  for (const std::string& patternFile : patternFiles) {
    exclusions_.addPatternFile(services.files, patternFile, sys::NameText::kHost);
  }
  store_ = format_.check(services.files, path);
}

BoardReading::~BoardReading() = default;

float BoardReading::read(sys::Services& services, progress::Progress& progress,
                         rank::ThinningForecast* forecast, std::vector<std::string>* warnings,
                         rank::RankTablePreload* preload, rank::RankedAreas* areas,
                         period::PeriodTally* tally) {
  progress.readingBoard();
  RecordFileSink sink(services.files, progress, &exclusions_, forecast, areas, preload,
                      services.interpreter.builtIn(), tally);
  // The sink learns its source and its count during this call, so both are asked for only
  // afterwards.
  store_->read(services.files, sink, warnings);
  if (sink.count() == 0) sys::fail("no " + std::string(format_.label) + " in " + sink.source());
  // The unmatched patterns are asked for after the reading, when the names and areas have been
  // tried against them.
  if (warnings != nullptr) {
    for (std::string& warning : exclusions_.unmatched()) warnings->push_back(std::move(warning));
  }
  return sink.count();
}

}  // namespace run
