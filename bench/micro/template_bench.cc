// A sysop's template of 100 KB in which every placeholder stands 30 times, among ANSI art and
// board codes: parsed once and filled with a full top, as a run does, and each step alone.
#include <benchmark/benchmark.h>

#include <string>

#include "bulletin/template.h"

namespace {

constexpr std::size_t kTemplateSize = 100 * 1024;

// 30 rounds of every placeholder, each round a screen of art; then art up to 100 KB.
std::string bigTemplate() {
  const std::string art = "\x1b[1;33m\xdb\xb2\xb1\xb0\x01h\x01y|14@PAUSE@%SD ";
  std::string drawn;
  for (int round = 0; round < 30; ++round) {
    drawn += "\x1b[2J{heading:^78}\r\n{date} {files:>8} {period:<9}\r\n";
    for (int k = 1; k <= 30; ++k) {
      drawn += art + "{place" + std::to_string(k) + ":>2}. {name" + std::to_string(k) +
               ":<17} {count" + std::to_string(k) + ":>9}\r\n";
    }
  }
  while (drawn.size() + art.size() + 2 <= kTemplateSize) drawn += art + "\r\n";
  drawn.resize(kTemplateSize, ' ');
  return drawn;
}

rank::TopValues fullTop() {
  rank::TopValues values;
  for (int k = 1; k <= 30; ++k) {
    values.ranked.push_back({"a-long-file-name-" + std::to_string(k) + ".tar.xz",
                             std::to_string(100000 / k), 100000.0 / k, "games"});
  }
  values.heading = "The most downloaded files of the week";
  values.date = "01-03-2027";
  values.files = 1410;
  values.periodDays = 7;
  return values;
}

void BM_TemplateParseAndRender(benchmark::State& state) {
  const std::string drawn = bigTemplate();
  const rank::TopValues values = fullTop();
  for (auto _ : state) {
    std::string out = bulletin::Template::parse(drawn, "BIG.ANS").render(values);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * drawn.size()));
}
BENCHMARK(BM_TemplateParseAndRender)->Unit(benchmark::kMicrosecond);

void BM_TemplateParse(benchmark::State& state) {
  const std::string drawn = bigTemplate();
  for (auto _ : state) {
    bulletin::Template parsed = bulletin::Template::parse(drawn, "BIG.ANS");
    benchmark::DoNotOptimize(&parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * drawn.size()));
}
BENCHMARK(BM_TemplateParse)->Unit(benchmark::kMicrosecond);

void BM_TemplateRender(benchmark::State& state) {
  const bulletin::Template parsed = bulletin::Template::parse(bigTemplate(), "BIG.ANS");
  const rank::TopValues values = fullTop();
  for (auto _ : state) {
    std::string out = parsed.render(values);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TemplateRender)->Unit(benchmark::kMicrosecond);

// The same template as a web page: every value converted to UTF-8 and escaped.
void BM_TemplateRenderHtml(benchmark::State& state) {
  const bulletin::Template parsed =
      bulletin::Template::parse(bigTemplate(), "BIG.HTML", bulletin::TemplateForm::kHtml);
  const rank::TopValues values = fullTop();
  for (auto _ : state) {
    std::string out = parsed.render(values);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_TemplateRenderHtml)->Unit(benchmark::kMicrosecond);

}  // namespace
