#include "run/reading/record_file_sink.h"

#include "rank/work_files.h"
#include "system/files/files.h"
#include "system/files/write_stream.h"
#include "text/number_form.h"
#include "text/record_line.h"

namespace run {
namespace {

// The longest record line of `name` and a count.
std::size_t longestRecord(std::string_view name) {
  return 2 * name.size() + 3 + text::kMaxNumberFormLength + 2;
}

}  // namespace

RecordFileSink::RecordFileSink(sys::Files& files, progress::Progress& progress,
                               const listing::Exclusions* exclusions,
                               rank::ThinningForecast* forecast, rank::RankTablePreload* preload)
    : files_(files),
      progress_(progress),
      names_(exclusions != nullptr && exclusions->leavesOutNames() ? exclusions : nullptr),
      areas_(exclusions != nullptr && exclusions->leavesOutAreas() ? exclusions : nullptr),
      forecast_(forecast),
      preload_(preload) {}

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
  if (preload_ != nullptr) preload_->add(name, value);
  return true;
}

void RecordFileSink::catchUp() {
  if (shown_ == found_) return;
  progress_.filesFound(found_);
  shown_ = found_;
}

void RecordFileSink::finish() {
  catchUp();
  files_.closeFile(2);
}

}  // namespace run
