// Listings for tests: entry lines and download lines as a board's file listing has them, CR LF.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// A file-entry line: the name in columns 1 to 12, a size, a date and a description (74 bytes).
std::string entryLine(const std::string& name);

// A download line: 31 blanks, "# Downloads:", a blank and the count text.
std::string downloadLine(const std::string& count);

// A listing of 350 download lines of which 180 have a count of 2 or more, so one thinning pass
// keeps those 180.
std::string typicalListing();

// One entry line and one download line per (name, count), each ending in CR LF.
std::string listingOf(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace testing_support
