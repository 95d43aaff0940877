// The ranking: the remaining records loaded into the ranking table, sorted by count with its
// progress reported, and the top 30 cut through "file4.dat" into the top list.
#pragma once

#include <limits>
#include <string_view>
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

// The ranking table taken while the board is read, from each record as the reading writes it to
// "file1.dat": the table that loadRankTable would load from that file as long as no thinning pass
// has changed it, without reading it back.
class RankTablePreload {
 public:
  // One more record, as the reading writes it to "file1.dat". False once the table is given up
  // (see holdsTable): the records after it need not be added.
  bool add(std::string_view name, float count) {
    // Of more than 200, one that cannot be among the later ones is only counted: below the
    // least of them (allowing for the record form), or a whole number equal to it.
    if (count < below_ || count == wholeLeast_) {
      table_.rankedCount += 1;
      return true;
    }
    return addSlow(name, count);
  }
  // Whether the table is the one loadRankTable would load: not where a name it took holds a byte
  // that the record line's field rules drop or take apart (a zero byte, CR or LF), nor once more
  // than 200 records have come of which 30 reach the first thinning pass's threshold (a pass
  // will change "file1.dat" then, and the table is given up).
  bool holdsTable() const { return faithful_; }
  RankTable& table() { return table_; }

 private:
  bool addSlow(std::string_view name, float count);

  RankTable table_;
  bool faithful_ = true;
  float below_ = -std::numeric_limits<float>::infinity();
  float wholeLeast_ = std::numeric_limits<float>::quiet_NaN();
};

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
// sortRankTable and cutTopList, of a table loaded already.
void rankLoadedRecords(sys::Services& services, progress::Progress& progress, RankTable& table,
                       TopList& topList);

}  // namespace rank
