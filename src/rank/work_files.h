// The work files through which the analysis hands its records on, all in the current directory,
// and the clearing of those an earlier run left behind.
#pragma once

#include <string_view>

#include "progress/progress.h"
#include "system/services.h"

namespace rank {

inline constexpr std::string_view kRecordFile = "file1.dat";  // the current record set
inline constexpr std::string_view kKeptFile = "file2.dat";    // what a thinning pass kept
inline constexpr std::string_view kSpareFile = "file3.dat";   // only created and removed
inline constexpr std::string_view kTopFile = "file4.dat";     // the top list

// Reports the clearing, then creates "file1.dat" to "file3.dat" each with a date line, closes
// and deletes it. "file4.dat" is not touched.
void clearWorkFiles(sys::Services& services, progress::Progress& progress);

}  // namespace rank
