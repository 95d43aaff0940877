// The top as a web page for the board's site: a complete HTML5 page in UTF-8, a table of place,
// name and count with the heading as its title and caption, readable without a style sheet, with
// classes and a link to "zelvorin.css" for a site that styles it.
#pragma once

#include <string>

#include "rank/top_values.h"

namespace bulletin {

// The page of `values`: one row per ranked place, every text escaped; names and the heading
// converted from code page 437, their control bytes as blanks.
std::string htmlPage(const rank::TopValues& values);

}  // namespace bulletin
