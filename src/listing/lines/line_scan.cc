/*
 * Sends each scan to one of several line finders. The first use settles on the last path listed as
 * available and keeps it, with its function pointer, in two function-local statics that
 * chooseLineScanPath replaces. A scan given its own path leaves both alone.
 */
#include "listing/lines/line_scan.h"

#include "listing/lines/line_finders.h"

namespace listing {
namespace {

// Null means either kNone or a path that this build or processor lacks; lineScanAvailable tells
// them apart.
LineScanner scannerOf(LineScanPath path) {
  switch (path) {
    case LineScanPath::kNone:
      return nullptr;
    case LineScanPath::kPortable:
      return &scanLinesPortable;
    case LineScanPath::kSse2:
      return sse2LineScanner();
    case LineScanPath::kAvx2:
      return avx2LineScanner();
  }
  return nullptr;
}

LineScanPath& chosenPath() {
  static LineScanPath path = availableLineScanPaths().back();
  return path;
}

LineScanner& chosenScanner() {
  static LineScanner scanner = scannerOf(chosenPath());
  return scanner;
}

}  // namespace

LineScan scanLines(const char* begin, const char* end, LineEvent* events, std::size_t capacity) {
  LineScanner scan = chosenScanner();
  // Without a finder, nothing taken and `more` false end the caller's loop, leaving the lines to
  // readLine.
  return scan == nullptr ? LineScan{0, 0, false, 0} : scan(begin, end, events, capacity);
}

LineScan scanLines(LineScanPath path, const char* begin, const char* end, LineEvent* events,
                   std::size_t capacity) {
  LineScanner scan = scannerOf(path);
  return scan == nullptr ? LineScan{0, 0, false, 0} : scan(begin, end, events, capacity);
}

bool lineScanAvailable(LineScanPath path) {
  return path == LineScanPath::kNone || scannerOf(path) != nullptr;
}

std::vector<LineScanPath> availableLineScanPaths() {
  std::vector<LineScanPath> paths;
  // The order matters: chosenPath takes the last one, and the portable finder keeps the list from
  // being empty.
  for (LineScanPath path : {LineScanPath::kPortable, LineScanPath::kSse2, LineScanPath::kAvx2}) {
    if (lineScanAvailable(path)) paths.push_back(path);
  }
  return paths;
}

const char* nameOf(LineScanPath path) {
  switch (path) {
    case LineScanPath::kNone:
      return "none";
    case LineScanPath::kPortable:
      return "portable";
    case LineScanPath::kSse2:
      return "SSE2";
    case LineScanPath::kAvx2:
      return "AVX2";
  }
  return "?";
}

LineScanPath lineScanPath() { return chosenPath(); }

bool chooseLineScanPath(LineScanPath path) {
  if (!lineScanAvailable(path)) return false;
  // Both change together, so that lineScanPath names the finder scanLines calls.
  chosenPath() = path;
  chosenScanner() = scannerOf(path);
  return true;
}

}  // namespace listing
