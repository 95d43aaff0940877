/*
 * Picks which version of the line walk runs and hands scans to it. The path and its scanner sit in
 * two function-local statics, set on first use to AVX2 where that path has a scanner, else to the
 * portable one. A path without a scanner makes scanLines give an empty result without looking at
 * the bytes.
 */
#include "rank/line_scan.h"

#include "rank/line_finders.h"

namespace rank {
namespace {

LineScanner scannerOf(LineScanPath path) {
  switch (path) {
    case LineScanPath::kNone:
      return nullptr;
    case LineScanPath::kPortable:
      return &scanLinesPortable;
    case LineScanPath::kAvx2:
      return avx2LineScanner();
  }
  return nullptr;
}

LineScanPath& chosenPath() {
  static LineScanPath path =
      lineScanAvailable(LineScanPath::kAvx2) ? LineScanPath::kAvx2 : LineScanPath::kPortable;
  return path;
}

LineScanner& chosenScanner() {
  static LineScanner scanner = scannerOf(chosenPath());
  return scanner;
}

}  // namespace

LineScan scanLines(const char* begin, const char* end, LineEvent* events, std::size_t capacity) {
  LineScanner scan = chosenScanner();
  return scan == nullptr ? LineScan{0, 0, false} : scan(begin, end, events, capacity);
}

LineScan scanLines(LineScanPath path, const char* begin, const char* end, LineEvent* events,
                   std::size_t capacity) {
  LineScanner scan = scannerOf(path);
  return scan == nullptr ? LineScan{0, 0, false} : scan(begin, end, events, capacity);
}

// kNone counts as available though its scanner is null; for another path null means it cannot be
// chosen.
bool lineScanAvailable(LineScanPath path) {
  return path == LineScanPath::kNone || scannerOf(path) != nullptr;
}

LineScanPath lineScanPath() { return chosenPath(); }

bool chooseLineScanPath(LineScanPath path) {
  if (!lineScanAvailable(path)) return false;
  // Both change together: scanLines goes by the scanner alone, lineScanPath by the path.
  chosenPath() = path;
  chosenScanner() = scannerOf(path);
  return true;
}

}  // namespace rank
