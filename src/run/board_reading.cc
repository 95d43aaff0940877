/*
 * Gives each board format a case in two switches that must stay in step: the constructor prepares
 * what a format needs, and read() passes its records to one sink. The area files and the ENiGMA
 * database found in the constructor are kept for read(), while the other two formats are read by
 * path alone. All of them end in the same check for an empty board.
 */
#include "run/board_reading.h"

#include "listing/listing_scanner.h"
#include "run/reading/record_file_sink.h"
#include "system/failure.h"
#include "system/files/files.h"

namespace run {

BoardReading::BoardReading(sys::Services& services, const RunOptions& options,
                           const std::string& path)
    : format_(options.from), path_(path), exclusions_(options.exclusions) {
  sys::Files& files = services.files;
  for (const std::string& patternFile : options.patternFiles) {
    for (std::string& pattern : listing::readPatternFile(files, patternFile)) {
      // Patterns from files join those given as options in one set, which read() hands to the sink
      // by address.
      exclusions_.addName(std::move(pattern));
    }
  }
  switch (format_) {
    case BoardFormat::kListing:
      break;
    case BoardFormat::kFilesBbs:
      areas_ = listing::findAreaFiles(files, path_);
      break;
    case BoardFormat::kSynchronet:
      // A list read from standard input (KYBD:) is there once it comes.
      if (files.deviceNamed(path_) == sys::Device::kNone) {
        // Nothing is read here: opening the list only brings a failure forward.
        files.openForReading(1, path_, "the file list");
        files.closeFile(1);
      }
      break;
    case BoardFormat::kEnigma:
      enigma_ = std::make_unique<listing::EnigmaDatabase>(files, path_);
      break;
  }
}

BoardReading::~BoardReading() = default;

float BoardReading::read(sys::Services& services, progress::Progress& progress,
                         rank::ThinningForecast* forecast, std::vector<std::string>* warnings) {
  sys::Files& files = services.files;
  progress.readingBoard();
  RecordFileSink sink(files, progress, &exclusions_, forecast);
  switch (format_) {
    case BoardFormat::kListing:
      // This reader is handed the sink without begin() or finish() around it, and only it receives
      // the warnings.
      listing::scanListing(files, path_, sink, warnings);
      break;
    case BoardFormat::kFilesBbs:
      sink.begin(files.describe("FILES.BBS", path_));
      listing::readFilesBbs(files, areas_, sink);
      sink.finish();
      break;
    case BoardFormat::kSynchronet:
      sink.begin(files.describe("the file list", path_));
      listing::readSynchronetList(files, path_, sink);
      sink.finish();
      break;
    case BoardFormat::kEnigma:
      sink.begin(files.describe("the file database", path_));
      enigma_->read(sink);
      sink.finish();
      break;
  }
  // Counted after the exclusions have reached the sink; a caller never gets 0 back.
  if (sink.count() == 0) {
    sys::fail((format_ == BoardFormat::kListing ? "no download lines in " : "no files in ") +
              sink.source());
  }
  return sink.count();
}

}  // namespace run
