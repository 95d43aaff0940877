// The listing scan's fast path over buffered bytes: finds the whole lines that readLine would
// give as they stand (ended by a CR, holding no LF and no zero byte) and which of them are
// file-entry or download lines. On x86-64 from bit masks of 4 KiB at a time, made with AVX2 where
// the processor has it (chosen at run time) and with SSE2 otherwise; elsewhere a line at a time
// in portable code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace listing {

// A file-entry line is longer than this without its leading blanks and holds a "-"; a download
// line holds the marker.
inline constexpr std::size_t kEntryLineThreshold = 50;
inline constexpr std::string_view kDownloadMarker = "# Downloads:";

// A file-entry or download line found by scanLines.
struct LineEvent {
  static constexpr std::uint16_t kEntry = 0x8000;     // longer than 50 bytes without the leading
                                                      // blanks, and holding a "-"
  static constexpr std::uint16_t kDownload = 0x4000;  // holding "# Downloads:"

  std::uint32_t start;   // the line's first byte, from the start of the scan
  std::uint16_t length;  // the bytes before its CR
  std::uint16_t kind;    // its leading blanks, with kEntry and kDownload

  bool entry() const { return (kind & kEntry) != 0; }
  bool download() const { return (kind & kDownload) != 0; }
  std::size_t blanks() const { return kind & 0x3FFF; }
};

struct LineScan {
  std::size_t taken;   // the bytes of the lines scanned, their line ends included
  std::size_t events;  // the events written
  bool more;           // stopped early (`capacity` events written): the lines after `taken` may
                       // still be taken by another scan
  std::size_t lines;   // the lines scanned (each ends with a CR)
};

// Which line finder scanLines uses. kNone takes no line at all: the scanner then reads every line
// with readLine, the long way.
enum class LineScanPath { kNone, kPortable, kSse2, kAvx2 };

// Scans the lines of [begin, end) from `begin`, which starts a line, writing an event for each
// file-entry or download line. Stops before the first line that holds an LF or a zero byte, that
// has no CR with at least one more byte after it before `end`, or that is longer than 4,095
// bytes; and early, after the line that fills `capacity` or 1 GiB from `begin`.
LineScan scanLines(const char* begin, const char* end, LineEvent* events, std::size_t capacity);

// scanLines with the line finder of `path`, which must be available.
LineScan scanLines(LineScanPath path, const char* begin, const char* end, LineEvent* events,
                   std::size_t capacity);

// True when this processor can take `path`.
bool lineScanAvailable(LineScanPath path);

// The line finders this processor can take, kNone left out: the portable one first.
std::vector<LineScanPath> availableLineScanPaths();

// "portable", "SSE2" or "AVX2" (and "none").
const char* nameOf(LineScanPath path);

// The path scanLines takes: the widest available, unless chooseLineScanPath chose another.
LineScanPath lineScanPath();

// Makes scanLines take `path` from now on (for tests); false, and no change, when this processor
// cannot take it.
bool chooseLineScanPath(LineScanPath path);

}  // namespace listing
