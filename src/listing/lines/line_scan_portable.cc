// The scan's line finder in ordinary code, for every processor: a line at a time, its end found
// eight bytes at a time where words are little-endian, its "#" and "-" with memchr.
#include <cstdint>
#include <cstring>

#include "listing/lines/line_finders.h"
#include "listing/lines/line_scan.h"
#include "system/word_at_a_time.h"

namespace listing {
namespace {

constexpr std::size_t kLongestLine = 4095;

// The first byte below 0x0E (CR, LF, zero bytes and a few other controls) in [from, end), or
// `end`.
const char* findControl(const char* from, const char* end) {
  return sys::firstBelow(from, end, 0x0E);
}

const char* find(const char* from, const char* end, char byte) {
  const void* at = std::memchr(from, byte, static_cast<std::size_t>(end - from));
  return at == nullptr ? end : static_cast<const char*>(at);
}

}  // namespace

LineScan scanLinesPortable(const char* begin, const char* end, LineEvent* events,
                           std::size_t capacity) {
  // Lines are told by 32-bit offsets: a longer range is scanned in parts.
  constexpr std::size_t kLongestScan = std::size_t{1} << 30;
  const bool cut = static_cast<std::size_t>(end - begin) > kLongestScan;
  if (cut) end = begin + kLongestScan;
  LineScan scan{0, 0, false, 0};
  const char* line = begin;
  const char* hash = find(line, end, '#');
  for (;;) {
    // The line ends at the first CR; an LF or zero byte before it needs readLine's rules.
    const char* cr = findControl(line, end);
    while (cr < end && *cr != '\r' && *cr != '\n' && *cr != '\0') cr = findControl(cr + 1, end);
    if (cr + 1 >= end || *cr != '\r' || static_cast<std::size_t>(cr - line) > kLongestLine) {
      scan.taken = static_cast<std::size_t>(line - begin);
      scan.more = cut && line == end;
      break;
    }
    std::size_t length = static_cast<std::size_t>(cr - line);
    bool download = false;
    for (; hash + kDownloadMarker.size() <= cr; hash = find(hash + 1, end, '#')) {
      if (std::memcmp(hash, kDownloadMarker.data(), kDownloadMarker.size()) == 0) {
        download = true;
        break;
      }
    }
    if (download || length > kEntryLineThreshold) {
      std::size_t blanks = 0;
      while (blanks < length && line[blanks] == ' ') ++blanks;
      bool entry = length - blanks > kEntryLineThreshold && find(line, cr, '-') != cr;
      if (entry || download) {
        events[scan.events++] =
            LineEvent{static_cast<std::uint32_t>(line - begin), static_cast<std::uint16_t>(length),
                      static_cast<std::uint16_t>(blanks | (entry ? LineEvent::kEntry : 0) |
                                                 (download ? LineEvent::kDownload : 0))};
      }
    }
    line = cr[1] == '\n' ? cr + 2 : cr + 1;
    ++scan.lines;
    if (hash < line) hash = find(line, end, '#');
    if (scan.events == capacity) {
      scan.taken = static_cast<std::size_t>(line - begin);
      scan.more = true;
      return scan;
    }
  }
  return scan;
}

}  // namespace listing
