// The top list: places 1 to 30, each an 18-byte name cell and a 5-byte count cell, which is all
// that the bulletins print.
#pragma once

#include <array>

#include "text/fixed_cell.h"

namespace rank {

inline constexpr int kTopCount = 30;

struct TopEntry {
  text::FixedCell<18> name;
  text::FixedCell<5> count;
};

// Index 0 is never used.
using TopList = std::array<TopEntry, kTopCount + 1>;

}  // namespace rank
