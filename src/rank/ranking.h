// The ranking: the remaining records loaded into the ranking table, sorted by count with its
// progress reported, and the top 30 cut through "file4.dat" into the top list.
#pragma once

#include <vector>

#include "progress/progress.h"
#include "rank/top_list.h"
#include "system/services.h"
#include "text/fixed_cell.h"
#include "text/shown_name.h"

namespace rank {

// One record of the ranking table. Its name cell holds the longest name a record holds (the
// listing's fill 12 columns of it, those of today's boards up to 17).
struct RankEntry {
  text::FixedCell<text::kShownNameWidth> name;  // zero bytes until loaded
  float count = 0;
};

// Two parallel columns from index 1; index 0 is never used. Places 1 to 30 always exist: those
// never loaded keep a name of 12 zero bytes and the count 0.
//
// Up to 200 records (the most the thinning leaves, unless it stopped before a pass that would
// have kept fewer than 30) are all held in the table. Of more, the table holds the first 30, and
// `later` those of the others that the first 30 steps of the sort can pick: the 30 with the
// largest counts, the earlier of two equal counts before the later (see sortRankTable).
struct RankTable {
  struct Later {
    double position;  // the record's index in the table
    RankEntry entry;
  };
  std::vector<RankEntry> entries = std::vector<RankEntry>(kTopCount + 1);
  std::vector<Later> later;
  float rankedCount = 0;
};

// Loads the records of "file1.dat" into entries 1 to n.
void loadRankTable(sys::Services& services, RankTable& table);

// Selection sort of entries 1 to n, highest count first, reporting the progress after each step:
// each step takes the first entry of the largest count from its place on, and exchanges it with
// the entry in its place. Of more than 200 entries only the first 30 steps run, which decide
// places 1 to 30; the progress then counts those 30 steps.
void sortRankTable(progress::Progress& progress, RankTable& table);

// The percentage shown after step i of n: i / n * 100 in single precision, rounded down.
float percentComplete(float i, float n);

// Writes places 1 to 30 to "file4.dat" and reads them back into `topList`. Each name is written
// as its first 12 bytes (the listing's name columns: blanks, or zero bytes for a place without a
// file, included) and the bytes after them up to the last that is neither a blank nor a zero.
void cutTopList(sys::Services& services, const RankTable& table, TopList& topList);

// loadRankTable, sortRankTable and cutTopList.
void rankRecords(sys::Services& services, progress::Progress& progress, RankTable& table,
                 TopList& topList);

}  // namespace rank
