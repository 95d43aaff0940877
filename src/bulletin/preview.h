// The local preview: "zelvorin.dat", the colour bulletin without its first line and with a last
// line that only resets the attributes, shown on the operator's screen with "type zelvorin.dat".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rank/top_list.h"
#include "system/services.h"

namespace bulletin {

inline constexpr std::string_view kPreviewFile = "zelvorin.dat";

// The 19 lines, without line ends.
std::vector<std::string> previewLines(std::string_view heading, const rank::TopList& topList);

// Writes "zelvorin.dat" whole: it replaces the old one once the run puts its outputs in place.
void writePreviewCopy(sys::Services& services, std::string_view heading,
                      const rank::TopList& topList);

// Shows the preview copy on the operator's screen: "type zelvorin.dat".
void showPreviewCopy(sys::Services& services);

}  // namespace bulletin
