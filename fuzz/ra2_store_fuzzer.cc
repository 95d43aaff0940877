// Fuzzes the reader of RemoteAccess 2's file database on any bytes as an area's HDR\FDB1.HDR,
// read a block of records at a time through buffers of many sizes. A reading of its own, byte by
// byte from the 194-byte record's layout, says what the reader must hand on: nothing and a
// failure for a file that is not a whole number of records; else each record in turn, but those
// whose Attrib (at 71) says deleted (bit 0), with its Name (String[12] at 0: a failure when its
// length byte says more) and its TimesDL (Word at 69), written to "file1.dat".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "listing/board_readers.h"
#include "memory_file.h"
#include "store_fuzz.h"

namespace {

ZELVORIN_NO_COVERAGE fuzz::ExpectedFiles expectedFiles(std::string_view bytes) {
  fuzz::ExpectedFiles expected;
  if (bytes.size() % 194 != 0) {
    expected.fails = true;
    return expected;
  }
  for (std::size_t start = 0; start < bytes.size(); start += 194) {
    std::string_view record = bytes.substr(start, 194);
    if (static_cast<unsigned char>(record[71]) % 2 == 1) continue;
    std::size_t length = static_cast<unsigned char>(record[0]);
    if (length > 12) {
      expected.fails = true;
      return expected;
    }
    std::string name;
    for (std::size_t i = 1; i <= length; ++i) name += record[i];
    expected.records.push_back(fuzz::recordOf(name, fuzz::littleEndian(record, 69, 2)));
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
    fuzz::makeFolder("FDB");
    fuzz::makeFolder("FDB/HDR");
    return true;
  }();
  (void)made;
  fuzz::writeWhole("FDB/HDR/FDB1.HDR", bytes);
  fuzz::checkReading(expected, [&](sys::Files& files) {
    return listing::checkRa2FileBase(files, "FDB", bufferSize);
  });
  return 0;
}
