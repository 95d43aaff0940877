// Fuzzes readLine: the input after its first byte is a file, read line by line to its end through
// a ReadStream and compared with the reference reader. The first byte picks the stream's buffer
// size (bits 0 to 2) and can put a 32,760-byte run in front of the file to reach the longest line
// (bit 7; the buffer then holds 512 bytes or more, so that one input stays fast).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "memory_file.h"
#include "reference_reader.h"
#include "system/failure.h"
#include "system/file_system/file_system.h"
#include "system/files/files.h"
#include "system/files/line_reader.h"
#include "system/files/read_stream.h"

namespace {

constexpr std::size_t kLongRun = 32760;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static fuzz::MemoryFile file;
  std::uint8_t selector = data[0];
  std::string bytes;
  bool longRun = selector & 0x80;
  if (longRun) bytes.assign(kLongRun, 'x');
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  file.hold(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());

  sys::ReadStream stream(sys::hostFileSystem(), file.fd(), "FUZZ.TXT",
                         fuzz::bufferSizeOf(longRun ? selector | 6 : selector));
  fuzz::ReferenceReader reference(bytes);
  for (;;) {
    fuzz::check(stream.atEnd() == reference.atEnd(), "atEnd differs from the reference");
    bool wasAtEnd = reference.atEnd();
    std::optional<std::string> expected = reference.readLine();
    try {
      std::string line = sys::readLine(stream);
      fuzz::check(expected.has_value(), "readLine gave a line where it should fail");
      fuzz::check(line == *expected, "readLine gave another line than the reference");
    } catch (const sys::Failure&) {
      fuzz::check(!expected.has_value(), "readLine failed where the reference reads a line");
      return 0;
    }
    fuzz::check(!wasAtEnd, "readLine read a line at the end of data");
  }
}
