// The plain bulletin: the top 30 in a code-page-437 box table of 10 rows and 3 columns, between
// "@MOREON@" and "@MORE@", 19 CR LF lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_style.h"
#include "rank/top_list.h"
#include "system/services.h"

namespace bulletin {

// The 19 lines, without line ends; with the paging marks "more", 18 (no "@MOREON@"), with "none"
// 17 (no "@MORE@" either).
std::vector<std::string> plainBulletinLines(std::string_view heading, const rank::TopList& topList,
                                            PagingMarks marks = PagingMarks::kMoreOn);

// Writes the lines to `path`, with the SAUCE record when `style` asks for it; the old file is
// replaced when the preview puts all outputs in place.
void writePlainBulletin(sys::Services& services, const std::string& path, std::string_view heading,
                        const rank::TopList& topList, const BulletinStyle& style = {});

}  // namespace bulletin
