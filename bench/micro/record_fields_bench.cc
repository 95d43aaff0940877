// Reading work-file records back, the name as a text field and the count as a number field, as
// the counting and every thinning pass do for each record.
#include <benchmark/benchmark.h>

#include "memory_file_system.h"
#include "sample_data.h"
#include "system/files/read_stream.h"
#include "text/record_line.h"

namespace {

constexpr std::size_t kRecords = 100000;

void BM_ReadRecordFields(benchmark::State& state) {
  static const std::string kRecordText = bench::recordLines(kRecords);
  bench::MemoryFileSystem fileSystem(kRecordText);
  for (auto _ : state) {
    sys::ReadStream stream(fileSystem, fileSystem.rewind(), "file1.dat", 1 << 16);
    float total = 0;
    while (!stream.atEnd()) {
      std::string name = text::readTextField(stream);
      benchmark::DoNotOptimize(name.data());
      total += text::readNumberField(stream);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRecordText.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRecords));
}
BENCHMARK(BM_ReadRecordFields);

}  // namespace
