// The file areas of the ranked files, for the outputs that name them (the JSON file). The work
// files hold names and counts only, so the areas are kept beside them while the board is read:
// only those of the records that may still take a place of the top (a few hundred at most,
// whatever the board's size). Once the records are ranked, each place gets its record's area.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rank/ranking.h"

namespace rank {

class RankedAreas {
 public:
  // One more record, as "file1.dat" gets it and in its order: the name written, the count as the
  // reader gave it, and the file's area (empty where the board has none).
  void add(std::string_view name, float count, std::string_view area);

  // The area of the record in each ranked place of `table` (sorted, with its places cut), places
  // 1 to the smaller of 30 and the number of records ranked; `threshold` is the thinning's, as it
  // ended. A place gets none where the board has no areas, and where its record is not the one
  // the areas were kept for (a command run between the passes changed the work files).
  //
  // The ranking's own sort is run again over the records kept, in the order of "file1.dat" as the
  // thinning left it, so that records of equal counts take the places the ranking gave them.
  std::vector<std::optional<std::string>> placeAreas(const RankTable& table, float threshold) const;

 private:
  struct Kept {
    std::uint64_t index;  // in the board's order, from 0
    float count;          // as "file1.dat" holds it
    std::string name;
    std::string area;
  };

  std::uint64_t records_ = 0;
  // The first 30 records: the ranking's first places when no pass thinned the records.
  std::vector<Kept> first_;
  // The 200 records of the largest counts (the earlier of two equal counts first), as a heap
  // whose front is the last of them: they hold every record that thinning to 200 or fewer
  // keeps, and every later one that the ranking of more than 200 can pick.
  std::vector<Kept> best_;
  // The records with fewer than 30 records before them of a count as large, whose count is not
  // 1 or more below the 30th largest count so far: they hold the first 30 records that a pass
  // which keeps more than 200 (the next would keep fewer than 30) leaves.
  std::vector<Kept> leading_;
  bool leadingLost_ = false;    // some were not kept: there were too many
  std::vector<float> largest_;  // the 30 largest counts so far, as a heap of the least on top
};

}  // namespace rank
