// The number forms of whole numbers, as the scan counter (printForm) and the record lines
// (recordForm) use them, and the count texts parsed back. Argument 0 takes long-tailed download
// counts, argument 1 whole numbers spread over 0 to 9,999,999.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sample_data.h"
#include "text/number_form.h"
#include "text/parse_number.h"

namespace {

constexpr std::size_t kValues = 1 << 16;

const std::vector<float>& values(std::int64_t set) {
  static const std::vector<float> kCounts = bench::counts(kValues);
  static const std::vector<float> kLarge = [] {
    std::vector<float> large(kValues);
    for (std::size_t i = 0; i < kValues; ++i) large[i] = static_cast<float>(i * 7919 % 10000000);
    return large;
  }();
  return set == 0 ? kCounts : kLarge;
}

void label(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "counts" : "up to 10 million");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kValues));
}

void BM_PrintForm(benchmark::State& state) {
  const std::vector<float>& numbers = values(state.range(0));
  std::string out;
  for (auto _ : state) {
    for (float value : numbers) {
      out.clear();
      text::appendPrintForm(out, value);
      benchmark::DoNotOptimize(out.data());
    }
  }
  label(state);
}
BENCHMARK(BM_PrintForm)->Arg(0)->Arg(1);

void BM_RecordForm(benchmark::State& state) {
  const std::vector<float>& numbers = values(state.range(0));
  char buffer[text::kMaxNumberFormLength];
  for (auto _ : state) {
    for (float value : numbers) {
      char* end = text::putRecordForm(buffer, value);
      benchmark::DoNotOptimize(end);
      benchmark::ClobberMemory();
    }
  }
  label(state);
}
BENCHMARK(BM_RecordForm)->Arg(0)->Arg(1);

// The long way, for comparison with the shortcut.
void BM_RecordFormGeneral(benchmark::State& state) {
  const std::vector<float>& numbers = values(state.range(0));
  char buffer[text::kMaxNumberFormLength];
  for (auto _ : state) {
    for (float value : numbers) {
      char* end = text::putRecordFormGeneral(buffer, value);
      benchmark::DoNotOptimize(end);
      benchmark::ClobberMemory();
    }
  }
  label(state);
}
BENCHMARK(BM_RecordFormGeneral)->Arg(0)->Arg(1);

// The five count characters of a download line, as the scanner parses them.
void BM_ParseCount(benchmark::State& state) {
  std::vector<std::string> texts;
  for (float value : values(0)) {
    std::string digits = std::to_string(static_cast<int>(value));
    texts.push_back(digits.size() >= 5 ? digits : " " + digits);
  }
  for (auto _ : state) {
    for (const std::string& count : texts) benchmark::DoNotOptimize(text::parseSingle(count));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(BM_ParseCount);

}  // namespace
