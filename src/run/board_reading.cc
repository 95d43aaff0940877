#include "run/board_reading.h"

#include "layout/screen_layout.h"
#include "listing/download_records.h"
#include "listing/listing_scanner.h"
#include "rank/work_files.h"
#include "system/console/console.h"
#include "system/failure.h"
#include "system/files/files.h"

namespace run {

BoardReading::BoardReading(sys::Services& services, const RunOptions& options,
                           const std::string& path)
    : format_(options.from), path_(path), exclusions_(options.exclusions) {
  sys::Files& files = services.files;
  for (const std::string& patternFile : options.patternFiles) {
    for (std::string& pattern : listing::readPatternFile(files, patternFile)) {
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

void BoardReading::read(sys::Services& services, rank::ThinningForecast* forecast,
                        std::vector<std::string>* warnings) {
  if (format_ == BoardFormat::kListing) {
    listing::scanListing(services, path_, forecast, &exclusions_, warnings);
    return;
  }
  sys::Console& console = services.console;
  sys::Files& files = services.files;
  console.locate(layout::kScanning.row, 1);
  console.writeLine(layout::kScanning.text);
  std::string source = files.describe(format_ == BoardFormat::kFilesBbs     ? "FILES.BBS"
                                      : format_ == BoardFormat::kSynchronet ? "the file list"
                                                                            : "the file database",
                                      path_);
  files.openForWriting(2, rank::kRecordFile);
  listing::DownloadRecords records(console, files.writer(2), forecast, source, &exclusions_);
  switch (format_) {
    case BoardFormat::kListing:
      break;
    case BoardFormat::kFilesBbs:
      listing::readFilesBbs(files, areas_, exclusions_, records);
      break;
    case BoardFormat::kSynchronet:
      listing::readSynchronetList(files, path_, exclusions_, records);
      break;
    case BoardFormat::kEnigma:
      enigma_->read(exclusions_, records);
      break;
  }
  records.showCount();
  files.closeFile(2);
  if (records.count() == 0) sys::fail("no files in " + source);
}

}  // namespace run
