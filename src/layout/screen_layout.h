// The progress screen of a run: every message's row and colour, and its text. Each message is
// placed at column 1 of its row and ends with a line end.
#pragma once

#include <string_view>

namespace layout {

struct Message {
  int row;
  int foreground;
  std::string_view text;
};

inline constexpr int kBackground = 0;
inline constexpr Message kTitle{1, 15, ""};  // the text is the credit text
inline constexpr Message kClearing{3, 12, "Killing old data files....."};
inline constexpr Message kScanning{5, 12, "Analyzing file listing....."};  // sets no colour
inline constexpr Message kDownloadsFound{7, 14, "Downloaded files found = "};
inline constexpr Message kWorking{9, 9, "Working ..... "};
inline constexpr Message kPercent{10, 9, "Percent Complete ..... "};
inline constexpr Message kThinning{15, 12, "Thinning files....."};
inline constexpr int kCopyRow = 20;  // the copy command's report starts here

}  // namespace layout
