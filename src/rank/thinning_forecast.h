// Foresees, while the scan writes its records, where the thinning loop will stop: the 201st
// largest count, and the records that can still be kept (those with a larger count), in listing
// order. With it the loop's end state is reached in one pass instead of one pass per threshold.
#pragma once

#include <limits>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

namespace rank {

class ThinningForecast {
 public:
  struct Record {
    std::string name;
    float count;
  };

  // One more record, as the scan writes it to "file1.dat".
  void add(std::string_view name, float count) {
    ++records_;
    // Cannot reach the largest 201: below them, or a whole number equal to the least of them.
    if (heap_.size() == kHeld && (count < prefilter_ || count == wholeLeast_)) return;
    addSlow(name, count);
  }

  float recordCount() const { return static_cast<float>(records_); }

  // True when more than 200 records have a count that adding 1 to the threshold cannot pass.
  bool saturates() const;

  // The threshold at which the loop that starts from `start` (a whole number) stops with no more
  // than 200 records: the smallest whole number above `start` and above the 201st largest count.
  // Only meaningful with more than 200 records, when the loop does not saturate.
  float finalThreshold(float start) const;

  // The smallest whole number above `start` at which fewer than `fewest` records (at most 201)
  // have a count that reaches it. Only meaningful with more than 200 records.
  float firstThresholdKeepingFewerThan(float fewest, float start) const;

  // The records whose count reaches `threshold` (no lower than finalThreshold), in the order they
  // were added.
  std::vector<Record> kept(float threshold) const;

 private:
  static constexpr std::size_t kHeld = 201;
  void addSlow(std::string_view name, float count);
  void prune();

  std::size_t records_ = 0;
  std::priority_queue<float, std::vector<float>, std::greater<float>> heap_;  // the largest 201
  float prefilter_ = 0;  // just below the 201st largest count, allowing for the record form
  // The 201st largest count when it is a whole number that its record form keeps as it is (so a
  // count equal to it is stored equal to it); NaN, equal to nothing, otherwise.
  float wholeLeast_ = std::numeric_limits<float>::quiet_NaN();
  std::vector<Record> candidates_;
};

}  // namespace rank
