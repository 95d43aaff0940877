// What the fuzz targets of the board packages' binary readers share: the store's files written
// into the scratch directory, its reading through the run's sink into "file1.dat", and the
// comparison of the records written, and of whether the reading failed, with what a reading of
// the format's layout, byte by byte, says they must be.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "listing/board_formats.h"
#include "listing/record_name.h"
#include "rank/work_files.h"
#include "reference_reader.h"
#include "run/reading/record_file_sink.h"
#include "run/screen/progress_screen.h"
#include "scratch_run.h"

namespace fuzz {

struct ExpectedFiles {
  std::vector<Record> records;  // those written before a failure, if one comes
  bool fails = false;
};

// The record of a file whose stored name (code page 437) is `name` and whose count is `count`, as
// "file1.dat" gives it back: a name of more than 17 bytes, its trailing blanks dropped, is kept as
// its first 8 bytes, a "~" and its last 8.
ZELVORIN_NO_COVERAGE inline Record recordOf(std::string_view name, double count) {
  std::string recorded = listing::recordName(name, listing::NameText::kCp437);
  if (recorded.size() > 17) {
    while (recorded.size() > 17 && recorded.back() == ' ') recorded.pop_back();
    if (recorded.size() > 17)
      recorded = recorded.substr(0, 8) + "~" + recorded.substr(recorded.size() - 8);
  }
  return {recorded, asRecorded(static_cast<float>(count))};
}

// Little-endian numbers of a record, byte by byte.
ZELVORIN_NO_COVERAGE inline std::uint32_t littleEndian(std::string_view record, std::size_t at,
                                                       std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = size; i-- > 0;)
    value = value << 8 | static_cast<unsigned char>(record[at + i]);
  return value;
}

inline void makeFolder(const char* name) {
  check(::mkdir(name, 0755) == 0 || errno == EEXIST, "mkdir");
}

// Checks the store in the scratch directory with `check` and reads it into "file1.dat" as a run
// does, and compares the records written, and whether it failed, with `expected`.
template <typename Check>
void checkReading(const ExpectedFiles& expected, Check check) {
  // A store refused before its reading begins leaves no "file1.dat".
  const std::string records(rank::kRecordFile);
  ::unlink(records.c_str());
  ScratchServices run(16);
  bool failed = false;
  float found = 0;
  {
    run::ProgressScreen progress(run.console);
    run::RecordFileSink sink(run.files, progress);
    try {
      std::unique_ptr<listing::BoardStore> store = check(run.files);
      store->read(run.files, sink, nullptr);
      found = sink.count();
    } catch (const sys::Failure&) {
      failed = true;
      run.files.closeAll();
    }
  }
  fuzz::check(failed == expected.fails, "the reading fails where the layout says it must");
  if (::access(records.c_str(), F_OK) != 0) {
    fuzz::check(failed && expected.records.empty(), "file1.dat made by a reading that began");
    return;
  }
  std::optional<std::vector<Record>> written = run.records();
  fuzz::check(written.has_value(), "file1.dat reads back");
  if (!failed) fuzz::check(found == static_cast<float>(expected.records.size()), "files counted");
  fuzz::check(*written == expected.records, "records in file1.dat");
}

}  // namespace fuzz
