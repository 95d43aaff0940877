/*
 * Pairs each place's name from the top list with the count at the same index of the sorted table,
 * so both must hold the same order.
 */
#include "rank/top_values.h"

#include <algorithm>

#include "rank/ranking.h"
#include "text/number_form.h"
#include "text/shown_name.h"

namespace rank {

std::vector<RankedFile> rankedFiles(const TopList& topList, const RankTable& table,
                                    const std::vector<std::optional<std::string>>& areas) {
  const auto places =
      static_cast<std::size_t>(std::min(table.rankedCount, static_cast<float>(kTopCount)));
  std::vector<RankedFile> ranked(places);
  for (std::size_t k = 1; k <= places; ++k) {
    RankedFile& file = ranked[k - 1];
    file.name = text::blankControlBytes(topList[k].name.text());
    // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole name is
    // erased.
    file.name.erase(file.name.find_last_not_of(' ') + 1);
    file.count = text::recordForm(table.entries[k].count);
    file.downloads = table.entries[k].count;
    // Places count from 1 but areas from 0.
    if (k <= areas.size()) file.area = areas[k - 1];
  }
  return ranked;
}

}  // namespace rank
