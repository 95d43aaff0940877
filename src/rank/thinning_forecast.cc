#include "rank/thinning_forecast.h"

#include <algorithm>

#include "text/record_line.h"

namespace rank {

namespace {

// The `place`-th largest of `counts` (1 for the largest); `counts` holds at least that many.
float largestAt(std::priority_queue<float, std::vector<float>, std::greater<float>> counts,
                std::size_t place) {
  std::vector<float> largest;
  while (!counts.empty()) {
    largest.push_back(counts.top());
    counts.pop();
  }
  std::sort(largest.begin(), largest.end(), std::greater<float>());
  return largest[place - 1];
}

}  // namespace

void ThinningForecast::addSlow(std::string_view name, float count) {
  float stored = text::numberReadBack(count);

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
    prefilter_ = text::justBelowReadBack(least);
    wholeLeast_ = text::readsBackAsItIs(least) ? least : std::numeric_limits<float>::quiet_NaN();
  }
  candidates_.push_back(Record{std::string(name), stored});
  if (candidates_.size() >= 4 * kHeld) prune();
}

void ThinningForecast::prune() {
  if (heap_.size() < kHeld) return;
  float least = heap_.top();
  // The top of a full heap never falls, so a record dropped here could not qualify later.
  std::erase_if(candidates_, [least](const Record& r) { return !(r.count > least); });
}

bool ThinningForecast::saturates() const {
  return heap_.size() == kHeld && heap_.top() >= 16777216.0f;
}

float ThinningForecast::finalThreshold(float start) const {
  float least = heap_.size() == kHeld ? heap_.top() : 0;
  // A 201st count of 7 or 7.5 gives 8; if start is 10, the result is 11.
  float threshold = std::floor(least) + 1;
  return std::max(threshold, start + 1);
}

float ThinningForecast::firstThresholdKeepingFewerThan(float fewest, float start) const {
  // The counts held are the largest 201: the `fewest`-th largest decides.
  auto place = static_cast<std::size_t>(fewest);
  float threshold = place <= heap_.size() ? std::floor(largestAt(heap_, place)) + 1 : start + 1;
  return std::max(threshold, start + 1);
}

void ThinningForecast::addReaching(std::string_view name, float count) {
  float stored = text::numberReadBack(count);
  if (!(stored >= reachFrom_)) return;
  reaching_.push_back(Record{std::string(name), stored});
  if (reaching_.size() >= pruneAt_) pruneReaching();
}

void ThinningForecast::pruneReaching() {
  // A last pass that stops short of keeping fewer than 30 keeps the counts that reach the 30th
  // largest, rounded down; the 30th largest only rises.
  if (heap_.size() >= kPlaces) {
    reachFrom_ = std::max(reachFrom_, std::floor(largestAt(heap_, kPlaces)));
  }
  std::erase_if(reaching_, [this](const Record& r) { return r.count < reachFrom_; });
  if (reaching_.size() > most_ / 2) {
    reachingHeld_ = false;
    std::vector<Record>().swap(reaching_);
    reachPrefilter_ = std::numeric_limits<float>::infinity();
    return;
  }
  reachPrefilter_ = text::justBelowReadBack(reachFrom_);
  pruneAt_ = std::max(std::min(most_, kFirstPrune), 2 * reaching_.size());
}

float ThinningForecast::leastKept() const {
  // Above the 201st largest count so far, where the loop ends with 200 or fewer; or reaching the
  // 30th largest rounded down, where it stops short of a pass that would keep fewer than 30, as
  // long as the records that reach it are held. Never below the first pass's threshold.
  float least = heap_.size() < kHeld ? -std::numeric_limits<float>::infinity() : heap_.top();
  if (reachingHeld_) least = std::min(least, reachFrom_);
  return std::max(least, kFirstThreshold);
}

bool ThinningForecast::holdsKept(float threshold) const {
  // Every record whose count is above the 201st largest is a candidate.
  if (heap_.size() < kHeld || threshold > heap_.top()) return true;
  return reachingHeld_ && threshold >= reachFrom_;
}

void ThinningForecast::nameKept(float threshold, std::vector<Record> records) {
  named_ = std::move(records);
  namedFrom_ = threshold;
}

std::vector<ThinningForecast::Record> ThinningForecast::kept(float threshold) const {
  bool candidates = heap_.size() < kHeld || threshold > heap_.top();
  std::vector<Record> result;
  const std::vector<Record>& held = threshold >= namedFrom_ ? named_
                                    : candidates            ? candidates_
                                                            : reaching_;
  for (const Record& r : held) {
    if (r.count >= threshold) result.push_back(r);
  }
  return result;
}

}  // namespace rank
