#include "bulletin/web/json_top.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "system/cp437.h"
#include "text/shown_name.h"

namespace bulletin {
namespace {

using Json = nlohmann::ordered_json;

// A count as a whole number where it is one (every count a board keeps), else as it is.
Json countOf(double downloads) {
  if (downloads >= 0 && downloads < 18446744073709551616.0 && std::floor(downloads) == downloads) {
    return static_cast<std::uint64_t>(downloads);
  }
  return downloads;
}

Json areaOf(const std::optional<std::string>& area) {
  if (!area) return nullptr;
  return sys::isUtf8(*area) ? *area : sys::cp437ToUtf8(*area);
}

}  // namespace

std::string jsonTop(const rank::TopValues& values) {
  Json top = Json::array();
  for (std::size_t k = 0; k < values.ranked.size(); ++k) {
    const rank::RankedFile& file = values.ranked[k];
    top.push_back({{"place", k + 1},
                   {"name", sys::cp437ToUtf8(text::blankControlBytes(file.name))},
                   {"count", countOf(file.downloads)},
                   {"area", areaOf(file.area)}});
  }
  Json document = {{"heading", sys::cp437ToUtf8(values.heading)},
                   {"date", rank::isoDate(values)},
                   {"period_days", values.periodDays ? Json(*values.periodDays) : Json(nullptr)},
                   {"files", values.files},
                   {"top", std::move(top)}};
  // Every string is UTF-8 by now; should one not be, it is mended rather than thrown over.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace bulletin
