// A file's download count as the state file keeps it: a whole number of 0 or more.
#pragma once

#include <cstdint>
#include <limits>

namespace period {

using Count = std::int64_t;

inline constexpr Count kLargestCount = std::numeric_limits<Count>::max();

// Stands for "not on the board" where a count is held: a file not yet added, or gone.
inline constexpr Count kAbsent = -1;

}  // namespace period
