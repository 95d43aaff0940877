// The credit line of the bulletins and the title of the progress screen.
#pragma once

#include <string_view>

namespace bulletin {

inline constexpr std::string_view kCreditText = "Zelvorin (V 1.2) By the Zelvorin developers";

}  // namespace bulletin
