// The line finders behind scanLines, one for each kind of processor: the same lines and events
// from each, which the tests and the fuzz target compare.
#pragma once

#include <cstddef>

#include "listing/lines/line_scan.h"

namespace listing {

using LineScanner = LineScan (*)(const char* begin, const char* end, LineEvent* events,
                                 std::size_t capacity);

// A line at a time in ordinary code, on every processor.
LineScan scanLinesPortable(const char* begin, const char* end, LineEvent* events,
                           std::size_t capacity);

// From SSE2 bit masks on x86-64, where every processor has SSE2, otherwise null.
LineScanner sse2LineScanner();

// From AVX2 bit masks when this processor has AVX2 (and the bit instructions that come with it),
// otherwise null.
LineScanner avx2LineScanner();

}  // namespace listing
