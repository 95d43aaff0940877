#include "run/reading/record_file_sink.h"

#include "rank/thinning.h"
#include "rank/work_files.h"
#include "system/files/files.h"
#include "system/files/write_stream.h"
#include "text/number_form.h"
#include "text/record_line.h"
#include "text/shown_name.h"

namespace run {
namespace {

// The longest record line of `name` and a count.
std::size_t longestRecord(std::string_view name) {
  return 2 * name.size() + 3 + text::kMaxNumberFormLength + 2;
}

}  // namespace

RecordFileSink::RecordFileSink(sys::Files& files, progress::Progress& progress,
                               const listing::Exclusions* exclusions,
                               rank::ThinningForecast* forecast, rank::RankedAreas* areas,
                               rank::RankTablePreload* preload, bool countsFirst)
    : files_(files),
      progress_(progress),
      names_(exclusions != nullptr && exclusions->leavesOutNames() ? exclusions : nullptr),
      areas_(exclusions != nullptr && exclusions->leavesOutAreas() ? exclusions : nullptr),
      forecast_(forecast),
      rankedAreas_(areas),
      preload_(preload),
      countsFirst_(countsFirst) {}

RecordFileSink::~RecordFileSink() = default;

void RecordFileSink::begin(std::string source) {
  source_ = std::move(source);
  files_.openForWriting(2, rank::kRecordFile);
  out_ = &files_.writer(2);
}

bool RecordFileSink::takesArea(std::string_view area) {
  if (areas_ == nullptr) return true;
  if (!areaKnown_ || area != area_) {
    area_ = area;
    areaTaken_ = !areas_->excludesArea(area_);
    areaKnown_ = true;
  }
  return areaTaken_;
}

bool RecordFileSink::take(std::string_view name, const listing::Count& count,
                          std::string_view area) {
  if (areas_ != nullptr && !takesArea(area)) return false;
  if (names_ != nullptr && names_->excludesName(name)) return false;
  // The record holds the name as the table shows it.
  std::string shortened;
  if (name.size() > text::kShownNameWidth) {
    while (name.size() > text::kShownNameWidth && name.back() == ' ') name.remove_suffix(1);
    shortened = text::shortenedName(name);
    name = shortened;
  }
  if (namesFrom_) {
    // Counted already: one of the files the last pass keeps.
    named_.push_back({std::string(name), text::numberReadBack(count.value())});
    return true;
  }
  found_ += 1;
  if (count.isText()) catchUp();
  float value = count.value();
  if (out_->room() < longestRecord(name)) catchUp();
  if (!count.digits().empty()) {
    text::writeRecordOfForm(*out_, name, count.digits());
  } else {
    text::writeRecord(*out_, name, value);
  }
  if (forecast_ != nullptr) forecast_->add(name, value);
  if (rankedAreas_ != nullptr) rankedAreas_->add(name, value, area);
  if (preload_ != nullptr && !preload_->add(name, value)) preload_ = nullptr;
  return true;
}

void RecordFileSink::catchUp() {
  if (shown_ == found_) return;
  progress_.filesFound(found_);
  shown_ = found_;
}

void RecordFileSink::finish() {
  catchUp();
  if (namesFrom_) {
    for (const rank::ThinningForecast::Record& record : named_) {
      if (out_->room() < longestRecord(record.name)) catchUp();
      text::writeRecord(*out_, record.name, record.count);
    }
    *forecast_ = std::move(*counts_);
    forecast_->nameKept(*namesFrom_, std::move(named_));
    counts_.reset();
  }
  files_.closeFile(2);
}

bool RecordFileSink::takesCountsFirst() {
  return countsFirst_ && !everyName_ && rankedAreas_ == nullptr && forecast_ != nullptr &&
         names_ == nullptr;
}

float RecordFileSink::takeCount(const listing::Count& count) {
  if (!counts_) counts_ = std::make_unique<rank::ThinningForecast>();
  found_ += 1;
  if (count.isText()) catchUp();
  counts_->add("", count.value());
  return counts_->leastKept();
}

std::optional<float> RecordFileSink::endCounts() {
  std::optional<float> from;
  if (counts_) from = rank::lastPassOf(*counts_);
  // Above seven digits a count's record form may not be the count itself.
  if (from && *from < 1e7f) {
    namesFrom_ = from;
    return from;
  }
  dropCounts();
  return std::nullopt;
}

void RecordFileSink::dropCounts() {
  counts_.reset();
  namesFrom_.reset();
  named_.clear();
  found_ = 0;
}

}  // namespace run
