// What the fuzz targets of the board readers share: a scratch directory made current while the
// program's files are in use, the services of a run over the host's file system with a console
// that shows nothing, and the records of "file1.dat" read back.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "rank/work_files.h"
#include "reference_reader.h"
#include "system/console/console.h"
#include "system/date/clock.h"
#include "system/failure.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"
#include "system/output_set/output_set.h"
#include "text/number_form.h"
#include "text/parse_number.h"
#include "text/record_line.h"

namespace fuzz {

class NullSink : public sys::TerminalSink {
 public:
  void write(std::string_view) override {}
};

// A fresh directory, made current only while the program's files are in use (libFuzzer's own
// paths may be relative to the directory it was started in), removed at the end of the run.
class InScratchDirectory {
 public:
  InScratchDirectory() {
    static const std::string directory = makeDirectory();
    previous_ = ::open(".", O_RDONLY | O_DIRECTORY);
    check(previous_ >= 0 && ::chdir(directory.c_str()) == 0, "enter scratch directory");
  }
  ~InScratchDirectory() {
    check(::fchdir(previous_) == 0, "leave scratch directory");
    ::close(previous_);
  }
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

 private:
  static std::string makeDirectory() {
    std::string base = "/dev/shm";
    if (::access(base.c_str(), W_OK) != 0) {
      const char* tmp = std::getenv("TMPDIR");
      base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = base + "/zelvorin-fuzz.XXXXXX";
    check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    static std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern;
  }

  int previous_;
};

inline void writeWhole(const char* name, std::string_view bytes) {
  int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  check(fd >= 0, "open input");
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    check(n > 0, "write input");
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// `count` as "file1.dat" gives it back: its record form read as a number.
inline float asRecorded(float count) { return text::parseSingle(text::recordForm(count)); }

// The name a record of "file1.dat" holds for a board's whole name `name`, worked out from the
// rule for names of today's boards: up to 17 bytes as it is; a longer one, without the blanks at
// its end that take it past 17, as its first 8 bytes, "~" and its last 8.
ZELVORIN_NO_COVERAGE inline std::string shownName(std::string name) {
  while (name.size() > 17 && name.back() == ' ') name.pop_back();
  if (name.size() <= 17) return name;
  return name.substr(0, 8) + "~" + name.substr(name.size() - 8);
}

struct Record {
  std::string name;
  std::optional<float> count;  // none when the count is beyond range
  bool operator==(const Record&) const = default;
};

// A console and files over the host's file system, with file buffers of `bufferSize` bytes, and
// the host's clock.
struct ScratchServices {
  explicit ScratchServices(std::size_t bufferSize)
      : console(sink, sys::Console::Output::kTerminal, sys::Glyphs::kAscii,
                [] { return std::chrono::steady_clock::time_point{}; }),
        files(sys::hostFileSystem(), console, outputs, bufferSize) {}

  // The records of "file1.dat"; none when it does not read back.
  std::optional<std::vector<Record>> records() {
    std::vector<Record> records;
    try {
      files.openForReading(1, rank::kRecordFile);
      while (!files.atEnd(1)) {
        Record record;
        record.name = text::readTextField(files.reader(1));
        record.count = text::readNumberField(files.reader(1));
        records.push_back(record);
      }
      files.closeFile(1);
    } catch (const sys::Failure&) {
      return std::nullopt;
    }
    return records;
  }

  NullSink sink;
  sys::Console console;
  sys::OutputSet outputs{sys::hostFileSystem()};
  sys::Files files;
  sys::HostClock clock;
};

}  // namespace fuzz
