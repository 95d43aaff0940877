// The ranking: the remaining records loaded into the ranking table, sorted by count with the
// progress on rows 9 and 10, and the top 30 cut through "file4.dat" into the top list.
#pragma once

#include <array>

#include "rank/top_list.h"
#include "system/services.h"
#include "text/fixed_cell.h"

namespace rank {

inline constexpr int kMaxRecords = 1000;

// Two parallel columns, indexes 1 to kMaxRecords; index 0 is never used. Entries never loaded
// keep a name of 12 zero bytes and the count 0.
struct RankTable {
  std::array<text::FixedCell<12>, kMaxRecords + 1> name{};
  std::array<float, kMaxRecords + 1> count{};
  float rankedCount = 0;
};

// Loads the records of "file1.dat" into entries 1 to n.
void loadRankTable(sys::Services& services, RankTable& table);

// Selection sort of entries 1 to n, highest count first, showing the progress after each step.
void sortRankTable(sys::Services& services, RankTable& table);

// The percentage shown after step i of n: i / n * 100 in single precision, rounded down.
float percentComplete(float i, float n);

// Writes places 1 to 30 to "file4.dat" and reads them back into `topList`.
void cutTopList(sys::Services& services, const RankTable& table, TopList& topList);

// loadRankTable, sortRankTable and cutTopList.
void rankRecords(sys::Services& services, RankTable& table, TopList& topList);

}  // namespace rank
