#include "support/reader_run.h"

#include "support/temp_dir.h"
#include "system/failure.h"
#include "system/files/files.h"

namespace testing_support {

ReaderOutcome runReader(FakeServices& run,
                        const std::function<void(listing::DownloadRecords&)>& read,
                        const listing::Exclusions* exclusions) {
  ReaderOutcome outcome;
  try {
    run.files.openForWriting(2, "file1.dat");
    listing::DownloadRecords records(run.console, run.files.writer(2), nullptr, "the board",
                                     exclusions);
    try {
      read(records);
    } catch (...) {
      outcome.found = records.count();
      throw;
    }
    outcome.found = records.count();
  } catch (const sys::Failure& failure) {
    outcome.failure = failure.message();
  }
  run.files.closeAll();
  outcome.records = readFile(run.path("file1.dat"));
  outcome.row7 = run.trimmedRow(7);
  return outcome;
}

std::string recordLine(const std::string& name, const std::string& count) {
  return "\"" + name + "\"," + count + "\r\n";
}

}  // namespace testing_support
