// Fuzzes the scan's line finder on any bytes: every path this processor has (portable, AVX2) must
// find, from a buffer that holds exactly the bytes, the lines that a byte-at-a-time reading of
// readLine's rules finds, with the meaning the entry and download tests give them, and stop where
// that reading stops. The first byte of the input chooses how many lines a scan may report.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "listing/lines/line_scan.h"
#include "reference_reader.h"  // ZELVORIN_NO_COVERAGE

namespace {

using listing::LineEvent;
using listing::LineScanPath;

constexpr std::string_view kMarker = "# Downloads:";

struct Expected {
  std::size_t taken = 0;
  bool more = false;
  std::size_t lines = 0;
  std::vector<LineEvent> events;
};

// Lines as readLine cuts them, while each ends with a CR that another byte follows and holds no
// LF and no zero byte, up to 4,095 bytes long, and how many; the entry and download tests made a
// byte at a time.
ZELVORIN_NO_COVERAGE Expected expectedScan(std::string_view bytes, std::size_t capacity) {
  Expected result;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != '\0') {
      ++end;
    }
    if (end == bytes.size() || bytes[end] != '\r' || end + 1 == bytes.size() || end - at > 4095) {
      break;
    }
    std::string_view line = bytes.substr(at, end - at);
    std::size_t next = bytes[end + 1] == '\n' ? end + 2 : end + 1;
    ++result.lines;
    std::size_t blanks = 0;
    while (blanks < line.size() && line[blanks] == ' ') ++blanks;
    bool dash = false, download = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      dash |= line[i] == '-';
      download |= line.substr(i, kMarker.size()) == kMarker;
    }
    bool entry = line.size() - blanks > 50 && dash;
    if (entry || download) {
      result.events.push_back(
          LineEvent{static_cast<std::uint32_t>(at), static_cast<std::uint16_t>(line.size()),
                    static_cast<std::uint16_t>(blanks | (entry ? LineEvent::kEntry : 0) |
                                               (download ? LineEvent::kDownload : 0))});
      if (result.events.size() == capacity) {
        result.taken = next;
        result.more = true;
        return result;
      }
    }
    at = next;
  }
  result.taken = at;
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr std::size_t kCapacities[8] = {1, 2, 3, 5, 16, 64, 256, 4096};
  std::size_t capacity = kCapacities[data[0] & 7];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  Expected expected = expectedScan(bytes, capacity);

  std::vector<LineScanPath> paths = listing::availableLineScanPaths();
  // Exactly the bytes, so that the sanitizers see a read past their end.
  auto buffer = std::make_unique<char[]>(bytes.size() + 1);
  char* begin = buffer.get() + 1;
  if (!bytes.empty()) std::memcpy(begin, bytes.data(), bytes.size());
  std::vector<LineEvent> events(capacity);
  for (LineScanPath path : paths) {
    listing::LineScan scan =
        listing::scanLines(path, begin, begin + bytes.size(), events.data(), events.size());
    fuzz::check(scan.taken == expected.taken, "bytes taken");
    fuzz::check(scan.more == expected.more, "more to take");
    fuzz::check(scan.lines == expected.lines, "lines counted");
    fuzz::check(scan.events == expected.events.size(), "lines reported");
    for (std::size_t i = 0; i < scan.events; ++i) {
      fuzz::check(events[i].start == expected.events[i].start, "line start");
      fuzz::check(events[i].length == expected.events[i].length, "line length");
      fuzz::check(events[i].kind == expected.events[i].kind, "blanks and kind of line");
    }
  }
  return 0;
}
