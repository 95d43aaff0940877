/*
 * Runs a reading against a test's fake services and gathers what it left behind: the message, the
 * count, the record file's bytes and a row of the screen. Two of the ways build a sink over the
 * run's files, let the reading fill it, close the files and only then look at the results. They
 * turn a sys::Failure into part of the outcome, while other exceptions go on to the test. The
 * listing scan instead goes through the run's own board reading and lets failures out too.
 */
#include "support/reader_run.h"

#include <filesystem>

#include "run/reading/board_reading.h"
#include "run/reading/record_file_sink.h"
#include "run/screen/progress_screen.h"
#include "support/temp_dir.h"
#include "system/failure.h"
#include "system/files/files.h"

namespace testing_support {

// begin() stands inside the outer try as well, so if it fails its message is in the outcome and
// `found` stays 0.
ReaderOutcome runReader(FakeServices& run, const std::function<void(listing::RecordSink&)>& read,
                        const listing::Exclusions* exclusions) {
  ReaderOutcome outcome;
  // A reading's own progress, as each reading of a run starts its count afresh.
  run::ProgressScreen progress(run.console);
  run::RecordFileSink sink(run.files, progress, exclusions);
  try {
    sink.begin("the board");
    // The inner try notes how far the count had come when the reading failed, then passes the
    // exception on to the outer one, which keeps the message.
    try {
      read(sink);
    } catch (...) {
      outcome.found = sink.count();
      throw;
    }
    outcome.found = sink.count();
  } catch (const sys::Failure& failure) {
    outcome.failure = failure.message();
  }
  // Closed before the file is read back, so that the bytes are those of a finished run. This
  // happens after a failure too.
  run.files.closeAll();
  // A file that was not made gives "", the same as an empty one.
  outcome.records = fileExists(run.path("file1.dat")) ? readFile(run.path("file1.dat")) : "";
  outcome.row7 = run.trimmedRow(7);
  return outcome;
}

ReaderOutcome readStore(FakeServices& run,
                        const std::function<std::unique_ptr<listing::BoardStore>()>& check,
                        const listing::Exclusions* exclusions) {
  ReaderOutcome outcome;
  // A check that fails writes nothing, and an earlier reading's file would then pass for this
  // one's records. Removing a file that is not there is no error.
  std::filesystem::remove(run.path("file1.dat"));
  run::ProgressScreen progress(run.console);
  run::RecordFileSink sink(run.files, progress, exclusions);
  try {
    // Only the outer try covers the check, so its failure gives a message with `found` at 0.
    std::unique_ptr<listing::BoardStore> store = check();
    try {
      store->read(run.files, sink, nullptr);
    } catch (...) {
      outcome.found = sink.count();
      throw;
    }
    outcome.found = sink.count();
  } catch (const sys::Failure& failure) {
    outcome.failure = failure.message();
  }
  run.files.closeAll();
  outcome.records = fileExists(run.path("file1.dat")) ? readFile(run.path("file1.dat")) : "";
  outcome.row7 = run.trimmedRow(7);
  return outcome;
}

float scanListing(FakeServices& run, const std::string& path, rank::ThinningForecast* forecast,
                  const listing::Exclusions* exclusions, std::vector<std::string>* warnings,
                  rank::RankTablePreload* preload) {
  // The scan uses the first row of the formats table, and a null `exclusions` stands for an empty
  // set.
  run::BoardReading board(run.services(), listing::kBoardFormats[0],
                          exclusions != nullptr ? *exclusions : listing::Exclusions(), {}, path);
  return board.read(run.services(), run.progress, forecast, warnings, preload);
}

// The count is text, so a test can give its digits exactly as the file should hold them: A.ZIP and
// 5 give "A.ZIP",5.
std::string recordLine(const std::string& name, const std::string& count) {
  return "\"" + name + "\"," + count + "\r\n";
}

}  // namespace testing_support
