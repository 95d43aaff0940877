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

// Writes "zelvorin.dat", puts it and the bulletins written before it in place, then runs
// "type zelvorin.dat".
void writePreviewCopy(sys::Services& services, std::string_view heading,
                      const rank::TopList& topList);

}  // namespace bulletin
