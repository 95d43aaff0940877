// The top list: places 1 to 30, each an 18-byte name cell and the text of its count, which is all
// that the bulletins print.
#pragma once

#include <array>
#include <string>

#include "text/fixed_cell.h"

namespace rank {

inline constexpr int kTopCount = 30;

struct TopEntry {
  text::FixedCell<18> name;  // the name as read back from "file4.dat", filled with blanks
  std::string count;         // the count as read back from "file4.dat": its recordForm, whole
};

// Index 0 is never used.
using TopList = std::array<TopEntry, kTopCount + 1>;

}  // namespace rank
