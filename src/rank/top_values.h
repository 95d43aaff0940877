// The top as the sysop's templates, the web page and the JSON file tell it: the ranked files in
// their places, with what the run knows of them (the heading, the date, the files read, the
// period).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rank/top_list.h"

namespace rank {

struct RankTable;

struct RankedFile {
  std::string name;      // code page 437: the name cell's text without its trailing blanks
  std::string count;     // the count as the bulletins show it ("1234")
  double downloads = 0;  // the same count as a number
  // The file's area: UTF-8 where its bytes form UTF-8, else code page 437; none where the board
  // has no areas (the listing).
  std::optional<std::string> area;
};

struct TopValues {
  std::vector<RankedFile> ranked;  // places 1, 2, ... in order, at most 30; the others are empty
  std::string heading;             // code page 437, as the configuration writes it
  std::string date;                // the run's date, MM-DD-YYYY
  std::uint64_t files = 0;         // the number of records the board gave
  std::optional<int> periodDays;   // the period's days; none for all-time counts
};

// The ranked places as the outputs tell them, places 1 to the smaller of 30 and the number of
// records ranked: each name as its cell in `topList` holds it, its control bytes as blanks and
// without its trailing blanks; each count whole, as "file4.dat" holds it (from `table`, sorted);
// each area as `areas` gives it for the place (none where `areas` has no entry).
std::vector<RankedFile> rankedFiles(const TopList& topList, const RankTable& table,
                                    const std::vector<std::optional<std::string>>& areas = {});

// The period as the outputs name it: "7 days" (or "1 day"), or "all time".
inline std::string periodText(const TopValues& values) {
  if (!values.periodDays) return "all time";
  return std::to_string(*values.periodDays) + (*values.periodDays == 1 ? " day" : " days");
}

// The run's date as YYYY-MM-DD, the form of web pages and JSON.
inline std::string isoDate(const TopValues& values) {
  const std::string& date = values.date;
  if (date.size() != 10) return date;
  return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
}

}  // namespace rank
