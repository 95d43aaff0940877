// The pieces both bulletins draw their table with: the box lines in code-page-437 bytes, the
// column heading and the cell of one place of the top list.
#pragma once

#include <string>
#include <string_view>

#include "rank/top_list.h"

namespace bulletin {

inline constexpr char kBar = '\xB3';  // the vertical bar of the frame

// 0xDA, then three runs of 24 bars joined by 0xC2, then 0xBF: 76 bytes.
std::string boxTop();
// 0xC3, then three runs of 24 bars joined by 0xC5, then 0xB4: 76 bytes.
std::string boxSeparator();
// 0xC0, 74 bars, 0xD9: 76 bytes.
std::string boxBottom();

// "   FILENAME       # DL  ": 24 bytes.
inline constexpr std::string_view kColumnHeading = "   FILENAME       # DL  ";

// The 23 columns of place `place`: its 18-byte name cell, then its count, left-aligned in 5
// columns. A longer count is shown whole, ending in the last column: it takes the columns it
// needs from the end of the name cell, so that the name, at least one blank and the count fill the
// 23, the name shortened where it must be (see text::shortenedName). Every control byte of the
// name (0x00 to 0x1F, 0x7F) is written as a blank.
std::string tableCell(const rank::TopList& topList, int place);

// The columns of a place, and those its count cell takes when the count fits them.
inline constexpr std::size_t kCellWidth = 23;
inline constexpr std::size_t kCountColumns = 5;

}  // namespace bulletin
