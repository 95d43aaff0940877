// Fuzzes the reader of Mystic's file bases on any bytes as an area's .dir, read a block of
// records at a time through buffers of many sizes. A reading of its own, byte by byte from the
// 121-byte record's layout, says what the reader must hand on: nothing and a failure for a file
// that is not a whole number of records; else each record in turn, but those flagged deleted (04)
// or failed (08), with its FileName (String[70] at 0: a failure when its length byte says more)
// and its Downloads (LongInt at 111: a failure when it is below 0), written to "file1.dat".
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "listing/board_readers.h"
#include "memory_file.h"
#include "store_fuzz.h"

namespace {

ZELVORIN_NO_COVERAGE std::string pascalField(std::string_view at, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += at[1 + i];
  return text;
}

ZELVORIN_NO_COVERAGE fuzz::ExpectedFiles expectedFiles(std::string_view bytes) {
  fuzz::ExpectedFiles expected;
  if (bytes.size() % 121 != 0) {
    expected.fails = true;
    return expected;
  }
  for (std::size_t start = 0; start < bytes.size(); start += 121) {
    std::string_view record = bytes.substr(start, 121);
    unsigned char flags = static_cast<unsigned char>(record[110]);
    if (flags & 0x04 || flags & 0x08) continue;
    std::size_t length = static_cast<unsigned char>(record[0]);
    if (length > 70) {
      expected.fails = true;
      return expected;
    }
    auto downloads = static_cast<std::int32_t>(fuzz::littleEndian(record, 111, 4));
    if (downloads < 0) {
      expected.fails = true;
      return expected;
    }
    expected.records.push_back(fuzz::recordOf(pascalField(record, length), downloads));
  }
  return expected;
}

// A record of `size` bytes holding the Pascal strings `strings` at their offsets.
ZELVORIN_NO_COVERAGE std::string record(
    std::size_t size, std::initializer_list<std::pair<std::size_t, std::string_view>> strings) {
  std::string bytes(size, '\0');
  for (auto [at, text] : strings) {
    bytes[at] = static_cast<char>(text.size());
    bytes.replace(at + 1, text.size(), text);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t bufferSize = fuzz::bufferSizeOf(data[0]);
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzz::ExpectedFiles expected = expectedFiles(bytes);

  fuzz::InScratchDirectory inScratch;
  // mystic.dat ("1.10 A11", DataPath "data/") and fbases.dat with the one area "area".
  static const bool made = [] {
    fuzz::makeFolder("data");
    fuzz::writeWhole("mystic.dat", record(5282, {{0, "1.10 A11"}, {98, "data/"}}));
    fuzz::writeWhole("data/fbases.dat",
                     record(495, {{2, "Area"}, {104, "area"}, {373, "/files/"}}));
    return true;
  }();
  (void)made;
  fuzz::writeWhole("data/area.dir", bytes);
  fuzz::checkReading(expected, [&](sys::Files& files) {
    return listing::checkMysticBases(files, "mystic.dat", bufferSize);
  });
  return 0;
}
