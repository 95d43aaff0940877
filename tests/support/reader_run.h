// Runs one of the readers of other boards' files in a test's services as a run does: "file1.dat"
// opened as file number 2, the records written through DownloadRecords, everything closed as the
// end of a run closes it; gives what it left.
#pragma once

#include <functional>
#include <string>

#include "listing/download_records.h"
#include "support/fake_services.h"

namespace testing_support {

struct ReaderOutcome {
  std::string failure;  // the message the reading ended with; "" when it ended normally
  float found = 0;      // the files counted
  std::string records;  // the bytes of "file1.dat"
  std::string row7;     // trimmed
};

ReaderOutcome runReader(FakeServices& run,
                        const std::function<void(listing::DownloadRecords&)>& read,
                        const listing::Exclusions* exclusions = nullptr);

// The record line of `name` and `count` as "file1.dat" holds it: "NAME",COUNT CR LF.
std::string recordLine(const std::string& name, const std::string& count);

}  // namespace testing_support
