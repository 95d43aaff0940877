// What the fuzz targets of the file-base readers share: a sink that keeps what a reader hands on,
// the store's files written into the scratch directory, and the comparison with what a reading
// of the format's layout, byte by byte, says the reader must hand on.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "listing/file_bases/file_base_readers.h"
#include "reference_reader.h"
#include "scratch_run.h"

namespace fuzz {

struct HandedFile {
  std::string name;
  double count = 0;
  std::string area;
  bool operator==(const HandedFile&) const = default;
};

struct ExpectedFiles {
  std::vector<HandedFile> files;  // those handed on before a failure, if one comes
  bool fails = false;
};

class KeepingSink : public listing::FileRecordSink {
 public:
  void add(std::string_view name, double count, std::string_view area) override {
    files.push_back({std::string(name), count, std::string(area)});
  }
  std::vector<HandedFile> files;
};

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

// Runs `find` and `read` of a reader on the store in the scratch directory, and checks what it
// handed on, and whether it failed, against `expected`.
template <typename Find, typename Read>
void checkReading(const ExpectedFiles& expected, Find find, Read read) {
  ScratchServices run(16);
  KeepingSink sink;
  bool failed = false;
  try {
    listing::FileStore store = find(run.files);
    read(run.files, store, sink);
  } catch (const sys::Failure&) {
    failed = true;
  }
  check(failed == expected.fails, "the reading fails where the layout says it must");
  check(sink.files == expected.files, "the files handed on");
}

}  // namespace fuzz
