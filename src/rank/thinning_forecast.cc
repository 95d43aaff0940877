#include "rank/thinning_forecast.h"

#include <algorithm>
#include <cmath>

#include "text/number_form.h"
#include "text/parse_number.h"

namespace rank {

namespace {

// The loop reads counts back from their record form. Whole numbers below 10,000,000 come back as
// they are; other values may not keep every bit in seven digits.
bool keptAsItIs(float count) { return std::fabs(count) < 1e7f && std::trunc(count) == count; }

}  // namespace

void ThinningForecast::addSlow(std::string_view name, float count) {
  float stored = count;
  if (!keptAsItIs(count)) {
    char form[text::kMaxNumberFormLength];
    char* end = text::putRecordForm(form, count);
    stored = text::parseSingle(std::string_view(form, static_cast<std::size_t>(end - form)));
  }

  if (heap_.size() < kHeld) {
    heap_.push(stored);
  } else if (stored > heap_.top()) {
    heap_.pop();
    heap_.push(stored);
  } else {
    return;
  }
  if (heap_.size() == kHeld) {
    float least = heap_.top();
    prefilter_ = least - std::fabs(least) * 1e-6f;
    wholeLeast_ = keptAsItIs(least) ? least : std::numeric_limits<float>::quiet_NaN();
  }
  candidates_.push_back(Record{std::string(name), stored});
  if (candidates_.size() >= 4 * kHeld) prune();
}

void ThinningForecast::prune() {
  if (heap_.size() < kHeld) return;
  float least = heap_.top();
  std::erase_if(candidates_, [least](const Record& r) { return !(r.count > least); });
}

bool ThinningForecast::saturates() const {
  return heap_.size() == kHeld && heap_.top() >= 16777216.0f;
}

float ThinningForecast::finalThreshold(float start) const {
  float least = heap_.size() == kHeld ? heap_.top() : 0;
  float threshold = std::floor(least) + 1;
  return std::max(threshold, start + 1);
}

float ThinningForecast::firstThresholdKeepingFewerThan(float fewest, float start) const {
  // The counts held are the largest 201: the `fewest`-th largest decides.
  std::vector<float> largest;
  auto copy = heap_;
  while (!copy.empty()) {
    largest.push_back(copy.top());
    copy.pop();
  }
  std::sort(largest.begin(), largest.end(), std::greater<float>());
  auto at = static_cast<std::size_t>(fewest) - 1;
  float threshold = at < largest.size() ? std::floor(largest[at]) + 1 : start + 1;
  return std::max(threshold, start + 1);
}

std::vector<ThinningForecast::Record> ThinningForecast::kept(float threshold) const {
  std::vector<Record> result;
  for (const Record& r : candidates_) {
    if (r.count >= threshold) result.push_back(r);
  }
  return result;
}

}  // namespace rank
