// The listing scan: one record in "file1.dat" for every download line of the board's listing,
// named after the last file-entry line before it, with the live count of download lines on row 7.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "listing/exclusions.h"
#include "listing/lines/line_scan.h"
#include "listing/record_name.h"
#include "rank/thinning_forecast.h"
#include "system/services.h"

namespace listing {

inline constexpr std::size_t kCountStart = 13;
inline constexpr std::size_t kCountWidth = 5;

// What one line of the listing means to the scanner.
struct LineMeaning {
  bool entry = false;     // a file-entry line: `name` is the new currentName
  bool download = false;  // a download line: `countText` holds its count
  std::string_view name;
  std::string_view countText;
};

// The entry and download tests on one line as read.
LineMeaning examineLine(std::string_view line);

// Scans the listing at `listingPath` into "file1.dat", telling `forecast` of every record and
// leaving out the files that `exclusions` name, and adds to `warnings` what the sysop should know
// of a listing that could be read. Gives the number of download lines.
float scanListing(sys::Services& services, const std::string& listingPath,
                  rank::ThinningForecast* forecast = nullptr,
                  const Exclusions* exclusions = nullptr,
                  std::vector<std::string>* warnings = nullptr);

}  // namespace listing
