// The listing scan: one record for every download line of the board's listing, named after the
// last file-entry line before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/lines/line_scan.h"
#include "listing/record_name.h"
#include "listing/record_sink.h"

namespace sys {
class Files;
}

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

// Scans the listing at `listingPath` (opened as file number 1) into `sink`, and adds to `warnings`
// what the sysop should know of a listing that could be read. A listing that begins with a UTF-8
// byte-order mark is UTF-8 text: each line is read in code page 437 (a character it has no form
// for as "?"). Gives the number of download lines met, those of files left out included.
std::uint64_t scanListing(sys::Files& files, const std::string& listingPath, RecordSink& sink,
                          std::vector<std::string>* warnings = nullptr);

}  // namespace listing
