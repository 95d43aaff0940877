// Foresees, while the scan writes its records, where the thinning loop will stop: the 201st
// largest count, and the records that can still be kept (those with a larger count), in listing
// order. With it the loop's end state is reached in one pass instead of one pass per threshold.
// Where more than 200 records tie about the 30th largest count, the loop's last pass keeps more
// than 200 of them: those (with a count that reaches the 30th largest, rounded down) are held
// too, up to a bound, so that the pass need not read "file1.dat" back.
#pragma once

#include <algorithm>
#include <cstddef>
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

  // `most`: the most records held for a last pass that keeps more than 200 (past it, that pass
  // reads "file1.dat" back).
  explicit ThinningForecast(std::size_t most = kMostHeldForLastPass)
      : most_(most), pruneAt_(std::min(most, kFirstPrune)) {}

  // One more record, as the scan writes it to "file1.dat".
  void add(std::string_view name, float count) {
    ++records_;
    if (count >= reachPrefilter_) addReaching(name, count);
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

  // A count that every record kept by the last pass that lastPassOf gives reaches, as far as the
  // records added so far tell (it only rises).
  float leastKept() const;

  // Whether every record whose count reaches `threshold` is held: at finalThreshold or above,
  // and at the threshold of a last pass that keeps more than 200 where they were few enough.
  bool holdsKept(float threshold) const;

  // The records whose count reaches `threshold` (one that holdsKept), in the order they were
  // added.
  std::vector<Record> kept(float threshold) const;

  // For a reading that gave the counts first, without names: the records whose count reaches
  // `threshold` (one that holdsKept), named, in the order of the board, which kept() gives from
  // then on in place of those held.
  void nameKept(float threshold, std::vector<Record> records);

 private:
  static constexpr std::size_t kHeld = 201;
  static constexpr std::size_t kPlaces = 30;  // of the top list
  static constexpr std::size_t kMostHeldForLastPass = std::size_t{1} << 18;
  static constexpr std::size_t kFirstPrune = 4096;
  // The threshold of the loop's first pass, which a record must reach to be kept at all.
  static constexpr float kFirstThreshold = 2;

  void addSlow(std::string_view name, float count);
  void prune();
  void addReaching(std::string_view name, float count);
  void pruneReaching();

  std::size_t records_ = 0;
  std::priority_queue<float, std::vector<float>, std::greater<float>> heap_;  // the largest 201
  float prefilter_ = 0;  // just below the 201st largest count, allowing for the record form
  // The 201st largest count when it is a whole number that its record form keeps as it is (so a
  // count equal to it is stored equal to it); NaN, equal to nothing, otherwise.
  float wholeLeast_ = std::numeric_limits<float>::quiet_NaN();
  std::vector<Record> candidates_;

  // The records whose count reaches reachFrom_, the 30th largest count so far rounded down (as
  // last seen, so never above it) and no less than the first pass's threshold, in the order they
  // were added; given up (reachPrefilter_ infinite) once more than most_ / 2 remain.
  std::size_t most_;
  std::size_t pruneAt_;
  float reachFrom_ = kFirstThreshold;
  float reachPrefilter_ = kFirstThreshold - kFirstThreshold * 1e-6f;
  bool reachingHeld_ = true;
  std::vector<Record> reaching_;

  // What nameKept() was given, and from which threshold.
  std::vector<Record> named_;
  float namedFrom_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace rank
