// The listing scan's inner work: lines cut out of the read buffer, the entry and download tests,
// and both together with the count parsed, as the scanner does them for every line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "listing/lines/line_scan.h"
#include "listing/listing_scanner.h"
#include "memory_file_system.h"
#include "sample_data.h"
#include "system/files/files.h"
#include "system/files/line_reader.h"
#include "text/parse_number.h"

namespace {

constexpr std::size_t kFiles = 20000;  // about 4 MB of listing

const std::vector<std::string>& lines() {
  static const std::vector<std::string> kLines = bench::listingLines(kFiles);
  return kLines;
}

const std::string& listing() {
  static const std::string kListing = bench::withLineEnds(lines());
  return kListing;
}

// readLine over the whole listing, with the read buffer size as the argument.
void BM_ReadLine(benchmark::State& state) {
  bench::MemoryFileSystem fileSystem(listing());
  std::size_t count = 0;
  for (auto _ : state) {
    sys::ReadStream stream(fileSystem, fileSystem.rewind(), "listing",
                           static_cast<std::size_t>(state.range(0)));
    while (!stream.atEnd()) {
      std::string line = sys::readLine(stream);
      benchmark::DoNotOptimize(line.data());
      ++count;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * listing().size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(count));
}
BENCHMARK(BM_ReadLine)->Arg(1 << 16)->Arg(1 << 20);

void BM_ExamineLine(benchmark::State& state) {
  std::size_t bytes = 0;
  for (const std::string& line : lines()) bytes += line.size() + 2;
  for (auto _ : state) {
    for (const std::string& line : lines()) {
      listing::LineMeaning meaning = listing::examineLine(line);
      benchmark::DoNotOptimize(meaning);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines().size()));
}
BENCHMARK(BM_ExamineLine);

// What the scanner does per line short of the screen and the record file.
void BM_ReadExamineParse(benchmark::State& state) {
  bench::MemoryFileSystem fileSystem(listing());
  for (auto _ : state) {
    sys::ReadStream stream(fileSystem, fileSystem.rewind(), "listing", 1 << 16);
    std::string currentName;
    float total = 0;
    while (!stream.atEnd()) {
      std::string line = sys::readLine(stream);
      listing::LineMeaning meaning = listing::examineLine(line);
      if (meaning.entry) currentName.assign(meaning.name);
      if (meaning.download) total += text::parseSingle(meaning.countText);
    }
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(currentName.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * listing().size()));
}
BENCHMARK(BM_ReadExamineParse);

// The scan's fast path over the listing in memory, 256 KiB at a time as the stream hands it out:
// argument 0 the portable line finder, 1 the SSE2 masks, 2 the AVX2 ones (skipped where the
// processor has none).
void BM_ScanLines(benchmark::State& state) {
  const listing::LineScanPath paths[] = {
      listing::LineScanPath::kPortable, listing::LineScanPath::kSse2, listing::LineScanPath::kAvx2};
  auto path = paths[state.range(0)];
  state.SetLabel(listing::nameOf(path));
  if (!listing::lineScanAvailable(path)) {
    state.SkipWithError("this processor cannot take this line finder");
    return;
  }
  const std::string& bytes = listing();
  std::vector<listing::LineEvent> events(256);
  std::size_t found = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < bytes.size();) {
      const char* begin = bytes.data() + at;
      const char* end = begin + std::min<std::size_t>(bytes.size() - at, 1 << 18);
      const char* next = begin;
      for (;;) {
        listing::LineScan scan = listing::scanLines(path, next, end, events.data(), events.size());
        found += scan.events;
        next += scan.taken;
        if (!scan.more) break;
      }
      // The line that crosses the end of the part, taken the long way.
      const char* lineEnd = static_cast<const char*>(
          std::memchr(next, '\n', static_cast<std::size_t>(bytes.data() + bytes.size() - next)));
      at = lineEnd == nullptr ? bytes.size() : static_cast<std::size_t>(lineEnd + 1 - bytes.data());
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ScanLines)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
