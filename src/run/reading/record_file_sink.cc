#include "run/reading/record_file_sink.h"

#include <charconv>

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

// The name as the state knows it: whole, without the blanks and zero bytes that pad it to its
// columns.
std::string_view keyName(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  return name;
}

}  // namespace

RecordFileSink::RecordFileSink(sys::Files& files, progress::Progress& progress,
                               const listing::Exclusions* exclusions,
                               rank::ThinningForecast* forecast, rank::RankedAreas* areas,
                               rank::RankTablePreload* preload, bool countsFirst,
                               period::PeriodTally* tally)
    : files_(files),
      progress_(progress),
      names_(exclusions != nullptr && exclusions->leavesOutNames() ? exclusions : nullptr),
      areas_(exclusions != nullptr && exclusions->leavesOutAreas() ? exclusions : nullptr),
      forecast_(forecast),
      rankedAreas_(areas),
      preload_(preload),
      tally_(tally),
      countsFirst_(countsFirst) {}

RecordFileSink::~RecordFileSink() = default;

void RecordFileSink::begin(std::string source) {
  source_ = std::move(source);
  files_.openForWriting(2, rank::kRecordFile);
  out_ = &files_.writer(2);
}

bool RecordFileSink::leavesOutArea(std::string_view area) {
  if (areas_ == nullptr) return false;
  if (!areaKnown_ || area != area_) {
    area_ = area;
    areaTaken_ = !areas_->excludesArea(area_);
    areaKnown_ = true;
  }
  return !areaTaken_;
}

bool RecordFileSink::takesArea(std::string_view area) {
  bool leftOut = leavesOutArea(area);
  // The state must see the files of an area left out too, or it would take them for gone.
  return tally_ != nullptr || !leftOut;
}

period::Count RecordFileSink::wholeCount(const listing::Count& count) {
  std::string_view digits = count.digits();
  period::Count whole = 0;
  if (!digits.empty() &&
      std::from_chars(digits.data(), digits.data() + digits.size(), whole).ec == std::errc()) {
    return whole;
  }
  float value = count.value();
  if (!(value >= 1)) return 0;
  // The largest count is 2^63 - 1; every float from 2^63 on is beyond it.
  if (value >= 9223372036854775808.0f) return period::kLargestCount;
  return static_cast<period::Count>(value);
}

bool RecordFileSink::take(std::string_view name, const listing::Count& count,
                          std::string_view area) {
  if (tally_ != nullptr) return takeCounted(name, count, area);
  if (areas_ != nullptr && leavesOutArea(area)) return false;
  if (names_ != nullptr && names_->excludesName(name)) return false;
  return write(name, count, area);
}

bool RecordFileSink::takeCounted(std::string_view name, const listing::Count& count,
                                 std::string_view area) {
  if (count.isText()) catchUp();
  period::Count whole = wholeCount(count);
  period::Count ranked = tally_->take(area, keyName(name), whole);
  if (areas_ != nullptr && leavesOutArea(area)) return false;
  if (names_ != nullptr && names_->excludesName(name)) return false;
  // The count itself stays as the board gave it: a record's bytes change only with a period.
  if (ranked == whole) return write(name, count, area);
  auto value = static_cast<float>(ranked);
  if (ranked >= 10000000) return write(name, listing::Count(value), area);
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, ranked).ptr;
  return write(name, listing::Count(value, std::string_view(digits, end - digits)), area);
}

bool RecordFileSink::write(std::string_view name, const listing::Count& count,
                           std::string_view area) {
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
  // The state takes every file by its name and gives the counts the records hold.
  return countsFirst_ && !everyName_ && tally_ == nullptr && rankedAreas_ == nullptr &&
         forecast_ != nullptr && names_ == nullptr;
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
