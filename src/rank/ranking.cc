#include "rank/ranking.h"

#include <algorithm>

#include "rank/record_set_reader.h"
#include "rank/thinning.h"
#include "rank/work_files.h"
#include "system/files/files.h"
#include "text/record_line.h"

namespace rank {
namespace {

constexpr auto kPlaces = static_cast<std::size_t>(kTopCount);

// The name of a place in "file4.dat": the listing's 12 name columns whole, and a longer name to
// its last byte.
std::string_view recordedName(const RankEntry& entry) {
  constexpr std::size_t kColumns = 12;
  std::string_view cell = entry.name.text();
  std::size_t end = cell.size();
  while (end > kColumns && (cell[end - 1] == ' ' || cell[end - 1] == '\0')) --end;
  return cell.substr(0, end);
}

// True when `a` would be picked before `b` by a step that meets both: a larger count, or an equal
// one at an earlier place.
bool before(const RankTable::Later& a, const RankTable::Later& b) {
  return a.entry.count > b.entry.count ||
         (a.entry.count == b.entry.count && a.position < b.position);
}

// Takes one more entry of more than 200: from the 31st on, each goes to the later entries when it
// is among the 30 that come first, which are kept as a heap with the last of them on top.
// False when an entry with `count` that comes after all those held cannot be among them: the
// later entries are full, and it comes after every one held with the same count.
bool mayBeHeldLater(const RankTable& table, float count) {
  return table.later.size() < kPlaces || count > table.later.front().entry.count;
}

void holdLater(RankTable& table, double position, const RankEntry& entry) {
  std::vector<RankTable::Later>& later = table.later;
  if (later.size() == kPlaces) {
    if (!mayBeHeldLater(table, entry.count)) return;
    std::pop_heap(later.begin(), later.end(), before);
    later.back() = RankTable::Later{position, entry};
  } else {
    later.push_back(RankTable::Later{position, entry});
  }
  std::push_heap(later.begin(), later.end(), before);
}

// The first 30 steps of the sort over more than 200 entries. No entry after the 30th that is
// not among the later ones can be picked by them: 30 later entries come before it, and the
// steps take at most 29 of them away before the last step. So the steps run over the first 30
// and the later ones, in the order of their places; an entry moved out of the first 30 by an
// exchange takes the place of the one picked.
void sortFirstPlaces(progress::Progress& progress, RankTable& table) {
  std::vector<RankEntry>& entries = table.entries;
  std::vector<RankTable::Later>& later = table.later;
  std::sort(later.begin(), later.end(), [](const RankTable::Later& a, const RankTable::Later& b) {
    return a.position < b.position;
  });
  const float steps = static_cast<float>(kTopCount);
  for (std::size_t i = 1; i <= kPlaces; ++i) {
    float best = entries[i].count;
    std::size_t bestIndex = i;  // below kPlaces + 1: in the table, else later[bestIndex - 31]
    for (std::size_t j = i + 1; j <= kPlaces; ++j) {
      if (entries[j].count > best) {
        best = entries[j].count;
        bestIndex = j;
      }
    }
    for (std::size_t k = 0; k < later.size(); ++k) {
      if (later[k].entry.count > best) {
        best = later[k].entry.count;
        bestIndex = kPlaces + 1 + k;
      }
    }
    if (bestIndex <= kPlaces) {
      std::swap(entries[i].count, entries[bestIndex].count);
      entries[i].name.swap(entries[bestIndex].name);
    } else {
      RankEntry& picked = later[bestIndex - kPlaces - 1].entry;
      std::swap(entries[i].count, picked.count);
      entries[i].name.swap(picked.name);
    }
    progress.sortProgress(percentComplete(static_cast<float>(i), steps));
  }
}

// Takes the next record of "file1.dat" into the table; false when the table does not keep it.
bool takeRecord(RankTable& table, std::string_view name, float count) {
  table.rankedCount += 1;
  double k = table.rankedCount;
  RankEntry entry;
  if (k <= kThinLimit) {
    entry.name.assign(name);
    entry.count = count;
    if (k < static_cast<double>(table.entries.size())) {
      table.entries[static_cast<std::size_t>(k)] = entry;
    } else {
      table.entries.push_back(entry);
    }
    return true;
  }
  if (k == kThinLimit + 1) {
    // More than 200: the table keeps the first 30, the others go by their counts.
    for (std::size_t at = kPlaces + 1; at < table.entries.size(); ++at) {
      holdLater(table, static_cast<double>(at), table.entries[at]);
    }
    table.entries.resize(kPlaces + 1);
  }
  if (!mayBeHeldLater(table, count)) return false;
  entry.name.assign(name);
  entry.count = count;
  holdLater(table, k, entry);
  return true;
}

}  // namespace

void loadRankTable(sys::Services& services, RankTable& table) {
  services.files.openForReading(1, kRecordFile);
  takeRecords(services.files,
              [&](std::string_view name, float count) { takeRecord(table, name, count); });
  services.files.closeFile(1);
}

bool RankTablePreload::addSlow(std::string_view name, float count) {
  if (!faithful_ && below_ == std::numeric_limits<float>::infinity()) return false;
  // As "file1.dat" gives the record back: its name and the record form of its count.
  if (takeRecord(table_, name, text::numberReadBack(count)) && faithful_) {
    faithful_ = name.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
  }
  if (table_.rankedCount > kThinLimit && table_.later.size() == kPlaces) {
    float least = table_.later.front().entry.count;
    if (least >= 2) {
      // More than 200 records, and 30 of them reach the first pass's threshold: a thinning pass
      // will change "file1.dat", so the table is not needed. Records are no longer looked at.
      faithful_ = false;
      below_ = std::numeric_limits<float>::infinity();
      return false;
    }
    below_ = text::justBelowReadBack(least);
    wholeLeast_ = text::readsBackAsItIs(least) ? least : std::numeric_limits<float>::quiet_NaN();
  }
  return true;
}

float percentComplete(float i, float n) {
  // Each intermediate result is rounded to single precision.
  float quotient = i / n;
  // Step 1 of 3 gives about 33.3 and shows 33; the last step, i equal to n, gives 100.
  float percent = quotient * 100.0f;
  return std::floor(percent);
}

void sortRankTable(progress::Progress& progress, RankTable& table) {
  float n = table.rankedCount;
  if (n > kThinLimit) {
    sortFirstPlaces(progress, table);
    return;
  }
  std::vector<RankEntry>& entries = table.entries;
  for (float i = 1; i <= n; i += 1) {
    auto at = static_cast<std::size_t>(i);
    float best = entries[at].count;
    std::size_t bestIndex = at;
    for (float j = i + 1; j <= n; j += 1) {
      auto candidate = static_cast<std::size_t>(j);
      if (entries[candidate].count > best) {
        bestIndex = candidate;
        best = entries[candidate].count;
      }
    }
    std::swap(entries[at].count, entries[bestIndex].count);
    entries[at].name.swap(entries[bestIndex].name);
    progress.sortProgress(percentComplete(i, n));
  }
}

void cutTopList(sys::Services& services, const RankTable& table, TopList& topList) {
  sys::Files& files = services.files;
  files.openForWriting(1, kTopFile);
  for (std::size_t k = 1; k <= kPlaces; ++k) {
    text::writeRecord(files.writer(1), {recordedName(table.entries[k]), table.entries[k].count});
  }
  files.closeFile(1);

  files.openForReading(1, kTopFile);
  sys::ReadStream& in = files.reader(1);
  for (int k = 1; k <= kTopCount; ++k) {
    text::readField(in, topList[k].name);
    topList[k].count = text::readTextField(in);
  }
  files.closeFile(1);
}

void rankRecords(sys::Services& services, progress::Progress& progress, RankTable& table,
                 TopList& topList) {
  loadRankTable(services, table);
  rankLoadedRecords(services, progress, table, topList);
}

void rankLoadedRecords(sys::Services& services, progress::Progress& progress, RankTable& table,
                       TopList& topList) {
  sortRankTable(progress, table);
  cutTopList(services, table, topList);
}

}  // namespace rank
