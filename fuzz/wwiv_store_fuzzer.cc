// Fuzzes the reader of WWIV's file areas on any bytes as an area's .dir, read a block of records
// at a time through buffers of many sizes. A reading of its own, byte by byte from the 144-byte
// record's layout, says what the reader must hand on: nothing and a failure for a file that is
// not a whole number of records or whose first record is not the header "|MARKER|"; else each
// record after it in turn, with its filename (char[13] at 0: a failure when none of its bytes is
// zero) without the blanks before its dot and at its end, and its numdloads (uint16 at 128),
// written to "file1.dat".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "listing/board_readers.h"
#include "memory_file.h"
#include "store_fuzz.h"

namespace {

ZELVORIN_NO_COVERAGE std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

ZELVORIN_NO_COVERAGE fuzz::ExpectedFiles expectedFiles(std::string_view bytes) {
  fuzz::ExpectedFiles expected;
  if (bytes.size() % 144 != 0) {
    expected.fails = true;
    return expected;
  }
  for (std::size_t start = 0; start < bytes.size(); start += 144) {
    std::string_view record = bytes.substr(start, 144);
    std::string filename;
    bool ended = false;
    for (std::size_t i = 0; i < 13 && !ended; ++i) {
      if (record[i] == '\0') {
        ended = true;
      } else {
        filename += record[i];
      }
    }
    if (start == 0) {
      if (!ended || filename != "|MARKER|") {
        expected.fails = true;
        return expected;
      }
      continue;
    }
    if (!ended) {
      expected.fails = true;
      return expected;
    }
    std::string name;
    std::size_t dot = filename.find('.');
    if (dot == std::string::npos) {
      name = trimmed(filename);
    } else {
      name = trimmed(filename.substr(0, dot));
      std::string extension = trimmed(filename.substr(dot + 1));
      if (!extension.empty()) name += "." + extension;
    }
    expected.records.push_back(fuzz::recordOf(name, fuzz::littleEndian(record, 128, 2)));
  }
  return expected;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t bufferSize = fuzz::bufferSizeOf(data[0]);
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::ExpectedFiles expected = expectedFiles(bytes);

  fuzz::InScratchDirectory inScratch;
  static const bool made = [] {
    fuzz::makeFolder("data");
    fuzz::writeWhole("config.json", R"({"config": {"datadir": "data/"}})");
    fuzz::writeWhole("data/dirs.json", R"({"version": 1, "dirs": [{"filename": "area"}]})");
    return true;
  }();
  (void)made;
  fuzz::writeWhole("data/area.dir", bytes);
  fuzz::checkReading(expected, [&](sys::Files& files) {
    return listing::checkWwivAreas(files, "config.json", bufferSize);
  });
  return 0;
}
