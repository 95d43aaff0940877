// The colour bulletin: the plain bulletin's table with ECMA-48 sequences that clear the screen,
// place each line at its row and colour frame, headings and entries; 20 CR LF lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_style.h"
#include "rank/top_list.h"
#include "system/services.h"

namespace bulletin {

// The 20 lines, without line ends; 19 with the paging marks "more" (no "@MOREON@") or "none"
// (no "@MOREON@", and the last line without "@MORE@").
std::vector<std::string> ansiBulletinLines(std::string_view heading, const rank::TopList& topList,
                                           PagingMarks marks = PagingMarks::kMoreOn);

// Writes the lines to `path`, with the SAUCE record when `style` asks for it; the old file is
// replaced when the preview puts all outputs in place.
void writeAnsiBulletin(sys::Services& services, const std::string& path, std::string_view heading,
                       const rank::TopList& topList, const BulletinStyle& style = {});

}  // namespace bulletin
